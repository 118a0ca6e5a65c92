#pragma once
// What the money charts read: the money paid per day and per month, every
// desk and every way of paying (reverse entries take away).
#include <QDate>
#include <QList>

struct RecaudadoEnUnDia {
    QDate dia;
    qint64 monto = 0;  // centavos
};

struct RecaudadoEnUnMes {
    QDate mes;  // its first day
    qint64 monto = 0;
};

struct LecturaDeRecaudacion {
    QList<RecaudadoEnUnDia> por_dia;  // only the days with money
    QList<RecaudadoEnUnMes> por_mes;  // only the months with money
};

// The days from `desde` to `hasta`, and the months from the one of
// `desde_mes` to the one of `hasta`, all included. One moment of the
// database. Throws on a database failure.
LecturaDeRecaudacion obtener_recaudacion(const QDate& desde, const QDate& hasta, const QDate& desde_mes);
