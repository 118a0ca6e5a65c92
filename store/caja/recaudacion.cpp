/*
 * Adds up the payments in `cobros` for the charts, once by day and once by month. Both lists come
 * from the same grouping query and are read inside one read transaction, so a charge written
 * meanwhile cannot appear in one and not in the other.
 */
#include "recaudacion.h"

#include "conexion.h"
#include "fechas.h"

namespace {
// The sums of `pago` grouped by the first `largo` characters of the moment
// (10: the day, 7: the month), over the moments from `desde` up to `hasta`.
template <typename Fila>
QList<Fila> sumar_por(Conexion& conexion, int largo, const QString& desde, const QString& hasta,
                      const QString& completar) {
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT substr(momento, 1, %1), CAST(SUM(pago) AS BIGINT) FROM cobros "
                       "WHERE momento >= ? AND momento < ? GROUP BY substr(momento, 1, %1) ORDER BY 1")
            .arg(largo));
    consulta.vincular(desde).vincular(hasta).ejecutar();
    QList<Fila> filas;
    while (consulta.siguiente()) {
        // A month's group reads "2024-05", so `completar` adds "-01" to make a date of it. A group
        // whose text is no date is left out.
        const std::optional<QDate> fecha = leer_fecha(consulta.texto(0) + completar, PatronFecha::AnioMesDia);
        if (fecha) filas.append({*fecha, consulta.entero(1)});
    }
    return filas;
}
}  // namespace

LecturaDeRecaudacion obtener_recaudacion(const QDate& desde, const QDate& hasta, const QDate& desde_mes) {
    Conexion conexion;
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    LecturaDeRecaudacion leida;
    // The upper limit is exclusive because moments carry a time: with `hasta` 2024-05-31, the
    // limit "2024-06-01" still takes in 23:59:59 of the 31st.
    const QString despues = texto_fecha(hasta.addDays(1));
    leida.por_dia = sumar_por<RecaudadoEnUnDia>(conexion, 10, texto_fecha(desde), despues, QString());
    const QDate primero(desde_mes.year(), desde_mes.month(), 1);
    leida.por_mes = sumar_por<RecaudadoEnUnMes>(conexion, 7, texto_fecha(primero),
                                                texto_fecha(QDate(hasta.year(), hasta.month(), 1).addMonths(1)),
                                                QStringLiteral("-01"));
    lectura.confirmar();
    return leida;
}
