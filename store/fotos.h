#pragma once
// The photo folder {base}/fotos: one file per member, named after the DNI.
// Only a DNI of decimal digits names a file; any other DNI has no photo.
#include "archivos.h"

#include <QString>
#include <optional>

// A DNI names a photo file only when it is a DNI of digits (es_dni).
bool dni_apto_para_foto(const QString& dni);

// Lookups: the first regular file (symlinks followed) in the reader's own
// order, readable or not. A folder, a named pipe or a device so named is no photo.
std::optional<QString> buscar_foto_kiosco(const QString& dni);  // .jpg, .png, .jpeg
std::optional<QString> buscar_foto_visor(const QString& dni);   // .jpg, .jpeg, .png
// The viewer's order over anything that exists under those names, of any kind:
// what the viewer names when there is no regular file to show.
std::optional<QString> buscar_nombre_de_foto_visor(const QString& dni);

// The extension a registration keeps: from the file name's last dot to its end,
// in its case; none for a name without a dot or whose only dot leads it.
QString extension_de_foto(const QString& ruta_origen);

// A photo copied beside its final name and put in place only when `colocar` is
// called (after the member is committed). Dropped without `colocar`, it leaves nothing.
class FotoEnEspera {
public:
    FotoEnEspera() = default;
    FotoEnEspera(const FotoEnEspera&) = delete;
    FotoEnEspera& operator=(const FotoEnEspera&) = delete;
    FotoEnEspera(FotoEnEspera&& otra) noexcept;
    FotoEnEspera& operator=(FotoEnEspera&& otra) noexcept;
    ~FotoEnEspera();
    void colocar();  // throws ErrorArchivo
private:
    friend FotoEnEspera preparar_foto_registro(const QString&, const QString&);
    QString temporal_;
    QString destino_;
};

// The registration's copy to "{dni}{extension}", keeping the source's
// modification time and permission bits. The source is read only if it is a
// regular file (abrir_archivo_comun). Throws ErrorArchivo. Nothing to do
// (an empty FotoEnEspera) for an empty source path or a DNI that names no file.
FotoEnEspera preparar_foto_registro(const QString& dni, const QString& ruta_origen);

// "Agregar/Cambiar Foto": bytes and permission bits (not times) of a regular
// file to "{dni}.jpg", replacing any file of that name whole. Throws ErrorArchivo.
void guardar_foto_cambiada(const QString& dni, const QString& ruta_origen);

// Removes the first of "{dni}.jpg", ".png", ".jpeg" that exists and writes
// "Foto eliminada: {ruta}", or "No se encontró una foto para eliminar.".
// Throws ErrorArchivo when the file exists but cannot be removed.
void eliminar_foto_usuario(const QString& dni);

// The purge's removal: "{dni}.jpg" alone, if present. Throws ErrorArchivo.
void eliminar_foto_jpg(const QString& dni);
