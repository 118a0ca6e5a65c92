/*
 * Keeps the door's controls in a database file of their own, in order of arrival, until each is
 * removed by its key. poner_en_cola adds, controles_en_cola lists and quitar_de_la_cola deletes;
 * these throw std::runtime_error on a database failure. cantidad_en_cola and pendientes_de write
 * the failure to the log instead and still answer. A count per path, shared under a mutex, spares
 * opening the file when nothing waits; the two writers forget it after their commit, and the next
 * look counts again.
 */
#include "cola_de_la_puerta.h"

#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace {
// The functions that open the queue run this first, since the file may have just been created.
// orden grows with each insert and is not reused after deletes, so it gives the order of arrival;
// the unique clave keeps a control from being queued twice.
const QString tabla_cola = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS cola (orden INTEGER PRIMARY KEY AUTOINCREMENT, clave TEXT UNIQUE, dni TEXT, "
    "momento TEXT, admitido INTEGER, mensaje TEXT, aviso TEXT, ingreso INTEGER, clase INTEGER, sin_conexion INTEGER)");

// The queue's file, in its folder made where missing.
ArchivoPropio archivo_de_la_cola() {
    QDir().mkpath(QFileInfo(ruta_de_la_cola_de_la_puerta()).absolutePath());
    return {ruta_de_la_cola_de_la_puerta()};
}

// How many controls the queue at each path holds, as far as this program
// knows (it is the queue's only writer): a check then reads the queue only
// when something waits there. No value until the queue is first looked at.
struct Cuentas {
    std::mutex candado;
    QHash<QString, qint64> por_ruta;
};
Cuentas& cuentas() {
    static Cuentas unicas;
    return unicas;
}
// No value means not counted yet, which differs from a known 0: the first sends cantidad_en_cola
// to the file, the second spares it.
std::optional<qint64> cuenta_conocida() {
    const std::lock_guard<std::mutex> cerrado(cuentas().candado);
    const auto hallada = cuentas().por_ruta.constFind(ruta_de_la_cola_de_la_puerta());
    if (hallada == cuentas().por_ruta.constEnd()) return std::nullopt;
    return *hallada;
}
void fijar_cuenta(qint64 cantidad) {
    const std::lock_guard<std::mutex> cerrado(cuentas().candado);
    cuentas().por_ruta.insert(ruta_de_la_cola_de_la_puerta(), cantidad);
}
void olvidar_cuenta() {
    const std::lock_guard<std::mutex> cerrado(cuentas().candado);
    cuentas().por_ruta.remove(ruta_de_la_cola_de_la_puerta());
}

// Runs one step on the queue and returns its result. The new exception carries only the text, so a
// handler for ErrorBase does not catch a queue failure as if it were one of the main database.
template <typename Paso>
auto en_la_cola(Paso&& paso) {
    try {
        return paso();
    } catch (const ErrorBase& e) {
        throw std::runtime_error(e.texto().toStdString());
    }
}

// A queue that could not even be made (a full disk) leaves nothing behind.
void quitar_cola_vacia() {
    const QString ruta = ruta_de_la_cola_de_la_puerta();
    // The database file itself and the side files SQLite may leave next to it.
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(sufijo));
    // rmdir removes only an empty folder, so one holding anything else stays.
    QDir().rmdir(QFileInfo(ruta).absolutePath());
}

void poner_en_cola_ya_abierta(const ControlEnCola& control) {
    en_la_cola([&] {
        Conexion conexion(archivo_de_la_cola());
        conexion.ejecutar(tabla_cola);
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // A clave already queued changes nothing and raises no error: the first row stays, and the
        // same control can be handed in again.
        conexion
            .consulta(QStringLiteral(
                "INSERT INTO cola (clave, dni, momento, admitido, mensaje, aviso, ingreso, clase, sin_conexion) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"))
            .vincular(control.clave)
            .vincular(control.dni)
            .vincular(texto_fecha_hora(control.momento))
            .vincular(control.admitido ? 1 : 0)
            .vincular(control.mensaje)
            .vincular(control.aviso)
            .vincular(control.ingreso ? 1 : 0)
            .vincular(control.clase ? 1 : 0)
            .vincular(control.sin_conexion ? 1 : 0)
            .ejecutar();
        transaccion.confirmar();
    });
}
}  // namespace

QString ruta_de_la_cola_de_la_puerta() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("puerta/cola.db")); }

void poner_en_cola(const ControlEnCola& control) {
    // Asked before anything opens the queue, because opening creates the file and the answer would
    // then be yes every time.
    const bool habia = QFileInfo::exists(ruta_de_la_cola_de_la_puerta());
    try {
        poner_en_cola_ya_abierta(control);
        // Forgotten rather than raised by one, as a repeated clave adds no row. It comes after the
        // commit: forgotten earlier, a look from another thread could store the old count again.
        olvidar_cuenta();  // counted again at the next look
    } catch (...) {
        // Only a queue that this call began is removed; one that was there before may hold
        // controls still waiting.
        if (!habia) quitar_cola_vacia();
        throw;
    }
}

