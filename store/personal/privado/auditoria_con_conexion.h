#pragma once
// The trail's row of a change, written by the change itself on its own
// connection and inside its transaction.
#include "conexion.h"

#include <QString>

// One row dated now, by the account signed in (empty when none). `dni` empty:
// the change concerns no member. Throws ErrorBase: the change that writes it
// then fails whole.
void anotar_auditoria(Conexion& conexion, const QString& accion, const QString& dni, const QString& detalle);
// The same naming `personal` (a sign-in's account, before or after its session).
void anotar_auditoria_de(Conexion& conexion, const QString& personal, const QString& accion, const QString& dni,
                         const QString& detalle);

// The trail's table and index where missing, on `conexion`.
void crear_tabla_auditoria(Conexion& conexion);
// The table's CREATE in the engine's words, for the migration.
QString sentencia_tabla_auditoria(const MotorDeDatos& motor);
QString sentencia_indice_auditoria();  // its CREATE INDEX IF NOT EXISTS
