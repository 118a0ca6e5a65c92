#pragma once
// The photos' operations that run on a connection the store's own operation
// holds (its transaction), and the server's photo table: for the store's
// libraries only. The rest is fotos.h.
#include "fotos.h"
#include "motor_de_datos.h"

#include <QString>

class Conexion;

// Both start-ups: the server's photo table where missing; nothing on the file.
void crear_tabla_fotos(Conexion& conexion);
QString sentencia_tabla_fotos();  // its CREATE TABLE IF NOT EXISTS

// In the folder: a photo copied beside its final name and put in place only
// when `colocar` is called (just before the member is committed); `retirar`
// takes it away again when that commit fails. Dropped without `colocar`, it
// leaves nothing. On a server there is nothing to place: the photo was written
// in the registration's own transaction.
class FotoEnEspera {
public:
    FotoEnEspera() = default;  // nothing to place
    // The file written at `temporal`, to be moved to `destino`.
    FotoEnEspera(QString temporal, QString destino);
    FotoEnEspera(const FotoEnEspera&) = delete;
    FotoEnEspera& operator=(const FotoEnEspera&) = delete;
    FotoEnEspera(FotoEnEspera&& otra) noexcept;
    FotoEnEspera& operator=(FotoEnEspera&& otra) noexcept;
    ~FotoEnEspera();
    void colocar();  // throws ErrorArchivo
    void retirar();  // never throws
private:
    QString temporal_;
    QString destino_;
    bool colocada_ = false;
};

// The registration's copy to "{dni}{extension}", inside the registration's
// transaction on `conexion`. In the folder it keeps the source's modification
// time and permission bits; on a server the bytes are written in that
// transaction, replacing a photo of that name. The source is read only if it is
// a regular file (abrir_archivo_comun). Throws ErrorArchivo, ErrorBase.
// Nothing to do (an empty FotoEnEspera) for an empty source path or a DNI that
// names no photo.
FotoEnEspera preparar_foto_registro(Conexion& conexion, const QString& dni, const QString& ruta_origen);

// The purge's removal of "{dni}.jpg", in two steps around its transaction, so
// that the photos go with their members or not at all. Inside the transaction
// on `conexion`: on a server the row goes there; in the folder the file is
// only seen removable (throws ErrorArchivo when it is a folder of that name or
// the photo folder refuses removals: the purge then removes no one). After the
// commit: the folder's file goes (throws ErrorArchivo); a server has nothing left.
void quitar_foto_jpg_en_la_purga(Conexion& conexion, const QString& dni);
void quitar_foto_jpg_tras_la_purga(const QString& dni);
