/*
 * Counts the access log's entries by day and hour, and the door's refusals by day, for a range of
 * dates. Grouping is done in SQL on prefixes of the stored date-time text; each group's key is
 * then parsed here, and a group whose key does not parse is dropped whole.
 */
#include "asistencia.h"

#include "conexion.h"
#include "fechas.h"

namespace {
// "%Y-%m-%d" from the first ten characters; invalid otherwise.
QDate dia_de(const QString& texto) { return leer_fecha(texto.left(10), PatronFecha::AnioMesDia).value_or(QDate()); }

// "2026-06-10 18" read as a day and an hour; none for anything else.
std::optional<IngresosEnUnaHora> hora_de(const QString& clave, qint64 cantidad) {
    // In "2026-06-10 18" characters 0 to 9 are the day, 10 is the blank and 11 to 12 the hour. The
    // size must be exactly 13, so a stored text with only a date, 10 characters long, is left out.
    const QDate dia = dia_de(clave);
    bool es_numero = false;
    const int hora = clave.mid(11, 2).toInt(&es_numero);
    if (!dia.isValid() || clave.size() != 13 || clave.at(10) != QLatin1Char(' ') || !es_numero || hora < 0 || hora > 23)
        return std::nullopt;
    return IngresosEnUnaHora{dia, hora, static_cast<int>(cantidad)};
}
}  // namespace

LecturaDeAsistencia obtener_asistencia(const QDate& desde, const QDate& hasta) {
    Conexion conexion;
    Transaccion lectura_unica(conexion, Transaccion::Tipo::lectura);  // both counts of one moment
    LecturaDeAsistencia lectura;
    // The text ranges keep each read on its date-time index.
    Consulta ingresos = conexion.consulta(QStringLiteral(
        "SELECT substr(fecha_acceso, 1, 13), COUNT(*) FROM accesos WHERE fecha_acceso >= ? AND fecha_acceso < ? "
        "GROUP BY substr(fecha_acceso, 1, 13)"));
    // The end is exclusive and one day later, so the last day counts whole: with hasta 2026-06-30
    // the bound is "2026-07-01", and "2026-06-30 22:15:00" sorts before it.
    ingresos.vincular(texto_fecha(desde)).vincular(texto_fecha(hasta.addDays(1))).ejecutar();
    while (ingresos.siguiente()) {
        if (const auto hora = hora_de(ingresos.texto(0), ingresos.entero(1))) lectura.ingresos.append(*hora);
    }
    Consulta rechazos = conexion.consulta(QStringLiteral(
        "SELECT substr(fecha, 1, 10), COUNT(*) FROM intentos_acceso WHERE fecha >= ? AND fecha < ? AND admitido = 0 "
        "GROUP BY substr(fecha, 1, 10)"));
    rechazos.vincular(texto_fecha(desde)).vincular(texto_fecha(hasta.addDays(1))).ejecutar();
    while (rechazos.siguiente()) {
        const QDate dia = dia_de(rechazos.texto(0));
        if (dia.isValid()) lectura.rechazos.append({dia, static_cast<int>(rechazos.entero(1))});
    }
    lectura_unica.confirmar();
    return lectura;
}
