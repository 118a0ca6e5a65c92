#pragma once
// What the copy and the restore share inside the store.
#include "copias.h"

#include <QString>

// The copies' lock (copias/.bloqueo): held while it lives, released by the
// system when the process ends, however it ends.
class BloqueoDeCopias {
public:
    BloqueoDeCopias();  // throws std::runtime_error with the Spanish reason
    ~BloqueoDeCopias();
    BloqueoDeCopias(const BloqueoDeCopias&) = delete;
    BloqueoDeCopias& operator=(const BloqueoDeCopias&) = delete;

private:
    int descriptor_ = -1;
};

// hacer_copia for a caller that holds the lock already.
ResultadoCopia hacer_copia_bloqueada(const AvanceDeCopia& avance, OrigenDeCopia origen);

// What copia.ini says of the copy in `carpeta`; no value when it has none or
// does not call the copy verified.
std::optional<CopiaListada> leer_copia(const QString& carpeta);

// Bytes of a regular file to `destino`, refusing anything else (throws ErrorArchivo).
void copiar_archivo(const QString& origen, const QString& destino);
// The folder's entries written to disk (fsync of the folder).
void asentar_carpeta(const QString& carpeta);
