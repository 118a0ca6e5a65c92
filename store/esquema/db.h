#pragma once
// The database file: both programs' tables and the start-up checks and migrations.
#include <QString>

// ADMIN's start-up. Each writes its outcome or the engine's error to standard
// output and never throws.
void agregar_columna_numero_emergencia();
void agregar_columna_fecha_registro();  // only where a kiosk-made table lacks it
void crear_tablas();

// The kiosk's start-up: the two reduced tables where missing. Throws
// std::runtime_error with the engine's text when the file cannot be opened, is
// not a database, or stays locked.
void inicializar_db_cliente();

// A start-up's first look at the file, before any window shows.
struct EstadoDeLaBase {
    enum Estado { Usable, Bloqueada, Inutilizable };
    Estado estado = Usable;
    QString error;  // the engine's text, when not usable
};
// Reads the file once: Usable, Bloqueada (another program holds it; the
// operations will wait their turn) or Inutilizable (it cannot be opened, is not
// a database, or is damaged).
EstadoDeLaBase comprobar_db();

