/*
 * Counts entries per day and hour and refused attempts per day, between two days that are both
 * included. The grouping is done in SQL on a prefix of the stored text, 13 characters for the hour
 * and 10 for the day, and the code turns each key back into a date. Hours and days without rows
 * get no element.
 */
#include "asistencia.h"

#include "conexion.h"
#include "fechas.h"

namespace {
// "%Y-%m-%d" from the first ten characters; invalid otherwise.
QDate dia_de(const QString& texto) {
    return leer_fecha(texto.left(10), PatronFecha::AnioMesDia).value_or(QDate());
}
}  // namespace

LecturaDeAsistencia obtener_asistencia(const QDate& desde, const QDate& hasta) {
    SQLite::Database db = conectar_db();
    LecturaDeAsistencia lectura;
    {
        // The text range keeps the read on the fecha_acceso index.
        SQLite::Statement consulta(db,
                                   "SELECT substr(fecha_acceso, 1, 13), COUNT(*) FROM accesos "
                                   "WHERE fecha_acceso >= ? AND fecha_acceso < ? GROUP BY substr(fecha_acceso, 1, 13)");
        vincular(consulta, 1, texto_fecha(desde));
        // The upper bound is the following day, exclusive: with hasta on 31 March it is 1 April,
        // so an entry at 23:59:59 on the 31st still counts.
        vincular(consulta, 2, texto_fecha(hasta.addDays(1)));
        while (consulta.executeStep()) {
            const QString clave = columna_texto(consulta, 0);
            const QDate dia = dia_de(clave);
            bool es_hora = false;
            const int hora = clave.mid(11, 2).toInt(&es_hora);
            // A key such as "2024-03-05 18" gives hour 18; one without a time is shorter than 13
            // characters and is skipped with its count.
            if (!dia.isValid() || clave.size() != 13 || clave.at(10) != QLatin1Char(' ') || !es_hora || hora < 0 ||
                hora > 23)
                continue;
            lectura.ingresos.append({dia, hora, consulta.getColumn(1).getInt()});
        }
    }
    SQLite::Statement consulta(db,
                               "SELECT substr(fecha, 1, 10), COUNT(*) FROM intentos_acceso "
                               "WHERE fecha >= ? AND fecha < ? AND admitido = 0 GROUP BY substr(fecha, 1, 10)");
    vincular(consulta, 1, texto_fecha(desde));
    vincular(consulta, 2, texto_fecha(hasta.addDays(1)));
    while (consulta.executeStep()) {
        const QDate dia = dia_de(columna_texto(consulta, 0));
        if (dia.isValid()) lectura.rechazos.append({dia, consulta.getColumn(1).getInt()});
    }
    return lectura;
}
