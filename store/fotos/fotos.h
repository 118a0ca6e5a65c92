#pragma once
// Members' photos, one per name "{dni}{extension}". With the SQLite file they
// are files in the photo folder {base}/fotos; with a server they live in the
// database, table `fotos` (nombre, datos), so that a kiosk on another computer
// sees what the desk stored with nothing shared but the connection. The names,
// the lookup orders and the texts are the same on both.
// Only a DNI of decimal digits names a photo; any other DNI has none.
#include "archivos.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The largest photo the server takes (a file chosen by mistake, a film, must
// not fill the connection and the memory of both programs).
constexpr qint64 tamano_maximo_foto_en_la_base = 64LL * 1024 * 1024;

// A DNI names a photo file only when it is a DNI of digits (es_dni).
bool dni_apto_para_foto(const QString& dni);

// Lookups in the folder: the first regular file (symlinks followed) in the reader's own
// order, readable or not. A folder, a named pipe or a device so named is no photo.
std::optional<QString> buscar_foto_kiosco(const QString& dni);  // .jpg, .png, .jpeg
std::optional<QString> buscar_foto_visor(const QString& dni);   // .jpg, .jpeg, .png
// The viewer's order over anything that exists under those names, of any kind:
// what the viewer names when there is no regular file to show.
std::optional<QString> buscar_nombre_de_foto_visor(const QString& dni);

// The viewer's lookup on either engine: the path of the file to show (a
// regular file first, else whatever else bears the name, which the viewer then
// says it cannot read), or the photo's name in the database. Nothing when the
// DNI has no photo, or the server cannot be asked (with a diagnostic line).
std::optional<QString> buscar_foto_para_visor(const QString& dni);

// What buscar_foto_para_visor named, open for reading; else why not, in a
// user's words ("es una carpeta", "no se puede abrir el archivo").
struct FotoAbierta {
    std::unique_ptr<QIODevice> datos;
    QString motivo;
};
FotoAbierta abrir_foto(const QString& nombre);

// The kiosk's read, from any thread: the first photo in the kiosk's order,
// open for reading; nothing when there is none or it cannot be read.
std::unique_ptr<QIODevice> abrir_foto_kiosco(const QString& dni);

// The extension a registration keeps: from the file name's last dot to its end,
// in its case; none for a name without a dot or whose only dot leads it.
QString extension_de_foto(const QString& ruta_origen);

// "Agregar/Cambiar Foto": bytes (and, in the folder, permission bits, not
// times) of a regular file to "{dni}.jpg", replacing any photo of that name
// whole. Throws ErrorArchivo, ErrorBase.
void guardar_foto_cambiada(const QString& dni, const QString& ruta_origen);

// Removes the first of "{dni}.jpg", ".png", ".jpeg" that exists and writes
// "Foto eliminada: {ruta}" (the file's path, or on a server the photo's name),
// or "No se encontró una foto para eliminar.". Throws ErrorArchivo when the
// file exists but cannot be removed, ErrorBase when the server fails.
void eliminar_foto_usuario(const QString& dni);

// The purge's removal: "{dni}.jpg" alone, if present. Throws ErrorArchivo, ErrorBase.
void eliminar_foto_jpg(const QString& dni);
