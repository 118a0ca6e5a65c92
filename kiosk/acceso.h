#pragma once
// The decision at the door.
#include "registros.h"

#include <QString>

// Looks the member up, applies the rules of the membership type against the
// access log, and on admission logs the entry (and, for a class pack, takes one
// class). Never throws: failures give the generic error decision.
Decision verificar_acceso(const QString& dni);

// Appends one entry for the DNI at the current local time through a connection
// of its own. A failure writes "Error al registrar ingreso: {e}" and is not thrown.
void registrar_acceso(const QString& dni);
