#pragma once
// The movement report's reads: one day, or a range of days, each movement
// with its charge when it has one; and a day's money.
#include "registros.h"
#include "turnos_caja.h"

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

// "💰 Control de Caja" for one day: its movements, the money paid that day
// by method at every desk (reverse entries take away), and the drawers
// closed that day. One moment of the database. Throws on a database failure.
struct InformeDeCaja {
    QList<Movimiento> movimientos;
    QList<TotalPorMedio> totales;
    qint64 total = 0;  // the day's money, every method
    QList<TurnoDeCaja> cierres;
};
InformeDeCaja obtener_informe_de_caja(const QDate& dia);
