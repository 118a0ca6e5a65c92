#include "acceso.h"

#include "base.h"
#include "diagnostico.h"
#include "puerta.h"
#include "reglas.h"

namespace {
Decision error_al_verificar(const QString& causa) {
    escribir_linea(QStringLiteral("Error: ") + causa);
    return decision_de_error();
}
}  // namespace

Decision verificar_acceso(const QString& dni) {
    try {
        const QDate dia = hoy();
        ControlDePuerta puerta;
        for (;;) {
            const LecturaDePuerta lectura = puerta.leer(dni, dia, inicio_de_semana(dia));
            if (!lectura.usuario) return decision_no_encontrado();
            const Dictamen dictamen =
                decidir_acceso(*lectura.usuario, lectura.ingresos_hoy, lectura.ingresos_semana, dia);
            if (!dictamen.error.isEmpty()) return error_al_verificar(dictamen.error);
            const EscrituraDePuerta& escritura = dictamen.escritura;
            if (!escritura.anotar_ingreso) return dictamen.decision;
            try {
                if (puerta.escribir(dni, escritura, dictamen.decision.mensaje)) {
                    Decision decision = dictamen.decision;
                    decision.intento_anotado = true;
                    return decision;
                }
            } catch (const std::exception& e) {
                if (escritura.tomar_clase) throw;  // no class without its entry
                escribir_linea(QStringLiteral("Error al registrar ingreso: ") + QString::fromUtf8(e.what()));
                return dictamen.decision;
            }
            // Nothing was written (the staff's program was writing, or the attempt
            // could not be kept): read and decide again, holding the write lock.
            puerta.tomar_bloqueo();
        }
    } catch (const std::exception& e) {
        return error_al_verificar(QString::fromUtf8(e.what()));
    }
}
