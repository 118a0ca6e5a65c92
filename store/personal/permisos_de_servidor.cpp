/*
 * Gives one existing PostgreSQL role the rights of a door or a desk computer. Both public
 * functions go through dar_permisos, which looks the role up, refuses one that is missing or too
 * powerful, runs the engine's statements and writes the trail's row. Everything from the lookup on
 * happens in one transaction, and failures come back as a Resultado, not as an exception.
 */
#include "permisos_de_servidor.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "conexion.h"

namespace {
enum class Computadora { puerta, recepcion };

struct RolDelServidor {
    QString rol;      // quoted by the server
    QString esquema;  // quoted by the server
    bool todopoderoso = false;
};

// No row means no such role. The names returned are the ones the server quoted, which the
// statements need, since SQL cannot bind an identifier as a parameter.
std::optional<RolDelServidor> buscar_rol(Conexion& conexion, const QString& rol) {
    Consulta consulta = conexion.consulta(conexion.motor_de_datos().consulta_de_rol());
    if (!consulta.vincular(rol).ejecutar().siguiente()) return std::nullopt;
    return RolDelServidor{consulta.texto(0), consulta.texto(1), consulta.entero(2) != 0};
}

QString nombre_de(Computadora computadora) {
    return computadora == Computadora::puerta ? QStringLiteral("la puerta") : QStringLiteral("la recepción");
}

Resultado dar_permisos(const QString& rol, Computadora computadora) {
    // Checked before a connection is opened, so a blank name costs no trip to the server.
    if (rol.trimmed().isEmpty()) return {false, QStringLiteral("Falta el nombre del rol del servidor.")};
    try {
        Conexion conexion;
        const MotorDeDatos& motor = conexion.motor_de_datos();
        // An engine without roles has an empty role query; this must be asked before buscar_rol
        // would run it.
        if (motor.consulta_de_rol().isEmpty()) {
            return {false, QStringLiteral("Los permisos por rol son de un servidor PostgreSQL; con el archivo "
                                          "gimnasio.db no hay roles: los dos programas comparten el archivo.")};
        }
        // Each early return below leaves without confirmar, so the transaction is undone.
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<RolDelServidor> encontrado = buscar_rol(conexion, rol);
        if (!encontrado) {
            return {false, QStringLiteral("No existe el rol «%1» en el servidor. Que el administrador del servidor "
                                          "lo cree primero, con su propia contraseña (CREATE ROLE %1 LOGIN "
                                          "PASSWORD …), y vuelva a dar esta orden.")
                               .arg(rol)};
        }
        // Granting a short list would not limit such a role: its powers come from being superuser
        // or owner, not from these grants.
        if (encontrado->todopoderoso) {
            return {false, QStringLiteral("El rol «%1» es superusuario o dueño de las tablas (o miembro de su "
                                          "dueño): con él %2 podría hacer cualquier cosa. Cree un rol propio para %2.")
                               .arg(rol, nombre_de(computadora))};
        }
        const QStringList sentencias = computadora == Computadora::puerta
                                           ? motor.permisos_de_puerta(encontrado->rol, encontrado->esquema)
                                           : motor.permisos_de_recepcion(encontrado->rol, encontrado->esquema);
        // Run in the engine's order within the transaction; one that throws undoes those before
        // it.
        for (const QString& sentencia : sentencias) conexion.ejecutar(sentencia);
        // Written before confirmar so that rights and trail stand together: if this row fails, the
        // rights are not given either.
        anotar_auditoria(conexion, accion_auditada::permisos_de_servidor, QString(),
                         QStringLiteral("%1: rol %2").arg(nombre_de(computadora), rol));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return {false, QStringLiteral("No se pudieron dar los permisos: ") + QString::fromUtf8(e.what())};
    }
    // Reached only after the commit. The two-argument arg replaces both marks in one pass, so a
    // role name containing "%2" is shown as typed.
    return {true, QStringLiteral("El rol «%1» tiene ahora los permisos de %2, y nada más, en esta base.")
                      .arg(rol, nombre_de(computadora))};
}
}  // namespace

Resultado dar_permisos_de_puerta(const QString& rol) { return dar_permisos(rol, Computadora::puerta); }

Resultado dar_permisos_de_recepcion(const QString& rol) { return dar_permisos(rol, Computadora::recepcion); }
