#include "ultimos_accesos.h"

#include "conexion.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

namespace {
// Ranges the fill is cut into: the progress bar moves once per range.
constexpr int rangos_del_llenado = 100;

// On the file, each change counts the DNI's entries again from the index
// (one descent, on pages the change has just touched). The value is MAX's
// own, in a column without type, so that it is stored as MAX returns it.
QStringList definicion_en_el_archivo() {
    const QString de = QStringLiteral("INSERT OR REPLACE INTO ultimos_accesos (dni, fecha_acceso) "
                                      "SELECT %1.dni, (SELECT MAX(fecha_acceso) FROM accesos WHERE dni = %1.dni) "
                                      "WHERE %1.dni IS NOT NULL; ");
    return {
        QStringLiteral("CREATE TABLE ultimos_accesos (dni TEXT PRIMARY KEY, fecha_acceso) WITHOUT ROWID"),
        QStringLiteral("CREATE TRIGGER ultimos_accesos_alta AFTER INSERT ON accesos BEGIN ") +
            de.arg(QStringLiteral("NEW")) + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER ultimos_accesos_cambio AFTER UPDATE OF dni, fecha_acceso ON accesos BEGIN ") +
            de.arg(QStringLiteral("OLD")) + de.arg(QStringLiteral("NEW")) + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER ultimos_accesos_baja AFTER DELETE ON accesos BEGIN ") +
            de.arg(QStringLiteral("OLD")) + QStringLiteral("END"),
    };
}

// On the server two doors may write at once. A new entry can only raise the
// last one: the row is raised to the greater of what it holds and the new
// date (a DNI without a row has no entries yet, the table being complete
// from its making), which keeps another door's entry committed meanwhile. A
// change or a removal can lower it: the row is locked first, then counted
// again in a statement of its own, which sees what was committed up to it.
const char* const alta_en_el_servidor = R"(
CREATE OR REPLACE FUNCTION anotar_ultimo_acceso() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO ultimos_accesos AS u (dni, fecha_acceso) VALUES (NEW.dni, NEW.fecha_acceso)
        ON CONFLICT (dni) DO UPDATE SET fecha_acceso = GREATEST(u.fecha_acceso, EXCLUDED.fecha_acceso);
    RETURN NULL;
END $$)";

const char* const cambio_en_el_servidor = R"(
CREATE OR REPLACE FUNCTION recontar_ultimo_acceso() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.dni IS NOT NULL THEN
        PERFORM 1 FROM ultimos_accesos WHERE dni = OLD.dni FOR UPDATE;
        INSERT INTO ultimos_accesos AS u (dni, fecha_acceso)
            SELECT OLD.dni, (SELECT MAX(a.fecha_acceso) FROM accesos a WHERE a.dni = OLD.dni)
            ON CONFLICT (dni) DO UPDATE SET fecha_acceso = EXCLUDED.fecha_acceso;
    END IF;
    IF TG_OP = 'UPDATE' AND NEW.dni IS NOT NULL THEN
        INSERT INTO ultimos_accesos AS u (dni, fecha_acceso) VALUES (NEW.dni, NEW.fecha_acceso)
            ON CONFLICT (dni) DO UPDATE SET fecha_acceso = GREATEST(u.fecha_acceso, EXCLUDED.fecha_acceso);
    END IF;
    RETURN NULL;
END $$)";

const char* const vaciado_en_el_servidor = R"(
CREATE OR REPLACE FUNCTION vaciar_ultimos_accesos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    TRUNCATE ultimos_accesos;
    RETURN NULL;
END $$)";

// The ranges' edges: every so many members' DNIs, in the engine's order. The
// entries of DNIs no member has fall in the ranges all the same. An edge that
// does not follow the previous one byte by byte (a value the driver could not
// give back as it is) is skipped: the ranges stay one after the other.
std::vector<QString> bordes(Conexion& conexion) {
    Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
    const qint64 socios = cuenta.ejecutar().siguiente() ? cuenta.entero(0) : 0;
    const qint64 paso = std::max<qint64>(1, socios / rangos_del_llenado);
    std::vector<QString> lista;
    QByteArray anterior;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT dni FROM usuarios WHERE dni IS NOT NULL ORDER BY dni"));
    consulta.ejecutar();
    for (qint64 fila = 0; consulta.siguiente(); ++fila) {
        if (fila == 0 || fila % paso != 0) continue;
        const QString dni = consulta.texto(0);
        const QByteArray bytes = dni.toUtf8();
        if (!lista.empty() && bytes <= anterior) continue;
        lista.push_back(dni);
        anterior = bytes;
    }
    return lista;
}

