/*
 * Keeps the members' ledger: anotar_cobro adds a row to cobros and moves the running balance by
 * charge minus payment, so a positive saldo is debt. cobrar_saldo and anular_cobro check the
 * permission, open a write transaction, register a movement, pass its id to anotar_cobro, add the
 * audit entry and confirm last. Exceptions on the way become a failed Resultado. An annulment
 * leaves the original row as it is and adds one with the amounts negated, tied to it through
 * anula. Functions that receive a Conexion leave confirming to their caller.
 */
#include "cobros.h"
#include "cobros_con_conexion.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "dinero.h"
#include "fechas.h"
#include "motor.h"
#include "movimientos_con_conexion.h"
#include "permisos.h"

#include <QMutex>
#include <QSet>

namespace {
Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// Where the change log was seen: it is made at ADMIN's start and never
// dropped, so once seen it is not asked for again.
bool hay_registro_de_cambios(Conexion& conexion) {
    // The set is shared by all threads, so candado guards it. The lock is released during the
    // table query: two threads may both ask, and inserting the same key twice changes nothing.
    static QMutex candado;
    static QSet<QString> vistos;
    // The key joins base folder and connection setting, so a table seen in one database is not
    // assumed to exist in another.
    const QString donde = obtener_ruta_base() + QLatin1Char('\n') + configuracion().conexion;
    {
        QMutexLocker cerrado(&candado);
        if (vistos.contains(donde)) return true;
    }
    // A missing table is not remembered, so the next call looks again and finds it once it has
    // been made.
    if (!existe_tabla(conexion, QStringLiteral("cambios_usuarios"))) return false;
    QMutexLocker cerrado(&candado);
    vistos.insert(donde);
    return true;
}

// Throws Rechazo when no member has this DNI, which ends the caller's work before anything is
// written. tipo may be null when the caller does not need the membership type.
QString nombre_del_socio(Conexion& conexion, const QString& dni, QString* tipo) {
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT nombre, apellido, tipo_membresia FROM usuarios WHERE dni = ?") +
                          conexion.bloqueo_de_fila());
    if (!consulta.vincular(dni).ejecutar().siguiente()) throw Rechazo(QStringLiteral("Usuario no encontrado."));
    if (tipo != nullptr) *tipo = consulta.texto(2);
    return consulta.texto(0) + QLatin1Char(' ') + consulta.texto(1);
}

// Holds a refusal ready to return when the session lacks the permission, and is empty when the
// work may go on.
std::optional<Resultado> sin_permiso(Permiso permiso) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(permiso)) return fallo(*motivo);
    return std::nullopt;
}
}  // namespace

// A shift is open while its cerrado is null. An empty result means the till is closed, which
// anotar_cobro accepts for everything but cash.
std::optional<qint64> turno_abierto(Conexion& conexion, const QString& caja) {
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT id FROM turnos_caja WHERE caja = ? AND cerrado IS NULL") + conexion.bloqueo_de_fila());
    if (!consulta.vincular(caja).ejecutar().siguiente()) return std::nullopt;
    return consulta.entero(0);
}

