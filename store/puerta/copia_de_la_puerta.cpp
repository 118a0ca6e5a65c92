/*
 * Keeps the door's local copy in step with the server and answers checks from it. A refresh goes
 * through three stages: the marks of the last refresh are read from the table estado, the server's
 * news since those marks are gathered in memory as a Novedades, and the copy takes them in a
 * single transaction together with the new marks. A server that fails midway therefore leaves the
 * copy's rows and marks as they were. The functions that open the copy first create its missing
 * tables, so none of them depends on an earlier refresh.
 */
#include "copia_de_la_puerta.h"

#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"
#include "lectura_de_puerta.h"
#include "motor_de_datos.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

namespace {
// The entries kept: enough for the week's rule on any day of the week.
constexpr int dias_de_ingresos = 8;
// Ids read again each time below the last one seen: a transaction that took
// an id before another and committed after it is not missed, and a member
// changed twice in a row (registered, then given its classes) is read again
// after the second change.
constexpr qint64 ids_de_margen = 1000;

// clases_disponibles has no declared type, so SQLite stores what it is given, number or text,
// without converting it. The UNIQUE on id_servidor is what lets an entry be sent to the copy twice
// and kept once.
const char* const tablas_de_la_copia[] = {
    "CREATE TABLE IF NOT EXISTS usuarios (dni TEXT PRIMARY KEY, nombre TEXT, apellido TEXT, tipo_membresia TEXT, "
    "fecha_vencimiento TEXT, accesos INTEGER, clases_disponibles)",
    // id_servidor: the server's own id.
    "CREATE TABLE IF NOT EXISTS accesos (id INTEGER PRIMARY KEY, id_servidor INTEGER UNIQUE, dni TEXT, "
    "fecha_acceso TEXT)",
    "CREATE INDEX IF NOT EXISTS idx_accesos_dni_fecha ON accesos (dni, fecha_acceso)",
    // What each member owes and the freeze, as the door reads them with the member.
    "CREATE TABLE IF NOT EXISTS cuentas_socios (dni TEXT PRIMARY KEY, saldo INTEGER, deuda_desde TEXT, "
    "congelada_desde TEXT, congelada_hasta TEXT)",
    "CREATE TABLE IF NOT EXISTS fotos (dni TEXT PRIMARY KEY, datos BLOB)",
    "CREATE TABLE IF NOT EXISTS estado (clave TEXT PRIMARY KEY, valor TEXT)",
};

// The copy's file, in its folder made where missing.
ArchivoPropio archivo_de_la_copia() {
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(ruta_de_la_copia_de_la_puerta()).absolutePath());
    return {ruta_de_la_copia_de_la_puerta()};
}

// Runs at each opening of the copy. A table added to the list reaches copies already in use, but a
// column added to an existing table does not, since IF NOT EXISTS leaves that table alone.
void preparar_copia(Conexion& copia) {
    for (const char* tabla : tablas_de_la_copia) copia.ejecutar(QString::fromLatin1(tabla));
}

// None means that the key was never written, which is how a copy that was never filled is told
// apart.
std::optional<QString> estado(Conexion& copia, const QString& clave) {
    Consulta consulta = copia.consulta(QStringLiteral("SELECT valor FROM estado WHERE clave = ?"));
    if (!consulta.vincular(clave).ejecutar().siguiente()) return std::nullopt;
    return consulta.texto(0);
}

void fijar_estado(Conexion& copia, const QString& clave, const QString& valor) {
    copia.consulta(QStringLiteral("INSERT OR REPLACE INTO estado (clave, valor) VALUES (?, ?)"))
        .vincular(clave)
        .vincular(valor)
        .ejecutar();
}

// Runs a step on the copy and passes its result on. A database error leaves as std::runtime_error
// whatever its class, so that trouble with the local file is not reported as a lost server.
template <typename Paso>
auto en_la_copia(Paso&& paso) {
    try {
        return paso();
    } catch (const ErrorBase& e) {
        throw std::runtime_error(e.texto().toStdString());
    }
}

