#pragma once
// Files opened because of what lies in a folder or what a user typed or chose.
// Only a regular file (once symlinks are followed) is ever opened, and the open
// itself never blocks: a named pipe, a device, a socket or a folder is refused
// before a byte is read.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct ErrorArchivo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What lies at a path once symlinks are followed.
enum class ClaseDeArchivo { ninguno, comun, carpeta, tuberia, dispositivo, socket, otro };

ClaseDeArchivo clase_de_archivo(const QString& ruta);

// Why something that is not a regular file cannot be read, in a user's words
// ("es una carpeta", "es una tubería con nombre (FIFO)"...); empty for a regular file.
QString motivo_no_comun(ClaseDeArchivo clase);

// The file open for reading, positioned at its start. Throws ErrorArchivo with
// the reason ("'{ruta}' no es un archivo común: es una tubería con nombre (FIFO)",
// or the system's own text) when it is not a regular file or cannot be opened.
std::unique_ptr<QFile> abrir_archivo_comun(const QString& ruta);

// Writes a file that a user named, whole or not at all: `escribir` fills a new
// file beside it (same folder, a hidden temporary name), which is flushed to
// disk and then renamed over `ruta`. On any failure the temporary file is
// removed and `ruta` is left as it was. A `ruta` that exists and is not a
// regular file (a named pipe, a device, a folder) is refused before anything
// is opened, so nothing ever waits on it, and so is a file this user may not
// write. An existing file keeps its permission bits; a new one gets the default mode of this process. Throws
// ErrorArchivo with the reason ("'{ruta}': Permission denied", or what `escribir` threw).
void guardar_archivo_entero(const QString& ruta, const std::function<void(QIODevice&)>& escribir);
