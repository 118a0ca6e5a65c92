#pragma once
// The door's queue written to the database, and its copy of a server's data
// brought up to date: what the door does in the background while it waits for
// members.
#include <QString>

// Writes every queued check to the database, oldest first, each once only (its
// key), telling apart what the door decided without the server and the
// server's data do not bear out (store/puerta/entrega.h). Returns how many
// were written. Stops at the first that cannot be (the server out of reach
// again): throws ConexionPerdida, std::runtime_error; what was written stays
// written, what was not stays queued.
int entregar_cola();

// One round of the door's background work: the queue delivered, then (on a
// server) the copy brought up to date; once both went well the door asks the
// server again for its checks. False when the round could not be done (the
// reason said on standard output once per kind of failure).
bool sincronizar_la_puerta();
