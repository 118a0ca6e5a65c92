/*
 * Thins out a list of copy moments by day, week and month. Three passes walk back from today's
 * period and add the index of each period's newest copy to one shared set, so a copy chosen twice
 * counts once. The result is then read from the list in its own order.
 */
#include "rotacion.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace {
using Periodo = std::function<QDate(const QDate&)>;  // the first day of the period a day lies in

QDate dia(const QDate& fecha) { return fecha; }
// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday (4) goes back 3 days and a
// Sunday 6.
QDate lunes(const QDate& fecha) { return fecha.addDays(1 - fecha.dayOfWeek()); }
QDate primero_del_mes(const QDate& fecha) { return QDate(fecha.year(), fecha.month(), 1); }

// For each of the `cuantos` periods up to today's, the newest copy inside it.
void conservar_por_periodo(const QList<QDateTime>& copias, const QDate& hoy, const Periodo& inicio, int cuantos,
                           const std::function<QDate(const QDate&)>& anterior, std::set<qsizetype>& conservadas) {
    QDate periodo = inicio(hoy);
    for (int i = 0; i < cuantos; ++i, periodo = anterior(periodo)) {
        std::optional<qsizetype> mejor;
        for (qsizetype j = 0; j < copias.size(); ++j) {
            if (copias[j].date() > hoy || inicio(copias[j].date()) != periodo) continue;
            // Between equal moments the first in the list stays.
            if (!mejor || copias[j] > copias[*mejor]) mejor = j;
        }
        if (mejor) conservadas.insert(*mejor);
    }
}
}  // namespace

QList<QDateTime> copias_a_conservar(const QList<QDateTime>& copias, const QDateTime& ahora) {
    std::set<qsizetype> conservadas;
    const QDate hoy = ahora.date();
    conservar_por_periodo(copias, hoy, dia, 7, [](const QDate& d) { return d.addDays(-1); }, conservadas);
    conservar_por_periodo(copias, hoy, lunes, 4, [](const QDate& d) { return d.addDays(-7); }, conservadas);
    // Stepping from the first of a month keeps addMonths from shortening the day, as it would from
    // the 31st.
    conservar_por_periodo(copias, hoy, primero_del_mes, 12, [](const QDate& d) { return d.addMonths(-1); },
                          conservadas);
    const auto la_mas_nueva = std::max_element(copias.begin(), copias.end());
    // This matters when the newest copy is older than all the periods; an empty list has no
    // maximum and adds nothing.
    if (la_mas_nueva != copias.end()) conservadas.insert(la_mas_nueva - copias.begin());
    for (qsizetype j = 0; j < copias.size(); ++j) {
        if (copias[j] > ahora) conservadas.insert(j);
    }
    QList<QDateTime> resultado;
    for (qsizetype j = 0; j < copias.size(); ++j) {
        if (conservadas.count(j) != 0) resultado.append(copias[j]);
    }
    return resultado;
}
