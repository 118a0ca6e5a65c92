#pragma once
// What the file's benchmarks (bench_gimnasio) and the server's
// (bench_postgresql) measure alike: the door's cases, its checks timed as the
// kiosk runs them and as first written, and the quiet console.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

// A refusal the door must give: the member's DNI and a piece of its message.
struct Rechazo {
    std::string nombre;  // "rechazo_3veces_limite"
    QString dni;
    QString fragmento;
};
const std::vector<Rechazo>& rechazos();

// An admission: the DNI to check on each day (a new day per iteration).
struct Admision {
    std::string nombre;  // "admision_mensual"
    std::function<QString(int)> dni_del_dia;
};
const std::vector<Admision>& admisiones();

// The day the admissions of one database have reached, shared by every
// benchmark that admits on it, so that no two admit the same member on one day.
using DiasDeAdmision = std::shared_ptr<int>;

// verificar_acceso() refusing `rechazo` on every iteration (skipped with an
// error when the first answer is not that refusal); `literal` times the
// check as first written instead.
void medir_rechazo(benchmark::State& estado, const Rechazo& rechazo, bool literal = false);

// The same refusal asked of the kiosk's window, timed from the key to the
// decision on screen: the check on the door's own thread and the answer back
// on the window's. Its difference with medir_rechazo is what running away from
// the window's thread costs.
// `en_el_hilo_de_la_ventana`: the check made on the window's own thread and
// shown at once, as a window that waits for its check would: the reference
// for that difference.
void medir_rechazo_en_la_ventana(benchmark::State& estado, const Rechazo& rechazo, bool en_el_hilo_de_la_ventana);

// One admission per iteration, each on the next day at the reference hour.
void medir_admision(benchmark::State& estado, const QDateTime& referencia, const DiasDeAdmision& dias,
                    const Admision& admision, bool literal = false);

// Standard output discarded (the store's diagnostic lines on every read of
// the list would bury the figures); the reports keep the terminal.
class SinSalida : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

// Milliseconds with three decimals, or "-" for a figure that did not run.
std::string numero(double valor, int decimales = 3);
// "12.3x", or "-".
std::string cociente(double arriba, double abajo);

// The benchmark programs' own flags: --rapido (the chain's history left out)
// and --vueltas N (rounds, with medians and spread).
struct Opciones {
    bool rapido = false;
    int vueltas = 1;
};
// Takes those flags out of argv, leaving Google Benchmark's.
Opciones leer_opciones(int& argc, char** argv);

// Drops the offscreen platform's "This plugin does not support ..." warnings
// that every shown window prints; other messages pass.
void callar_avisos_de_la_plataforma();
