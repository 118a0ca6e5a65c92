#include "entrega_de_la_cola.h"

#include "acceso.h"
#include "cola_de_la_puerta.h"
#include "copia_de_la_puerta.h"
#include "diagnostico.h"
#include "entrega.h"
#include "reglas.h"

#include <QStringList>
#include <mutex>

namespace {
// What the rules answer for the entry with what the database knows now, when
// they would not have let it in: the pack without a class is the entry's own
// conflict (entrega.h), not said twice.
QStringList conflictos_de(const ControlEnCola& control, EntregaDePuerta& entrega) {
    if (!control.ingreso) return {};
    const QDate dia = control.momento.date();
    const LecturaDePuerta lectura = entrega.leer(control.dni, dia, inicio_de_semana(dia));
    if (!lectura.usuario) return {decision_no_encontrado().mensaje};
    const Dictamen dictamen = decidir_acceso(*lectura.usuario, lectura.ingresos_hoy, lectura.ingresos_semana, dia,
                                             lectura.cuenta, dias_de_deuda_para_rechazar());
    if (!dictamen.error.isEmpty()) return {decision_de_error().mensaje};
    if (dictamen.decision.admitido || dictamen.decision.mensaje.endsWith(QStringLiteral("Sin clases disponibles."))) {
        return {};
    }
    return {dictamen.decision.mensaje};
}

// A line on standard output for a failure, once while it lasts.
void decir_una_vez(const QString& linea) {
    static std::mutex candado;
    static QString ultima;
    const std::lock_guard<std::mutex> cerrado(candado);
    if (linea == ultima) return;
    ultima = linea;
    if (!linea.isEmpty()) escribir_linea(linea);
}
}  // namespace

int entregar_cola() {
    int entregados = 0;
    for (const ControlEnCola& control : controles_en_cola()) {
        {
            EntregaDePuerta entrega;
            if (!entrega.ya_entregado(control.clave)) entrega.escribir(control, conflictos_de(control, entrega));
        }
        quitar_de_la_cola(control.clave);
        ++entregados;
    }
    return entregados;
}

bool sincronizar_la_puerta() {
    try {
        if (cantidad_en_cola() > 0) entregar_cola();
        if (la_puerta_guarda_copia()) actualizar_copia_de_la_puerta();
        volver_al_servidor();
        decir_una_vez(QString());
        return true;
    } catch (const std::exception& e) {
        decir_una_vez(QStringLiteral("Error al poner al día la puerta: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
