#pragma once
// The database file: both programs' tables and the start-up checks and migrations.
#include <QString>
#include <functional>

// ADMIN's start-up. Each writes its outcome or the engine's error to standard
// output and never throws.
void agregar_columna_numero_emergencia();
// The three tables where missing; then the member table completed with every
// column ADMIN's operations need, where the kiosk made it (before this
// start-up, or during it: between the emergency column's step and this one),
// each column added writing "Columna '{c}' agregada correctamente."; then the
// photos' table, the cash desk's tables (the members' accounts, prices,
// charges, drawers, freezes), the audit trail's and the members' change log.
void crear_tablas();

// The kiosk's start-up: the two reduced tables where missing, and the
// members' accounts the door reads with the member. Throws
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

// Tests: called on the thread that runs it before each schema step of both
// start-ups (agregar_columna_numero_emergencia, crear_tablas and
// inicializar_db_cliente) with the step's name: "ADMIN: numero_emergencia",
// "ADMIN: usuarios", "ADMIN: accesos", "ADMIN: historial_pagos",
// "ADMIN: completar usuarios", "usuario: accesos", "usuario: usuarios". An
// empty function removes it.
void fijar_pausa_de_esquema(std::function<void(const QString& paso)> pausa);
