#pragma once
// The kiosk's start-up, callable from a test: its two tables, then the window.
#include "ventana_kiosco.h"

#include <memory>

// The kiosk's tables where missing, its record of attempts, the indexes and
// the write-ahead log, as the start-up makes them before any window. Empty
// when the database can be used, else the text of the error box ("No se pudo
// abrir la base de datos gimnasio.db: {e}"). Safe from any thread.
QString preparar_base_kiosco();

// preparar_base_kiosco, then the window, built (not shown), reading the
// door's camera when gimnasio.ini names one (abrir_camara_de_puerta).
// A database that cannot be opened, is not a database or stays locked gives an
// error box with the engine's text and no window; the file is left as it was.
std::unique_ptr<VentanaKiosco> abrir_kiosco();

// The whole program after the application object and its fonts exist: shows
// the window (full screen when asked; F11 still toggles) and runs the event
// loop until it closes. Returns the exit status, 1 when the database could not
// be used.
int ejecutar_kiosco(bool pantalla_completa = false);
