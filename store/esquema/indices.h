#pragma once
// The indexes that keep every read of both programs fast on a file with years
// of history. Plain indexes only: any SQLite 3 reads a file that has them, and
// dropping them changes no row and no result.
//
//   accesos(dni, fecha_acceso)    door checks (a member's entries of a day or
//                                 a week) and each member's last entry in the list
//   accesos(fecha_acceso)         "Ingresos hoy"
//   historial_pagos(fecha_pago, id, and the columns the report shows)
//                                 one day of the movement report, newest first,
//                                 read from the index alone (no sort, no jump
//                                 to each row)
//   usuarios(dni, and the columns the list shows)
//                                 every member in DNI order from the index
//                                 alone, for the list's first read
//
// Members are found by their key (dni, the table's own index); the purge reads
// every member anyway. After the indexes, crear_indices() also makes the table
// of each DNI's last entry (ultimos_accesos.h), filled from the first one.
// An index of the table's columns is made once the table has all of them (the
// kiosk's own usuarios lacks two until ADMIN adds them).
//
// Building them on a long history takes a while (some tens of seconds at
// 25,000,000 entries) and holds the write lock of the table meanwhile: the
// other program cannot record an entry until it ends. So one program builds
// and says so (a mark the other program can see: a lock file beside the
// database file, an advisory lock on the server, both gone with the program
// if it dies); the other one, starting meanwhile, waits for it to finish
// before it goes on, instead of failing its checks.
#include <functional>

// True when a table of the file lacks one of its indexes, or the file lacks
// the table of last entries: the next crear_indices() will take a while on a
// large file (it happens once). Reads only the schema; false when the file
// cannot be read (crear_indices() then reports the failure).
bool faltan_indices();

// True when indexes are missing on a file whose access log is long enough
// (some 50,000 entries) for their creation to be noticed: the start-up then
// shows its progress. On a new or small file they take a blink.
bool creacion_de_indices_lenta();

// True while another program holds the mark of a build in progress.
bool otro_programa_crea_indices();

// Where a build stands, for a progress bar.
struct AvanceDeIndices {
    enum class Etapa {
        creando,                    // this program builds them
        esperando_a_otro_programa,  // the other program builds them; we wait
    };
    Etapa etapa = Etapa::creando;
    // Share of this program's build done, from 0 up to below 1 (1 only once
    // crear_indices() has returned): never goes back. 0 while waiting.
    double fraccion = 0;
};
// Called from the thread that builds (or from one that watches the server's
// progress): whoever shows it must pass it to its own thread. Called again only
// when something changed (a thousandth of the work, or the stage).
using AvisoDeIndices = std::function<void(const AvanceDeIndices&)>;

// Creates the missing indexes of the tables the file has (the kiosk's file has
// no historial_pagos; ADMIN adds that index when it adds the table). Existing
// indexes are left alone. While another program is building them, waits for it
// first, then creates what is still missing (nothing, unless that build failed
// or was cut short). On a failure (a lock held longer than 5 s, a full disk)
// writes "Error al crear índices: {e}" to standard output and returns false;
// the programs work without indexes, only slower, and the next start tries
// again. Never throws. Safe from any thread.
bool crear_indices(const AvisoDeIndices& avance = {});

// Tests: the number of entries from which a build counts as slow (by default 50,000).
void fijar_umbral_de_creacion_lenta(long long ingresos);
// Tests: called inside each index's own transaction, after its CREATE INDEX
// and before its commit (the moment the other program meets the build's lock).
// An empty function removes it.
void fijar_pausa_de_creacion(std::function<void()> pausa);

// The names of the project's indexes, for tools that measure or drop them.
struct IndiceDelSistema {
    const char* nombre;
    const char* tabla;
    const char* columnas;
};
inline constexpr IndiceDelSistema indices_del_sistema[] = {
    {"idx_accesos_dni_fecha", "accesos", "dni, fecha_acceso"},
    {"idx_accesos_fecha", "accesos", "fecha_acceso"},
    {"idx_historial_pagos_dia", "historial_pagos",
     "fecha_pago, id, tipo_movimiento, nombre_completo, dni, detalle_membresia"},
    {"idx_usuarios_lista", "usuarios",
     "dni, nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, numero_emergencia"},
};

// Indexes of earlier versions that one of the above took over: dropped once
// the new one is there (it answers every read the old one did).
struct IndiceReemplazado {
    const char* nombre;
    const char* reemplazo;
};
inline constexpr IndiceReemplazado indices_reemplazados[] = {
    {"idx_historial_pagos_fecha", "idx_historial_pagos_dia"},
};
