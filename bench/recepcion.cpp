/*
 * Fills a copy of the database with door attempts and times the desk's reads, charts and exports.
 * plantar_intentos points the store at a folder and writes the rows; the timed functions take no
 * folder and count back from hoy(), so the base and the clock must match the planted day before
 * they run. operaciones_de_la_recepcion and figuras_de_la_recepcion list the same names, one with
 * the code to time, the other with its limit.
 */
#include "recepcion.h"

#include "base.h"
#include "calculo_asistencia.h"
#include "conexion.h"
#include "exportar.h"
#include "exportar_movimientos.h"
#include "fechas.h"
#include "intentos.h"
#include "modelo_intentos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTableView>

void plantar_intentos(const QString& carpeta, const QDateTime& referencia, int intentos_de_hoy) {
    fijar_ruta_base(carpeta);
    crear_tabla_intentos();
    Conexion conexion;
    // One write transaction and one statement serve today's rows and the past days', so thousands
    // of inserts share a single commit.
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    Consulta insercion = conexion.consulta(
        QStringLiteral("INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES (?, ?, ?, ?)"));
    const QDateTime apertura(referencia.date(), QTime(6, 0));
    // Spreads the attempts evenly from 06:00 to just before the reference. At 18:00 the span is
    // 43200 s, so of 3000 attempts number 1 falls at 06:00:14 and number 2999 at 17:59:45. A
    // reference at or before 06:00 gives a span of 1, and the integer division then puts every
    // attempt at 06:00:00.
    const qint64 segundos = std::max<qint64>(1, apertura.secsTo(referencia));
    for (int i = 0; i < intentos_de_hoy; ++i) {
        const bool admitido = i % 3 != 0;
        insercion.vincular(QString::number(20000000 + i % 20000))
            .vincular(texto_fecha_hora(apertura.addSecs(segundos * i / intentos_de_hoy)))
            .vincular(admitido ? 1 : 0)
            .vincular(admitido ? QStringLiteral("¡Bienvenido/a, Nombre Apellido!")
                               : QStringLiteral("Nombre Apellido \n Membresía vencida. No se puede ingresar."))
            .ejecutar();
    }
    for (int atras = 1; atras <= dias_de_conservacion_de_intentos; ++atras) {
        for (int i = 0; i < 5; ++i) {
            // The step of 7 exceeds the 5 rows of a day, so neighbouring days share no DNI: day 1
            // uses 20000007 to 20000011, day 2 starts at 20000014.
            insercion.vincular(QString::number(20000000 + (atras * 7 + i) % 20000))
                .vincular(texto_fecha_hora(QDateTime(referencia.date().addDays(-atras), QTime(8 + 2 * i, 15))))
                .vincular(0)
                .vincular(QStringLiteral("DNI no encontrado."))
                .ejecutar();
        }
    }
    transaccion.confirmar();
}

void quitar_indice_de_intentos(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    Conexion conexion;
    conexion.ejecutar(QStringLiteral("DROP INDEX IF EXISTS idx_intentos_acceso_fecha"));
}