// Writes the ledger row and moves the balance by the same amounts, so it has to run inside the
// caller's transaction or one could stay without the other. The returned id is the receipt number
// shown to the user.
qint64 anotar_cobro(Conexion& conexion, const CobroAnotado& cobro) {
    const std::optional<qint64> turno = turno_abierto(conexion, cobro.caja);
    // Cash has to belong to an open shift. The test is pago != 0 and not pago > 0, so giving cash
    // back in an annulment needs the till open too. A charge left owing has pago 0 and passes with
    // the till closed; its turno is stored as null.
    if (!turno && cobro.pago != 0 && cobro.medio == medio_efectivo) {
        throw Rechazo(QStringLiteral("La caja «%1» está cerrada: abrila en «🧾 Caja» para manejar efectivo, o "
                                     "elegí otro medio de pago.")
                          .arg(cobro.caja));
    }
    Consulta insercion = conexion.consulta(QStringLiteral(
        "INSERT INTO cobros (dni, momento, movimiento, concepto, cargo, pago, medio, caja, turno, anula, motivo, "
        "personal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // Values bind one after another in the order of the column list, so a new column needs its
    // vincular at the matching place.
    insercion.vincular(cobro.dni).vincular(texto_fecha_hora(ahora())).vincular(cobro.movimiento);
    insercion.vincular(cobro.concepto).vincular(cobro.cargo).vincular(cobro.pago);
    insercion.vincular(cobro.medio.isEmpty() ? std::optional<QString>() : std::optional<QString>(cobro.medio));
    insercion.vincular(cobro.caja);
    if (turno)
        insercion.vincular(*turno);
    else
        insercion.vincular_nulo();
    if (cobro.anula)
        insercion.vincular(*cobro.anula);
    else
        insercion.vincular_nulo();
    insercion.vincular(cobro.motivo.isEmpty() ? std::optional<QString>() : std::optional<QString>(cobro.motivo));
    insercion.vincular(personal_en_sesion()).ejecutar();
    const qint64 id = insercion.siguiente() ? insercion.entero(0) : 0;
    // A cargo of 5000 with a pago of 3000 raises the balance by 2000; a payment of 3000 alone
    // lowers it by 3000.
    mover_cuenta(conexion, cobro.dni, cobro.cargo - cobro.pago);
    return id;
}

// Adds the difference in a single upsert, which creates the account row at the member's first
// movement. A given clases_del_plan replaces the stored number, and without one COALESCE keeps
// what was there.
void mover_cuenta(Conexion& conexion, const QString& dni, qint64 cargo_menos_pago, std::optional<int> clases_del_plan) {
    if (cargo_menos_pago == 0 && !clases_del_plan) return;
    const QString dia = texto_fecha(hoy());
    // The day the balance turned owing stays while it stays owing.
    Consulta cambio = conexion.consulta(
        QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, deuda_desde, clases_del_plan) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (dni) DO UPDATE SET saldo = cuentas_socios.saldo + excluded.saldo, "
                       "deuda_desde = CASE WHEN cuentas_socios.saldo + excluded.saldo <= 0 THEN NULL "
                       "WHEN cuentas_socios.saldo > 0 THEN cuentas_socios.deuda_desde ELSE ? END, "
                       "clases_del_plan = COALESCE(excluded.clases_del_plan, cuentas_socios.clases_del_plan)"));
    cambio.vincular(dni).vincular(cargo_menos_pago);
    // This day serves only a new account that starts out owing. On an existing row the CASE
    // decides: 0 plus 2000 takes today, 2000 plus 500 keeps the earlier day, and 2500 minus 2500
    // clears it.
    cambio.vincular(cargo_menos_pago > 0 ? std::optional<QString>(dia) : std::optional<QString>());
    if (clases_del_plan)
        cambio.vincular(*clases_del_plan);
    else
        cambio.vincular_nulo();
    // The fifth placeholder is the one inside the CASE, so today is bound a second time, after the
    // four inserted values.
    cambio.vincular(dia).ejecutar();
    // Only a moved balance is logged as a change to the member; setting the plan's classes alone
    // is not.
    if (cargo_menos_pago != 0) anotar_cambio_de_socio(conexion, dni);
}

void anotar_cambio_de_socio(Conexion& conexion, const QString& dni) {
    if (!hay_registro_de_cambios(conexion)) return;
    conexion.consulta(QStringLiteral("INSERT INTO cambios_usuarios (dni) VALUES (?)")).vincular(dni).ejecutar();
}

// A member with no account row yet gets a default CuentaLeida, not an error.
CuentaLeida leer_cuenta(Conexion& conexion, const QString& dni) {
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT saldo, deuda_desde, congelada_desde, congelada_hasta, clases_del_plan "
                                         "FROM cuentas_socios WHERE dni = ?"));
    if (!consulta.vincular(dni).ejecutar().siguiente()) return {};
    return {consulta.entero(0), consulta.texto(1), consulta.texto(2), consulta.texto(3),
            static_cast<int>(consulta.entero(4))};
}

