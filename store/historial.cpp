/*
 * Reads one day's rows of historial_pagos through a connection opened for the call; each
 * Movimiento takes its five texts in the SELECT's column order, so the two lists must change
 * together.
 */
#include "historial.h"

#include "conexion.h"
#include "fechas.h"

QList<Movimiento> obtener_movimientos_del_dia(const QDate& dia) {
    SQLite::Database db = conectar_db();
    // The text range lets the fecha_pago index answer; DATE() keeps it exactly the day.
    SQLite::Statement consulta(db,
                               "SELECT strftime('%H:%M', fecha_pago), tipo_movimiento, nombre_completo, dni, "
                               "detalle_membresia FROM historial_pagos "
                               "WHERE fecha_pago >= ? AND fecha_pago < ? AND DATE(fecha_pago) = ? "
                               "ORDER BY fecha_pago DESC, id DESC");
    vincular(consulta, 1, texto_fecha(dia));
    // The upper bound is the next day, excluded by the <: for 31 March it is 1 April, so a payment
    // at 23:59 still counts.
    vincular(consulta, 2, texto_fecha(dia.addDays(1)));
    vincular(consulta, 3, texto_fecha(dia));
    QList<Movimiento> movimientos;
    while (consulta.executeStep()) {
        movimientos.append({columna_texto(consulta, 0), columna_texto(consulta, 1), columna_texto(consulta, 2),
                            columna_texto(consulta, 3), columna_texto(consulta, 4)});
    }
    return movimientos;
}