QList<ControlEnCola> controles_en_cola() {
    return en_la_cola([] {
        Conexion conexion(archivo_de_la_cola());
        conexion.ejecutar(tabla_cola);
        Consulta consulta =
            conexion.consulta(QStringLiteral("SELECT clave, dni, momento, admitido, mensaje, aviso, ingreso, clase, "
                                             "sin_conexion FROM cola ORDER BY orden"));
        consulta.ejecutar();
        QList<ControlEnCola> controles;
        while (consulta.siguiente()) {
            ControlEnCola control;
            control.clave = consulta.texto(0);
            control.dni = consulta.texto(1);
            // A moment that does not read becomes an invalid date-time, but the control is still
            // listed, so the caller has its clave to remove it by.
            control.momento = leer_fecha_hora(consulta.texto(2)).value_or(QDateTime());
            control.admitido = consulta.entero(3) != 0;
            control.mensaje = consulta.texto(4);
            // aviso may be NULL in the table, and is then kept as no value rather than as an empty
            // text.
            control.aviso = consulta.texto_opcional(5);
            control.ingreso = consulta.entero(6) != 0;
            control.clase = consulta.entero(7) != 0;
            control.sin_conexion = consulta.entero(8) != 0;
            controles.append(control);
        }
        return controles;
    });
}

void quitar_de_la_cola(const QString& clave) {
    en_la_cola([&] {
        Conexion conexion(archivo_de_la_cola());
        conexion.ejecutar(tabla_cola);
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // A clave that is not there deletes nothing and is no error, so removing twice is
        // harmless.
        conexion.consulta(QStringLiteral("DELETE FROM cola WHERE clave = ?")).vincular(clave).ejecutar();
        transaccion.confirmar();
        olvidar_cuenta();
    });
}

qsizetype cantidad_en_cola() {
    // Must come before the opening below, which would create the folder and the file.
    if (!QFileInfo::exists(ruta_de_la_cola_de_la_puerta())) return 0;  // nothing queued ever: nothing made
    if (const std::optional<qint64> conocida = cuenta_conocida()) return static_cast<qsizetype>(*conocida);
    try {
        const qsizetype cantidad = en_la_cola([] {
            Conexion conexion(archivo_de_la_cola());
            conexion.ejecutar(tabla_cola);
            Consulta consulta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM cola"));
            return consulta.ejecutar().siguiente() ? static_cast<qsizetype>(consulta.entero(0)) : qsizetype{0};
        });
        // Only a count that was really read is remembered; after a failure the answer is 0 for
        // this call, and the next one tries the file again.
        fijar_cuenta(cantidad);
        return cantidad;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al leer la cola de la puerta: ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

PendientesEnCola pendientes_de(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    PendientesEnCola pendientes;
    // The usual case at the door: with nothing waiting, the file is not opened.
    if (cantidad_en_cola() == 0) return pendientes;
    try {
        en_la_cola([&] {
            Conexion conexion(archivo_de_la_cola());
            conexion.ejecutar(tabla_cola);
            // Only controls with an entry count, from the earlier of the two dates to the end of
            // dia. With dia 2026-06-10 and inicio_semana 2026-06-08, rows at "2026-06-08 19:00:00"
            // without a class and "2026-06-10 09:00:00" with one give hoy 1, semana 2 and clases
            // 1.
            Consulta consulta = conexion.consulta(QStringLiteral(
                "SELECT COALESCE(SUM(CASE WHEN momento >= ? THEN 1 ELSE 0 END), 0), COUNT(*), "
                "COALESCE(SUM(clase), 0) FROM cola WHERE dni = ? AND ingreso = 1 AND momento >= ? AND momento < ?"));
            // Bound in the order of the question marks: dia for the inner sum comes before the
            // dni. The min keeps dia inside the range when inicio_semana falls after it.
            consulta.vincular(texto_fecha(dia))
                .vincular(dni)
                .vincular(texto_fecha(std::min(inicio_semana, dia)))
                .vincular(texto_fecha(dia.addDays(1)));
            if (consulta.ejecutar().siguiente()) {
                pendientes.hoy = static_cast<int>(consulta.entero(0));
                pendientes.semana = static_cast<int>(consulta.entero(1));
                pendientes.clases = static_cast<int>(consulta.entero(2));
            }
            return 0;
        });
    } catch (const std::exception& e) {
        // The check at the door goes on without the queue's figures rather than failing with it.
        escribir_linea(QStringLiteral("Error al leer la cola de la puerta: ") + QString::fromUtf8(e.what()));
    }
    return pendientes;
}
