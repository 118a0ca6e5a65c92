/*
 * Adds the amounts into a hash by date, so repeated dates sum up, then walks the calendar in order
 * and takes zero where the hash has nothing.
 */
#include "calculo_recaudacion.h"

#include <QHash>

QList<RecaudadoEnUnDia> recaudacion_por_dia(const QDate& desde, const QDate& hasta, const LecturaDeRecaudacion& leida) {
    QHash<QDate, qint64> montos;
    for (const RecaudadoEnUnDia& dia : leida.por_dia) montos[dia.dia] += dia.monto;
    QList<RecaudadoEnUnDia> dias;
    // An invalid `hasta` compares below every valid day, so it gives an empty list too.
    for (QDate dia = desde; dia.isValid() && dia <= hasta; dia = dia.addDays(1)) dias.append({dia, montos.value(dia)});
    return dias;
}

QList<RecaudadoEnUnMes> recaudacion_por_mes(const QDate& desde, const QDate& hasta, const LecturaDeRecaudacion& leida) {
    QHash<QDate, qint64> montos;
    for (const RecaudadoEnUnMes& mes : leida.por_mes) {
        // Moves any date to the first of its month, the key looked up below: 17 May counts under 1
        // May.
        montos[QDate(mes.mes.year(), mes.mes.month(), 1)] += mes.monto;
    }
    QList<RecaudadoEnUnMes> meses;
    if (!desde.isValid() || !hasta.isValid()) return meses;
    const QDate ultimo(hasta.year(), hasta.month(), 1);
    // Starting on day 1 keeps each addMonths step on day 1, so the keys match.
    for (QDate mes(desde.year(), desde.month(), 1); mes <= ultimo; mes = mes.addMonths(1))
        meses.append({mes, montos.value(mes)});
    return meses;
}

qint64 total_recaudado(const QList<RecaudadoEnUnDia>& dias) {
    qint64 total = 0;
    for (const RecaudadoEnUnDia& dia : dias) total += dia.monto;
    return total;
}
