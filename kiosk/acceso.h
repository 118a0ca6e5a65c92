#pragma once
// The decision at the door.
#include "esperas.h"
#include "registros.h"

#include <QString>

// One check as the kiosk asks for it: its own key (intentos.h), and the
// moment by which it must have its answer, counted from the member's key.
struct PedidoDeControl {
    QString clave;
    Reloj::time_point limite = Reloj::now() + esperas().respuesta_de_puerta;
};

// Reads the member and the member's entries, applies the door's rules
// (reglas.h), and on admission writes the entry (and a class pack's class) in
// the same transaction as the reads (store/puerta.h), with the check's key;
// when the staff's program is writing at that moment, reads and decides once
// more holding the write lock. A connection the server lost in the middle of
// the check is opened again and the check made once more, with the same key,
// while its time allows: an admission whose commit stood is then answered as
// it was, never written twice. Never throws: a failure gives the generic error
// decision and the line "Error: {e}". An admission whose only write is its
// entry stands when the entry cannot be written ("Error al registrar ingreso:
// {e}"); a class pack's class and entry stand or fail together. An admission
// written keeps its attempt with its entry (intento_anotado), or has said why
// it could not; any other decision leaves its attempt to the caller.
Decision verificar_acceso(const QString& dni, const PedidoDeControl& pedido);
// The same with a key of its own.
Decision verificar_acceso(const QString& dni);
