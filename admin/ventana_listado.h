#pragma once
#include <QWidget>

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* mostrar_usuarios(QWidget* ventana_principal);
