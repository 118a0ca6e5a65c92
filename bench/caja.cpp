/*
 * Fills a database copy with a cash desk's data and supplies the timed operations that run on it,
 * with their targets. plantar_caja comes first: it writes prices, charges, accounts and an open
 * shift, which the operations then read and add to. All of them share one desk and whatever store
 * the caller has selected. The operations and the targets are paired by name, so a name changed in
 * one list must change in the other.
 */
#include "caja.h"

#include "base.h"
#include "calculo_recaudacion.h"
#include "cobros.h"
#include "conexion.h"
#include "db.h"
#include "fechas.h"
#include "historial.h"
#include "precios.h"
#include "recaudacion.h"
#include "turnos_caja.h"

namespace {
// The planting SQL spells this name out as a literal, so both have to change together.
const QString caja_de_prueba = QStringLiteral("Recepción");
// A busy shift at a large gym's desk.
constexpr int cobros_del_turno = 300;

// Rows written by the statement itself: the same SQL on both engines.
void ejecutar(Conexion& conexion, const QString& sql, const QList<QString>& valores = {}) {
    Consulta consulta = conexion.consulta(sql);
    // Values are bound in list order to the question marks, all of them as text.
    for (const QString& valor : valores) consulta.vincular(valor);
    consulta.ejecutar();
}

// `cantidad` cash payments dated on the reference day in shift `turno`.
void cobros_en_el_turno(Conexion& conexion, qint64 turno, int cantidad, const QDateTime& cuando) {
    // The recursive query counts from 1 to `cantidad` and inserts a row for each number. With 300
    // rows, payments run from 100 to 30000; every third is by Débito, which makes 100 of them, and
    // the other 200 are Efectivo.
    ejecutar(conexion,
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO cobros (dni, momento, movimiento, concepto, cargo, pago, medio, caja, turno) "
                            "SELECT '20000001', ?, 0, 'COBRO DE SALDO', 0, 100 * i, "
                            "CASE WHEN i % 3 = 0 THEN 'Débito' ELSE 'Efectivo' END, ?, %2 FROM n")
                 .arg(cantidad)
                 .arg(turno),
             {texto_fecha_hora(cuando), caja_de_prueba});
}

// The copy's first member by DNI: the one the timed payments go to.
QString socio_de_la_copia() {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT MIN(dni) FROM usuarios"));
    return consulta.ejecutar().siguiente() ? consulta.texto(0) : QString();
}

void cobrar(benchmark::State& estado) {
    // Looked up once, before the loop, so the search for a member is not part of the payment's
    // time.
    const QString dni = socio_de_la_copia();
    for (auto _ : estado) benchmark::DoNotOptimize(cobrar_saldo(dni, 100, medio_efectivo, caja_de_prueba));
}

// A closing's own work: the shift opened and filled outside the timing.
void cerrar(benchmark::State& estado) {
    // Closes the shift left open by the planting, so that each round can open one of its own.
    cerrar_caja(caja_de_prueba, 0);
    for (auto _ : estado) {
        estado.PauseTiming();
        abrir_caja(caja_de_prueba, 500000);
        {
            // The block ends the transaction and the connection before timing resumes, so neither
            // weighs on the closing or holds the database while it runs.
            Conexion conexion;
            Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
            cobros_en_el_turno(conexion, leer_caja(caja_de_prueba)->id, cobros_del_turno, ahora());
            transaccion.confirmar();
        }
        estado.ResumeTiming();
        benchmark::DoNotOptimize(cerrar_caja(caja_de_prueba, 0));
    }
    // Leaves a shift open again, as it was before this measurement, for the operations timed
    // afterwards.
    abrir_caja(caja_de_prueba, 0);
}
}  // namespace

