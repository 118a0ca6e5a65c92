#pragma once
#include <QWidget>

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* renovar_membresia_gui(QWidget* ventana_principal);
