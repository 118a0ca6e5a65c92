/*
 * Works out why each backup copy should be kept, and deletes nothing itself.
 * motivos_para_conservar gathers reasons in passes: first those of each copy's own age and origin,
 * then the newest copy of each recent day, week and month, then the newest of all. A copy may
 * collect several reasons; an empty list means that no rule keeps it.
 */
#include "rotacion.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <optional>

namespace {
constexpr qint64 ventana_reciente_en_segundos = 48 * 60 * 60;
constexpr int dias_protegida = 30;

using Motivos = QList<QList<MotivoDeConservar>>;
using Periodo = std::function<QDate(const QDate&)>;  // the first day of the period a day lies in

QDate dia(const QDate& fecha) { return fecha; }
// dayOfWeek() runs from 1 on Monday to 7 on Sunday: Wednesday 15 May 2024 moves 1 - 3 = -2 days,
// to Monday the 13th.
QDate lunes(const QDate& fecha) { return fecha.addDays(1 - fecha.dayOfWeek()); }
QDate primero_del_mes(const QDate& fecha) { return QDate(fecha.year(), fecha.month(), 1); }

// For each of the `cuantos` periods up to today's, the newest copy inside it.
void conservar_por_periodo(const QList<CopiaParaRotar>& copias, const QDate& hoy, const Periodo& inicio, int cuantos,
                           const Periodo& anterior, MotivoDeConservar motivo, Motivos& motivos) {
    QDate periodo = inicio(hoy);
    // A period without copies still uses up one of the `cuantos`; no older period takes its place.
    // anterior must return a first day just as inicio does, because the two are compared for
    // equality.
    for (int i = 0; i < cuantos; ++i, periodo = anterior(periodo)) {
        std::optional<qsizetype> mejor;
        for (qsizetype j = 0; j < copias.size(); ++j) {
            const QDate fecha = copias[j].momento.date();
            if (fecha > hoy || inicio(fecha) != periodo) continue;
            // On equal moments the copy that comes first in the list stays.
            if (!mejor || copias[j].momento > copias[*mejor].momento) mejor = j;
        }
        if (mejor) motivos[*mejor].append(motivo);
    }
}

// The reasons that depend on the copy alone: its age and its kind.
void conservar_por_copia(const CopiaParaRotar& copia, const QDateTime& ahora, QList<MotivoDeConservar>& motivos) {
    const qint64 edad = copia.momento.secsTo(ahora);
    // Both ends count: a copy exactly 172800 seconds old is still kept.
    if (edad >= 0 && edad <= ventana_reciente_en_segundos) motivos.append(MotivoDeConservar::ultimas_48_horas);
    if (edad >= 0 && ahora <= protegida_hasta(copia.momento)) {
        if (copia.origen == OrigenDeCopia::a_mano) motivos.append(MotivoDeConservar::hecha_a_mano);
        if (copia.origen == OrigenDeCopia::antes_de_restaurar) motivos.append(MotivoDeConservar::antes_de_restaurar);
    }
    // A copy dated in the future gets neither of the reasons above, so this one keeps it.
    if (edad < 0) motivos.append(MotivoDeConservar::fecha_posterior);
}
}  // namespace

QString palabra_de_origen(OrigenDeCopia origen) {
    switch (origen) {
        case OrigenDeCopia::a_mano: return QStringLiteral("a_mano");
        case OrigenDeCopia::antes_de_restaurar: return QStringLiteral("antes_de_restaurar");
        case OrigenDeCopia::automatica: break;
    }
    return QStringLiteral("automatica");
}

// An unknown word reads as automatica, which has no 30-day protection.
OrigenDeCopia origen_de_palabra(const QString& palabra) {
    for (const OrigenDeCopia origen : {OrigenDeCopia::a_mano, OrigenDeCopia::antes_de_restaurar}) {
        if (palabra == palabra_de_origen(origen)) return origen;
    }
    return OrigenDeCopia::automatica;
}

QDateTime protegida_hasta(const QDateTime& momento) { return momento.addDays(dias_protegida); }

Motivos motivos_para_conservar(const QList<CopiaParaRotar>& copias, const QDateTime& ahora) {
    // One list per copy, at the same index as in `copias`; the passes below rely on it.
    Motivos motivos(copias.size());
    for (qsizetype j = 0; j < copias.size(); ++j) conservar_por_copia(copias[j], ahora, motivos[j]);
    const QDate hoy = ahora.date();
    // Today counts as the first of the 7 days: on 15 May they reach back to 9 May.
    conservar_por_periodo(
        copias, hoy, dia, 7, [](const QDate& d) { return d.addDays(-1); }, MotivoDeConservar::diaria, motivos);
    conservar_por_periodo(
        copias, hoy, lunes, 4, [](const QDate& d) { return d.addDays(-7); }, MotivoDeConservar::semanal, motivos);
    conservar_por_periodo(
        copias, hoy, primero_del_mes, 12, [](const QDate& d) { return d.addMonths(-1); }, MotivoDeConservar::mensual,
        motivos);
    const auto la_mas_nueva = std::max_element(copias.begin(), copias.end(),
                                               [](const auto& a, const auto& b) { return a.momento < b.momento; });
    // With no copies max_element returns end(), which must not be used as an index.
    if (la_mas_nueva != copias.end()) motivos[la_mas_nueva - copias.begin()].append(MotivoDeConservar::la_mas_reciente);
    // Sorted by the enum's values, so the result does not depend on the order of the passes.
    for (QList<MotivoDeConservar>& de_una : motivos) std::sort(de_una.begin(), de_una.end());
    return motivos;
}
