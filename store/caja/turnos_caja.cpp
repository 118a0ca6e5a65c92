/*
 * Opens, closes, reads and takes cash out of the drawers' shifts. Each operation that writes
 * checks the permission and the amounts first, then works inside en_una_transaccion, where a
 * Rechazo abandons the step and the audit entry goes through the same connection as the change. A
 * shift is open while its `cerrado` is null, and it is found by that and the drawer's name. A row
 * becomes a TurnoDeCaja in leer_turno; sumar must then run before esperado() or diferencia() mean
 * anything, and listar adds the detail.
 */
#include "turnos_caja.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "cierres_con_conexion.h"
#include "cobros.h"
#include "cobros_con_conexion.h"
#include "conexion.h"
#include "dinero.h"
#include "fechas.h"
#include "motor.h"
#include "permisos.h"

#include <QSysInfo>
#include <algorithm>

namespace {
Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// Empty when the session may manage the drawer, otherwise the refusal ready to be returned. The
// callers ask before they open a transaction.
std::optional<Resultado> sin_permiso() {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::manejar_caja)) return fallo(*motivo);
    return std::nullopt;
}

// leer_turno reads these by position, so a column added or moved here has to change there too. The
// table's `esperado` is not among them: the totals are summed again from the charges at each
// reading.
const QString columnas_del_turno =
    QStringLiteral("id, caja, abierto, abierto_por, inicial, cerrado, cerrado_por, contado");

// Fills only what the row itself holds. Until sumar runs, `efectivo` and `retirado` are 0 and
// esperado() is just the opening cash.
TurnoDeCaja leer_turno(const Consulta& consulta) {
    TurnoDeCaja turno;
    turno.id = consulta.entero(0);
    turno.caja = consulta.texto(1);
    turno.abierto = consulta.texto(2);
    turno.abierto_por = consulta.texto(3);
    turno.inicial = consulta.entero(4);
    turno.cerrado = consulta.texto(5);
    turno.cerrado_por = consulta.texto(6);
    // Optional, since a shift not yet counted differs from one counted at 0. Without a count
    // diferencia() gives 0.
    turno.contado = consulta.entero_opcional(7);
    return turno;
}

// The shift's sums: cash charged, cash taken out, money by method.
void sumar(Conexion& conexion, TurnoDeCaja& turno) {
    // Charges with nothing paid have no `medio` and are left out here, though listar still shows
    // them. Reverse entries carry a negative `pago`, so they lower the sum but raise the count.
    Consulta por_medio =
        conexion.consulta(QStringLiteral("SELECT medio, CAST(SUM(pago) AS BIGINT), COUNT(*) FROM cobros WHERE turno = "
                                         "? AND medio IS NOT NULL GROUP BY medio"));
    por_medio.vincular(turno.id).ejecutar();
    // Set back first because GROUP BY gives no row for a method without charges: a shift without
    // cash would otherwise keep an earlier figure.
    turno.efectivo = 0;
    turno.por_medio.clear();
    while (por_medio.siguiente()) {
        const TotalPorMedio total{por_medio.texto(0), por_medio.entero(1), static_cast<int>(por_medio.entero(2))};
        if (total.medio == medio_efectivo) turno.efectivo = total.monto;
        turno.por_medio.append(total);
    }
    // Puts the methods in the order of `medios_de_pago`. One that is not in that list gets index
    // -1 and so comes before the known ones.
    std::sort(turno.por_medio.begin(), turno.por_medio.end(), [](const TotalPorMedio& a, const TotalPorMedio& b) {
        return medios_de_pago.indexOf(a.medio) < medios_de_pago.indexOf(b.medio);
    });
    // SUM over no rows is null; COALESCE turns a shift without withdrawals into 0.
    Consulta retiros = conexion.consulta(
        QStringLiteral("SELECT CAST(COALESCE(SUM(monto), 0) AS BIGINT) FROM retiros_caja WHERE turno = ?"));
    turno.retirado = retiros.vincular(turno.id).ejecutar().siguiente() ? retiros.entero(0) : 0;
}

