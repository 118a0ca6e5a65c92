/*
 * Creates the auditoria table and its index, appends rows and reads them back through an optional
 * filter. Both ways of writing end in one INSERT, which runs on the caller's connection and
 * confirms nothing, so the row stands or falls with the change that the caller's transaction
 * holds. Reading opens a connection of its own.
 */
#include "auditoria.h"
#include "auditoria_con_conexion.h"

#include "base.h"
#include "conexion.h"
#include "creacion.h"
#include "fechas.h"
#include "permisos.h"

namespace {
// Written once, in the engine's words (MotorDeDatos::en_sus_palabras).
const QString tabla_auditoria = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS auditoria (id {clave}, momento {texto_c}, personal TEXT, accion TEXT, "
    "dni {texto_c}, detalle TEXT)");
const QString indice_auditoria =
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_auditoria_momento ON auditoria (momento)");
}  // namespace

QStringList acciones_auditadas() {
    using namespace accion_auditada;
    // Written out by hand: an action added to the namespace stays out of the list until it is
    // added here too.
    return {registro,
            renovacion,
            modificacion,
            eliminacion,
            purga,
            cambio_de_foto,
            cobro,
            anulacion,
            precio,
            congelamiento,
            descongelamiento,
            apertura_de_caja,
            retiro_de_caja,
            cierre_de_caja,
            restauracion,
            datos_entregados,
            inicio_de_sesion,
            sesion_fallida,
            cierre_de_sesion,
            cuenta_creada,
            cuenta_habilitada,
            cuenta_deshabilitada,
            clave_restablecida,
            permisos_de_servidor};
}

QString sentencia_tabla_auditoria(const MotorDeDatos& motor) { return motor.en_sus_palabras(tabla_auditoria); }

QString sentencia_indice_auditoria() { return indice_auditoria; }

void crear_tabla_auditoria(Conexion& conexion) {
    // The table goes first, since the index is made on it.
    if (!existe_tabla(conexion, QStringLiteral("auditoria")))
        crear_si_falta(conexion, sentencia_tabla_auditoria(conexion.motor_de_datos()));
    if (!existe_indice(conexion, QStringLiteral("idx_auditoria_momento"))) crear_si_falta(conexion, indice_auditoria);
}

void crear_tabla_auditoria() {
    Conexion conexion;
    crear_tabla_auditoria(conexion);
}

void anotar_auditoria(Conexion& conexion, const QString& accion, const QString& dni, const QString& detalle) {
    // The account comes from the open session, so this must run while that session still lasts;
    // sign-in, which has none yet, names the account itself.
    anotar_auditoria_de(conexion, personal_en_sesion(), accion, dni, detalle);
}

void anotar_auditoria_de(Conexion& conexion, const QString& personal, const QString& accion, const QString& dni,
                         const QString& detalle) {
    conexion
        .consulta(
            QStringLiteral("INSERT INTO auditoria (momento, personal, accion, dni, detalle) VALUES (?, ?, ?, ?, ?)"))
        .vincular(texto_fecha_hora(ahora()))
        .vincular(personal)
        .vincular(accion)
        .vincular(dni.isEmpty() ? std::optional<QString>() : std::optional<QString>(dni))
        .vincular(detalle)
        .ejecutar();
}

QList<FilaDeAuditoria> obtener_auditoria(const FiltroDeAuditoria& filtro) {
    Conexion conexion;
    const QString desde = filtro.desde.isValid() ? texto_fecha(filtro.desde) : QString();
    // The last day counts whole: with `hasta` on 10 May the limit becomes 11 May, compared with <,
    // so a row of 10 May at 23:59:59 passes and one of 11 May at 00:00:00 does not.
    const QString hasta = filtro.hasta.isValid() ? texto_fecha(filtro.hasta.addDays(1)) : QString();
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT id, momento, personal, accion, dni, detalle FROM auditoria "
                       "WHERE (? = '' OR momento >= ?) AND (? = '' OR momento < ?) AND (? = '' OR personal = ?) "
                       "AND (? = '' OR accion = ?) AND (? = '' OR dni = ?) ORDER BY momento, id"));
    // Five values fill ten placeholders, each bound twice in a row: for the test against '' and
    // for the comparison. The list must keep the order of the WHERE.
    for (const QString& valor : {desde, hasta, filtro.personal, filtro.accion, filtro.dni}) {
        consulta.vincular(valor).vincular(valor);
    }
    consulta.ejecutar();
    QList<FilaDeAuditoria> filas;
    while (consulta.siguiente()) {
        filas.append({consulta.entero(0), consulta.texto(1), consulta.texto(2), consulta.texto(3),
                      consulta.texto_opcional(4), consulta.texto(5)});
    }
    return filas;
}
