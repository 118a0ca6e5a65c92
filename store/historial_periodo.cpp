/*
 * Reads the movements of a span of days, both ends included, through a SQLite statement, using
 * text bounds on fecha_pago and returning them oldest first.
 */
#include "historial.h"

#include "conexion.h"
#include "fechas.h"

QList<MovimientoFechado> obtener_movimientos_entre(const QDate& desde, const QDate& hasta) {
    SQLite::Database db = conectar_db();
    // Every movement is written "%Y-%m-%d %H:%M:%S": the text range is exactly those days.
    SQLite::Statement consulta(db,
                               "SELECT substr(fecha_pago, 1, 10), substr(fecha_pago, 12, 5), tipo_movimiento, "
                               "nombre_completo, dni, detalle_membresia FROM historial_pagos "
                               "WHERE fecha_pago >= ? AND fecha_pago < ? ORDER BY fecha_pago, id");
    vincular(consulta, 1, texto_fecha(desde));
    // Parameters count from 1, columns from 0. The extra day keeps the last one whole: with hasta
    // 2024-02-29 the bound is '2024-03-01', so '2024-02-29 23:59:59' still matches.
    vincular(consulta, 2, texto_fecha(hasta.addDays(1)));
    QList<MovimientoFechado> movimientos;
    while (consulta.executeStep()) {
        movimientos.append({columna_texto(consulta, 0),
                            {columna_texto(consulta, 1), columna_texto(consulta, 2), columna_texto(consulta, 3),
                             columna_texto(consulta, 4), columna_texto(consulta, 5)}});
    }
    return movimientos;
}
