#pragma once
// A long read of every member split at the middle DNI into two halves read
// side by side, the upper one on a connection of its own in another thread.
// Most of such a read's time goes into making each member's texts in memory,
// not into the engine: on two cores the halves take some half the time.
#include "conexion.h"

#include <QString>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <optional>

// The DNIs a read takes: from `desde` on, and below `hasta`; all where unset.
struct Tramo {
    std::optional<QString> desde;
    std::optional<QString> hasta;

    bool entero() const { return !desde && !hasta; }
    // "u.dni >= ? AND u.dni < ?", or the part that is set, for the column
    // named; empty for the whole table.
    QString condicion(const QString& columna) const;
    // Binds the values of condicion(), in its order.
    void vincular(Consulta& consulta) const;
};

// Where the members split in two halves: the middle member's DNI, once they
// are at least as many as minimo_para_dos_mitades() and every one has a DNI
// (a NULL is in no range). None otherwise. `socios`: how many were counted.
std::optional<QString> dni_del_medio(Conexion& conexion, qint64& cantidad_de_usuarios);

// Runs `arriba` in another thread, on a connection of its own inside a read
// transaction, while `abajo` runs on this thread; returns when both ended.
// What `abajo` throws is thrown once the other thread ended; a failure of
// `arriba` is returned (null when it ended well).
std::exception_ptr leer_a_la_par(const std::function<void()>& abajo, const std::function<void(Conexion&)>& arriba);

// From how many members on a long read is split (test seam: a handful sends
// every such read that way). 0 goes back to the default.
void fijar_usuarios_para_dos_mitades(qint64 cantidad);
qint64 minimo_para_dos_mitades();
