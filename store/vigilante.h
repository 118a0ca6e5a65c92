#pragma once
// The bound on a wait for a server's answer. libpq waits on its socket for as
// long as the network or the server makes it: a stopped server, or a link
// that drops every packet, would hold the waiting thread for minutes. While a
// thread waits, its socket is watched here with the moment past which the
// wait is given up; at that moment the socket is shut down, and the wait ends
// at once as a lost connection, which the next operation opens again.
#include "esperas.h"

#include <memory>

class EsperaVigilada {
public:
    // `socket` below 0: nothing to watch (a file, a connection not open).
    EsperaVigilada(int socket, Reloj::time_point limite);
    ~EsperaVigilada();  // stops watching; the socket is never touched after it
    EsperaVigilada(const EsperaVigilada&) = delete;
    EsperaVigilada& operator=(const EsperaVigilada&) = delete;

    // True once the limit passed and the socket was shut down.
    bool vencida() const;
    // A later limit for a wait that goes on (the next row of a long read): a
    // store, without a lock, so that it costs nothing per row.
    void extender(Reloj::time_point limite);

    struct Vigilada;

private:
    std::shared_ptr<Vigilada> vigilada_;
};
