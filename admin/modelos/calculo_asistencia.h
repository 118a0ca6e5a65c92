#pragma once
// The attendance charts' arithmetic over what the store read: nothing here
// reads the database or draws.
#include "asistencia.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <array>

struct AsistenciaDeUnDia {
    QDate dia;
    int ingresos = 0;
    int rechazos = 0;
};

// Every day from `desde` to `hasta` in order, a day without entries or
// refusals included with zeros. Counts dated outside the days are left out.
QList<AsistenciaDeUnDia> asistencia_por_dia(const QDate& desde, const QDate& hasta, const LecturaDeAsistencia& lectura);

// Weekdays as Qt numbers them: 1 Monday to 7 Sunday.
using DiasDeLaSemana = QSet<int>;

// How many of the days from `desde` to `hasta` fall on one of `dias`.
int contar_dias(const QDate& desde, const QDate& hasta, const DiasDeLaSemana& dias);

// For each hour of the day (0 to 23): the entries in that hour on the days
// from `desde` to `hasta` that fall on one of `dias`, divided by the number of
// such days (a day with no entries counts as a day of 0). All 0 when no day
// of the period falls on the chosen weekdays.
std::array<double, 24> promedio_por_hora(const QDate& desde, const QDate& hasta, const DiasDeLaSemana& dias,
                                         const LecturaDeAsistencia& lectura);
