/*
 * Opens the SQLite file, creates or widens its tables and sorts the engine's errors for the
 * callers. Each start-up function opens a connection of its own, closed when it returns. The full
 * and the reduced tables share their names and are created only where missing, so whichever ran
 * first decides the columns; the two column additions then give a reduced `usuarios` what it
 * lacks.
 */
#include "db.h"

#include "base.h"
#include "conexion_sqlitecpp.h"
#include "diagnostico.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace {
// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
constexpr int espera_bloqueo_ms = 5000;

// The CHECK admits three exact texts, and NULL as well, since a CHECK fails only when its result
// is false.
const char* const tabla_usuarios_completa = R"(
CREATE TABLE IF NOT EXISTS usuarios (
    dni TEXT PRIMARY KEY,
    nombre TEXT,
    apellido TEXT,
    tipo_membresia TEXT CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales')),
    fecha_registro DATETIME,
    fecha_vencimiento DATE,
    numero_emergencia TEXT,
    clases_disponibles INTEGER DEFAULT 0,
    accesos INTEGER DEFAULT 0
))";

const char* const tabla_accesos_completa = R"(
CREATE TABLE IF NOT EXISTS accesos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    dni TEXT,
    fecha_acceso DATETIME,
    FOREIGN KEY (dni) REFERENCES usuarios(dni) ON DELETE CASCADE
))";

const char* const tabla_historial = R"(
CREATE TABLE IF NOT EXISTS historial_pagos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    dni TEXT,
    nombre_completo TEXT,
    tipo_movimiento TEXT,
    detalle_membresia TEXT,
    fecha_pago DATETIME
))";

const char* const tabla_accesos_reducida = R"(
CREATE TABLE IF NOT EXISTS accesos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    dni TEXT,
    fecha_acceso DATETIME
))";

// Lacks fecha_registro, numero_emergencia and the CHECK of the full table.
const char* const tabla_usuarios_reducida = R"(
CREATE TABLE IF NOT EXISTS usuarios (
    dni TEXT PRIMARY KEY,
    nombre TEXT,
    apellido TEXT,
    tipo_membresia TEXT,
    fecha_vencimiento DATE,
    accesos INTEGER DEFAULT 0,
    clases_disponibles INTEGER DEFAULT 0
))";

bool tiene_columna(SQLite::Database& db, const char* tabla, const QString& columna) {
    SQLite::Statement consulta(db, std::string("PRAGMA table_info(") + tabla + ")");
    while (consulta.executeStep()) {
        // Column 1 of table_info is the column's name. A missing table gives no rows and so the
        // answer false.
        if (columna_texto(consulta, 1) == columna) return true;
    }
    return false;
}
}  // namespace

// Creates the file when it is missing, but not its folder. Failures reach the caller as
// SQLite::Exception.
SQLite::Database conectar_db() {
    SQLite::Database db(ruta_db().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                        espera_bloqueo_ms);
    return db;
}

void agregar_columna_numero_emergencia() {
    try {
        SQLite::Database db = conectar_db();
        // Run without looking first: where the column exists already, the engine refuses the
        // duplicate and the line printed is the error one.
        db.exec("ALTER TABLE usuarios ADD COLUMN numero_emergencia TEXT");
        escribir_linea(QStringLiteral("Columna 'numero_emergencia' agregada correctamente."));
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al agregar la columna: ") + texto_error(e));
    }
}

void agregar_columna_fecha_registro() {
    try {
        SQLite::Database db = conectar_db();
        // A missing table is left to crear_tablas, whose version has the column from the start.
        if (!db.tableExists("usuarios") || tiene_columna(db, "usuarios", QStringLiteral("fecha_registro"))) return;
        db.exec("ALTER TABLE usuarios ADD COLUMN fecha_registro DATETIME");
        escribir_linea(QStringLiteral("Columna 'fecha_registro' agregada correctamente."));
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al agregar la columna: ") + texto_error(e));
    }
}

void crear_tablas() {
    try {
        SQLite::Database db = conectar_db();
        // Three separate statements without a transaction: if one fails, the tables made before it
        // remain and those after it are not tried.
        db.exec(tabla_usuarios_completa);
        db.exec(tabla_accesos_completa);
        db.exec(tabla_historial);
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + texto_error(e));
    }
}

void inicializar_db_cliente() {
    // Nothing is caught here, so the caller learns of a failure.
    SQLite::Database db = conectar_db();
    db.exec(tabla_accesos_reducida);
    db.exec(tabla_usuarios_reducida);
}

EstadoDeLaBase comprobar_db() {
    try {
        SQLite::Database db = conectar_db();
        // Opening alone does not read the file; this query makes the engine read its header and
        // schema, which reveals a lock or a file that is no database.
        SQLite::Statement consulta(db, "SELECT COUNT(*) FROM sqlite_master");
        consulta.executeStep();
        return {};
    } catch (const SQLite::Exception& e) {
        // The low byte is the primary code: an extended code such as 517 (SQLITE_BUSY_SNAPSHOT)
        // becomes 5, SQLITE_BUSY.
        const int codigo = e.getErrorCode() & 0xff;
        const bool bloqueada = codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED;
        return {bloqueada ? EstadoDeLaBase::Bloqueada : EstadoDeLaBase::Inutilizable, texto_error(e)};
    } catch (const std::exception& e) {
        return {EstadoDeLaBase::Inutilizable, texto_error(e)};
    }
}

bool tiene_indice(SQLite::Database& db, const char* nombre) {
    // Index names compare by exact case here, as the query uses a plain `=`.
    SQLite::Statement consulta(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    consulta.bind(1, nombre);
    return consulta.executeStep();
}

// Takes primary and extended codes alike: 266 (SQLITE_IOERR_READ) becomes 10, SQLITE_IOERR.
// Constraint failures, a damaged file and a file that is no database are not in the list and give
// false.
bool es_error_operacional(int codigo_sqlite) {
    switch (codigo_sqlite & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_PERM:
        case SQLITE_ABORT:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_EMPTY:
        case SQLITE_SCHEMA:
            return true;
        default:
            return false;
    }
}

// Parameters count from 1, while the columns read below count from 0. The library copies the text,
// so the temporary may go.
void vincular(SQLite::Statement& consulta, int indice, const QString& valor) {
    consulta.bind(indice, valor.toStdString());
}

QString columna_texto(SQLite::Statement& consulta, int indice) {
    return QString::fromStdString(consulta.getColumn(indice).getString());
}

// Keeps NULL apart from the empty text, which columna_texto returns for both.
std::optional<QString> columna_texto_opcional(SQLite::Statement& consulta, int indice) {
    SQLite::Column columna = consulta.getColumn(indice);
    if (columna.isNull()) return std::nullopt;
    return QString::fromStdString(columna.getString());
}

QString texto_error(const std::exception& error) { return QString::fromUtf8(error.what()); }
