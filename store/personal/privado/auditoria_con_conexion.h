#pragma once
// The trail's row of a change, written by the change itself on its own
// connection and inside its transaction.
#include "conexion.h"

#include <QString>

// One row dated now, by the account signed in (empty when none). `dni` empty:
// the change concerns no member. Throws ErrorBase: the change that writes it
// then fails whole.
void anotar_auditoria(Conexion& conexion, const QString& accion, const QString& dni, const QString& detalle);
