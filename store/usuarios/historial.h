#pragma once
// The movement report's read of one day.
#include "registros.h"

#include <QDate>
#include <QList>

// The day's movements, newest first. Throws on a database failure.
QList<Movimiento> obtener_movimientos_del_dia(const QDate& dia);

// A movement with its date, for exports over several days.
struct MovimientoFechado {
    QString fecha;  // "%Y-%m-%d"
    Movimiento movimiento;
};

// The movements dated from `desde` to `hasta`, both included, oldest first.
// Throws on a database failure.
QList<MovimientoFechado> obtener_movimientos_entre(const QDate& desde, const QDate& hasta);
