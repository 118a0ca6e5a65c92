#pragma once
// ADMIN --migrar-a-postgresql URI: the copy of the file and its photos to a
// server, on the terminal (no window, no display needed).
#include <QString>

// Writes what it does, its progress and the counts of both sides to standard
// output, a failure to standard error; never the password. Returns the exit
// status: 0 when everything was copied and the counts match.
int migrar_a_postgresql_en_la_consola(const QString& conexion);
