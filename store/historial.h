#pragma once
// The movement report's read of one day.
#include "registros.h"

#include <QDate>
#include <QList>

// The day's movements, newest first. Throws on a database failure.
QList<Movimiento> obtener_movimientos_del_dia(const QDate& dia);
