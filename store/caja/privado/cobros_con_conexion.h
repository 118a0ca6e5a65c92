#pragma once
// A charge written by the operation that makes its movement, on that
// operation's connection and inside its transaction.
#include "conexion.h"
#include "registros.h"

#include <QString>
#include <optional>
#include <stdexcept>

// An operation that refuses to go on, with the reason in the staff's words:
// the operation returns it as its message and nothing is written.
struct Rechazo : std::runtime_error {
    explicit Rechazo(const QString& motivo) : std::runtime_error(motivo.toStdString()) {}
    QString motivo() const { return QString::fromUtf8(what()); }
};

// One operation of the desk in a transaction of its own: its result when
// `paso` returns and the commit stands; a Rechazo's reason, or `prefijo` and
// the failure, with nothing written. `repetido`: what a key already taken
// means (a second open shift of one drawer), when it means something.
template <typename Paso>
Resultado en_una_transaccion(const QString& prefijo, Paso&& paso, const QString& repetido = {}) {
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        Resultado resultado = paso(conexion);
        transaccion.confirmar();
        return resultado;
    } catch (const Rechazo& r) {
        return {false, r.motivo()};
    } catch (const ErrorBase& e) {
        if (e.es_restriccion() && !repetido.isEmpty()) return {false, repetido};
        return {false, prefijo + e.texto()};
    } catch (const std::exception& e) {
        return {false, prefijo + QString::fromUtf8(e.what())};
    }
}

struct CobroAnotado {
    QString dni;
    qint64 movimiento = 0;  // the movement's id
    QString concepto;       // the movement's kind
    qint64 cargo = 0;       // added to what the member owes
    qint64 pago = 0;        // money in (out, in a reverse entry)
    QString medio;          // how it was paid; empty when nothing was
    QString caja;
    std::optional<qint64> anula;
    QString motivo;
};

// Writes the charge and moves the member's balance by cargo - pago. At a desk
// whose drawer is open the charge belongs to that shift, whose row stays
// locked until the commit, so that a closing counts it or it waits for the
// closing to end. Money in or out in cash with the drawer closed throws
// Rechazo. Returns the charge's number. Throws ErrorBase.
qint64 anotar_cobro(Conexion& conexion, const CobroAnotado& cobro);

// The member's balance moved by `cargo_menos_pago` (and, when given, the
// class pack's count of classes kept), in one relative write: two desks at
// once both stand. The lists are told the member changed.
void mover_cuenta(Conexion& conexion, const QString& dni, qint64 cargo_menos_pago,
                  std::optional<int> clases_del_plan = std::nullopt);

// Tells the lists (usuarios_en_memoria.h) to read the member again, where the
// database keeps its change log.
void anotar_cambio_de_socio(Conexion& conexion, const QString& dni);

// The member's account as it stands in this transaction.
struct CuentaLeida {
    qint64 saldo = 0;
    QString deuda_desde;
    QString congelada_desde;
    QString congelada_hasta;
    int clases_del_plan = 0;
};
CuentaLeida leer_cuenta(Conexion& conexion, const QString& dni);

// The open shift of `caja`, locked until the commit; none when it is closed.
std::optional<qint64> turno_abierto(Conexion& conexion, const QString& caja);
