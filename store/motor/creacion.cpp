/*
 * Creates tables and indexes that are missing, after asking whether they exist. Another connection
 * may create the same one between question and statement, so that particular error earns one more
 * try.
 */
#include "creacion.h"

namespace {
// The server's words for a thing another connection created at the same moment.
bool creado_a_la_vez(const ErrorBase& e) {
    return e.es_restriccion() || e.codigo() == QLatin1String("42P07") || e.codigo() == QLatin1String("42710");
}
}  // namespace

void crear_si_falta(Conexion& conexion, const QString& sql) {
    try {
        conexion.ejecutar(sql);
    } catch (const ErrorBase& e) {
        if (!creado_a_la_vez(e)) throw;
        // A second failure is not caught here and reaches the caller.
        conexion.ejecutar(sql);
    }
}

void crear_tabla_si_falta(Conexion& conexion, const QString& tabla, const QString& sql) {
    if (!existe_tabla(conexion, tabla)) crear_si_falta(conexion, sql);
}

void crear_indice_si_falta(Conexion& conexion, const QString& indice, const QString& sql) {
    if (!existe_indice(conexion, indice)) crear_si_falta(conexion, sql);
}
