/*
 * Opens nothing: it ignores the main window and returns nullptr.
 */
#include "ventana_control_caja.h"

QWidget* abrir_control_caja(QWidget* /*ventana_principal*/) { return nullptr; }
