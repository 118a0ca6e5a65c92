// The photos' operations, the same on both places: the DNI checked, the
// deposit of the configured engine asked (deposito_de_fotos.h), its answer
// said in the staff's words.
#include "fotos.h"
#include "fotos_con_conexion.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "conexion.h"
#include "deposito_de_fotos.h"
#include "diagnostico.h"
#include "dni.h"
#include "permisos.h"

#include <QFileInfo>

namespace {
// For operations that receive no connection; those that do use deposito_de, so that the photo goes
// to the same engine as the caller's transaction.
const DepositoDeFotos& deposito_configurado() { return deposito_de_fotos(motor_configurado()); }
const DepositoDeFotos& deposito_de(const Conexion& conexion) { return deposito_de_fotos(conexion.motor_de_datos()); }
}  // namespace

const DepositoDeFotos& deposito_de_fotos(const MotorDeDatos& motor) {
    // Without a default, a new LugarDeFotos value can draw a compiler warning; at run time it
    // would fall through to the folder.
    switch (motor.lugar_de_fotos()) {
        case LugarDeFotos::tabla: return fotos_en_tabla();
        case LugarDeFotos::carpeta: break;
    }
    return fotos_en_carpeta();
}

// Does not check the DNI; callers do so beforehand. "123" in orden_kiosco gives "123.jpg",
// "123.png", "123.jpeg".
QList<QString> nombres_en_orden(const QString& dni, OrdenDeFotos orden) {
    QList<QString> nombres;
    for (const char* extension : orden) nombres.append(dni + QLatin1String(extension));
    return nombres;
}

void crear_tabla_fotos(Conexion& conexion) { deposito_de(conexion).preparar(conexion); }

bool dni_apto_para_foto(const QString& dni) { return es_dni(dni); }

std::optional<QString> buscar_foto_kiosco(const QString& dni) {
    // The deposits expect names built from a valid DNI, so an unfit one is answered here without
    // asking the folder or the server.
    if (!dni_apto_para_foto(dni)) return std::nullopt;
    return deposito_configurado().buscar_kiosco(dni);
}

std::optional<QString> buscar_foto_para_visor(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return std::nullopt;
    return deposito_configurado().buscar_para_visor(dni);
}

FotoAbierta abrir_foto(const QString& nombre) { return deposito_configurado().abrir(nombre); }

std::unique_ptr<QIODevice> abrir_foto_kiosco(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return nullptr;
    // Choosing the deposit, the lookup and the opening all lie inside the try, so a failure in any
    // of them becomes a null result instead of reaching the kiosk's thread.
    try {
        return deposito_configurado().abrir_kiosco(dni);
    } catch (const std::exception&) {
        return nullptr;  // the placeholder, as for a photo that cannot be read
    }
}

QString extension_de_foto(const QString& ruta_origen) {
    const QString nombre = QFileInfo(ruta_origen).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto <= 0) return {};
    return nombre.mid(punto);
}

FotoEnEspera preparar_foto_registro(Conexion& conexion, const QString& dni, const QString& ruta_origen) {
    // The empty FotoEnEspera lets the caller go on as usual: its colocar finds no temporary and
    // returns.
    if (ruta_origen.isEmpty() || !dni_apto_para_foto(dni)) return {};
    return deposito_de(conexion).guardar_en_registro(conexion, dni + extension_de_foto(ruta_origen), ruta_origen);
}

void guardar_foto_cambiada(const QString& dni, const QString& ruta_origen) {
    if (!dni_apto_para_foto(dni)) throw ErrorArchivo("el DNI '" + dni.toStdString() + "' no puede nombrar una foto");
    // Asked before the deposit is touched, so a refused user causes no copy and no row in the
    // trail.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::cambiar_foto))
        throw std::runtime_error(motivo->toStdString());
    // The deposit calls this back on its own connection, inside the transaction that covers the
    // replacement. The row records only the file name: "/tmp/retrato.jpg" is noted as "foto nueva:
    // retrato.jpg".
    deposito_configurado().reemplazar(dni + QStringLiteral(".jpg"), ruta_origen, [&](Conexion& conexion) {
        anotar_auditoria(conexion, accion_auditada::cambio_de_foto, dni,
                         QStringLiteral("foto nueva: %1").arg(QFileInfo(ruta_origen).fileName()));
    });
}

void eliminar_foto_usuario(const QString& dni) {
    if (dni_apto_para_foto(dni)) {
        // Stops at the first name found, so a .png beside a removed .jpg remains and becomes the
        // member's photo.
        const std::optional<QString> quitada =
            deposito_configurado().quitar_primera(nombres_en_orden(dni, orden_kiosco));
        if (quitada) {
            escribir_linea(QStringLiteral("Foto eliminada: ") + *quitada);
            return;
        }
    }
    escribir_linea(QStringLiteral("No se encontró una foto para eliminar."));
}

void eliminar_foto_jpg(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return;
    deposito_configurado().quitar(dni + QStringLiteral(".jpg"));
}

// First half of the purge's removal, run before the commit. In the folder it only checks that the
// file could be removed, and throws if not, while the members can still be kept.
void quitar_foto_jpg_en_la_purga(Conexion& conexion, const QString& dni) {
    if (!dni_apto_para_foto(dni)) return;
    deposito_de(conexion).quitar_en_la_purga(conexion, dni + QStringLiteral(".jpg"));
}

// Second half, to be called only once the purge is committed: a file removed earlier could not be
// brought back by a rollback.
void quitar_foto_jpg_tras_la_purga(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return;
    deposito_configurado().quitar_tras_la_purga(dni + QStringLiteral(".jpg"));
}