// Empty when the charge can go ahead. A monto of zero passes here, so cobrar_saldo refuses it on
// its own. The medium is checked only when something is paid now, since a charge left owing has no
// use for one.
std::optional<QString> problema_del_cobro(const Cobro& cobro) {
    if (cobro.monto < 0) return QStringLiteral("El monto no puede ser negativo.");
    if (cobro.monto > monto_maximo_en_centavos) {
        return QStringLiteral("El monto supera el máximo de %1.").arg(texto_pesos(monto_maximo_en_centavos));
    }
    if (!cobro.queda_debiendo && !medios_de_pago.contains(cobro.medio)) {
        return QStringLiteral("Elegí un medio de pago: %1.").arg(medios_de_pago.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

QString texto_del_cobro(const Cobro& cobro, qint64 recibo) {
    if (cobro.queda_debiendo) {
        return QStringLiteral("Queda debiendo %1 (recibo N° %2).").arg(texto_pesos(cobro.monto)).arg(recibo);
    }
    return QStringLiteral("Cobro: %1 en %2 (recibo N° %3).").arg(texto_pesos(cobro.monto), cobro.medio).arg(recibo);
}

// Takes a payment with no new charge, so cargo is 0. The amount is not held to what is owed: a
// balance of 3000 and a payment of 5000 leave -2000, in the member's favour.
Resultado cobrar_saldo(const QString& dni, qint64 monto, const QString& medio, const QString& caja) {
    if (const std::optional<Resultado> negado = sin_permiso(Permiso::cobrar)) return *negado;
    if (monto <= 0) return fallo(QStringLiteral("El monto a cobrar tiene que ser mayor que cero."));
    if (const std::optional<QString> problema = problema_del_cobro({monto, medio, false, caja})) {
        return fallo(*problema);
    }
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        QString tipo;
        const QString nombre = nombre_del_socio(conexion, dni, &tipo);  // locks the member: one change at a time
        // Read before anotar_cobro moves the balance, because the audit entry and the reply both
        // work out the new one as antes - monto.
        const qint64 antes = leer_cuenta(conexion, dni).saldo;
        const qint64 movimiento = registrar_movimiento(conexion, dni, nombre, tipo_de_movimiento::cobro_de_saldo, tipo);
        const qint64 recibo = anotar_cobro(
            conexion, {dni, movimiento, tipo_de_movimiento::cobro_de_saldo, 0, monto, medio, caja, {}, {}});
        anotar_auditoria(conexion, accion_auditada::cobro, dni,
                         QStringLiteral("%1 en %2, recibo N° %3; saldo %4 → %5")
                             .arg(texto_pesos(monto), medio)
                             .arg(recibo)
                             .arg(texto_pesos(antes), texto_pesos(antes - monto)));
        transaccion.confirmar();
        return exito(QStringLiteral("Cobro registrado: %1 en %2 (recibo N° %3).\nSaldo: %4.")
                         .arg(texto_pesos(monto), medio)
                         .arg(recibo)
                         .arg(texto_pesos(antes - monto)));
    } catch (const Rechazo& r) {
        // A Rechazo already carries a sentence meant for the user and goes out as it is; the other
        // errors get a prefix saying what failed.
        return fallo(r.motivo());
    } catch (const ErrorBase& e) {
        return fallo(QStringLiteral("Error al cobrar: ") + e.texto());
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al cobrar: ") + QString::fromUtf8(e.what()));
    }
}

namespace {
struct CobroOriginal {
    QString dni;
    QString concepto;
    qint64 cargo = 0;
    qint64 pago = 0;
    QString medio;
    qint64 movimiento = 0;
    QString momento;
};

// Refuses a charge that does not exist, one that is itself an annulment, and one that another row
// already annuls, so a charge is reversed at most once and a reversal is never reversed.
CobroOriginal leer_para_anular(Conexion& conexion, qint64 cobro) {
    Consulta consulta = conexion.consulta(
        QStringLiteral(
            "SELECT dni, concepto, cargo, pago, medio, anula, movimiento, momento FROM cobros WHERE id = ?") +
        conexion.bloqueo_de_fila());
    if (!consulta.vincular(cobro).ejecutar().siguiente()) {
        throw Rechazo(QStringLiteral("No se encontró el cobro N° %1.").arg(cobro));
    }
    if (!consulta.es_nulo(5)) {
        throw Rechazo(QStringLiteral("El cobro N° %1 es una anulación: no se puede anular.").arg(cobro));
    }
    // Column 5, anula, served the check above and has no field here, so movimiento and momento
    // come from columns 6 and 7.
    CobroOriginal original{consulta.texto(0), consulta.texto(1),  consulta.entero(2), consulta.entero(3),
                           consulta.texto(4), consulta.entero(6), consulta.texto(7)};
    Consulta anulacion = conexion.consulta(QStringLiteral("SELECT id FROM cobros WHERE anula = ?"));
    if (anulacion.vincular(cobro).ejecutar().siguiente()) {
        throw Rechazo(QStringLiteral("El cobro N° %1 ya fue anulado.").arg(cobro));
    }
    return original;
}

// The name comes from the history row of the original movement, so it does not depend on the
// member still being in usuarios. Without that row it is empty.
QString nombre_del_movimiento(Conexion& conexion, qint64 movimiento) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT nombre_completo FROM historial_pagos WHERE id = ?"));
    return consulta.vincular(movimiento).ejecutar().siguiente() ? consulta.texto(0) : QString();
}
}  // namespace

Resultado anular_cobro(qint64 cobro, const QString& motivo, const QString& caja) {
    if (const std::optional<Resultado> negado = sin_permiso(Permiso::anular_cobro)) return *negado;
    // Trimmed first, so a reason made only of spaces is refused as empty.
    const QString razon = motivo.trimmed();
    if (razon.isEmpty()) return fallo(QStringLiteral("Escribí el motivo de la anulación."));
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const CobroOriginal original = leer_para_anular(conexion, cobro);
        // razon is free text and goes in with the last arg call, so a "%1" typed in it stays as
        // typed and is not taken for a placeholder.
        const QString detalle =
            QStringLiteral("%1 N° %2 del %3: %4").arg(original.concepto).arg(cobro).arg(original.momento, razon);
        const qint64 movimiento =
            registrar_movimiento(conexion, original.dni, nombre_del_movimiento(conexion, original.movimiento),
                                 tipo_de_movimiento::anulacion, detalle);
        // Negating both amounts undoes the original's effect: cargo 5000 and pago 3000 had raised
        // the balance by 2000, and -5000 and -3000 lower it by 2000. The entry goes to the till
        // given by the caller and its open shift, not to those of the original charge.
        const qint64 recibo =
            anotar_cobro(conexion, {original.dni, movimiento, tipo_de_movimiento::anulacion, -original.cargo,
                                    -original.pago, original.medio, caja, cobro, razon});
        anotar_auditoria(conexion, accion_auditada::anulacion, original.dni,
                         QStringLiteral("cobro N° %1 (%2: cargo %3, pago %4%5), anulación N° %6: %7")
                             .arg(cobro)
                             .arg(original.concepto, texto_pesos(original.cargo), texto_pesos(original.pago),
                                  original.medio.isEmpty() ? QString() : QStringLiteral(" en ") + original.medio)
                             .arg(recibo)
                             .arg(razon));
        transaccion.confirmar();
        return exito(QStringLiteral("Cobro N° %1 anulado (anulación N° %2).").arg(cobro).arg(recibo));
    } catch (const Rechazo& r) {
        return fallo(r.motivo());
    } catch (const ErrorBase& e) {
        // Two desks annulling the same charge at once: the second meets the first's reverse entry.
        if (e.es_restriccion()) return fallo(QStringLiteral("El cobro N° %1 ya fue anulado.").arg(cobro));
        return fallo(QStringLiteral("Error al anular el cobro: ") + e.texto());
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al anular el cobro: ") + QString::fromUtf8(e.what()));
    }
}

