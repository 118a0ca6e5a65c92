/*
 * Opens and removes nothing: the argument is ignored and nullptr returned.
 */
#include "ventana_inactivos.h"

QWidget* previsualizar_y_eliminar_inactivos(QWidget* /*ventana_principal*/) { return nullptr; }
