#pragma once
// The copies' own connection to the SQLite file, apart from the store's
// connections (conexion.h): a copy reads the live file and writes a new one
// through SQLite's backup API, and checks the copy it made. Private to the
// copies' library (and the tools and test fixtures that build files).
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QString>
#include <optional>

// A new connection to {base}/gimnasio.db (created when missing): waits up to
// 5 s for another connection's lock; foreign keys stay off; default journal.
// A connection of the copy's own, closed when it goes out of scope.
SQLite::Database conectar_db();

// Operational failures: the engine result codes that the entry counter answers with 0.
bool es_error_operacional(int codigo_sqlite);

// True when the file has the index of that name (a look at the schema).
bool tiene_indice(SQLite::Database& db, const char* nombre);

// Binding and reading QString values.
void vincular(SQLite::Statement& consulta, int indice, const QString& valor);
QString columna_texto(SQLite::Statement& consulta, int indice);
std::optional<QString> columna_texto_opcional(SQLite::Statement& consulta, int indice);
QString texto_error(const std::exception& error);
