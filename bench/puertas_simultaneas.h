#pragma once
// Many doors at once against one server: each door a thread of the door's own
// check (verificar_acceso, its own kept connection), a member at a time, at a
// set pace or flat out; each check's time from the key to its answer.
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>

struct CargaDePuertas {
    int puertas = 50;
    // Between one door's checks; zero: the next check as soon as the last is answered.
    std::chrono::milliseconds cada{500};
    std::chrono::seconds duracion{30};
};

// What the doors check, each DNI drawn at random per check: a member of the
// history 90 % of the time (admitted or refused as its membership says), one
// of the planted cases (bench/casos.h) 5 %, a DNI nobody has 5 %. Every
// check locks its member's row, so a case checked by many doors at once
// queues them: the planted ones stay few, as a member is at one door at a time.
struct MezclaDeDnis {
    QStringList socios;
    QStringList casos;
    QString no_registrado;
};

struct FigurasDePuertas {
    std::int64_t controles = 0;
    std::int64_t admitidos = 0;
    std::int64_t errores = 0;    // the generic error
    std::int64_t atrasados = 0;  // began more than 10 ms after their turn: the doors' own machine fell behind
    double segundos = 0;
    double mediana_ms = 0;
    double p99_ms = 0;
    double maximo_ms = 0;
    double por_segundo() const { return segundos > 0 ? static_cast<double>(controles) / segundos : 0; }
};

// Every door makes one check first (its connection opened, not counted),
// then all start together, spread evenly over one interval, for `duracion`.
FigurasDePuertas correr_puertas(const CargaDePuertas& carga, const MezclaDeDnis& mezcla);
