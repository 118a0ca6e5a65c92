#pragma once
// The database file: connections, both programs' tables, start-up migrations.
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <optional>

// A new connection to {base}/gimnasio.db (created when missing): waits up to
// 5 s for another connection's lock; foreign keys stay off; default journal.
// One connection per operation, closed when it goes out of scope.
SQLite::Database conectar_db();

// ADMIN's start-up. Each writes its outcome or the engine's error to standard
// output and never throws.
void agregar_columna_numero_emergencia();
void agregar_columna_fecha_registro();  // only where a kiosk-made table lacks it
void crear_tablas();

// The kiosk's start-up: the two reduced tables where missing. Throws
// SQLite::Exception when the file cannot be opened, is not a database, or stays locked.
void inicializar_db_cliente();

// Reads the file once so that a start-up can tell an unusable file before any
// window shows. Throws SQLite::Exception with the engine's text.
void comprobar_db();

// Operational failures: the engine result codes that the entry counter answers with 0.
bool es_error_operacional(int codigo_sqlite);

// Binding and reading QString values.
void vincular(SQLite::Statement& consulta, int indice, const QString& valor);
QString columna_texto(SQLite::Statement& consulta, int indice);
std::optional<QString> columna_texto_opcional(SQLite::Statement& consulta, int indice);
QString texto_error(const std::exception& error);
