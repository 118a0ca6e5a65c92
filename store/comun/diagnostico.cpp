/*
 * Converts the line to UTF-8 and flushes it at once through std::endl.
 */
#include "diagnostico.h"

#include <iostream>

void escribir_linea(const QString& linea) { std::cout << linea.toStdString() << std::endl; }
