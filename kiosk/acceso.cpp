#include "acceso.h"

#include "base.h"
#include "diagnostico.h"
#include "intentos.h"
#include "motor.h"
#include "puerta.h"
#include "reglas.h"

#include <chrono>

namespace {
Decision error_al_verificar(const QString& causa) {
    escribir_linea(QStringLiteral("Error: ") + causa);
    return decision_de_error();
}

// A second try needs time for a new connection and the check itself.
bool queda_tiempo_para_otra_vez(const PedidoDeControl& pedido) {
    return pedido.limite - Reloj::now() > esperas().conexion + std::chrono::milliseconds(200);
}

// [puerta] dias_de_deuda_para_rechazar; 0 (never) when the file cannot be read:
// the kiosk read it at its start, and a debt alone never stops the door.
int dias_de_deuda_para_rechazar() {
    try {
        return configuracion().dias_de_deuda_para_rechazar;
    } catch (const std::exception&) {
        return 0;
    }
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

// One pass of the check on one connection. Throws ConexionPerdida when the
// connection is lost on the way (the caller may try once more); any other
// failure is answered here.
// `sin_escribir`: an admission without a class whose write the lost
// connection cut, which stands if the check cannot be made again.
Decision verificar_una_vez(const QString& dni, const PedidoDeControl& pedido, ControlDePuerta& puerta,
                           std::optional<Decision>& sin_escribir, bool otra_vez) {
    // A pass after a lost one: what the lost one committed, if it did, stands.
    if (otra_vez) {
        if (const std::optional<ControlYaEscrito> anterior = puerta.escrito_antes(pedido.clave)) {
            return ya_decidida(*anterior);
        }
    }
    const QDate dia = hoy();
    const int dias_para_rechazar = dias_de_deuda_para_rechazar();
    for (;;) {
        const LecturaDePuerta lectura = puerta.leer(dni, dia, inicio_de_semana(dia));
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
            if (!escritura.tomar_clase) sin_escribir = dictamen.decision;
            throw;
        } catch (const std::exception& e) {
            const QString causa = QString::fromUtf8(e.what());
            if (escritura.tomar_clase) return error_al_verificar(causa);  // no class without its entry
            escribir_linea(QStringLiteral("Error al registrar ingreso: ") + causa);
            return dictamen.decision;
        }
        // Nothing was written (the staff's program was writing, or the attempt
        // could not be kept): read and decide again, holding the write lock.
        puerta.tomar_bloqueo();
    }
}
}  // namespace

Decision verificar_acceso(const QString& dni, const PedidoDeControl& pedido) {
    std::optional<Decision> sin_escribir;
    for (int vez = 0;; ++vez) {
        std::optional<ControlDePuerta> puerta;
        try {
            puerta.emplace(pedido.limite);
        } catch (const std::exception& e) {
            return error_al_verificar(QString::fromUtf8(e.what()));  // no server to try again with
        }
        try {
            sin_escribir.reset();
            return verificar_una_vez(dni, pedido, *puerta, sin_escribir, vez > 0);
        } catch (const ConexionPerdida& e) {
            // Lost in the middle: whatever was not committed is gone with the
            // connection, and what was committed carries the check's key.
            const bool otra_vez = vez == 0 && !pedido.clave.isEmpty() && queda_tiempo_para_otra_vez(pedido);
            if (otra_vez) continue;
            if (!sin_escribir) return error_al_verificar(QString::fromUtf8(e.what()));
            escribir_linea(QStringLiteral("Error al registrar ingreso: ") + QString::fromUtf8(e.what()));
            return *sin_escribir;
        } catch (const std::exception& e) {
            return error_al_verificar(QString::fromUtf8(e.what()));
        }
    }
}

Decision verificar_acceso(const QString& dni) {
    return verificar_acceso(dni, PedidoDeControl{nueva_clave_de_control()});
}
