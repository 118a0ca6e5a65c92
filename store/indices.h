#pragma once
// The indexes that keep every read of both programs fast on a file with years
// of history. Plain indexes only: any SQLite 3 reads a file that has them, and
// dropping them changes no row and no result.
//
//   accesos(dni, fecha_acceso)    door checks (a member's entries of a day or
//                                 a week) and each member's last entry in the list
//   accesos(fecha_acceso)         "Ingresos hoy"
//   historial_pagos(fecha_pago)   one day of the movement report, newest first
//
// Members are found by their key (dni, the table's own index); the purge reads
// every member anyway.

// True when a table of the file lacks one of its indexes: the next
// crear_indices() will take a while on a large file (it happens once). Reads
// only the schema; false when the file cannot be read (crear_indices() then
// reports the failure).
bool faltan_indices();

// True when indexes are missing on a file whose access log is long enough
// (some 50,000 entries) for their creation to be noticed: the start-up then
// tells the user what it is doing. On a new or small file they take a blink.
bool creacion_de_indices_lenta();

// Creates the missing indexes of the tables the file has (the kiosk's file has
// no historial_pagos; ADMIN adds that index when it adds the table). Existing
// indexes are left alone. On a failure (a lock held longer than 5 s, a full
// disk) writes "Error al crear índices: {e}" to standard output and returns
// false; the programs work without indexes, only slower, and the next start
// tries again. Never throws.
bool crear_indices();

// The names of the project's indexes, for tools that measure or drop them.
struct IndiceDelSistema {
    const char* nombre;
    const char* tabla;
    const char* columnas;
};
inline constexpr IndiceDelSistema indices_del_sistema[] = {
    {"idx_accesos_dni_fecha", "accesos", "dni, fecha_acceso"},
    {"idx_accesos_fecha", "accesos", "fecha_acceso"},
    {"idx_historial_pagos_fecha", "historial_pagos", "fecha_pago"},
};
