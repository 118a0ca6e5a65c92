/*
 * Stores the door's attempts and the keys that keep one check from being written twice, and reads
 * the attempts back with member names and conflicts. Functions that receive a Conexion write
 * inside the caller's transaction and leave the commit to it; registrar_intento and
 * olvidar_claves_viejas open their own and log a failure. marcar_clave goes before the attempt,
 * since its answer decides whether that is written. Date ranges compare stored texts, whose
 * alphabetical order is the order of time.
 */
#include "intentos.h"
#include "intentos_con_conexion.h"

#include "base.h"
#include "conexion.h"
#include "creacion.h"
#include "diagnostico.h"
#include "fechas.h"

#include <QUuid>

namespace {
// Both tables written once, in the engine's words (MotorDeDatos::en_sus_palabras):
// their texts compared byte by byte on both engines.
const QString tabla_intentos = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS intentos_acceso (id {clave}, dni {texto_c}, fecha {texto_c}, admitido {entero}, "
    "motivo TEXT)");
// intento holds the id of a row of intentos_acceso; nothing here stops several conflicts from
// naming the same attempt.
const QString tabla_conflictos = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS conflictos_de_puerta (id {clave}, clave {texto_c}, intento {entero}, dni {texto_c}, "
    "fecha {texto_c}, motivo TEXT)");
// The PRIMARY KEY on clave is what makes a repeated insert in marcar_clave a conflict.
const QString tabla_claves = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS claves_de_puerta (clave {texto_c} PRIMARY KEY, dni {texto_c}, fecha {texto_c}, "
    "admitido {entero}, mensaje TEXT, aviso TEXT)");
}  // namespace

QString nueva_clave_de_control() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString sentencia_tabla_claves(const MotorDeDatos& motor) { return motor.en_sus_palabras(tabla_claves); }

QString sentencia_tabla_conflictos(const MotorDeDatos& motor) { return motor.en_sus_palabras(tabla_conflictos); }

QString sentencia_tabla_intentos(const MotorDeDatos& motor) { return motor.en_sus_palabras(tabla_intentos); }

QString sentencia_indice_intentos() {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS idx_intentos_acceso_fecha ON intentos_acceso (fecha)");
}

// Each name given must match the one inside its statement, and the attempts' table must exist
// before its index.
void crear_tabla_intentos() {
    Conexion conexion;
    crear_tabla_si_falta(conexion, QStringLiteral("intentos_acceso"),
                         sentencia_tabla_intentos(conexion.motor_de_datos()));
    crear_indice_si_falta(conexion, QStringLiteral("idx_intentos_acceso_fecha"), sentencia_indice_intentos());
    crear_tabla_si_falta(conexion, QStringLiteral("claves_de_puerta"),
                         sentencia_tabla_claves(conexion.motor_de_datos()));
    crear_tabla_si_falta(conexion, QStringLiteral("conflictos_de_puerta"),
                         sentencia_tabla_conflictos(conexion.motor_de_datos()));
}

// Inserts without asking first, so two writers of one key cannot both find it free. No value means
// the key was new and the caller goes on writing; a value is the earlier check's answer, and the
// caller stops.
std::optional<ControlYaEscrito> marcar_clave(Conexion& conexion, const QString& clave, const QString& dni,
                                             bool admitido, const QString& mensaje, const std::optional<QString>& aviso,
                                             const QDateTime& momento) {
    Consulta marca = conexion.consulta(QStringLiteral(
        "INSERT INTO claves_de_puerta (clave, dni, fecha, admitido, mensaje, aviso) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT DO NOTHING"));
    marca.vincular(clave).vincular(dni).vincular(texto_fecha_hora(momento)).vincular(admitido ? 1 : 0);
    marca.vincular(mensaje).vincular(aviso).ejecutar();
    if (marca.filas_afectadas() > 0) return std::nullopt;
    // If the earlier row does not come back, a default answer (not admitted, no message) still
    // tells the caller to stop; no value would let it write again.
    return control_escrito(conexion, clave).value_or(ControlYaEscrito{});
}

std::optional<ControlYaEscrito> control_escrito(Conexion& conexion, const QString& clave) {
    Consulta anterior =
        conexion.consulta(QStringLiteral("SELECT admitido, mensaje, aviso FROM claves_de_puerta WHERE clave = ?"));
    if (!anterior.vincular(clave).ejecutar().siguiente()) return std::nullopt;
    ControlYaEscrito escrito;
    escrito.admitido = anterior.entero(0) != 0;
    escrito.mensaje = anterior.texto(1);
    escrito.aviso = anterior.texto_opcional(2);
    return escrito;
}

