/*
 * Reads movements from historial_pagos for one day or a span of days, comparing fecha_pago as text
 * and cutting the date and the hour out of it.
 */
#include "historial.h"

#include "conexion.h"
#include "fechas.h"

QList<Movimiento> obtener_movimientos_del_dia(const QDate& dia) {
    Conexion conexion;
    // Every date-time is written "%Y-%m-%d %H:%M:%S": the texts from the day's
    // date up to the next day's are the day's, and the fecha_pago index answers.
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT substr(fecha_pago, 12, 5), tipo_movimiento, nombre_completo, dni, detalle_membresia "
        "FROM historial_pagos WHERE fecha_pago >= ? AND fecha_pago < ? ORDER BY fecha_pago DESC, id DESC"));
    // The upper limit is the next day, excluded: for 5 March, everything from the 5th at 00:00:00
    // to 23:59:59 sorts before the text of the 6th.
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    QList<Movimiento> movimientos;
    while (consulta.siguiente()) {
        movimientos.append(
            {consulta.texto(0), consulta.texto(1), consulta.texto(2), consulta.texto(3), consulta.texto(4)});
    }
    return movimientos;
}

QList<MovimientoFechado> obtener_movimientos_entre(const QDate& desde, const QDate& hasta) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT substr(fecha_pago, 1, 10), substr(fecha_pago, 12, 5), tipo_movimiento, nombre_completo, dni, "
        "detalle_membresia FROM historial_pagos WHERE fecha_pago >= ? AND fecha_pago < ? ORDER BY fecha_pago, id"));
    // The added day is what includes `hasta` itself. If `desde` is later than `hasta`, nothing
    // matches and the list is empty.
    consulta.vincular(texto_fecha(desde)).vincular(texto_fecha(hasta.addDays(1))).ejecutar();
    QList<MovimientoFechado> movimientos;
    while (consulta.siguiente()) {
        // The first column is the date; the other five fill the nested Movimiento by position, so
        // the SELECT's order must follow its fields.
        movimientos.append(
            {consulta.texto(0),
             {consulta.texto(1), consulta.texto(2), consulta.texto(3), consulta.texto(4), consulta.texto(5)}});
    }
    return movimientos;
}
