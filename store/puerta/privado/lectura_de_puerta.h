#pragma once
// The door's reads and its entry's write, the same on the configured database
// and on the door's own copy of a server's data (whose tables bear the same
// names and columns): for the door's libraries only.
#include "conexion.h"
#include "puerta.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The member row of `dni` with its account (with `bloqueo`, the engine's lock
// of the member's row "u", or nothing) and its entries dated on `dia` and from `inicio_semana` to `dia`. Throws
// ErrorBase.
LecturaDePuerta leer_para_la_puerta(Conexion& conexion, const QString& dni, const QDate& dia,
                                    const QDate& inicio_semana, const QString& bloqueo);

// One entry of `dni` dated `momento`, inside the caller's transaction. Throws ErrorBase.
void anotar_ingreso(Conexion& conexion, const QString& dni, const QDateTime& momento);
