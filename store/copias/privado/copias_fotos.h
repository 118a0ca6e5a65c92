#pragma once
// The photo folder of a copy.
#include <QString>
#include <functional>

struct FotosCopiadas {
    qint64 cantidad = 0;
    qint64 bytes = 0;
};

// Every regular photo of `origen` (hidden files, the half-written ones, left
// out) into the new folder `destino`, keeping each file's modification time.
// A photo whose name, size and modification time match the one in `anterior`
// (the previous copy's photo folder, may be empty) is a hard link to it where
// the file system allows, else a copy. A missing `origen` gives an empty folder.
// Throws ErrorArchivo with the file system's reason.
FotosCopiadas copiar_fotos(const QString& origen, const QString& destino, const QString& anterior,
                           const std::function<void(qint64 hechas, qint64 total)>& avance);

// The regular, visible files of a photo folder.
qint64 contar_fotos(const QString& carpeta);
