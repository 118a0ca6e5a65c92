#pragma once
// The money charts' arithmetic over what the store read: every day or month
// of the period, those without money as zero. Nothing here reads or draws.
#include "recaudacion.h"

#include <QDate>
#include <QList>

// Every day from `desde` to `hasta` in order; money dated outside is left out.
QList<RecaudadoEnUnDia> recaudacion_por_dia(const QDate& desde, const QDate& hasta, const LecturaDeRecaudacion& leida);

// Every month from the one of `desde` to the one of `hasta`, each by its first day.
QList<RecaudadoEnUnMes> recaudacion_por_mes(const QDate& desde, const QDate& hasta, const LecturaDeRecaudacion& leida);

// The sum of the days, in centavos.
qint64 total_recaudado(const QList<RecaudadoEnUnDia>& dias);
