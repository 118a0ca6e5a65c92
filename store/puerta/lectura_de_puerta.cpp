#include "lectura_de_puerta.h"

#include "fechas.h"

#include <algorithm>

namespace {
Usuario leer_usuario(const Consulta& consulta, const QString& dni) {
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = consulta.texto(0);
    usuario.apellido = consulta.texto(1);
    usuario.tipo_membresia = consulta.texto(2);
    usuario.fecha_vencimiento = consulta.texto(3);
    usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    usuario.accesos = static_cast<int>(consulta.entero(4));
    usuario.clases_disponibles = consulta.entero_opcional(5);
    return usuario;
}

CuentaDelSocio leer_cuenta(const Consulta& consulta) {
    CuentaDelSocio cuenta;
    cuenta.saldo = consulta.entero(6);
    cuenta.deuda_desde = leer_fecha(consulta.texto(7), PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.congelada_desde = leer_fecha(consulta.texto(8), PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.congelada_hasta = leer_fecha(consulta.texto(9), PatronFecha::AnioMesDia).value_or(QDate());
    return cuenta;
}

struct IngresosContados {
    qint64 del_dia = 0;
    qint64 de_la_semana = 0;
};

// The DNI's entries dated on `dia`, and dated from `inicio_semana` to `dia`,
// counted in one statement over the stored texts from the earlier of the two
// dates up to the day after `dia`. The DNI's equality and the dates' range
// are the (dni, fecha_acceso) index's two columns in order: the file, and the
// plan a server keeps, answer from it alone. Written as plain comparisons, not
// as a row comparison over (dni, fecha_acceso): a server cannot estimate a row
// comparison of values it has not seen, so it planned that one anew at every
// check; this one it plans with the values for a connection's first five
// checks (statistics that see the week as nearly empty may then take the date
// index: a few milliseconds) and keeps one plan from the sixth on.
IngresosContados contar_ingresos(Conexion& conexion, const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN fecha_acceso >= ? THEN 1 ELSE 0 END), 0), "
                                         "COALESCE(SUM(CASE WHEN fecha_acceso >= ? THEN 1 ELSE 0 END), 0) FROM accesos "
                                         "WHERE dni = ? AND fecha_acceso >= ? AND fecha_acceso < ?"));
    consulta.vincular(texto_fecha(dia))
        .vincular(texto_fecha(inicio_semana))
        .vincular(dni)
        .vincular(texto_fecha(std::min(inicio_semana, dia)))
        .vincular(texto_fecha(dia.addDays(1)));
    if (!consulta.ejecutar().siguiente()) return {};
    return {consulta.entero(0), consulta.entero(1)};
}

}  // namespace

void anotar_ingreso(Conexion& conexion, const QString& dni, const QDateTime& momento) {
    conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"))
        .vincular(dni)
        .vincular(texto_fecha_hora(momento))
        .ejecutar();
}

LecturaDePuerta leer_para_la_puerta(Conexion& conexion, const QString& dni, const QDate& dia,
                                    const QDate& inicio_semana, const QString& bloqueo) {
    LecturaDePuerta lectura;
    {
        // The member's account in the same read: a key lookup in a table of
        // its own (a member without a row owes nothing); only the member's
        // row is locked.
        Consulta consulta = conexion.consulta(
            QStringLiteral("SELECT u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, "
                           "u.clases_disponibles, c.saldo, c.deuda_desde, c.congelada_desde, c.congelada_hasta "
                           "FROM usuarios u LEFT JOIN cuentas_socios c ON c.dni = u.dni WHERE u.dni = ?") +
            bloqueo);
        if (!consulta.vincular(dni).ejecutar().siguiente()) return lectura;
        lectura.usuario = leer_usuario(consulta, dni);
        lectura.cuenta = leer_cuenta(consulta);
    }
    const IngresosContados ingresos = contar_ingresos(conexion, dni, dia, inicio_semana);
    lectura.ingresos_hoy = static_cast<int>(ingresos.del_dia);
    lectura.ingresos_semana = static_cast<int>(ingresos.de_la_semana);
    return lectura;
}
