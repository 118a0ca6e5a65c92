/*
 * Opens the live database through SQLiteCpp and holds the small helpers around it: binding and
 * reading text as UTF-8, and sorting the engine's error codes.
 */
#include "conexion_sqlitecpp.h"

#include "base.h"

#include <sqlite3.h>

SQLite::Database conectar_db() {
    // Makes the file when it is missing, and waits up to 5000 ms for another connection's lock
    // before giving up as busy.
    SQLite::Database db(ruta_db().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
    return db;
}

bool tiene_indice(SQLite::Database& db, const char* nombre) {
    SQLite::Statement consulta(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    consulta.bind(1, nombre);
    return consulta.executeStep();
}

bool es_error_operacional(int codigo_sqlite) {
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff gives 10,
    // SQLITE_IOERR.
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
        case SQLITE_SCHEMA: return true;
        default: return false;
    }
}

void vincular(SQLite::Statement& consulta, int indice, const QString& valor) {
    consulta.bind(indice, valor.toStdString());
}

QString columna_texto(SQLite::Statement& consulta, int indice) {
    return QString::fromStdString(consulta.getColumn(indice).getString());
}

// Keeps NULL apart from an empty text. Columns count from 0, bound values from 1.
std::optional<QString> columna_texto_opcional(SQLite::Statement& consulta, int indice) {
    SQLite::Column columna = consulta.getColumn(indice);
    if (columna.isNull()) return std::nullopt;
    return QString::fromStdString(columna.getString());
}

QString texto_error(const std::exception& error) { return QString::fromUtf8(error.what()); }