// A member's door columns as read from the server, to be written to the copy.
struct FilaDeUsuario {
    QString dni;
    // The values are bound by position, so this order must stay that of columnas_de_la_puerta
    // after dni.
    QList<QVariant> columnas;  // nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, clases_disponibles
    QList<QVariant> cuenta;    // saldo, deuda_desde, congelada_desde, congelada_hasta; empty: no account row
};

// A null becomes an invalid QVariant, which vincular_valores writes back as null. With `entero`, a
// value that does not read as a number keeps its text instead of being lost.
QVariant valor_de(const Consulta& consulta, int columna, bool entero) {
    if (consulta.es_nulo(columna)) return {};
    if (!entero) return consulta.texto(columna);
    const std::optional<qint64> numero = consulta.entero_opcional(columna);
    return numero ? QVariant(static_cast<qlonglong>(*numero)) : QVariant(consulta.texto(columna));
}

// The names go into the INSERT of escribir_novedades, whose seven placeholders are filled in this
// order: dni first, then FilaDeUsuario::columnas.
const QString columnas_de_la_puerta =
    QStringLiteral("dni, nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, clases_disponibles");
const QString columnas_de_la_cuenta = QStringLiteral("dni, saldo, deuda_desde, congelada_desde, congelada_hasta");

// The members' door columns and their accounts, as one read of the server
// ("u" the member, "c" the account); a server without the accounts' table
// reads every member as owing nothing.
QString lectura_de_socios(bool con_cuentas) {
    // Both forms give twelve columns in the same places, 0 to 6 for the member and 7 to 11 for the
    // account, so leer_filas reads either. Neither has a WHERE, which leaves the caller free to
    // append one on "u".
    return con_cuentas ? QStringLiteral(
                             "SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, "
                             "u.clases_disponibles, c.dni, c.saldo, c.deuda_desde, c.congelada_desde, "
                             "c.congelada_hasta FROM usuarios u LEFT JOIN cuentas_socios c ON c.dni = u.dni")
                       : QStringLiteral(
                             "SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, "
                             "u.clases_disponibles, NULL, NULL, NULL, NULL, NULL FROM usuarios u");
}

QList<FilaDeUsuario> leer_filas(Consulta& consulta) {
    QList<FilaDeUsuario> filas;
    while (consulta.siguiente()) {
        FilaDeUsuario fila;
        fila.dni = consulta.texto(0);
        // Columns 5 and 6, accesos and clases_disponibles, are the counts; the four before them
        // are text.
        for (int c = 1; c <= 6; ++c) fila.columnas.append(valor_de(consulta, c, c >= 5));
        // Column 7 is the account's own dni, null when the join found no account. Testing it, and
        // not the balance, keeps an account whose other columns are null distinct from no account
        // at all.
        if (!consulta.es_nulo(7)) {
            for (int c = 8; c <= 11; ++c) fila.cuenta.append(valor_de(consulta, c, c == 8));
        }
        filas.append(std::move(fila));
    }
    return filas;
}

// Continues after the values already bound: the callers bind the dni first and these fill the
// placeholders that follow.
void vincular_valores(Consulta& consulta, const QList<QVariant>& valores) {
    for (const QVariant& valor : valores) {
        if (!valor.isValid())
            consulta.vincular_nulo();
        else if (valor.typeId() == QMetaType::LongLong)
            consulta.vincular(static_cast<qint64>(valor.toLongLong()));
        else
            consulta.vincular(valor.toString());
    }
}

// An entry as the server holds it; its id goes to id_servidor, while the copy numbers its own
// rows.
struct Entrada {
    qint64 id = 0;
    QString dni;
    QString fecha;
};

// What the server has to tell the copy, read in one moment of the server.
struct Novedades {
    bool completa = false;          // every member (the first time, or no change log)
    QList<FilaDeUsuario> usuarios;  // to write
    QSet<QString> nombrados;        // the DNIs the change log named: those not read are gone
    QList<Entrada> ingresos;
    qint64 ultimo_cambio = 0;
    qint64 ultimo_ingreso = 0;
};