void listar(Conexion& conexion, TurnoDeCaja& turno) {
    // The LEFT JOIN keeps charges that have no matching movement; an inner join would drop them,
    // and the list would no longer agree with the totals.
    Consulta cobros = conexion.consulta(QStringLiteral(
        "SELECT c.id, c.momento, c.dni, h.nombre_completo, c.concepto, c.cargo, c.pago, c.medio FROM cobros c "
        "LEFT JOIN historial_pagos h ON h.id = c.movimiento WHERE c.turno = ? ORDER BY c.id"));
    cobros.vincular(turno.id).ejecutar();
    while (cobros.siguiente()) {
        turno.cobros.append({cobros.entero(0), cobros.texto(1), cobros.texto(2), cobros.texto(3), cobros.texto(4),
                             cobros.entero(5), cobros.entero(6), cobros.texto(7)});
    }
    Consulta retiros = conexion.consulta(
        QStringLiteral("SELECT momento, monto, motivo, personal FROM retiros_caja WHERE turno = ? ORDER BY id"));
    retiros.vincular(turno.id).ejecutar();
    while (retiros.siguiente()) {
        turno.retiros.append({retiros.texto(0), retiros.entero(1), retiros.texto(2), retiros.texto(3)});
    }
}

// For the operations that go on to write: the query ends with the connection's row lock, which
// leer_caja's otherwise equal query does not ask for. The unique index on open shifts means at
// most one row can match.
std::optional<TurnoDeCaja> turno_abierto_de(Conexion& conexion, const QString& caja) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT ") + columnas_del_turno +
                                          QStringLiteral(" FROM turnos_caja WHERE caja = ? AND cerrado IS NULL") +
                                          conexion.bloqueo_de_fila());
    if (!consulta.vincular(caja).ejecutar().siguiente()) return std::nullopt;
    return leer_turno(consulta);
}

QString caja_cerrada(const QString& caja) {
    return QStringLiteral("La caja «%1» no está abierta: abrila con «Abrir caja».").arg(caja);
}

}  // namespace

// The drawer functions find a shift by this text, so a name changed while a shift is open no
// longer leads to that shift.
QString nombre_de_caja() {
    QString nombre;
    try {
        nombre = configuracion().nombre_caja;
    } catch (const std::exception&) {
        // an unreadable configuration stops the programs at their start; the host name meanwhile
    }
    if (nombre.isEmpty()) nombre = QSysInfo::machineHostName().trimmed();
    return nombre.isEmpty() ? QStringLiteral("Caja") : nombre;
}

std::optional<TurnoDeCaja> leer_caja(const QString& caja) {
    Conexion conexion;
    // One read transaction around the row, the sums and the lists, so that the partial count shows
    // totals that match the charges listed.
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT ") + columnas_del_turno +
                                          QStringLiteral(" FROM turnos_caja WHERE caja = ? AND cerrado IS NULL"));
    if (!consulta.vincular(caja).ejecutar().siguiente()) return std::nullopt;
    TurnoDeCaja turno = leer_turno(consulta);
    sumar(conexion, turno);
    listar(conexion, turno);
    lectura.confirmar();
    return turno;
}