// Each DNI's last entry among the entries that meet `condicion`.
QString llenado_de(const QString& condicion) {
    return QStringLiteral("INSERT INTO ultimos_accesos (dni, fecha_acceso) "
                          "SELECT dni, MAX(fecha_acceso) FROM accesos WHERE %1 GROUP BY dni")
        .arg(condicion);
}

void llenar(Conexion& conexion, const std::function<void(double)>& parte) {
    const std::vector<QString> limites = bordes(conexion);
    if (limites.empty()) {
        conexion.ejecutar(llenado_completo());
        return;
    }
    Consulta primero = conexion.consulta(llenado_de(QStringLiteral("dni < ?")));
    primero.vincular(limites.front()).ejecutar();
    Consulta medio = conexion.consulta(llenado_de(QStringLiteral("dni >= ? AND dni < ?")));
    const double rangos = static_cast<double>(limites.size() + 1);
    for (std::size_t i = 0; i + 1 < limites.size(); ++i) {
        if (parte) parte(static_cast<double>(i + 1) / rangos);
        medio.vincular(limites[i]).vincular(limites[i + 1]).ejecutar();
    }
    if (parte) parte(static_cast<double>(limites.size()) / rangos);
    Consulta ultimo = conexion.consulta(llenado_de(QStringLiteral("dni >= ?")));
    ultimo.vincular(limites.back()).ejecutar();
}
}  // namespace

QStringList definicion_en_el_servidor() {
    return {
        QStringLiteral("CREATE TABLE ultimos_accesos (dni TEXT COLLATE \"C\" PRIMARY KEY, fecha_acceso TEXT COLLATE \"C\")"),
        QString::fromLatin1(alta_en_el_servidor),
        QString::fromLatin1(cambio_en_el_servidor),
        QString::fromLatin1(vaciado_en_el_servidor),
        QStringLiteral("CREATE OR REPLACE TRIGGER ultimos_accesos_alta AFTER INSERT ON accesos "
                       "FOR EACH ROW WHEN (NEW.dni IS NOT NULL) EXECUTE FUNCTION anotar_ultimo_acceso()"),
        QStringLiteral("CREATE OR REPLACE TRIGGER ultimos_accesos_cambio AFTER UPDATE OF dni, fecha_acceso ON accesos "
                       "FOR EACH ROW EXECUTE FUNCTION recontar_ultimo_acceso()"),
        QStringLiteral("CREATE OR REPLACE TRIGGER ultimos_accesos_baja AFTER DELETE ON accesos "
                       "FOR EACH ROW EXECUTE FUNCTION recontar_ultimo_acceso()"),
        QStringLiteral("CREATE OR REPLACE TRIGGER ultimos_accesos_vaciado AFTER TRUNCATE ON accesos "
                       "FOR EACH STATEMENT EXECUTE FUNCTION vaciar_ultimos_accesos()"),
    };
}

QString llenado_completo() { return llenado_de(QStringLiteral("dni IS NOT NULL")); }

QStringList quitar_ultimos_accesos(bool en_servidor) {
    if (!en_servidor) {
        return {
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_alta"),
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_cambio"),
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_baja"),
            QStringLiteral("DROP TABLE IF EXISTS ultimos_accesos"),
        };
    }
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_alta ON accesos"),
        QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_cambio ON accesos"),
        QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_baja ON accesos"),
        QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_vaciado ON accesos"),
        QStringLiteral("DROP TABLE IF EXISTS ultimos_accesos"),
    };
}

bool sin_ultimos_accesos(Conexion& conexion) {
    return existe_tabla(conexion, QStringLiteral("accesos")) && existe_tabla(conexion, QStringLiteral("usuarios")) &&
           !existe_tabla(conexion, QString::fromLatin1(tabla_ultimos_accesos));
}

bool faltan_ultimos_accesos(Conexion& conexion) {
    return sin_ultimos_accesos(conexion) && existe_indice(conexion, QStringLiteral("idx_accesos_dni_fecha"));
}

void crear_ultimos_accesos(Conexion& conexion, const std::function<void(double)>& parte) {
    if (!faltan_ultimos_accesos(conexion)) return;
    try {
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        if (!faltan_ultimos_accesos(conexion)) return;
        // The triggers first: on the server they lock the entries' table
        // against writes until the commit, so none is left out of the fill.
        const QStringList definicion = conexion.en_servidor() ? definicion_en_el_servidor() : definicion_en_el_archivo();
        for (const QString& sentencia : definicion) conexion.ejecutar(sentencia);
        llenar(conexion, parte);
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // Two programs starting at once: the second finds it made.
        if (faltan_ultimos_accesos(conexion)) throw;
    }
}