// Reads without touching the copy. Without `desde_cambio`, or on a server without a change log,
// there is no telling what changed, so the members are read whole.
Novedades leer_novedades(const std::optional<qint64>& desde_cambio, qint64 desde_ingreso) {
    Conexion servidor;
    // One read transaction spans the queries below, so that the marks, the members and the entries
    // belong together.
    Transaccion transaccion(servidor, Transaccion::Tipo::lectura);
    Novedades novedades;
    const bool con_registro = existe_tabla(servidor, QStringLiteral("cambios_usuarios"));
    const bool con_cuentas = existe_tabla(servidor, QStringLiteral("cuentas_socios"));
    novedades.completa = !desde_cambio || !con_registro;
    if (con_registro) {
        Consulta maximo = servidor.consulta(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM cambios_usuarios"));
        // Stays 0 where the log is empty or missing.
        novedades.ultimo_cambio = maximo.ejecutar().siguiente() ? maximo.entero(0) : 0;
    }
    if (novedades.completa) {
        Consulta todos = servidor.lectura(lectura_de_socios(con_cuentas));
        novedades.usuarios = leer_filas(todos);
    } else {
        Consulta nombrados =
            servidor.consulta(QStringLiteral("SELECT DISTINCT dni FROM cambios_usuarios WHERE id > ?"));
        // With a last change of 5200 the log is read from 4201 on; with 300 the margin would go
        // below zero, so it is read from the start.
        nombrados.vincular(std::max<qint64>(0, *desde_cambio - ids_de_margen)).ejecutar();
        while (nombrados.siguiente()) novedades.nombrados.insert(nombrados.texto(0));
        // Those named, and those with new entries: a class taken at another
        // door changes the count without a line in the change log.
        // (A change of what a member owes or of a freeze writes its line too.)
        Consulta cambiados =
            servidor.consulta(lectura_de_socios(con_cuentas) +
                              QStringLiteral(" WHERE u.dni IN (SELECT dni FROM cambios_usuarios WHERE id > ?) "
                                             "OR u.dni IN (SELECT dni FROM accesos WHERE id > ?)"));
        // The first bound must not be higher than the one used for `nombrados`: a member named
        // there and absent from this read is taken by escribir_novedades as gone, and deleted.
        cambiados.vincular(std::max<qint64>(0, *desde_cambio - ids_de_margen))
            .vincular(std::max<qint64>(0, desde_ingreso - ids_de_margen))
            .ejecutar();
        novedades.usuarios = leer_filas(cambiados);
    }
    Consulta ingresos = servidor.consulta(
        QStringLiteral("SELECT id, dni, fecha_acceso FROM accesos WHERE id > ? AND fecha_acceso >= ? ORDER BY id"));
    // On a first refresh the id bound is 0 and the date alone limits the read: on the 20th,
    // entries from the 12th on.
    ingresos.vincular(std::max<qint64>(0, desde_ingreso - ids_de_margen))
        .vincular(texto_fecha(hoy().addDays(-dias_de_ingresos)))
        .ejecutar();
    // Starts from the previous mark, so that a read without entries does not send it back to 0.
    // The margin also brings older ids: with a mark of 5000 and rows up to 4990, it stays at 5000.
    novedades.ultimo_ingreso = desde_ingreso;
    while (ingresos.siguiente()) {
        novedades.ingresos.append({ingresos.entero(0), ingresos.texto(1), ingresos.texto(2)});
        novedades.ultimo_ingreso = std::max(novedades.ultimo_ingreso, ingresos.entero(0));
    }
    return novedades;
}

// Needs the caller's open transaction: the tables are emptied before they are filled, and a write
// cut short outside one would leave members missing.
void escribir_novedades(Conexion& copia, const Novedades& novedades) {
    if (novedades.completa) {
        // A full read names nobody as gone, so emptying both tables is what removes members
        // deleted on the server. Entries and photos stay.
        copia.ejecutar(QStringLiteral("DELETE FROM usuarios"));
        copia.ejecutar(QStringLiteral("DELETE FROM cuentas_socios"));
    }
    QSet<QString> leidos;
    Consulta escritura = copia.consulta(
        QStringLiteral("INSERT OR REPLACE INTO usuarios (%1) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(columnas_de_la_puerta));
    Consulta cuenta = copia.consulta(
        QStringLiteral("INSERT OR REPLACE INTO cuentas_socios (%1) VALUES (?, ?, ?, ?, ?)").arg(columnas_de_la_cuenta));
    Consulta sin_cuenta = copia.consulta(QStringLiteral("DELETE FROM cuentas_socios WHERE dni = ?"));
    for (const FilaDeUsuario& fila : novedades.usuarios) {
        escritura.vincular(fila.dni);
        vincular_valores(escritura, fila.columnas);
        escritura.ejecutar();
        if (fila.cuenta.isEmpty()) {
            // An account that no longer exists on the server would otherwise remain here and still
            // count against the member.
            sin_cuenta.vincular(fila.dni).ejecutar();
        } else {
            cuenta.vincular(fila.dni);
            vincular_valores(cuenta, fila.cuenta);
            cuenta.ejecutar();
        }
        leidos.insert(fila.dni);
    }
    Consulta baja = copia.consulta(QStringLiteral("DELETE FROM usuarios WHERE dni = ?"));
    // Named in the change log but not found among the members: deleted on the server. After a full
    // read `nombrados` is empty and this does nothing.
    for (const QString& dni : novedades.nombrados) {
        if (!leidos.contains(dni)) {
            baja.vincular(dni).ejecutar();
            sin_cuenta.vincular(dni).ejecutar();
        }
    }
    // The margin reads again entries that the copy already has; their id_servidor is repeated, so
    // they are skipped and not counted twice.
    Consulta ingreso = copia.consulta(
        QStringLiteral("INSERT OR IGNORE INTO accesos (id_servidor, dni, fecha_acceso) VALUES (?, ?, ?)"));
    for (const Entrada& entrada : novedades.ingresos) {
        ingreso.vincular(entrada.id).vincular(entrada.dni).vincular(entrada.fecha).ejecutar();
    }
    // The same limit as the server read. Dates compare as text, and a date with its time sorts
    // after the date alone, so the entries of the limit day itself are kept.
    copia.consulta(QStringLiteral("DELETE FROM accesos WHERE fecha_acceso < ?"))
        .vincular(texto_fecha(hoy().addDays(-dias_de_ingresos)))
        .ejecutar();
    // The marks are committed with the rows they stand for. Saved apart, they could run ahead of
    // the rows, and changes older than the margin would not be asked for again.
    fijar_estado(copia, QStringLiteral("ultimo_cambio"), QString::number(novedades.ultimo_cambio));
    fijar_estado(copia, QStringLiteral("ultimo_ingreso"), QString::number(novedades.ultimo_ingreso));
    fijar_estado(copia, QStringLiteral("al_dia"), texto_fecha_hora(ahora()));
    // Written even when the server has no accounts table: it says that this copy was filled with
    // accounts in mind, not that there are some.
    fijar_estado(copia, QStringLiteral("con_cuentas"), QStringLiteral("1"));
}
}  // namespace

QString ruta_de_la_copia_de_la_puerta() {
    return QDir(obtener_ruta_base()).filePath(QStringLiteral("puerta/copia.db"));
}

bool la_puerta_guarda_copia() { return motor_configurado().puerta_con_copia(); }

void actualizar_copia_de_la_puerta() {
    std::optional<qint64> desde_cambio;
    qint64 desde_ingreso = 0;
    en_la_copia([&] {
        Conexion copia(archivo_de_la_copia());
        preparar_copia(copia);
        // A copy made before it kept the members' accounts is read whole once:
        // an account that has not changed since would never reach it.
        if (estado(copia, QStringLiteral("al_dia")) && estado(copia, QStringLiteral("con_cuentas"))) {
            // A missing or unreadable number becomes 0, which reads the log from its start.
            desde_cambio = estado(copia, QStringLiteral("ultimo_cambio")).value_or(QString()).toLongLong();
            desde_ingreso = estado(copia, QStringLiteral("ultimo_ingreso")).value_or(QString()).toLongLong();
        }
    });
    Novedades novedades;
    try {
        novedades = leer_novedades(desde_cambio, desde_ingreso);
    } catch (const ErrorBase& e) {
        // Only an unreachable server gets its own exception type, so that a caller can tell it
        // from a query that failed.
        if (e.clase() == ErrorBase::Clase::sin_conexion) throw ConexionPerdida(e.texto().toStdString());
        throw std::runtime_error(e.texto().toStdString());
    }
    en_la_copia([&] {
        Conexion copia(archivo_de_la_copia());
        preparar_copia(copia);
        Transaccion transaccion(copia, Transaccion::Tipo::escritura);
        escribir_novedades(copia, novedades);
        transaccion.confirmar();
    });
}

// A failure is written to the log and what was read until then is returned; the counts not reached
// stay at 0.
EstadoDeLaCopia estado_de_la_copia() {
    EstadoDeLaCopia leido;
    try {
        en_la_copia([&] {
            Conexion copia(archivo_de_la_copia());
            preparar_copia(copia);
            if (const std::optional<QString> al_dia = estado(copia, QStringLiteral("al_dia"))) {
                leido.al_dia = leer_fecha_hora(*al_dia);
            }
            const auto contar = [&](const char* tabla) {
                Consulta consulta = copia.lectura(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla)));
                return consulta.siguiente() ? consulta.entero(0) : 0;
            };
            leido.usuarios = contar("usuarios");
            leido.ingresos = contar("accesos");
            leido.fotos = contar("fotos");
        });
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al leer la copia de la puerta: ") + QString::fromUtf8(e.what()));
    }
    // Outside the try, so the size is given even when the file could not be read as a database; a
    // missing file gives 0.
    leido.bytes = QFileInfo(ruta_de_la_copia_de_la_puerta()).size();
    return leido;
}

