#pragma once
// A look at the file's schema for the schema tests: columns, the statements
// that made the tables, the connection's settings. The file's alone.
#include "conexion.h"

#include <QString>
#include <QStringList>

namespace esquema_prueba_detalle {
inline QStringList filas(const QString& sql, const QString& valor = {}) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(sql);
    if (!valor.isNull()) consulta.vincular(valor);
    consulta.ejecutar();
    QStringList lista;
    while (consulta.siguiente()) lista << consulta.texto(0);
    return lista;
}
}  // namespace esquema_prueba_detalle

// One "name type default pk" entry per column, in the table's order.
inline QStringList columnas(const char* tabla) {
    return esquema_prueba_detalle::filas(
        QStringLiteral("SELECT name || ' ' || type || ' ' || IFNULL(dflt_value, '-') || ' ' || pk || "
                       "CASE WHEN \"notnull\" != 0 THEN ' NOT NULL' ELSE '' END FROM pragma_table_info(?)"),
        QString::fromLatin1(tabla));
}

// The statement that made the table or index.
inline QString sql_de(const char* tabla) {
    const QStringList sql = esquema_prueba_detalle::filas(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), QString::fromLatin1(tabla));
    return sql.isEmpty() ? QString() : sql.first();
}

inline QString esquema_entero() {
    return esquema_prueba_detalle::filas(
               QStringLiteral("SELECT type || ' ' || name || ': ' || sql FROM sqlite_master ORDER BY name"))
        .join(QLatin1Char('\n'));
}

// The clause FOREIGN KEY (dni) REFERENCES usuarios(dni) ON DELETE CASCADE.
inline bool tiene_clave_foranea(const char* tabla) {
    return esquema_prueba_detalle::filas(
               QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_list(?) WHERE \"table\" = 'usuarios' "
                              "AND \"from\" = 'dni' AND \"to\" = 'dni' AND on_delete = 'CASCADE'"),
               QString::fromLatin1(tabla))
               .value(0) == QLatin1String("1");
}

inline bool acepta_tipo(const QString& tipo) {
    try {
        Conexion conexion;
        conexion.consulta(QStringLiteral("INSERT INTO usuarios (dni, tipo_membresia) VALUES ('prueba', ?)"))
            .vincular(tipo)
            .ejecutar();
        conexion.ejecutar(QStringLiteral("DELETE FROM usuarios WHERE dni = 'prueba'"));
        return true;
    } catch (const ErrorBase&) {
        return false;
    }
}

// ADMIN's table as it was before the emergency-number column.
inline void crear_usuarios_sin_emergencia() {
    Conexion conexion;
    conexion.ejecutar(QStringLiteral(
        "CREATE TABLE usuarios (dni TEXT PRIMARY KEY, nombre TEXT, apellido TEXT, tipo_membresia TEXT "
        "CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales')), fecha_registro DATETIME, "
        "fecha_vencimiento DATE, clases_disponibles INTEGER DEFAULT 0, accesos INTEGER DEFAULT 0)"));
}

// A member's row deleted as any writer may, with the connection's default settings.
inline void borrar_usuario_a_mano(const QString& dni) {
    Conexion conexion;
    conexion.consulta(QStringLiteral("DELETE FROM usuarios WHERE dni = ?")).vincular(dni).ejecutar();
}

struct AjustesDeConexion {
    int claves_foraneas;
    QString diario;
    int espera_ms;
};

// What a connection of the store runs with.
inline AjustesDeConexion ajustes_de_conexion() {
    Conexion conexion;
    auto leer = [&](const char* pragma) {
        Consulta consulta = conexion.lectura(QString::fromLatin1(pragma));
        return consulta.siguiente() ? consulta.texto(0) : QString();
    };
    return {leer("PRAGMA foreign_keys").toInt(), leer("PRAGMA journal_mode"), leer("PRAGMA busy_timeout").toInt()};
}
