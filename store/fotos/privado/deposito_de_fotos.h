#pragma once
// Where the members' photos live, behind one face: the photo folder {base}/fotos
// (carpeta_de_fotos.cpp) or the server's table `fotos` (tabla_de_fotos.cpp). The
// engine names the place (MotorDeDatos::lugar_de_fotos) and deposito_de_fotos()
// gives its class; the operations of fotos.h and fotos_con_conexion.h go through
// it and never ask which engine runs. Every name a deposit is given is
// "{dni}{extension}" of a DNI that names a photo (dni_apto_para_foto); the texts
// the staff read are written by fotos.cpp, the same for both places.
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "motor_de_datos.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Conexion;

// The readers' orders over a DNI's three names.
using OrdenDeFotos = std::initializer_list<const char*>;
constexpr OrdenDeFotos orden_kiosco = {".jpg", ".png", ".jpeg"};
constexpr OrdenDeFotos orden_visor = {".jpg", ".jpeg", ".png"};

// The names of `dni`'s photo in `orden`.
QList<QString> nombres_en_orden(const QString& dni, OrdenDeFotos orden);

class DepositoDeFotos {
public:
    virtual ~DepositoDeFotos() = default;
    DepositoDeFotos() = default;
    DepositoDeFotos(const DepositoDeFotos&) = delete;
    DepositoDeFotos& operator=(const DepositoDeFotos&) = delete;

    // ---- reading ----
    // The kiosk's lookup: the first photo in its order, as the place names it
    // (the file's path, the row's name). Throws ErrorBase where the place is a server.
    virtual std::optional<QString> buscar_kiosco(const QString& dni) const = 0;
    // The viewer's lookup (fotos.h, buscar_foto_para_visor); never throws.
    virtual std::optional<QString> buscar_para_visor(const QString& dni) const = 0;
    // What buscar_para_visor named, open for reading, or why not.
    virtual FotoAbierta abrir(const QString& nombre) const = 0;
    // The kiosk's read: the first photo in its order, open. Throws when it cannot be read.
    virtual std::unique_ptr<QIODevice> abrir_kiosco(const QString& dni) const = 0;

    // ---- writing ----
    // Both start-ups: what the place needs in the database (the table), where missing.
    virtual void preparar(Conexion& conexion) const = 0;
    // The registration's copy of the file at `ruta_origen` to `nombre`, inside
    // the registration's transaction on `conexion` (fotos_con_conexion.h).
    virtual FotoEnEspera guardar_en_registro(Conexion& conexion, const QString& nombre,
                                             const QString& ruta_origen) const = 0;
    // The file at `ruta_origen` as `nombre`, replacing any photo of that name
    // whole, in one transaction with what `anotar` writes on its connection
    // (the change's row of the trail): both stand, or neither (the old photo
    // back in place).
    virtual void reemplazar(const QString& nombre, const QString& ruta_origen,
                            const std::function<void(Conexion&)>& anotar) const = 0;
    // Removes the first of `nombres` that exists: what it removed, as the
    // place names it; nothing when none was there.
    virtual std::optional<QString> quitar_primera(const QList<QString>& nombres) const = 0;
    // Removes `nombre` if present.
    virtual void quitar(const QString& nombre) const = 0;

    // ---- the purge: `nombre` goes with its member or not at all ----
    // Inside the purge's transaction on `conexion`. Throws ErrorArchivo,
    // ErrorBase: the purge then removes no one.
    virtual void quitar_en_la_purga(Conexion& conexion, const QString& nombre) const = 0;
    // After the purge's commit: what is left to remove. Throws ErrorArchivo.
    virtual void quitar_tras_la_purga(const QString& nombre) const = 0;
};

// The class of the place `motor` names, for the whole program.
const DepositoDeFotos& deposito_de_fotos(const MotorDeDatos& motor);

// The two places.
const DepositoDeFotos& fotos_en_carpeta();
const DepositoDeFotos& fotos_en_tabla();