std::optional<LecturaDePuerta> leer_de_la_copia(const QString& dni, const QDate& dia, const QDate& inicio_semana,
                                                int horas) {
    return en_la_copia([&]() -> std::optional<LecturaDePuerta> {
        Conexion copia(archivo_de_la_copia());
        preparar_copia(copia);
        const std::optional<QDateTime> al_dia =
            leer_fecha_hora(estado(copia, QStringLiteral("al_dia")).value_or(QString()));
        // With `horas` at 12 the limit is 43200 seconds: a copy exactly that old still serves, one
        // second more and it does not.
        if (!al_dia || al_dia->secsTo(ahora()) > static_cast<qint64>(horas) * 3600) return std::nullopt;
        // The same reader that EntregaDePuerta::leer runs on the database, so both count a
        // member's entries alike.
        return leer_para_la_puerta(copia, dni, dia, inicio_semana, QString());
    });
}

// One photo for each dni: a new one replaces the last.
void guardar_foto_en_la_copia(const QString& dni, const QByteArray& jpeg) {
    try {
        en_la_copia([&] {
            Conexion copia(archivo_de_la_copia());
            preparar_copia(copia);
            Transaccion transaccion(copia, Transaccion::Tipo::escritura);
            copia.consulta(QStringLiteral("INSERT OR REPLACE INTO fotos (dni, datos) VALUES (?, ?)"))
                .vincular(dni)
                .vincular(jpeg)
                .ejecutar();
            transaccion.confirmar();
        });
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al guardar la foto en la copia de la puerta: ") +
                       QString::fromUtf8(e.what()));
    }
}

// None both when no photo was kept and when the copy cannot be read; only the second leaves a line
// in the log.
std::optional<QByteArray> foto_de_la_copia(const QString& dni) {
    try {
        return en_la_copia([&]() -> std::optional<QByteArray> {
            Conexion copia(archivo_de_la_copia());
            preparar_copia(copia);
            Consulta consulta = copia.consulta(QStringLiteral("SELECT datos FROM fotos WHERE dni = ?"));
            if (!consulta.vincular(dni).ejecutar().siguiente()) return std::nullopt;
            return consulta.bytes(0);
        });
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al leer la copia de la puerta: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
