/*
 * Renews nothing: the argument is ignored and nullptr returned.
 */
#include "ventana_renovacion.h"

QWidget* renovar_membresia_gui(QWidget* /*ventana_principal*/) { return nullptr; }
