#include "ultimos_ingresos.h"

#include "base.h"
#include "conexion_sqlitecpp.h"

#include <SQLiteCpp/Statement.h>
#include <cstdint>

namespace {
struct Memoria {
    QString ruta;
    qint64 ultimo_id = -1;  // the largest entry id read; -1 when nothing is known
    QByteArray huella;      // that entry's DNI and date-time
    QHash<QString, std::optional<QString>> ultimos;
};

Memoria& memoria() {
    static Memoria datos;
    return datos;
}

qint64 mayor_id(SQLite::Database& db) {
    SQLite::Statement consulta(db, "SELECT MAX(id) FROM accesos");
    consulta.executeStep();
    return consulta.getColumn(0).isNull() ? 0 : consulta.getColumn(0).getInt64();
}

QByteArray huella_de(SQLite::Database& db, qint64 id) {
    SQLite::Statement consulta(db, "SELECT dni, fecha_acceso FROM accesos WHERE id = ?");
    consulta.bind(1, static_cast<int64_t>(id));
    if (!consulta.executeStep()) return {};
    auto parte = [&](int c) {
        const SQLite::Column columna = consulta.getColumn(c);
        return columna.isNull() ? QByteArray("\x01") : QByteArray::fromStdString(columna.getString());
    };
    return parte(0) + '\0' + parte(1);
}

// The engine compares texts byte by byte (UTF-8); so does this.
bool posterior(const QString& fecha, const QString& anterior) { return fecha.toUtf8() > anterior.toUtf8(); }

void agregar_posteriores(SQLite::Database& db, Memoria& m) {
    SQLite::Statement consulta(db, "SELECT dni, MAX(fecha_acceso) FROM accesos WHERE id > ? GROUP BY dni");
    consulta.bind(1, static_cast<int64_t>(m.ultimo_id));
    while (consulta.executeStep()) {
        const auto conocido = m.ultimos.find(columna_texto(consulta, 0));
        const std::optional<QString> fecha = columna_texto_opcional(consulta, 1);
        if (conocido == m.ultimos.end() || !fecha) continue;  // an unknown DNI is looked up whole when asked for
        if (!conocido.value() || posterior(*fecha, *conocido.value())) conocido.value() = fecha;
    }
}
}  // namespace

const QHash<QString, std::optional<QString>>& ultimos_ingresos(SQLite::Database& db, const QList<QString>& dnis) {
    Memoria& m = memoria();
    const QString ruta = ruta_db();
    const qint64 tope = mayor_id(db);
    const bool vigente = m.ruta == ruta && m.ultimo_id >= 0 && tope >= m.ultimo_id && huella_de(db, m.ultimo_id) == m.huella;
    if (!vigente) {
        m = Memoria{};
        m.ruta = ruta;
    } else if (tope > m.ultimo_id) {
        agregar_posteriores(db, m);
    }
    m.ultimo_id = tope;
    m.huella = huella_de(db, tope);
    SQLite::Statement consulta(db, "SELECT MAX(fecha_acceso) FROM accesos WHERE dni = ?");
    for (const QString& dni : dnis) {
        if (m.ultimos.contains(dni)) continue;
        vincular(consulta, 1, dni);
        consulta.executeStep();
        m.ultimos.insert(dni, columna_texto_opcional(consulta, 0));
        consulta.reset();
    }
    return m.ultimos;
}

void olvidar_ultimos_ingresos() { memoria() = Memoria{}; }
