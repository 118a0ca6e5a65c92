#include "ultimos_ingresos.h"

#include "base.h"
#include "conexion.h"

namespace {
// Entries whose ids lie this close below the largest one read are read again
// next time: on a server an entry's id is taken at its insert and the entry
// seen at its commit, so another kiosk's later id may be committed first. A
// gym's kiosks never have this many entries between an insert and its commit.
constexpr qint64 ventana_de_ids = 1000;
// Members looked up one by one; more than this, all at once.
constexpr qsizetype lecturas_sueltas = 100;

struct Memoria {
    QString base;
    QString conexion;
    qint64 ultimo_id = -1;  // the largest entry id read; -1 when nothing is known
    QByteArray huella;      // that entry's DNI and date-time
    QHash<QString, std::optional<QString>> ultimos;
};

Memoria& memoria() {
    static Memoria datos;
    return datos;
}

qint64 mayor_id(Conexion& conexion) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT MAX(id) FROM accesos"));
    consulta.ejecutar();
    return consulta.siguiente() ? consulta.entero_opcional(0).value_or(0) : 0;
}

QByteArray huella_de(Conexion& conexion, qint64 id) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT dni, fecha_acceso FROM accesos WHERE id = ?"));
    if (!consulta.vincular(id).ejecutar().siguiente()) return {};
    auto parte = [&](int c) {
        const std::optional<QString> valor = consulta.texto_opcional(c);
        return valor ? valor->toUtf8() : QByteArray("\x01");
    };
    return parte(0) + '\0' + parte(1);
}

// Both engines compare these texts byte by byte (UTF-8); so does this.
bool posterior(const QString& fecha, const QString& anterior) { return fecha.toUtf8() > anterior.toUtf8(); }

void agregar_posteriores(Conexion& conexion, Memoria& m, qint64 desde_id) {
    // Only the newest ids are read. Written plainly, SQLite groups by walking the
    // whole (dni, fecha_acceso) index, millions of entries; the LIMIT keeps the
    // inner read apart, so both engines take the id range of the primary key.
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT r.dni, MAX(r.fecha_acceso) FROM "
                       "(SELECT dni, fecha_acceso FROM accesos WHERE id > ? LIMIT 9223372036854775807) r "
                       "GROUP BY r.dni"));
    consulta.vincular(desde_id).ejecutar();
    while (consulta.siguiente()) {
        const auto conocido = m.ultimos.find(consulta.texto(0));
        const std::optional<QString> fecha = consulta.texto_opcional(1);
        if (conocido == m.ultimos.end() || !fecha) continue;  // an unknown DNI is looked up whole when asked for
        if (!conocido.value() || posterior(*fecha, *conocido.value())) conocido.value() = fecha;
    }
}
}  // namespace

const QHash<QString, std::optional<QString>>& ultimos_ingresos(Conexion& conexion, const QList<QString>& dnis) {
    Memoria& m = memoria();
    const QString base = obtener_ruta_base();
    const QString texto_conexion = configuracion().conexion;
    const qint64 tope = mayor_id(conexion);
    const bool vigente = m.base == base && m.conexion == texto_conexion && m.ultimo_id >= 0 &&
                         tope >= m.ultimo_id && huella_de(conexion, m.ultimo_id) == m.huella;
    if (!vigente) {
        m = Memoria{};
        m.base = base;
        m.conexion = texto_conexion;
    } else {
        agregar_posteriores(conexion, m, std::max<qint64>(0, m.ultimo_id - ventana_de_ids));
    }
    m.ultimo_id = tope;
    m.huella = huella_de(conexion, tope);
    qsizetype faltan = 0;
    for (const QString& dni : dnis) faltan += m.ultimos.contains(dni) ? 0 : 1;
    if (faltan > lecturas_sueltas) {
        // The first read: every member's in one statement, one index lookup each,
        // instead of a round trip to a server per member.
        Consulta todos = conexion.lectura(QStringLiteral(
            "SELECT u.dni, (SELECT MAX(a.fecha_acceso) FROM accesos a WHERE a.dni = u.dni) FROM usuarios u"));
        while (todos.siguiente()) m.ultimos.insert(todos.texto(0), todos.texto_opcional(1));
    }
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT MAX(fecha_acceso) FROM accesos WHERE dni = ?"));
    for (const QString& dni : dnis) {
        if (m.ultimos.contains(dni)) continue;
        consulta.vincular(dni).ejecutar();
        m.ultimos.insert(dni, consulta.siguiente() ? consulta.texto_opcional(0) : std::nullopt);
    }
    return m.ultimos;
}

void olvidar_ultimos_ingresos() { memoria() = Memoria{}; }
