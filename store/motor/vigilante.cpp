#include "vigilante.h"

#include <sys/socket.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct EsperaVigilada::Vigilada {
    int socket = -1;
    std::atomic<Reloj::rep> limite{0};  // in the clock's ticks since its epoch
    std::atomic<bool> vencida{false};

    Reloj::time_point hasta() const { return Reloj::time_point(Reloj::duration(limite.load())); }
};

namespace {
// One thread for the whole program, asleep until the nearest limit. It only
// shuts sockets down: it never touches a connection's other state.
class Vigilante {
public:
    ~Vigilante() {
        {
            const std::lock_guard<std::mutex> cerrado(candado_);
            terminar_ = true;
        }
        aviso_.notify_one();
        if (hilo_.joinable()) hilo_.join();
    }

    void vigilar(const std::shared_ptr<EsperaVigilada::Vigilada>& espera) {
        bool despertar = false;
        {
            const std::lock_guard<std::mutex> cerrado(candado_);
            if (!hilo_.joinable()) hilo_ = std::thread([this] { vigilar_siempre(); });
            vigiladas_.push_back(espera);
            // The thread sleeps until `hasta_`: woken only for a nearer limit.
            despertar = espera->hasta() < hasta_;
        }
        if (despertar) aviso_.notify_one();
    }

    void soltar(const std::shared_ptr<EsperaVigilada::Vigilada>& espera) {
        const std::lock_guard<std::mutex> cerrado(candado_);
        std::erase(vigiladas_, espera);
    }

private:
    void vigilar_siempre() {
        std::unique_lock<std::mutex> cerrado(candado_);
        while (!terminar_) {
            const Reloj::time_point ahora = Reloj::now();
            hasta_ = Reloj::time_point::max();
            for (const auto& espera : vigiladas_) {
                if (espera->vencida) continue;
                const Reloj::time_point limite = espera->hasta();
                if (limite <= ahora) {
                    // Under the lock: the waiting thread cannot have closed it meanwhile.
                    ::shutdown(espera->socket, SHUT_RDWR);
                    espera->vencida = true;
                } else {
                    hasta_ = std::min(hasta_, limite);
                }
            }
            if (hasta_ == Reloj::time_point::max()) {
                aviso_.wait(cerrado);
            } else {
                aviso_.wait_until(cerrado, hasta_);
            }
        }
    }

    std::mutex candado_;
    std::condition_variable aviso_;
    std::vector<std::shared_ptr<EsperaVigilada::Vigilada>> vigiladas_;
    Reloj::time_point hasta_ = Reloj::time_point::max();
    bool terminar_ = false;
    std::thread hilo_;
};

Vigilante& vigilante() {
    static Vigilante unico;
    return unico;
}
}  // namespace

EsperaVigilada::EsperaVigilada(int socket, Reloj::time_point limite) {
    if (socket < 0) return;
    vigilada_ = std::make_shared<Vigilada>();
    vigilada_->socket = socket;
    vigilada_->limite = limite.time_since_epoch().count();
    vigilante().vigilar(vigilada_);
}

EsperaVigilada::~EsperaVigilada() {
    if (vigilada_) vigilante().soltar(vigilada_);
}

bool EsperaVigilada::vencida() const { return vigilada_ && vigilada_->vencida; }

// Only ever later: the thread, asleep until the earlier limit, then finds the
// new one and sleeps again.
void EsperaVigilada::extender(Reloj::time_point limite) {
    if (vigilada_) vigilada_->limite = limite.time_since_epoch().count();
}
