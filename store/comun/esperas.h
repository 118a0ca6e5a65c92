#pragma once
// Every wait of both programs, in one place. A lock another program holds is
// waited for, a server that does not answer is given up on, the panel's count
// refreshes: each after the time set here. The programs run with the defaults;
// a test sets shorter ones, as it pins the clock, so that it spends no real
// time it does not need. Safe from any thread.
#include <chrono>

// The clock of every wait: steady, whatever is done to the wall clock.
using Reloj = std::chrono::steady_clock;

struct Esperas {
    // Another program's lock: the file's busy wait, the server's lock_timeout.
    std::chrono::milliseconds bloqueo{5000};
    // A check at the door on a server, from the key to its answer, whatever the
    // network does: the check gives up on the server after this long.
    std::chrono::milliseconds respuesta_de_puerta{3000};
    // Any other wait on a server's answer (one statement, one row of a long
    // read, a commit): past it the connection is given up as lost.
    std::chrono::milliseconds respuesta_del_servidor{10000};
    // Opening a connection to a server (libpq counts it in whole seconds, 2 at least).
    std::chrono::seconds conexion{2};
    // The panel's count of today's entries is read again this long after the last read ended.
    std::chrono::milliseconds refresco_de_ingresos{5000};
    // A camera that sends no frame this long after it was started is taken as
    // in use by another program, or not working.
    std::chrono::milliseconds primer_cuadro_de_camara{5000};
    // The door's camera, missing or not working, is looked for and started again this often.
    std::chrono::milliseconds reintento_de_camara{30000};
    // The door's background round (its queue delivered, its copy of a
    // server's data brought up to date) starts this long after the last ended.
    std::chrono::milliseconds ronda_de_la_puerta{2000};
    // The kiosk shows a check's outcome (the member's name, photo and notice)
    // this long after the last one, then waits for the next DNI again.
    std::chrono::milliseconds vuelta_a_la_espera{10000};
};

Esperas esperas();
// Tests: the waits from now on, for every thread; restablecer_esperas() goes back to the defaults.
void fijar_esperas(const Esperas& nuevas);
void restablecer_esperas();
