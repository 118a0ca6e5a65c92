/*
 * Inserts a movement on the caller's connection, stamped with the current time, and returns its
 * id. registrar_pago_historial joins the two names with a space and hands over to
 * registrar_movimiento.
 */
#include "movimientos_con_conexion.h"

#include "base.h"
#include "fechas.h"

qint64 registrar_movimiento(Conexion& conexion, const QString& dni, const QString& nombre_completo,
                            const QString& tipo_mov, const QString& detalle) {
    Consulta insercion = conexion.consulta(
        QStringLiteral("INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, detalle_membresia, "
                       "fecha_pago) VALUES (?, ?, ?, ?, ?) RETURNING id"));
    insercion.vincular(dni).vincular(nombre_completo).vincular(tipo_mov).vincular(detalle);
    insercion.vincular(texto_fecha_hora(ahora())).ejecutar();
    // The id comes from the INSERT's own RETURNING row, so it needs no second query; 0 means that
    // no row came back.
    return insercion.siguiente() ? insercion.entero(0) : 0;
}

qint64 registrar_pago_historial(Conexion& conexion, const QString& dni, const QString& nombre, const QString& apellido,
                                const QString& tipo_mov, const QString& detalle) {
    return registrar_movimiento(conexion, dni, nombre + QStringLiteral(" ") + apellido, tipo_mov, detalle);
}
