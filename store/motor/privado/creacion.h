#pragma once
// The schema's objects created where missing, by programs that may start at
// the same moment.
#include "conexion.h"

#include <QString>

// A CREATE ... IF NOT EXISTS on `conexion`. Two programs starting at once on
// a new server may both find the thing missing and both create it; the one
// that loses the race gets an error (a key of the server's catalogue taken,
// "relation ... already exists", "type ... already exists") and runs the
// statement again, which then finds it made. Throws ErrorBase otherwise.
void crear_si_falta(Conexion& conexion, const QString& sql);

// The table `tabla` made by `sql` only when the schema does not have it: a
// role that may use the table but not create tables (the door's, on a
// server) starts without asking for a right it lacks, which a CREATE ... IF
// NOT EXISTS asks for even when the table is there.
void crear_tabla_si_falta(Conexion& conexion, const QString& tabla, const QString& sql);
// The same for an index (a CREATE INDEX asks to own the table).
void crear_indice_si_falta(Conexion& conexion, const QString& indice, const QString& sql);
