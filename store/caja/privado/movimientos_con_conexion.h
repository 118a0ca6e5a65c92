#pragma once
// The movement history's rows, written by the operation that makes the
// movement, on its own connection and inside its transaction.
#include "conexion.h"

#include <QString>

// Appends one movement dated now, with `nombre_completo` "{nombre} {apellido}";
// never commits and lets failures reach the caller, so that the movement and
// the change it records stand or fall together. Returns the row's id, which
// the movement's charge or freeze keeps.
qint64 registrar_pago_historial(Conexion& conexion, const QString& dni, const QString& nombre, const QString& apellido,
                                const QString& tipo_mov, const QString& detalle);
// The same with the full name as written (a movement of a member whose name
// is read from an earlier movement).
qint64 registrar_movimiento(Conexion& conexion, const QString& dni, const QString& nombre_completo,
                            const QString& tipo_mov, const QString& detalle);
