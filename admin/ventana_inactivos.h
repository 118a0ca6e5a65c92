#pragma once
#include <QWidget>

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* previsualizar_y_eliminar_inactivos(QWidget* ventana_principal);
