/*
 * Shows nothing: it ignores the main window and returns nullptr.
 */
#include "ventana_listado.h"

QWidget* mostrar_usuarios(QWidget* /*ventana_principal*/) { return nullptr; }
