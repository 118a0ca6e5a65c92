#pragma once
// The desk's view of the door and the exports, on the benchmark's copies: the
// live window's read with a busy day at the door, each attendance chart, and
// the export of a month of movements.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>
#include <functional>
#include <string>
#include <vector>

// Attempts at the door in the copy at `carpeta`: `intentos_de_hoy` on the
// reference day up to its hour (one refusal in three), and a handful of
// refusals on each of the 400 days before.
void plantar_intentos(const QString& carpeta, const QDateTime& referencia, int intentos_de_hoy = 3000);

// The copy without the project's indexes loses the attempts' one too.
void quitar_indice_de_intentos(const QString& carpeta);

// The operations, each timed on the copy the caller has pointed the store at.
std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> operaciones_de_la_recepcion();

struct FiguraDeLaRecepcion {
    std::string operacion;
    std::string objetivo;
    double limite_ms;
};
std::vector<FiguraDeLaRecepcion> figuras_de_la_recepcion();