void plantar_caja(const QDateTime& referencia) {
    crear_tablas();
    guardar_precios({{tipo_mensual, 0, 1250000}, {tipo_tres_veces, 0, 900000}, {tipo_clases, 8, 700000}});
    Conexion conexion;
    {
        Consulta hay = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM cobros"));
        // Any charge at all means the copy is already planted, and a second planting would double
        // the money. Tables and prices come before this test and are written on every call.
        if (hay.ejecutar().siguiente() && hay.entero(0) > 0) return;  // planted on an earlier run
    }
    // A single transaction covers all the inserts, so an interrupted run leaves no charges behind
    // and the test above lets the next run start again. In the first insert the CASE order
    // matters: movement 40 divides by both 8 and 5, and stays unpaid because the 8 is tested
    // first.
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    // Every charged movement with its charge: most paid by one of the ways, some left owing.
    ejecutar(conexion,
             QStringLiteral("INSERT INTO cobros (dni, momento, movimiento, concepto, cargo, pago, medio, caja) "
                            "SELECT dni, fecha_pago, id, tipo_movimiento, 1250000, "
                            "CASE WHEN id % 8 = 0 THEN 0 ELSE 1250000 END, "
                            "CASE WHEN id % 8 = 0 THEN NULL WHEN id % 5 = 0 THEN 'Transferencia' "
                            "WHEN id % 5 = 1 THEN 'Mercado Pago' WHEN id % 5 = 2 THEN 'Débito' ELSE 'Efectivo' END, "
                            "'Recepción' FROM historial_pagos WHERE tipo_movimiento IN ('REGISTRO', 'RENOVACION')"));
    // Reads the unpaid charges just inserted, so it must come second. A payment of 600000 against
    // 1250000 leaves 650000 owing.
    ejecutar(conexion,
             QStringLiteral("INSERT INTO cobros (dni, momento, movimiento, concepto, cargo, pago, medio, caja) "
                            "SELECT dni, momento, 0, 'COBRO DE SALDO', 0, 600000, 'Efectivo', 'Recepción' "
                            "FROM cobros WHERE pago = 0 AND id % 25 = 0"));
    // Comes after both inserts because it adds up their rows. Members whose charges and payments
    // cancel out get no account row. The cast gives the sum a whole-number type on both engines.
    ejecutar(conexion, QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, deuda_desde) "
                                      "SELECT dni, CAST(SUM(cargo - pago) AS BIGINT), MIN(substr(momento, 1, 10)) "
                                      "FROM cobros GROUP BY dni HAVING SUM(cargo - pago) <> 0"));
    ejecutar(conexion, QStringLiteral("INSERT INTO turnos_caja (caja, abierto, inicial) VALUES (?, ?, 500000)"),
             {caja_de_prueba, texto_fecha_hora(QDateTime(referencia.date(), QTime(7, 0)))});
    transaccion.confirmar();
}

std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> operaciones_de_caja(
    const SinEsperasDelDisco& sin_esperas_del_disco) {
    return {
        {"caja/cobro_con_movimiento", [](benchmark::State& e) { cobrar(e); }},
        {"caja/cobro_con_movimiento_sin_fsync",
         [sin_esperas_del_disco](benchmark::State& e) { sin_esperas_del_disco([&e] { cobrar(e); }); }},
        {"caja/informe_del_dia",
         [](benchmark::State& e) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_informe_de_caja(hoy().addDays(-1)));
         }},
        {"caja/corte_parcial",
         [](benchmark::State& e) {
             for (auto _ : e) benchmark::DoNotOptimize(leer_caja(caja_de_prueba));
         }},
        {"caja/cierre_de_caja", [](benchmark::State& e) { cerrar(e); }},
        {"caja/recaudacion_90_dias_y_12_meses",
         [](benchmark::State& e) {
             // Both ends count, so going back 89 days covers 90 and going back 11 months covers
             // 12. With 30 June as the last day, the daily range starts on 2 April.
             const QDate hasta = hoy();
             for (auto _ : e) {
                 const LecturaDeRecaudacion leida =
                     obtener_recaudacion(hasta.addDays(-89), hasta, hasta.addMonths(-11));
                 benchmark::DoNotOptimize(recaudacion_por_dia(hasta.addDays(-89), hasta, leida));
             }
         }},
    };
}

// The charge's two entries name the commit measurement they are compared with, the prefix joined
// to it as it stands. Entries with an empty target and zeros are measured without a limit.
std::vector<Figura> figuras_de_caja(const std::string& prefijo_del_commit) {
    return {
        {"caja/cobro_con_movimiento", "", "≤ commit + 1 ms", 1.0, 1.0, false,
         prefijo_del_commit + "commit_de_una_fila"},
        {"caja/cobro_con_movimiento_sin_fsync", "", "≤ commit + 1 ms", 1.0, 1.0, false,
         prefijo_del_commit + "commit_de_una_fila_sin_fsync"},
        {"caja/informe_del_dia", "", "≤ 5 ms", 5.0, 5.0},
        {"caja/corte_parcial", "", "", 0, 0},
        {"caja/cierre_de_caja", "", "≤ 50 ms", 50.0, 50.0},
        {"caja/recaudacion_90_dias_y_12_meses", "", "", 0, 0},
    };
}
