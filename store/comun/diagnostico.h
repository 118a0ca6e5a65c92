#pragma once
// Diagnostic lines on standard output: a fixed Spanish prefix, a colon, a
// blank and the error's text. There are no log files.
#include <QString>

void escribir_linea(const QString& linea);