Resultado abrir_caja(const QString& caja, qint64 inicial) {
    if (const std::optional<Resultado> negado = sin_permiso()) return *negado;
    // Zero is accepted: a shift may start with an empty drawer.
    if (inicial < 0 || inicial > monto_maximo_en_centavos) {
        return fallo(QStringLiteral("El efectivo inicial va de %1 a %2.")
                         .arg(texto_pesos(0), texto_pesos(monto_maximo_en_centavos)));
    }
    // Two windows opening the same drawer at once: the second meets the first's shift.
    return en_una_transaccion(
        QStringLiteral("Error al abrir la caja: "),
        [&](Conexion& conexion) {
            // Gives the refusal that says since when it is open. Two windows may both find nothing
            // here, as there is no row yet to lock; the unique index on open shifts then stops the
            // second INSERT.
            if (const std::optional<TurnoDeCaja> abierto = turno_abierto_de(conexion, caja)) {
                throw Rechazo(QStringLiteral("La caja «%1» ya está abierta desde %2.").arg(caja, abierto->abierto));
            }
            conexion
                .consulta(
                    QStringLiteral("INSERT INTO turnos_caja (caja, abierto, abierto_por, inicial) VALUES (?, ?, ?, ?)"))
                .vincular(caja)
                .vincular(texto_fecha_hora(ahora()))
                .vincular(personal_en_sesion())
                .vincular(inicial)
                .ejecutar();
            anotar_auditoria(conexion, accion_auditada::apertura_de_caja, QString(),
                             QStringLiteral("caja «%1», efectivo inicial %2").arg(caja, texto_pesos(inicial)));
            return exito(QStringLiteral("Caja «%1» abierta con %2.").arg(caja, texto_pesos(inicial)));
        },
        QStringLiteral("La caja «%1» ya está abierta.").arg(caja));
}

Resultado retirar_de_caja(const QString& caja, qint64 monto, const QString& motivo) {
    if (const std::optional<Resultado> negado = sin_permiso()) return *negado;
    // Trimmed before the check below, so a reason made only of spaces is turned down.
    const QString razon = motivo.trimmed();
    if (monto <= 0) return fallo(QStringLiteral("El monto a retirar tiene que ser mayor que cero."));
    if (monto > monto_maximo_en_centavos) {
        return fallo(QStringLiteral("El monto supera el máximo de %1.").arg(texto_pesos(monto_maximo_en_centavos)));
    }
    if (razon.isEmpty()) return fallo(QStringLiteral("Escribí el motivo del retiro."));
    return en_una_transaccion(QStringLiteral("Error al retirar de la caja: "), [&](Conexion& conexion) {
        std::optional<TurnoDeCaja> turno = turno_abierto_de(conexion, caja);
        if (!turno) throw Rechazo(caja_cerrada(caja));
        // The limit needs the sums, which the row does not hold. Opened with 50000 centavos,
        // charged 30000 in cash and with 20000 already taken out, the drawer should hold 60000: a
        // withdrawal of 60000 passes and one of 60001 is refused.
        sumar(conexion, *turno);
        if (monto > turno->esperado()) {
            throw Rechazo(QStringLiteral("En la caja debería haber %1: no se pueden retirar %2.")
                              .arg(texto_pesos(turno->esperado()), texto_pesos(monto)));
        }
        conexion
            .consulta(QStringLiteral(
                "INSERT INTO retiros_caja (turno, momento, monto, motivo, personal) VALUES (?, ?, ?, ?, ?)"))
            .vincular(turno->id)
            .vincular(texto_fecha_hora(ahora()))
            .vincular(monto)
            .vincular(razon)
            .vincular(personal_en_sesion())
            .ejecutar();
        anotar_auditoria(conexion, accion_auditada::retiro_de_caja, QString(),
                         QStringLiteral("caja «%1», %2: %3").arg(caja, texto_pesos(monto), razon));
        // `turno` was summed before this withdrawal was written, so the amount is subtracted here
        // for the message.
        return exito(QStringLiteral("Retiro de %1 registrado. En la caja debería haber %2.")
                         .arg(texto_pesos(monto), texto_pesos(turno->esperado() - monto)));
    });
}

