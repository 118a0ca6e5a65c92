#pragma once
// The cash desk on the benchmark's copies: a charge with its movement, a day
// of "Control de Caja" with its totals and closings, a closing of a busy
// shift, the money charts' read.
#include "informe.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>
#include <functional>
#include <string>
#include <vector>

// The copy pointed at by the store (its folder, or its server) gets what a
// gym using the desk has: a price list, a charge for every registration and
// renewal of its history (one in eight left owing, one in twenty-five paid
// in part later), each member's account from them, and this desk's drawer
// open since the reference day's morning.
void plantar_caja(const QDateTime& referencia);

// The operations, each timed on the copy the caller has pointed the store at.
// `sin_esperas_del_disco` runs a measurement with the engine's wait for the
// disk at the commit left out (the file's fsync, the server's synchronous commit).
using SinEsperasDelDisco = std::function<void(const std::function<void()>&)>;
std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> operaciones_de_caja(
    const SinEsperasDelDisco& sin_esperas_del_disco);

// Their targets; the charge's is measured against the engine's commit.
std::vector<Figura> figuras_de_caja(const std::string& prefijo_del_commit = {});
