/*
 * Holds who is signed in to this program and decides what that person may do. One mutex-guarded
 * session is shared by the whole process; starting, ending and reading it pass through guardada().
 * A question flows from permitido to a copy of the session, then to rol_permite, which looks up
 * the phrase in solo_administradores. That same phrase ends the refusal motivo_sin_permiso builds,
 * so rule and wording cannot drift apart.
 */
#include "permisos.h"

#include "motor.h"

#include <mutex>

namespace {
struct SesionGuardada {
    std::mutex candado;
    std::optional<SesionDePersonal> sesion;
};
// Made at the first call, which C++ keeps to a single initialization even when several threads
// arrive together.
SesionGuardada& guardada() {
    static SesionGuardada datos;
    return datos;
}

// What only an administrator may do, said as the refusal ends it.
QString solo_administradores(Permiso permiso) {
    switch (permiso) {
        case Permiso::eliminar_usuario: return QStringLiteral("eliminar socios");
        case Permiso::purgar: return QStringLiteral("eliminar a los inactivos");
        case Permiso::restaurar_copia: return QStringLiteral("restaurar una copia");
        case Permiso::fijar_precios: return QStringLiteral("cambiar los precios");
        case Permiso::anular_cobro: return QStringLiteral("anular un cobro");
        case Permiso::ver_auditoria: return QStringLiteral("ver la auditoría");
        case Permiso::administrar_personal: return QStringLiteral("administrar las cuentas del personal");
        // Empty means unrestricted: rol_permite opens the operation to both roles. A permission
        // added to the enum stays allowed to recepcion until it gets its own case above.
        default: return {};
    }
}
}  // namespace

QString nombre_de_rol(Rol rol) {
    return rol == Rol::administrador ? QStringLiteral("administrador") : QStringLiteral("recepcion");
}

// The match is exact, case included: "Administrador", the form shown in windows, gives no role.
std::optional<Rol> rol_de_nombre(const QString& nombre) {
    if (nombre == QLatin1String("administrador")) return Rol::administrador;
    if (nombre == QLatin1String("recepcion")) return Rol::recepcion;
    return std::nullopt;
}

QString rol_para_mostrar(Rol rol) {
    return rol == Rol::administrador ? QStringLiteral("Administrador") : QStringLiteral("Recepción");
}

bool rol_permite(Rol rol, Permiso permiso) {
    // For recepcion, cobrar has no phrase and is allowed, while anular_cobro yields "anular un
    // cobro" and is refused.
    return rol == Rol::administrador || solo_administradores(permiso).isEmpty();
}

void iniciar_sesion_de_personal(const SesionDePersonal& sesion) {
    const std::lock_guard<std::mutex> cerrado(guardada().candado);
    guardada().sesion = sesion;
}

void cerrar_sesion_de_personal() {
    const std::lock_guard<std::mutex> cerrado(guardada().candado);
    guardada().sesion.reset();
}

std::optional<SesionDePersonal> sesion_de_personal() {
    const std::lock_guard<std::mutex> cerrado(guardada().candado);
    // The copy is made before the lock is released, so callers go on with it even if the session
    // changes meanwhile.
    return guardada().sesion;
}

QString personal_en_sesion() {
    const std::optional<SesionDePersonal> sesion = sesion_de_personal();
    return sesion ? sesion->cuenta : QString();
}

bool permitido(Permiso permiso) {
    // One copy answers both questions, so the role checked belongs to the session found.
    const std::optional<SesionDePersonal> sesion = sesion_de_personal();
    return !sesion || rol_permite(sesion->rol, permiso);
}

std::optional<QString> motivo_sin_permiso(Permiso permiso) {
    if (permitido(permiso)) return std::nullopt;
    return QStringLiteral("Solo un administrador puede %1.").arg(solo_administradores(permiso));
}

QString aviso_de_privacidad() {
    try {
        const QString configurado = configuracion().aviso_privacidad;
        if (!configurado.isEmpty()) return configurado;
    } catch (const std::exception&) {
        // a configuration that cannot be read: the default
    }
    return QStringLiteral(
        "Tus datos (nombre, DNI, foto, número de emergencia y registro de ingresos) los guarda el gimnasio, "
        "responsable de esta base de datos, solo para administrar tu membresía y controlar el acceso; no se "
        "comparten con nadie. Podés pedir en la recepción verlos, corregirlos o que se eliminen "
        "(Ley 25.326 de Protección de los Datos Personales).");
}
