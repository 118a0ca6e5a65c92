/*
 * Reads the movement history joined to its charges: one day, a range of days, or a day's cash
 * report. The queries over historial_pagos all end their select list with columnas_del_cobro and
 * go through leer_movimiento, which reads by position, so a column added or moved must change in
 * both places. Days become text bounds, the upper one being the day after the last and excluded.
 * The two plain lists open a connection of their own, while the report passes one connection to
 * its three reads.
 */
#include "historial.h"

#include "cierres_con_conexion.h"
#include "cobros.h"
#include "conexion.h"
#include "fechas.h"

#include <algorithm>

namespace {
// A movement's columns, then its charge's (none for a movement without one):
// whether the charge was reversed is a lookup in the reverse entries' index.
const QString columnas_del_cobro = QStringLiteral(
    "c.id, c.cargo, c.pago, c.medio, (SELECT COUNT(*) FROM cobros r WHERE r.anula = c.id) "
    "FROM historial_pagos h LEFT JOIN cobros c ON c.movimiento = h.id ");

// `primera` is the index of the time column, and the nine columns after it follow in fixed order:
// 0 for the one-day query, 1 where the date comes first. Without a charge the LEFT JOIN leaves
// c.id NULL, the reverse entries counted are 0 and `anulado` is false.
Movimiento leer_movimiento(const Consulta& consulta, int primera) {
    Movimiento m;
    m.hora = consulta.texto(primera);
    m.tipo_movimiento = consulta.texto(primera + 1);
    m.nombre_completo = consulta.texto(primera + 2);
    m.dni = consulta.texto(primera + 3);
    m.detalle_membresia = consulta.texto(primera + 4);
    m.cobro = consulta.entero(primera + 5);
    m.cargo = consulta.entero(primera + 6);
    m.pago = consulta.entero(primera + 7);
    m.medio = consulta.texto(primera + 8);
    m.anulado = consulta.entero(primera + 9) > 0;
    return m;
}

QList<Movimiento> leer_del_dia(Conexion& conexion, const QDate& dia) {
    // Every date-time is written "%Y-%m-%d %H:%M:%S": the texts from the day's
    // date up to the next day's are the day's, and the fecha_pago index answers.
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT substr(h.fecha_pago, 12, 5), h.tipo_movimiento, h.nombre_completo, h.dni, "
                       "h.detalle_membresia, ") +
        columnas_del_cobro +
        QStringLiteral("WHERE h.fecha_pago >= ? AND h.fecha_pago < ? ORDER BY h.fecha_pago DESC, h.id DESC"));
    // A movement at 00:00:00 is a longer text than the bare date it begins with, so it sorts after
    // it: midnight belongs to the day it opens, not to the one before.
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    QList<Movimiento> movimientos;
    while (consulta.siguiente()) movimientos.append(leer_movimiento(consulta, 0));
    return movimientos;
}

// Filters by the charge's own `momento`, not by the movement's date. Rows without a `medio` have
// no group to join and are left out. A reverse entry lowers the sum but raises the count: 5000
// paid and 2000 returned give 3000 over 2 rows.
QList<TotalPorMedio> totales_del_dia(Conexion& conexion, const QDate& dia) {
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT medio, CAST(SUM(pago) AS BIGINT), COUNT(*) FROM cobros WHERE momento >= ? AND momento < ? "
        "AND medio IS NOT NULL GROUP BY medio"));
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    QList<TotalPorMedio> totales;
    while (consulta.siguiente()) {
        totales.append({consulta.texto(0), consulta.entero(1), static_cast<int>(consulta.entero(2))});
    }
    // GROUP BY promises no order, so the rows take that of medios_de_pago; a method missing from
    // that list gets index -1 and comes first.
    std::sort(totales.begin(), totales.end(), [](const TotalPorMedio& a, const TotalPorMedio& b) {
        return medios_de_pago.indexOf(a.medio) < medios_de_pago.indexOf(b.medio);
    });
    return totales;
}
}  // namespace

QList<Movimiento> obtener_movimientos_del_dia(const QDate& dia) {
    Conexion conexion;
    return leer_del_dia(conexion, dia);
}

QList<MovimientoFechado> obtener_movimientos_entre(const QDate& desde, const QDate& hasta) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT substr(h.fecha_pago, 1, 10), substr(h.fecha_pago, 12, 5), h.tipo_movimiento, "
                       "h.nombre_completo, h.dni, h.detalle_membresia, ") +
        columnas_del_cobro +
        QStringLiteral("WHERE h.fecha_pago >= ? AND h.fecha_pago < ? ORDER BY h.fecha_pago, h.id"));
    // With `hasta` equal to `desde` this covers one whole day; with `hasta` earlier, no row
    // matches and the list is empty.
    consulta.vincular(texto_fecha(desde)).vincular(texto_fecha(hasta.addDays(1))).ejecutar();
    QList<MovimientoFechado> movimientos;
    while (consulta.siguiente()) movimientos.append({consulta.texto(0), leer_movimiento(consulta, 1)});
    return movimientos;
}

InformeDeCaja obtener_informe_de_caja(const QDate& dia) {
    InformeDeCaja informe;
    {
        Conexion conexion;
        // One read transaction spans the three reads, so that a charge committed between them
        // cannot show in the totals and be missing from the movements.
        Transaccion lectura(conexion, Transaccion::Tipo::lectura);
        informe.movimientos = leer_del_dia(conexion, dia);
        informe.totales = totales_del_dia(conexion, dia);
        informe.cierres = leer_cierres_del_dia(conexion, dia);
        lectura.confirmar();
    }
    for (const TotalPorMedio& total : informe.totales) informe.total += total.monto;
    return informe;
}
