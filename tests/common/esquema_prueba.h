#pragma once
// A look at the file's schema for the schema tests: columns, the statements
// that made the tables, the connection's settings.
#include "conexion_sqlitecpp.h"

#include <SQLiteCpp/Exception.h>
#include <QString>
#include <QStringList>

// One "name type default pk" entry per column, in the table's order.
inline QStringList columnas(const char* tabla) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, std::string("PRAGMA table_info(") + tabla + ")");
    QStringList lista;
    while (consulta.executeStep()) {
        const QString defecto = consulta.getColumn(4).isNull() ? QStringLiteral("-") : columna_texto(consulta, 4);
        lista << QStringLiteral("%1 %2 %3 %4")
                     .arg(columna_texto(consulta, 1), columna_texto(consulta, 2), defecto, columna_texto(consulta, 5));
        if (consulta.getColumn(3).getInt() != 0) lista.last() += QStringLiteral(" NOT NULL");
    }
    return lista;
}

// The statement that made the table or index.
inline QString sql_de(const char* tabla) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT sql FROM sqlite_master WHERE name = ?");
    consulta.bind(1, tabla);
    return consulta.executeStep() ? columna_texto(consulta, 0) : QString();
}

inline QString esquema_entero() {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT type || ' ' || name || ': ' || sql FROM sqlite_master ORDER BY name");
    QStringList filas;
    while (consulta.executeStep()) filas << columna_texto(consulta, 0);
    return filas.join(QLatin1Char('\n'));
}

// The clause FOREIGN KEY (dni) REFERENCES usuarios(dni) ON DELETE CASCADE.
inline bool tiene_clave_foranea(const char* tabla) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, std::string("SELECT COUNT(*) FROM pragma_foreign_key_list('") + tabla +
                                       "') WHERE \"table\" = 'usuarios' AND \"from\" = 'dni' AND \"to\" = 'dni' "
                                       "AND on_delete = 'CASCADE'");
    consulta.executeStep();
    return consulta.getColumn(0).getInt() == 1;
}

inline bool acepta_tipo(const QString& tipo) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Statement insercion(db, "INSERT INTO usuarios (dni, tipo_membresia) VALUES ('prueba', ?)");
        vincular(insercion, 1, tipo);
        insercion.exec();
        db.exec("DELETE FROM usuarios WHERE dni = 'prueba'");
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// ADMIN's table as it was before the emergency-number column.
inline void crear_usuarios_sin_emergencia() {
    SQLite::Database db = conectar_db();
    db.exec(
        "CREATE TABLE usuarios (dni TEXT PRIMARY KEY, nombre TEXT, apellido TEXT, tipo_membresia TEXT "
        "CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales')), fecha_registro DATETIME, "
        "fecha_vencimiento DATE, clases_disponibles INTEGER DEFAULT 0, accesos INTEGER DEFAULT 0)");
}

// A member's row deleted as any writer may, with the connection's default settings.
inline void borrar_usuario_a_mano(const QString& dni) {
    SQLite::Database db = conectar_db();
    SQLite::Statement borrado(db, "DELETE FROM usuarios WHERE dni = ?");
    vincular(borrado, 1, dni);
    borrado.exec();
}

struct AjustesDeConexion {
    int claves_foraneas;
    QString diario;
    int espera_ms;
};

// What a connection of the store runs with.
inline AjustesDeConexion ajustes_de_conexion() {
    SQLite::Database db = conectar_db();
    return {db.execAndGet("PRAGMA foreign_keys").getInt(),
            QString::fromStdString(db.execAndGet("PRAGMA journal_mode").getString()),
            db.execAndGet("PRAGMA busy_timeout").getInt()};
}
