/*
 * Turns a drawer's shift into the plain text table that exportar_tabla writes. An empty `cerrado`
 * marks a shift still open and switches the title and the period to the mid-shift wording. Charges
 * come first and withdrawals after, in the same columns.
 */
#include "exportar_caja.h"

#include "base.h"
#include "cobros.h"
#include "dinero.h"
#include "exportar.h"

namespace {
// Five characters from position 11: "2026-06-10 14:35:20" gives "14:35". A text too short for that
// gives a shorter or empty one.
QString hora_de(const QString& momento) { return momento.mid(11, 5); }

QString medio_o_deuda(const CobroDelTurno& cobro) {
    return cobro.medio.isEmpty() ? QStringLiteral("Queda debiendo") : cobro.medio;
}
}  // namespace

TablaExportable tabla_de_turno(const TurnoDeCaja& turno) {
    const bool cerrado = !turno.cerrado.isEmpty();
    TablaExportable tabla;
    tabla.titulo = (cerrado ? QStringLiteral("Cierre de caja «%1»") : QStringLiteral("Corte parcial de caja «%1»"))
                       .arg(turno.caja);
    tabla.periodo = cerrado ? QStringLiteral("Abierta el %1, cerrada el %2").arg(turno.abierto, turno.cerrado)
                            : QStringLiteral("Abierta el %1; corte del %2")
                                  .arg(turno.abierto, ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    tabla.sin_filas = QStringLiteral("Sin cobros ni retiros en el turno.");
    tabla.resumen << QStringLiteral(
                         "Efectivo inicial: %1 · Cobros en efectivo: %2 · Retiros: %3 · Efectivo "
                         "esperado: %4")
                         .arg(texto_pesos(turno.inicial), texto_pesos(turno.efectivo), texto_pesos(turno.retirado),
                              texto_pesos(turno.esperado()));
    // The counted cash and its difference appear only once there is a count, which also guards the
    // dereference below.
    if (turno.contado) {
        tabla.resumen << QStringLiteral("Efectivo contado: %1 · Diferencia: %2")
                             .arg(texto_pesos(*turno.contado), texto_pesos(turno.diferencia()));
    }
    QStringList medios;
    for (const TotalPorMedio& total : turno.por_medio) {
        medios << QStringLiteral("%1 %2 (%3)").arg(total.medio, texto_pesos(total.monto)).arg(total.cobros);
    }
    tabla.resumen << QStringLiteral("Totales por medio de pago: ") +
                         (medios.isEmpty() ? QStringLiteral("ninguno") : medios.join(QStringLiteral(" · ")));
    tabla.encabezados = {QStringLiteral("Hora"),         QStringLiteral("Recibo"),   QStringLiteral("DNI"),
                         QStringLiteral("Cliente"),      QStringLiteral("Concepto"), QStringLiteral("Monto"),
                         QStringLiteral("Medio de pago")};
    for (const CobroDelTurno& cobro : turno.cobros) {
        // Cells are matched to the headings by position alone, so both lists have to change
        // together.
        tabla.filas.append({hora_de(cobro.momento), QString::number(cobro.id), cobro.dni, cobro.nombre_completo,
                            cobro.concepto, texto_pesos(cobro.pago), medio_o_deuda(cobro)});
    }
    for (const RetiroDeCaja& retiro : turno.retiros) {
        // A withdrawal has no receipt or DNI; the staff member goes under "Cliente", and the
        // amount is negated to show money leaving the drawer.
        tabla.filas.append({hora_de(retiro.momento), QString(), QString(), retiro.personal,
                            QStringLiteral("RETIRO: ") + retiro.motivo, texto_pesos(-retiro.monto), medio_efectivo});
    }
    return tabla;
}

// The extension of `ruta` picks the format in exportar_tabla, so a name ending in .csv gives a
// CSV.
void escribir_informe_de_caja(const TurnoDeCaja& turno, const QString& ruta) {
    exportar_tabla(tabla_de_turno(turno), ruta);
}
