#include "indices.h"

#include "conexion_sqlitecpp.h"
#include "diagnostico.h"

#include <SQLiteCpp/Transaction.h>
#include <string>

namespace {
bool existe_en_esquema(SQLite::Database& db, const char* tipo, const char* nombre) {
    SQLite::Statement consulta(db, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
    consulta.bind(1, tipo);
    consulta.bind(2, nombre);
    return consulta.executeStep();
}

bool falta(SQLite::Database& db, const IndiceDelSistema& indice) {
    return existe_en_esquema(db, "table", indice.tabla) && !existe_en_esquema(db, "index", indice.nombre);
}

constexpr long long ingresos_de_una_creacion_lenta = 50000;

// One index per transaction, so that the other program waits for one index at
// a time, not for all of them; none when the index is there.
void crear_si_falta(SQLite::Database& db, const IndiceDelSistema& indice) {
    if (!falta(db, indice)) return;
    SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!falta(db, indice)) return;
    db.exec(std::string("CREATE INDEX IF NOT EXISTS ") + indice.nombre + " ON " + indice.tabla + " (" +
            indice.columnas + ")");
    transaccion.commit();
}
}  // namespace

bool faltan_indices() {
    try {
        SQLite::Database db = conectar_db();
        for (const IndiceDelSistema& indice : indices_del_sistema) {
            if (falta(db, indice)) return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool creacion_de_indices_lenta() {
    if (!faltan_indices()) return false;
    try {
        SQLite::Database db = conectar_db();
        SQLite::Statement consulta(db, "SELECT MAX(id) FROM accesos");  // ids grow by one per entry
        return consulta.executeStep() && consulta.getColumn(0).getInt64() >= ingresos_de_una_creacion_lenta;
    } catch (const std::exception&) {
        return false;
    }
}

bool crear_indices() {
    try {
        SQLite::Database db = conectar_db();
        for (const IndiceDelSistema& indice : indices_del_sistema) crear_si_falta(db, indice);
        return true;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear índices: ") + texto_error(e));
        return false;
    }
}
