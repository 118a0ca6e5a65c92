#pragma once
// The plain forms the store's queries stand for, and the rows they are compared
// on: the reference of the query-equivalence tests (tests/store/test_consultas.cpp).
#include "conexion_sqlitecpp.h"

#include <QString>
#include <QStringList>

namespace referencia {
// Members: DNIs of different lengths, one with a leading zero, prefixes of one
// another; every type; an expiry written "%d/%m/%Y"; a row older than the
// emergency column; a member who never entered.
inline QString socios_sembrados() {
    return QStringLiteral(
        "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento, numero_emergencia, "
        "clases_disponibles) VALUES "
        "('100', 'Ana', 'Pérez', 'mensual', '2026-07-01', '11-1234', 0),"
        "('25', 'Íñigo', 'Muñoz', '3 veces por semana', '2026-06-10', '', 0),"
        "('0123', 'Lu', 'Sosa', 'clases mensuales', '10/06/2026', 'casa; \"DROP\"', 4),"
        "('123', 'Lu', 'Sosa', 'mensual', '2026-06-09', NULL, 0),"
        "('10', 'Sin', 'Ingresos', 'mensual', '2026-06-30', '1', 0),"
        "('12345678', 'Ñandú', 'Gómez', 'clases mensuales', '2025-01-01', '2', 0),"
        "('9', 'Nueve', 'Corto', '3 veces por semana', '31/12/2026', '3', 0);");
}

// Entries at the first and the last second of days around the test day and of
// the week's edges (Monday 8, Sunday 7), for members, for a prefix of a DNI,
// for deleted members, and one without a date.
inline QString ingresos_sembrados() {
    const QStringList filas = {"('100', '2026-06-10 00:00:00')",      "('100', '2026-06-10 23:59:59')",
                               "('100', '2026-06-09 23:59:59')",      "('100', '2026-06-11 00:00:00')",
                               "('25', '2026-06-08 00:00:00')",       "('25', '2026-06-07 23:59:59')",
                               "('25', '2026-06-14 23:59:59')",       "('25', '2026-06-15 00:00:00')",
                               "('0123', '2026-06-10 12:00:00')",     "('123', '2026-06-09 08:00:00')",
                               "('12345678', '2016-06-10 07:00:00')", "('1234567', '2026-06-10 09:00:00')",
                               "('555', '2026-06-10 10:00:00')",      "('555', '2026-06-11 10:00:00')",
                               "('9', '2026-06-12 23:59:59')",        "('9', NULL)",
                               "('', '2026-06-10 11:00:00')",         "('100', '2026-06-10 23:59:59')"};
    return QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ") + filas.join(u',') + u';';
}

// Movements at both ends of the test day and the days around it, two in the
// same second, and one of a deleted member.
inline QString movimientos_sembrados() {
    return QStringLiteral(
        "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, detalle_membresia, fecha_pago) VALUES "
        "('100', 'Ana Pérez', 'REGISTRO', 'mensual', '2026-06-10 00:00:00'),"
        "('25', 'Íñigo Muñoz', 'RENOVACION', '3 veces por semana', '2026-06-10 23:59:59'),"
        "('25', 'Íñigo Muñoz', 'MEMBRESIA CAMBIADA', 'mensual → 3 veces por semana', '2026-06-10 23:59:59'),"
        "('0123', 'Lu Sosa', 'RENOVACION', 'clases mensuales', '2026-06-10 12:30:00'),"
        "('555', 'Ido Borrado', 'REGISTRO', 'mensual', '2026-06-10 09:15:00'),"
        "('100', 'Ana Pérez', 'RENOVACION', 'mensual', '2026-06-09 23:59:59'),"
        "('100', 'Ana Pérez', 'RENOVACION', 'mensual', '2026-06-11 00:00:00');");
}

inline QStringList filas_de(SQLite::Database& db, const QString& consulta_sql, const QStringList& parametros) {
    SQLite::Statement consulta(db, consulta_sql.toStdString());
    for (int i = 0; i < parametros.size(); ++i) consulta.bind(i + 1, parametros[i].toStdString());
    QStringList filas;
    while (consulta.executeStep()) {
        QStringList columnas;
        for (int c = 0; c < consulta.getColumnCount(); ++c) {
            const SQLite::Column columna = consulta.getColumn(c);
            columnas << (columna.isNull() ? QStringLiteral("<null>") : QString::fromStdString(columna.getString()));
        }
        filas << columnas.join(u'|');
    }
    return filas;
}

inline QStringList filas_de(const QString& consulta_sql, const QStringList& parametros) {
    SQLite::Database db = conectar_db();
    return filas_de(db, consulta_sql, parametros);
}

// All three in one transaction.
inline void sembrar_todo() {
    SQLite::Database db = conectar_db();
    db.exec((QStringLiteral("BEGIN IMMEDIATE;") + socios_sembrados() + ingresos_sembrados() + movimientos_sembrados() +
             QStringLiteral("COMMIT;"))
                .toStdString());
}

// The member list: the join of every member with its latest entry.
inline const QString usuarios_con_ultimo_ingreso = QStringLiteral(
    "SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, "
    "u.numero_emergencia, MAX(a.fecha_acceso) FROM usuarios u LEFT JOIN accesos a ON u.dni = a.dni "
    "GROUP BY u.dni");

// Changes another writer may make between two refills of the list.
inline const QStringList cambios_entre_lecturas = {
    // the kiosk's entries: later, earlier than the last one, first ever, of a deleted member
    "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-12 08:00:00'), ('25', '2026-06-01 10:00:00'), "
    "('10', '2026-06-10 18:00:00'), ('555', '2026-06-12 09:00:00')",
    // a deleted member registered again: the old entries count again
    "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
    "VALUES ('555', 'Ido', 'Vuelto', 'mensual', '2026-07-12')",
    "DELETE FROM usuarios WHERE dni = '100'",
    // someone else removes the last entry, then the whole log (the
    // programs never remove entries; older entries removed by hand while
    // ADMIN runs show only after a restart)
    "DELETE FROM accesos WHERE id = (SELECT MAX(id) FROM accesos)",
    "DELETE FROM accesos WHERE id = (SELECT MAX(id) FROM accesos); "
    "INSERT INTO accesos (dni, fecha_acceso) VALUES ('9', '2026-06-13 07:00:00')",
    "DELETE FROM accesos",
    "INSERT INTO accesos (dni, fecha_acceso) VALUES ('0123', '2026-06-14 07:00:00')",
};

inline void cambiar(const QString& cambio) {
    SQLite::Database db = conectar_db();
    db.exec(cambio.toStdString());
}

// "Ingresos hoy" as the plain count of the day's DATE().
inline const QString ingresos_del_dia = QStringLiteral("SELECT COUNT(*) FROM accesos WHERE DATE(fecha_acceso) = ?");

// A member's entries of a span, plainly, and with the door's text range in front of DATE().
inline const QString ingresos_de_un_socio =
    QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ? AND DATE(fecha_acceso) BETWEEN ? AND ?");
inline const QString ingresos_de_un_socio_con_rango = QStringLiteral(
    "SELECT COUNT(*) FROM accesos WHERE dni = ? AND fecha_acceso >= ? AND fecha_acceso < ? "
    "AND DATE(fecha_acceso) BETWEEN ? AND ?");

// One day of the movement report, plainly, with each row's stored date-time first.
inline const QString movimientos_del_dia = QStringLiteral(
    "SELECT fecha_pago, strftime('%H:%M', fecha_pago), tipo_movimiento, nombre_completo, dni, "
    "detalle_membresia FROM historial_pagos WHERE DATE(fecha_pago) = ? ORDER BY fecha_pago DESC");
}  // namespace referencia
