/*
 * Moves a membership's expiry when it is frozen or unfrozen, and keeps the frozen range on the
 * member's account. The two calculations touch no database: from dates alone they give either new
 * dates or an error text. The two operations check the permission, then in one transaction read
 * the member and the account, run the calculation, and write the expiry, the account's range, a
 * movement, the row in congelamientos and the audit entry. A refusal is thrown as Rechazo before
 * the expiry or the range is changed.
 */
#include "congelamientos.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "cobros_con_conexion.h"
#include "conexion.h"
#include "fechas.h"
#include "movimientos_con_conexion.h"
#include "permisos.h"

namespace {
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// A date that is absent or cannot be read becomes an invalid QDate, which congelamiento_pendiente
// takes as no freeze; it does not stop the operation, as an unreadable expiry does in leer_socio.
CuentaDelSocio como_cuenta(const CuentaLeida& leida) {
    CuentaDelSocio cuenta;
    cuenta.saldo = leida.saldo;
    cuenta.congelada_desde = leer_fecha(leida.congelada_desde, PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.congelada_hasta = leer_fecha(leida.congelada_hasta, PatronFecha::AnioMesDia).value_or(QDate());
    return cuenta;
}

// A freeze not over yet on `dia`: going on, or still to begin.
bool congelamiento_pendiente(const CuentaDelSocio& cuenta, const QDate& dia) {
    // The last day still counts as frozen: a freeze up to 10 March is pending on the 10th and over
    // on the 11th. A range with only one of its dates is no freeze.
    return cuenta.congelada_desde.isValid() && cuenta.congelada_hasta.isValid() && cuenta.congelada_hasta >= dia;
}

struct SocioACongelar {
    QString nombre;
    QString apellido;
    QString tipo;
    // The expiry as stored, kept for the history row and the audit entry; the date read from it is
    // `vencimiento`, used for the arithmetic.
    QString fecha_vencimiento;
    QDate vencimiento;
};

// The member, locked until the commit on a server; throws Rechazo when not registered.
SocioACongelar leer_socio(Conexion& conexion, const QString& dni) {
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT nombre, apellido, tipo_membresia, fecha_vencimiento FROM usuarios WHERE dni = ?") +
        conexion.bloqueo_de_fila());
    if (!consulta.vincular(dni).ejecutar().siguiente()) throw Rechazo(QStringLiteral("Usuario no encontrado."));
    SocioACongelar socio{consulta.texto(0), consulta.texto(1), consulta.texto(2), consulta.texto(3), {}};
    socio.vencimiento = leer_fecha(socio.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    // Without a readable expiry there is nothing to add days to or take them from, so both
    // operations stop here and the message shows the stored text.
    if (!socio.vencimiento.isValid()) {
        throw Rechazo(QStringLiteral("La fecha de vencimiento guardada («%1») no es válida: renová la membresía "
                                     "primero.")
                          .arg(socio.fecha_vencimiento));
    }
    return socio;
}

void fijar_congelamiento(Conexion& conexion, const QString& dni, const QDate& desde, const QDate& hasta) {
    // The member may have no account row yet, hence the insert that turns into an update. On
    // conflict only the two dates change, so the balance in an existing row stays as it was. An
    // invalid date is written as NULL, which is how descongelar_membresia clears the range.
    conexion
        .consulta(QStringLiteral("INSERT INTO cuentas_socios (dni, congelada_desde, congelada_hasta) VALUES (?, ?, ?) "
                                 "ON CONFLICT (dni) DO UPDATE SET congelada_desde = excluded.congelada_desde, "
                                 "congelada_hasta = excluded.congelada_hasta"))
        .vincular(dni)
        .vincular(desde.isValid() ? std::optional<QString>(texto_fecha(desde)) : std::nullopt)
        .vincular(hasta.isValid() ? std::optional<QString>(texto_fecha(hasta)) : std::nullopt)
        .ejecutar();
    // mover_vencimiento makes no such call. Both operations run it first and then come here, so
    // the member's change is noted once, after the two writes.
    anotar_cambio_de_socio(conexion, dni);
}

void mover_vencimiento(Conexion& conexion, const QString& dni, const QDate& vencimiento) {
    conexion.consulta(QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?"))
        .vincular(texto_fecha(vencimiento))
        .vincular(dni)
        .ejecutar();
}

}  // namespace

CongelamientoCalculado calcular_congelamiento(const QDate& vencimiento, const CuentaDelSocio& cuenta,
                                              const QDate& desde, int dias, const QDate& dia) {
    CongelamientoCalculado calculo;
    // The first check that fails gives the message, so the order matters to what the staff reads.
    // A membership that expires on `dia` itself can still be frozen, and `desde` may fall on any
    // day from `dia` to the expiry, both included. A freeze that has not begun blocks a second one
    // too.
    if (dias < 1 || dias > dias_maximos_de_congelamiento) {
        calculo.error = QStringLiteral("Se congela de 1 a %1 días.").arg(dias_maximos_de_congelamiento);
    } else if (vencimiento < dia) {
        calculo.error =
            QStringLiteral("La membresía venció el %1: renovala antes de congelarla.").arg(texto_fecha(vencimiento));
    } else if (congelamiento_pendiente(cuenta, dia)) {
        calculo.error = QStringLiteral("La membresía ya está congelada hasta el %1: descongelala primero.")
                            .arg(texto_fecha(cuenta.congelada_hasta));
    } else if (!desde.isValid() || desde < dia) {
        calculo.error = QStringLiteral("El congelamiento no puede empezar antes de hoy.");
    } else if (desde > vencimiento) {
        calculo.error = QStringLiteral("El congelamiento tiene que empezar a más tardar el día del vencimiento (%1).")
                            .arg(texto_fecha(vencimiento));
    }
    if (!calculo.error.isEmpty()) return calculo;
    // The first day counts, hence the minus one, while the expiry moves by the full number. Ten
    // days from 1 March end on 10 March, and an expiry of 20 March becomes 30 March.
    calculo.hasta = desde.addDays(dias - 1);
    calculo.nuevo_vencimiento = vencimiento.addDays(dias);
    return calculo;
}

DescongelamientoCalculado calcular_descongelamiento(const QDate& vencimiento, const CuentaDelSocio& cuenta,
                                                    const QDate& dia) {
    DescongelamientoCalculado calculo;
    if (!congelamiento_pendiente(cuenta, dia)) {
        calculo.error = QStringLiteral("La membresía no está congelada.");
        return calculo;
    }
    // Days already spent frozen are not given back, and a freeze still to begin is given back
    // whole. For 1 to 10 March ended on 4 March, the count starts on the 4th: 6 days to the 10th,
    // plus one, is 7. Ended on 25 February, it starts on 1 March and gives all 10.
    const QDate primero_sin_usar = std::max(dia, cuenta.congelada_desde);
    calculo.dias_devueltos = static_cast<int>(primero_sin_usar.daysTo(cuenta.congelada_hasta)) + 1;
    // With the expiry at 30 March and 7 days returned, this gives 23 March: the 20 March from
    // before the freeze plus the 3 days used.
    calculo.nuevo_vencimiento = vencimiento.addDays(-calculo.dias_devueltos);
    return calculo;
}

Resultado congelar_membresia(const QString& dni, const QDate& desde, int dias) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::congelar)) return fallo(*motivo);
    return en_una_transaccion(QStringLiteral("Error al congelar la membresía: "), [&](Conexion& conexion) {
        // Read first because it takes the row lock: the new expiry is worked out from this one and
        // must not overwrite a change made in between.
        const SocioACongelar socio = leer_socio(conexion, dni);
        const CuentaDelSocio cuenta = como_cuenta(leer_cuenta(conexion, dni));
        const CongelamientoCalculado calculo = calcular_congelamiento(socio.vencimiento, cuenta, desde, dias, hoy());
        // Thrown like the refusals in leer_socio, so that every refusal leaves the transaction the
        // same way, with the expiry untouched.
        if (!calculo.error.isEmpty()) throw Rechazo(calculo.error);
        mover_vencimiento(conexion, dni, calculo.nuevo_vencimiento);
        fijar_congelamiento(conexion, dni, desde, calculo.hasta);
        const QString detalle = QStringLiteral("%1 · del %2 al %3 (%4 días)")
                                    .arg(socio.tipo, texto_fecha(desde), texto_fecha(calculo.hasta))
                                    .arg(dias);
        // The movement is registered before the row in congelamientos because that row stores the
        // number returned here.
        const qint64 movimiento = registrar_pago_historial(conexion, dni, socio.nombre, socio.apellido,
                                                           tipo_de_movimiento::congelamiento, detalle);
        conexion
            .consulta(QStringLiteral("INSERT INTO congelamientos (dni, desde, hasta, dias, vencimiento_anterior, "
                                     "movimiento) VALUES (?, ?, ?, ?, ?, ?)"))
            .vincular(dni)
            .vincular(texto_fecha(desde))
            .vincular(texto_fecha(calculo.hasta))
            .vincular(dias)
            .vincular(socio.fecha_vencimiento)
            .vincular(movimiento)
            .ejecutar();
        anotar_auditoria(conexion, accion_auditada::congelamiento, dni,
                         QStringLiteral("del %1 al %2 (%3 días); vencimiento %4 → %5")
                             .arg(texto_fecha(desde), texto_fecha(calculo.hasta))
                             .arg(dias)
                             .arg(socio.fecha_vencimiento, texto_fecha(calculo.nuevo_vencimiento)));
        return Resultado{
            true, QStringLiteral("Membresía congelada del %1 al %2.\nNuevo vencimiento: %3.")
                      .arg(texto_fecha(desde), texto_fecha(calculo.hasta), texto_fecha(calculo.nuevo_vencimiento))};
    });
}