namespace {
// One chart: its read and its arithmetic, as the window does them.
void grafico_por_dia(benchmark::State& estado, int dias) {
    const QDate hasta = hoy();
    // Both ends count, so 30 days start 29 days before today.
    const QDate desde = hasta.addDays(-(dias - 1));
    for (auto _ : estado) {
        const LecturaDeAsistencia lectura = obtener_asistencia(desde, hasta);
        benchmark::DoNotOptimize(asistencia_por_dia(desde, hasta, lectura));
    }
}

void grafico_por_hora(benchmark::State& estado, int dias) {
    const QDate hasta = hoy();
    const QDate desde = hasta.addDays(-(dias - 1));
    const DiasDeLaSemana entre_semana = {1, 2, 3, 4, 5};
    for (auto _ : estado) {
        const LecturaDeAsistencia lectura = obtener_asistencia(desde, hasta);
        benchmark::DoNotOptimize(promedio_por_hora(desde, hasta, entre_semana, lectura));
    }
}

// The live window's first fill: the day's attempts read, put in the model and
// the visible rows drawn.
void primera_carga(benchmark::State& estado) {
    for (auto _ : estado) {
        // Built anew in each iteration so that every pass is a first fill; construction and
        // destruction count in the time. The model is declared first so that it outlives the view
        // that points at it.
        ModeloIntentos modelo;
        QTableView vista;
        vista.setModel(&modelo);
        vista.resize(1000, 600);
        vista.show();
        modelo.agregar(obtener_intentos_del_dia(hoy()));
        QCoreApplication::processEvents();
        vista.repaint();
    }
}

void exportar_mes(benchmark::State& estado, FormatoExportacion formato) {
    const QDate hasta = hoy();
    const QDate desde = hasta.addDays(-29);
    for (auto _ : estado) {
        // Read again in each iteration, so the CSV and PDF times include it;
        // movimientos_30_dias_lectura times the same 30 days' read alone.
        const TablaExportable tabla = tabla_de_movimientos(desde, hasta, obtener_movimientos_entre(desde, hasta));
        if (formato == FormatoExportacion::csv) {
            benchmark::DoNotOptimize(texto_csv(tabla));
        } else {
            // The PDF goes to memory, so no output file is written or timed.
            QBuffer destino;
            destino.open(QIODevice::WriteOnly);
            escribir_pdf(tabla, destino, ahora());
            benchmark::DoNotOptimize(destino.data());
        }
    }
}
}  // namespace

std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> operaciones_de_la_recepcion() {
    return {
        {"puerta/intentos_de_hoy",
         [](benchmark::State& e) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_intentos_del_dia(hoy()));
         }},
        // What the window asks every second: the last two minutes.
        {"puerta/intentos_recientes",
         [](benchmark::State& e) {
             // Computed once before the loop, so every iteration asks from the same start time.
             const QTime desde = ahora().time().addSecs(-120);
             for (auto _ : e) benchmark::DoNotOptimize(obtener_intentos_del_dia(hoy(), desde));
         }},
        {"puerta/primera_carga_de_la_ventana", [](benchmark::State& e) { primera_carga(e); }},
        {"asistencia/por_dia_30", [](benchmark::State& e) { grafico_por_dia(e, 30); }},
        {"asistencia/por_dia_90", [](benchmark::State& e) { grafico_por_dia(e, 90); }},
        {"asistencia/por_hora_30", [](benchmark::State& e) { grafico_por_hora(e, 30); }},
        {"asistencia/por_hora_90", [](benchmark::State& e) { grafico_por_hora(e, 90); }},
        {"exportar/movimientos_30_dias_lectura",
         [](benchmark::State& e) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_movimientos_entre(hoy().addDays(-29), hoy()));
         }},
        {"exportar/movimientos_30_dias_csv", [](benchmark::State& e) { exportar_mes(e, FormatoExportacion::csv); }},
        {"exportar/movimientos_30_dias_pdf", [](benchmark::State& e) { exportar_mes(e, FormatoExportacion::pdf); }},
    };
}

std::vector<FiguraDeLaRecepcion> figuras_de_la_recepcion() {
    // The names repeat those of operaciones_de_la_recepcion and must change with them; an
    // operation without a target has an empty text and limit 0.
    return {
        {"puerta/intentos_de_hoy", "", 0},
        {"puerta/intentos_recientes", "", 0},
        {"puerta/primera_carga_de_la_ventana", "", 0},
        {"asistencia/por_dia_30", "≤ 100 ms (20.000)", 100},
        {"asistencia/por_dia_90", "≤ 100 ms (20.000)", 100},
        {"asistencia/por_hora_30", "≤ 100 ms (20.000)", 100},
        {"asistencia/por_hora_90", "≤ 100 ms (20.000)", 100},
        {"exportar/movimientos_30_dias_lectura", "", 0},
        {"exportar/movimientos_30_dias_csv", "", 0},
        {"exportar/movimientos_30_dias_pdf", "", 0},
    };
}
