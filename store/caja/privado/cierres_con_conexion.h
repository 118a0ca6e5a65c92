#pragma once
// The day's closings read inside a caller's transaction (the day's report).
#include "conexion.h"
#include "turnos_caja.h"

#include <QDate>
#include <QList>

QList<TurnoDeCaja> leer_cierres_del_dia(Conexion& conexion, const QDate& dia);
