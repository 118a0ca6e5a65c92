/*
 * Splits a read of the members in two by DNI and runs both halves at once, each on its own
 * connection. dni_del_medio chooses where to cut, Tramo puts a half's limits into a query, and
 * leer_a_la_par runs the two reads.
 */
#include "dos_mitades.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// Zero or less means no number has been set, and usuarios_de_siempre applies.
std::atomic<qint64> usuarios_fijados{0};
// Below this the whole read takes a few tens of milliseconds, and a second
// connection would cost more than it saves.
constexpr qint64 usuarios_de_siempre = 20000;
}  // namespace

QString Tramo::condicion(const QString& columna) const {
    QStringList partes;
    // The lower limit is included and the upper is not, so the middle DNI belongs to one half
    // only. vincular must bind in this same order.
    if (desde) partes << columna + QStringLiteral(" >= ?");
    if (hasta) partes << columna + QStringLiteral(" < ?");
    return partes.join(QStringLiteral(" AND "));
}

void Tramo::vincular(Consulta& consulta) const {
    if (desde) consulta.vincular(*desde);
    if (hasta) consulta.vincular(*hasta);
}

std::optional<QString> dni_del_medio(Conexion& conexion, qint64& cantidad_de_usuarios) {
    Consulta cuenta = conexion.consulta(
        QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM usuarios WHERE dni IS NULL) FROM usuarios"));
    cuenta.ejecutar().siguiente();
    cantidad_de_usuarios = cuenta.entero(0);
    // A NULL DNI meets neither limit and would vanish from both halves, so a single one rules out
    // the split.
    if (cuenta.entero(1) > 0 || cantidad_de_usuarios < std::max<qint64>(minimo_para_dos_mitades(), 2))
        return std::nullopt;
    Consulta medio = conexion.consulta(QStringLiteral("SELECT dni FROM usuarios ORDER BY dni LIMIT 1 OFFSET ?"));
    if (!medio.vincular(cantidad_de_usuarios / 2).ejecutar().siguiente()) return std::nullopt;
    return medio.texto_opcional(0);
}

std::exception_ptr leer_a_la_par(const std::function<void()>& abajo, const std::function<void(Conexion&)>& arriba) {
    std::exception_ptr fallo_de_arriba;
    std::jthread otro_hilo([&] {
        try {
            Conexion suya;
            Transaccion lectura(suya, Transaccion::Tipo::lectura);
            arriba(suya);
            lectura.confirmar();
        } catch (...) {
            // An exception leaving the thread would end the program; it is kept for the caller,
            // who may repeat that half.
            fallo_de_arriba = std::current_exception();
        }
    });
    abajo();  // if it throws, the thread is joined on the way out
    otro_hilo.join();
    return fallo_de_arriba;
}

void fijar_usuarios_para_dos_mitades(qint64 cantidad) { usuarios_fijados = cantidad; }

qint64 minimo_para_dos_mitades() {
    const qint64 fijado = usuarios_fijados.load();
    return fijado > 0 ? fijado : usuarios_de_siempre;
}