// Reads on a connection of its own and turns the stored days into dates; an empty or unreadable
// day becomes a null QDate.
CuentaDelSocio obtener_cuenta(const QString& dni) {
    Conexion conexion;
    const CuentaLeida leida = leer_cuenta(conexion, dni);
    CuentaDelSocio cuenta;
    cuenta.saldo = leida.saldo;
    cuenta.deuda_desde = leer_fecha(leida.deuda_desde, PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.congelada_desde = leer_fecha(leida.congelada_desde, PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.congelada_hasta = leer_fecha(leida.congelada_hasta, PatronFecha::AnioMesDia).value_or(QDate());
    cuenta.clases_del_plan = leida.clases_del_plan;
    return cuenta;
}

// Lists the oldest charge first. The subquery counts the rows that annul each one: if charge 12
// was annulled by 15, row 12 ends with true and row 15 carries 12 in anula.
QList<CobroDelSocio> obtener_cobros_de(const QString& dni) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT c.id, c.momento, c.concepto, c.cargo, c.pago, c.medio, c.anula, c.motivo, "
        "(SELECT COUNT(*) FROM cobros r WHERE r.anula = c.id) FROM cobros c WHERE c.dni = ? ORDER BY c.id"));
    consulta.vincular(dni).ejecutar();
    QList<CobroDelSocio> cobros;
    while (consulta.siguiente()) {
        cobros.append({consulta.entero(0), consulta.texto(1), consulta.texto(2), consulta.entero(3), consulta.entero(4),
                       consulta.texto(5), consulta.entero_opcional(6), consulta.texto(7), consulta.entero(8) > 0});
    }
    return cobros;
}
