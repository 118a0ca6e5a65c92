#pragma once
#include <QWidget>

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* abrir_control_caja(QWidget* ventana_principal);
