#pragma once
// The decision at the door.
#include "registros.h"

#include <QString>

// Reads the member and the member's entries, applies the door's rules
// (reglas.h), and on admission writes the entry (and a class pack's class) in
// the same transaction as the reads (store/puerta.h); when the staff's program
// is writing at that moment, reads and decides once more holding the write lock. Never throws: a failure gives the
// generic error decision and the line "Error: {e}". An admission whose only write is its entry stands when the entry
// cannot be written ("Error al registrar ingreso: {e}"); a class pack's class and entry stand or fail together.
// An admission written keeps its attempt with its entry (intento_anotado), or has said why it could not; any
// other decision leaves its attempt to the caller.
Decision verificar_acceso(const QString& dni);
