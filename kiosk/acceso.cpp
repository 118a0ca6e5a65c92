#include "acceso.h"

#include "base.h"
#include "cola_de_la_puerta.h"
#include "copia_de_la_puerta.h"
#include "diagnostico.h"
#include "intentos.h"
#include "motor.h"
#include "puerta.h"
#include "reglas.h"

#include <atomic>
#include <chrono>

namespace {
// The server found out of reach by a check; cleared once it answers again.
std::atomic<bool> sin_servidor{false};

// Time a decision from the copy needs, kept out of the server's part of the check.
constexpr std::chrono::milliseconds tiempo_para_la_copia{500};

// What the check read, with the admissions of the member still in the door's
// queue: an entry not yet written counts for the rules all the same.
LecturaDePuerta con_pendientes(LecturaDePuerta lectura, const QString& dni, const QDate& dia) {
    if (!lectura.usuario) return lectura;
    const PendientesEnCola pendientes = pendientes_de(dni, dia, inicio_de_semana(dia));
    lectura.ingresos_hoy += pendientes.hoy;
    lectura.ingresos_semana += pendientes.semana;
    if (lectura.usuario->clases_disponibles) *lectura.usuario->clases_disponibles -= pendientes.clases;
    return lectura;
}

Decision error_al_verificar(const QString& causa) {
    escribir_linea(QStringLiteral("Error: ") + causa);
    return decision_de_error();
}

// A second try needs time for a new connection and the check itself.
bool queda_tiempo_para_otra_vez(Reloj::time_point limite) {
    return limite - Reloj::now() > esperas().conexion + std::chrono::milliseconds(200);
}

Decision con_intento_anotado(Decision decision) {
    decision.intento_anotado = true;
    return decision;
}

Decision ya_decidida(const ControlYaEscrito& anterior) {
    Decision decision;
    decision.admitido = anterior.admitido;
    decision.mensaje = anterior.mensaje;
    decision.aviso = anterior.aviso;
    decision.intento_anotado = true;
    return decision;
}

// An admission that could not be written: kept in the queue with its class and
// attempt before it shows. When even the queue fails, the rules of old hold: a
// member without a class still goes in, a class pack gets the generic error.
Decision admitida_en_cola(const QString& dni, const PedidoDeControl& pedido, const Dictamen& dictamen,
                          const QString& causa) {
    escribir_linea(QStringLiteral("Error al registrar ingreso: ") + causa);
    ControlEnCola control;
    control.clave = pedido.clave;
    control.dni = dni;
    control.momento = ahora();
    control.admitido = true;
    control.mensaje = dictamen.decision.mensaje;
    control.aviso = dictamen.decision.aviso;
    control.ingreso = true;
    control.clase = dictamen.escritura.tomar_clase;
    try {
        poner_en_cola(control);
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al guardar en la cola de la puerta: ") + QString::fromUtf8(e.what()));
        if (dictamen.escritura.tomar_clase) return error_al_verificar(causa);  // no class without its entry
        return dictamen.decision;
    }
    Decision decision = dictamen.decision;
    decision.intento_anotado = true;
    return decision;
}

// One pass of the check on one connection. Throws ConexionPerdida when the
// connection is lost on the way (the caller may try once more); any other
// failure is answered here. `sin_escribir`: an admission whose write the lost
// connection cut, which stands if the check cannot be made again.
Decision verificar_una_vez(const QString& dni, const PedidoDeControl& pedido, ControlDePuerta& puerta,
                           std::optional<Dictamen>& sin_escribir, bool otra_vez) {
    // A pass after a lost one: what the lost one committed, if it did, stands.
    if (otra_vez) {
        if (const std::optional<ControlYaEscrito> anterior = puerta.escrito_antes(pedido.clave)) {
            return ya_decidida(*anterior);
        }
    }
    const QDate dia = hoy();
    const int dias_para_rechazar = dias_de_deuda_para_rechazar();
    for (;;) {
        const LecturaDePuerta lectura = con_pendientes(puerta.leer(dni, dia, inicio_de_semana(dia)), dni, dia);
        if (!lectura.usuario) return decision_no_encontrado();
        const Dictamen dictamen = decidir_acceso(*lectura.usuario, lectura.ingresos_hoy, lectura.ingresos_semana, dia,
                                                 lectura.cuenta, dias_para_rechazar);
        if (!dictamen.error.isEmpty()) return error_al_verificar(dictamen.error);
        const EscrituraDePuerta& escritura = dictamen.escritura;
        if (!escritura.anotar_ingreso) return dictamen.decision;
        try {
            const EscrituraHecha hecha = puerta.escribir(dni, escritura, dictamen.decision, pedido.clave);
            if (hecha.estado == EscrituraHecha::Estado::ya_escrita) return ya_decidida(hecha.anterior);
            if (hecha.estado == EscrituraHecha::Estado::escrita) return con_intento_anotado(dictamen.decision);
        } catch (const ConexionPerdida&) {
            sin_escribir = dictamen;
            throw;
        } catch (const std::exception& e) {
            return admitida_en_cola(dni, pedido, dictamen, QString::fromUtf8(e.what()));
        }
        // Nothing was written (the staff's program was writing, or the attempt
        // could not be kept): read and decide again, holding the write lock.
        puerta.tomar_bloqueo();
    }
}

// The check on the database. No value when a server could not be reached
// (`causa` then says why): the caller may decide from the door's copy.
std::optional<Decision> verificar_en_la_base(const QString& dni, const PedidoDeControl& pedido, QString& causa) {
    std::optional<Dictamen> sin_escribir;
    for (int vez = 0;; ++vez) {
        std::optional<ControlDePuerta> puerta;
        try {
            puerta.emplace(pedido.limite);
        } catch (const std::exception& e) {
            causa = QString::fromUtf8(e.what());
            return std::nullopt;  // no server to try again with
        }
        try {
            sin_escribir.reset();
            return verificar_una_vez(dni, pedido, *puerta, sin_escribir, vez > 0);
        } catch (const ConexionPerdida& e) {
            // Lost in the middle: whatever was not committed is gone with the
            // connection, and what was committed carries the check's key.
            causa = QString::fromUtf8(e.what());
            const bool otra_vez = vez == 0 && !pedido.clave.isEmpty() && queda_tiempo_para_otra_vez(pedido.limite);
            if (otra_vez) continue;
            if (sin_escribir) return admitida_en_cola(dni, pedido, *sin_escribir, causa);
            return std::nullopt;
        } catch (const std::exception& e) {
            return error_al_verificar(QString::fromUtf8(e.what()));
        }
    }
}

Decision decidida_sin_servidor(Decision decision) {
    decision.sin_conexion = true;
    decision.intento_anotado = true;
    return decision;
}

// The check decided from the door's copy, kept in the queue (its attempt too)
// before it shows. No value when the copy is too old, missing or unreadable,
// or the rules would take a class and the setting keeps packs out meanwhile.
std::optional<Decision> verificar_en_la_copia(const QString& dni, const PedidoDeControl& pedido) {
    try {
        const Configuracion ajustes = configuracion();
        const QDate dia = hoy();
        const std::optional<LecturaDePuerta> copiada =
            leer_de_la_copia(dni, dia, inicio_de_semana(dia), ajustes.horas_de_la_copia);
        if (!copiada) return std::nullopt;
        const std::optional<LecturaDePuerta> lectura = con_pendientes(*copiada, dni, dia);
        ControlEnCola control;
        control.clave = pedido.clave;
        control.dni = dni;
        control.momento = ahora();
        control.sin_conexion = true;
        if (!lectura->usuario) {
            const Decision decision = decision_no_encontrado();
            control.mensaje = decision.mensaje;
            poner_en_cola(control);
            return decidida_sin_servidor(decision);
        }
        const Dictamen dictamen = decidir_acceso(*lectura->usuario, lectura->ingresos_hoy, lectura->ingresos_semana,
                                                 dia, lectura->cuenta, dias_de_deuda_para_rechazar());
        if (!dictamen.error.isEmpty()) return error_al_verificar(dictamen.error);
        if (dictamen.escritura.tomar_clase && !ajustes.clases_sin_conexion) return std::nullopt;
        control.admitido = dictamen.decision.admitido;
        control.mensaje = dictamen.decision.mensaje;
        control.aviso = dictamen.decision.aviso;
        control.ingreso = dictamen.escritura.anotar_ingreso;
        control.clase = dictamen.escritura.tomar_clase;
        poner_en_cola(control);
        return decidida_sin_servidor(dictamen.decision);
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al decidir sin el servidor: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool con_copia() {
    try {
        return la_puerta_guarda_copia();
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

// [puerta] dias_de_deuda_para_rechazar; 0 (never) when the file cannot be read:
// the kiosk read it at its start, and a debt alone never stops the door.
int dias_de_deuda_para_rechazar() {
    try {
        return configuracion().dias_de_deuda_para_rechazar;
    } catch (const std::exception&) {
        return 0;
    }
}

Decision verificar_acceso(const QString& dni, const PedidoDeControl& pedido) {
    const bool copia = con_copia();
    if (copia && sin_servidor) {
        if (std::optional<Decision> decidida = verificar_en_la_copia(dni, pedido)) return *decidida;
    }
    // With a copy to fall back on, the server's part leaves it time.
    PedidoDeControl en_la_base = pedido;
    if (copia) en_la_base.limite = pedido.limite - tiempo_para_la_copia;
    QString causa;
    if (std::optional<Decision> decidida = verificar_en_la_base(dni, en_la_base, causa)) return *decidida;
    if (copia) {
        sin_servidor = true;
        if (std::optional<Decision> decidida = verificar_en_la_copia(dni, pedido)) return *decidida;
    }
    return error_al_verificar(causa);
}

Decision verificar_acceso(const QString& dni) {
    return verificar_acceso(dni, PedidoDeControl{nueva_clave_de_control()});
}

bool puerta_sin_servidor() { return sin_servidor; }

void volver_al_servidor() { sin_servidor = false; }
