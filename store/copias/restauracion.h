#pragma once
// Putting a verified copy back. First a copy of the current state (so that a
// restore can be undone), then the copy's database through the engine, in one
// transaction, and its photos by one exchange of folders. The files are
// prepared in {base}/.restauracion first; a mark in the database's header tells
// an interrupted restore's next start whether the database was replaced: if
// it was, the photos follow; if not, everything stays as it was. Either the old
// state or the new one, never half of each.
#include "copias.h"
#include "registros.h"

// Restores the copy in `carpeta`. Refuses with a Spanish message, changing
// nothing, what is not a verified copy: a missing folder, a folder without its
// description, a file that is not a gym database, one that fails its check or
// lacks rows or photos. Never throws.
Resultado restaurar_copia(const QString& carpeta, const AvanceDeCopia& avance = {});

// The start-up's part (and every copy's and restore's): finishes a restore that
// was interrupted once its database was in place, or removes what it had prepared.
// Returns a line to show when it did something, else empty.
QString completar_restauracion_interrumpida();
