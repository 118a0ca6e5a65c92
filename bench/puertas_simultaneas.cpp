/*
 * Runs one thread per door, each calling verificar_acceso in a loop on DNIs drawn from the mix,
 * and boils the timings down to a single set of figures. The threads meet at one latch after an
 * uncounted first check and are released together by a second. Each writes its own Cuenta, so no
 * lock is needed; the accounts are merged and sorted once every thread has been joined.
 */
#include "puertas_simultaneas.h"

#include "acceso.h"

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {
using Reloj = std::chrono::steady_clock;

// Errors are recognised by this exact text: if the door's message differs, a failed check counts
// only as not admitted.
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");
constexpr std::chrono::milliseconds tolerancia_de_turno{10};

struct Cuenta {
    std::vector<double> milisegundos;
    std::int64_t admitidos = 0;
    std::int64_t errores = 0;
    std::int64_t atrasados = 0;
};

const QString& elegir(const MezclaDeDnis& mezcla, std::mt19937_64& azar) {
    const auto tirada = std::uniform_int_distribution<int>(0, 99)(azar);
    // Draws run from 0 to 99. An empty list falls through: without socios, 0 to 94 all go to
    // casos.
    if (tirada < 90 && !mezcla.socios.isEmpty()) {
        return mezcla.socios.at(std::uniform_int_distribution<qsizetype>(0, mezcla.socios.size() - 1)(azar));
    }
    if (tirada < 95 && !mezcla.casos.isEmpty()) {
        return mezcla.casos.at(std::uniform_int_distribution<qsizetype>(0, mezcla.casos.size() - 1)(azar));
    }
    return mezcla.no_registrado;
}

void anotar(Cuenta& cuenta, const Decision& decision, Reloj::duration duracion) {
    cuenta.milisegundos.push_back(std::chrono::duration<double, std::milli>(duracion).count());
    cuenta.admitidos += decision.admitido ? 1 : 0;
    cuenta.errores += decision.mensaje == error_generico ? 1 : 0;
}

double percentil(const std::vector<double>& ordenados, double fraccion) {
    if (ordenados.empty()) return 0;
    // Nearest position in an ascending list: with 100 values, 0.99 gives 98.01 + 0.5, cut to index
    // 98.
    const auto posicion = static_cast<std::size_t>(fraccion * static_cast<double>(ordenados.size() - 1) + 0.5);
    return ordenados[std::min(posicion, ordenados.size() - 1)];
}
}  // namespace

FigurasDePuertas correr_puertas(const CargaDePuertas& carga, const MezclaDeDnis& mezcla) {
    std::vector<Cuenta> cuentas(static_cast<std::size_t>(carga.puertas));
    std::latch listas(carga.puertas + 1);
    std::latch salida(1);
    Reloj::time_point inicio;
    std::vector<std::thread> hilos;
    for (int puerta = 0; puerta < carga.puertas; ++puerta) {
        hilos.emplace_back([&, puerta] {
            // A fixed seed per door repeats the same draws on every run.
            std::mt19937_64 azar(static_cast<std::uint64_t>(puerta) * 7919 + 17);
            Cuenta& cuenta = cuentas[static_cast<std::size_t>(puerta)];
            verificar_acceso(mezcla.no_registrado);  // opens this door's connection
            listas.count_down();
            salida.wait();
            // With 50 doors every 500 ms, door 1 starts 10 ms in and door 49 at 490 ms.
            const auto desfase = carga.cada * puerta / carga.puertas;
            Reloj::time_point turno = inicio + desfase;
            const Reloj::time_point fin = inicio + carga.duracion;
            while (turno < fin) {
                std::this_thread::sleep_until(turno);
                const Reloj::time_point empieza = Reloj::now();
                if (empieza - turno > tolerancia_de_turno) ++cuenta.atrasados;
                const Decision decision = verificar_acceso(elegir(mezcla, azar));
                const Reloj::time_point termina = Reloj::now();
                anotar(cuenta, decision, termina - empieza);
                // Paced turns follow the timetable, not the last answer: at 500 ms, a 1200 ms
                // check leaves the next turn 700 ms late, begun at once and counted in atrasados.
                turno = carga.cada.count() > 0 ? turno + carga.cada : termina;
            }
        });
    }
    listas.arrive_and_wait();
    // Set before the latch opens, which makes it visible to the waiting threads.
    inicio = Reloj::now() + std::chrono::milliseconds(50);
    salida.count_down();
    for (std::thread& hilo : hilos) hilo.join();
    const double segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();

    FigurasDePuertas figuras;
    std::vector<double> todos;
    for (const Cuenta& cuenta : cuentas) {
        todos.insert(todos.end(), cuenta.milisegundos.begin(), cuenta.milisegundos.end());
        figuras.admitidos += cuenta.admitidos;
        figuras.errores += cuenta.errores;
        figuras.atrasados += cuenta.atrasados;
    }
    std::sort(todos.begin(), todos.end());
    figuras.controles = static_cast<std::int64_t>(todos.size());
    figuras.segundos = segundos;
    figuras.mediana_ms = percentil(todos, 0.5);
    figuras.p99_ms = percentil(todos, 0.99);
    figuras.maximo_ms = todos.empty() ? 0 : todos.back();
    return figuras;
}