void olvidar_claves_viejas() {
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // The limit is a bare date, which sorts before every moment of its own day. On 2024-05-31
        // it is 2024-05-01: a key of 2024-04-30 23:59:59 goes, one of 2024-05-01 00:00:00 stays.
        conexion.consulta(QStringLiteral("DELETE FROM claves_de_puerta WHERE fecha < ?"))
            .vincular(texto_fecha(hoy().addDays(-dias_de_conservacion_de_claves)))
            .ejecutar();
        transaccion.confirmar();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al limpiar las claves de la puerta: ") + QString::fromUtf8(e.what()));
    }
}

void anotar_intento(Conexion& conexion, const QString& dni, bool admitido, const QString& motivo,
                    const QDateTime& momento) {
    conexion.consulta(QStringLiteral("INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES (?, ?, ?, ?)"))
        .vincular(dni)
        .vincular(texto_fecha_hora(momento))
        .vincular(admitido ? 1 : 0)
        .vincular(motivo)
        .ejecutar();
}

void registrar_intento(const QString& dni, bool admitido, const QString& motivo, const QDateTime& momento,
                       const QString& clave) {
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // A key already there ends the call with nothing to commit. A new key shares the commit
        // below with its attempt, so if the attempt fails the key is undone too and can be used
        // again. An empty key skips the mark: each such call adds a row.
        if (!clave.isEmpty() && marcar_clave(conexion, clave, dni, admitido, motivo, std::nullopt, momento)) return;
        anotar_intento(conexion, dni, admitido, motivo, momento);
        transaccion.confirmar();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al registrar intento: ") + QString::fromUtf8(e.what()));
    }
}

namespace {
// The attempts and, where the door's delivery found one, the conflict of each.
const QString lectura_de_intentos = QStringLiteral(
    "SELECT i.id, i.dni, i.fecha, i.admitido, i.motivo, u.dni, u.nombre, u.apellido, "
    "(SELECT MIN(c.motivo) FROM conflictos_de_puerta c WHERE c.intento = i.id) "
    "FROM intentos_acceso i LEFT JOIN usuarios u ON u.dni = i.dni ");

// Columns are read by position, so a change to the SELECT in lectura_de_intentos must be matched
// here.
QList<IntentoDeAcceso> leer_intentos(Consulta& consulta) {
    QList<IntentoDeAcceso> intentos;
    while (consulta.siguiente()) {
        IntentoDeAcceso intento;
        intento.id = consulta.entero(0);
        intento.dni = consulta.texto(1);
        intento.fecha = consulta.texto(2);
        intento.admitido = consulta.entero(3) != 0;
        intento.motivo = consulta.texto(4);
        // Column 5 is the DNI from the joined usuarios row, null only when no member matched.
        if (!consulta.es_nulo(5)) intento.nombre_completo = consulta.texto(6) + QLatin1Char(' ') + consulta.texto(7);
        intento.conflicto = consulta.texto_opcional(8);
        intentos.append(std::move(intento));
    }
    return intentos;
}
}  // namespace

QList<IntentoDeAcceso> obtener_intentos_del_dia(const QDate& dia, const QTime& desde) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(lectura_de_intentos +
                                          QStringLiteral("WHERE i.fecha >= ? AND i.fecha < ? ORDER BY i.fecha, i.id"));
    // The end is the next day's bare date, left out: for 2024-05-01, 23:59:59 of that day is below
    // 2024-05-02 and midnight of the next is not.
    consulta.vincular(texto_fecha_hora(QDateTime(dia, desde))).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    return leer_intentos(consulta);
}

// Rows come by date, not by id, so the last one need not hold the highest id: 13 dated 09:40 comes
// before 12 dated 10:00. A caller that continues from here needs the highest id it received.
QList<IntentoDeAcceso> obtener_intentos_nuevos(const QDate& dia, qint64 despues_de) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(
        lectura_de_intentos + QStringLiteral("WHERE i.fecha >= ? AND i.fecha < ? AND i.id > ? ORDER BY i.fecha, i.id"));
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).vincular(despues_de).ejecutar();
    return leer_intentos(consulta);
}
