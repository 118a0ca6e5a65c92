/*
 * Keeps the log of door decisions in SQLite: one function makes the table and its index, one
 * appends a row, one reads part of a day back. Each call opens its own connection, so they share
 * only the table, which must exist before the other two run. Dates are stored as text whose
 * alphabetical order is also time order, and the day query relies on that.
 */
#include "intentos.h"

#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"

#include <SQLiteCpp/Transaction.h>

void crear_tabla_intentos() {
    SQLite::Database db = conectar_db();
    db.exec("CREATE TABLE IF NOT EXISTS intentos_acceso (id INTEGER PRIMARY KEY AUTOINCREMENT, dni TEXT, "
            "fecha TEXT, admitido INTEGER, motivo TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_intentos_acceso_fecha ON intentos_acceso (fecha)");
}

void registrar_intento(const QString& dni, bool admitido, const QString& motivo, const QDateTime& momento) {
    // Opening the connection is inside the try too, so a database that cannot be opened is logged
    // like a failed insert.
    try {
        SQLite::Database db = conectar_db();
        // IMMEDIATE takes the write lock here, before the insert; an exception before commit()
        // rolls back when transaccion is destroyed.
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insercion(db, "INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES (?, ?, ?, ?)");
        vincular(insercion, 1, dni);
        vincular(insercion, 2, texto_fecha_hora(momento));
        insercion.bind(3, admitido ? 1 : 0);
        vincular(insercion, 4, motivo);
        insercion.exec();
        transaccion.commit();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al registrar intento: ") + texto_error(e));
    }
}

QList<IntentoDeAcceso> obtener_intentos_del_dia(const QDate& dia, const QTime& desde) {
    SQLite::Database db = conectar_db();
    // The LEFT JOIN keeps attempts whose DNI has no member; column 5 tells those rows apart.
    SQLite::Statement consulta(db,
                               "SELECT i.id, i.dni, i.fecha, i.admitido, i.motivo, u.dni IS NOT NULL, u.nombre, "
                               "u.apellido FROM intentos_acceso i LEFT JOIN usuarios u ON u.dni = i.dni "
                               "WHERE i.fecha >= ? AND i.fecha < ? ORDER BY i.fecha, i.id");
    vincular(consulta, 1, texto_fecha_hora(QDateTime(dia, desde)));
    // Exclusive bound: for 5 March from 18:00, "2024-03-05 23:59:59" sorts below "2024-03-06" and
    // is included, midnight is not.
    vincular(consulta, 2, texto_fecha(dia.addDays(1)));
    QList<IntentoDeAcceso> intentos;
    while (consulta.executeStep()) {
        IntentoDeAcceso intento;
        intento.id = consulta.getColumn(0).getInt64();
        intento.dni = columna_texto(consulta, 1);
        intento.fecha = columna_texto(consulta, 2);
        intento.admitido = consulta.getColumn(3).getInt() != 0;
        intento.motivo = columna_texto(consulta, 4);
        if (consulta.getColumn(5).getInt() != 0) {
            intento.nombre_completo = columna_texto(consulta, 6) + QLatin1Char(' ') + columna_texto(consulta, 7);
        }
        intentos.append(std::move(intento));
    }
    return intentos;
}