Resultado descongelar_membresia(const QString& dni) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::congelar)) return fallo(*motivo);
    return en_una_transaccion(QStringLiteral("Error al descongelar la membresía: "), [&](Conexion& conexion) {
        const SocioACongelar socio = leer_socio(conexion, dni);
        const CuentaDelSocio cuenta = como_cuenta(leer_cuenta(conexion, dni));
        // Taken once, so that the days returned and the end date stored below agree even if
        // midnight passes meanwhile.
        const QDate dia = hoy();
        const DescongelamientoCalculado calculo = calcular_descongelamiento(socio.vencimiento, cuenta, dia);
        if (!calculo.error.isEmpty()) throw Rechazo(calculo.error);
        mover_vencimiento(conexion, dni, calculo.nuevo_vencimiento);
        // With both dates cleared the freeze is no longer pending, and a new one is accepted the
        // same day. `cuenta` still holds the old range, which the movement's detail needs.
        fijar_congelamiento(conexion, dni, {}, {});
        const QString detalle = QStringLiteral("%1 · %2 días devueltos (congelada del %3 al %4)")
                                    .arg(socio.tipo)
                                    .arg(calculo.dias_devueltos)
                                    .arg(texto_fecha(cuenta.congelada_desde), texto_fecha(cuenta.congelada_hasta));
        const qint64 movimiento = registrar_pago_historial(conexion, dni, socio.nombre, socio.apellido,
                                                           tipo_de_movimiento::descongelamiento, detalle);
        // The member's newest row is the freeze being ended, since a second one is refused while
        // one is pending. Its agreed dates stay as they were; only the end, the days returned and
        // the closing movement are filled in.
        conexion
            .consulta(
                QStringLiteral("UPDATE congelamientos SET terminado = ?, dias_devueltos = ?, movimiento_final = ? "
                               "WHERE id = (SELECT MAX(id) FROM congelamientos WHERE dni = ?)"))
            .vincular(texto_fecha(dia))
            .vincular(calculo.dias_devueltos)
            .vincular(movimiento)
            .vincular(dni)
            .ejecutar();
        anotar_auditoria(conexion, accion_auditada::descongelamiento, dni,
                         QStringLiteral("%1 días devueltos; vencimiento %2 → %3")
                             .arg(calculo.dias_devueltos)
                             .arg(socio.fecha_vencimiento, texto_fecha(calculo.nuevo_vencimiento)));
        return Resultado{true, QStringLiteral("Membresía descongelada: se devolvieron %1 días.\nNuevo vencimiento: %2.")
                                   .arg(calculo.dias_devueltos)
                                   .arg(texto_fecha(calculo.nuevo_vencimiento))};
    });
}