CierreDeCaja cerrar_caja(const QString& caja, qint64 contado) {
    CierreDeCaja cierre;
    if (const std::optional<Resultado> negado = sin_permiso()) {
        cierre.resultado = *negado;
        return cierre;
    }
    // As with the missing permission, the result carries the refusal and `turno` stays empty.
    if (contado < 0 || contado > monto_maximo_en_centavos) {
        cierre.resultado = fallo(QStringLiteral("El efectivo contado va de %1 a %2.")
                                     .arg(texto_pesos(0), texto_pesos(monto_maximo_en_centavos)));
        return cierre;
    }
    cierre.resultado = en_una_transaccion(QStringLiteral("Error al cerrar la caja: "), [&](Conexion& conexion) {
        // The end first: from here on no charge joins the shift (a charge in
        // the middle of its write holds the row; this waits for its commit).
        Consulta fin = conexion.consulta(
            QStringLiteral("UPDATE turnos_caja SET cerrado = ?, cerrado_por = ? WHERE caja = ? AND cerrado IS NULL "
                           "RETURNING ") +
            columnas_del_turno);
        fin.vincular(texto_fecha_hora(ahora())).vincular(personal_en_sesion()).vincular(caja).ejecutar();
        // No row came back, so there was no open shift to end. A second closing of the same drawer
        // also arrives here and cannot overwrite the first one's figures.
        if (!fin.siguiente()) throw Rechazo(caja_cerrada(caja));
        TurnoDeCaja turno = leer_turno(fin);
        sumar(conexion, turno);
        listar(conexion, turno);
        // The returned row still had no count. It is set before the texts below are built, because
        // diferencia() would otherwise give 0: with 60000 expected and 59500 counted it has to be
        // -500.
        turno.contado = contado;
        // A second UPDATE, because the expected cash can only be summed once the shift has ended.
        // Both belong to the same transaction, so no shift is left closed without its figures.
        conexion.consulta(QStringLiteral("UPDATE turnos_caja SET contado = ?, esperado = ? WHERE id = ?"))
            .vincular(contado)
            .vincular(turno.esperado())
            .vincular(turno.id)
            .ejecutar();
        anotar_auditoria(
            conexion, accion_auditada::cierre_de_caja, QString(),
            QStringLiteral("caja «%1», esperado %2, contado %3, diferencia %4")
                .arg(caja, texto_pesos(turno.esperado()), texto_pesos(contado), texto_pesos(turno.diferencia())));
        const QString resumen =
            QStringLiteral(
                "Caja «%1» cerrada.\nEfectivo esperado: %2\nEfectivo contado: %3\n"
                "Diferencia: %4")
                .arg(caja, texto_pesos(turno.esperado()), texto_pesos(contado), texto_pesos(turno.diferencia()));
        // Moved only after the audit entry and the summary have read it.
        cierre.turno = std::move(turno);
        return exito(resumen);
    });
    // The lambda fills `turno` before the transaction is over. If something fails after that, the
    // shift is not closed, and the caller must not receive it as if it were.
    if (!cierre.resultado.exito) cierre.turno.reset();
    return cierre;
}

// Works on the caller's connection, so the closings can be read in the same transaction as other
// data. Open shifts never match, since a null `cerrado` fails both comparisons.
QList<TurnoDeCaja> leer_cierres_del_dia(Conexion& conexion, const QDate& dia) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT ") + columnas_del_turno +
                                          QStringLiteral(" FROM turnos_caja WHERE cerrado >= ? AND cerrado < ? "
                                                         "ORDER BY cerrado, id"));
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    QList<TurnoDeCaja> cierres;
    while (consulta.siguiente()) cierres.append(leer_turno(consulta));
    // Summed once the list has been read to its end, so that the first query is not half read
    // while sumar runs its own on the same connection.
    for (TurnoDeCaja& turno : cierres) sumar(conexion, turno);
    return cierres;
}

QList<TurnoDeCaja> obtener_cierres_del_dia(const QDate& dia) {
    Conexion conexion;
    // Holds the list of shifts and the sums of each one to the same state of the database.
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    QList<TurnoDeCaja> cierres = leer_cierres_del_dia(conexion, dia);
    lectura.confirmar();
    return cierres;
}
