/*
 * Keeps one process-wide set of waits behind a mutex; reading and setting both copy the whole
 * struct under the lock, so no thread sees a half-written set.
 */
#include "esperas.h"

#include <mutex>

namespace {
struct Fijadas {
    std::mutex candado;
    Esperas valores;
};
Fijadas& fijadas() {
    static Fijadas datos;
    return datos;
}
}  // namespace

Esperas esperas() {
    Fijadas& f = fijadas();
    const std::lock_guard<std::mutex> cerrado(f.candado);
    return f.valores;
}

void fijar_esperas(const Esperas& nuevas) {
    Fijadas& f = fijadas();
    const std::lock_guard<std::mutex> cerrado(f.candado);
    f.valores = nuevas;
}

void restablecer_esperas() { fijar_esperas(Esperas{}); }
