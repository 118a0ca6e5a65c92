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
// the same transaction as the reads (store/puerta/puerta.h), with the check's
// key; when the staff's program is writing at that moment, reads and decides
// once more holding the write lock. A connection the server lost in the middle
// of the check is opened again and the check made once more, with the same
// key, while its time allows: an admission whose commit stood is then answered
// as it was, never written twice.
//
// An admission whose entry cannot be written (a lock held past its wait, the
// connection lost between the read and the write) stands, as the rules say,
// and goes to the door's queue (cola_de_la_puerta.h) with its class and its
// attempt, to be written later ("Error al registrar ingreso: {e}" is said).
//
// On a server the door also decides without it: when the server cannot be
// reached within the check's time, the check is decided from the door's own
// copy of the server's data (copia_de_la_puerta.h) if that copy is recent
// enough ([puerta] horas_de_la_copia), and kept in the queue; the decision then
// says so (sin_conexion). Until the server is back (volver_al_servidor) the
// next checks are decided from the copy at once, without waiting for the
// server again.
//
// Never throws: a failure gives the generic error decision and the line
// "Error: {e}". A decision kept with its attempt (intento_anotado) needs none
// from the caller; any other decision leaves its attempt to the caller.
Decision verificar_acceso(const QString& dni, const PedidoDeControl& pedido);
// The same with a key of its own.
Decision verificar_acceso(const QString& dni);

// Whether the door decides from its copy for now, the server being out of reach.
bool puerta_sin_servidor();
// The queue delivered and the copy up to date: the next check asks the server again.
void volver_al_servidor();

// [puerta] dias_de_deuda_para_rechazar; 0 (never) when the file cannot be read:
// the kiosk read it at its start, and a debt alone never stops the door.
int dias_de_deuda_para_rechazar();
