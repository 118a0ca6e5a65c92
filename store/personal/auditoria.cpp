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

void crear_tabla_auditoria() {
    Conexion conexion;
    crear_si_falta(conexion, conexion.motor_de_datos().en_sus_palabras(tabla_auditoria));
    crear_si_falta(conexion, indice_auditoria);
}

void anotar_auditoria(Conexion& conexion, const QString& accion, const QString& dni, const QString& detalle) {
    conexion
        .consulta(
            QStringLiteral("INSERT INTO auditoria (momento, personal, accion, dni, detalle) VALUES (?, ?, ?, ?, ?)"))
        .vincular(texto_fecha_hora(ahora()))
        .vincular(personal_en_sesion())
        .vincular(accion)
        .vincular(dni.isEmpty() ? std::optional<QString>() : std::optional<QString>(dni))
        .vincular(detalle)
        .ejecutar();
}

QList<FilaDeAuditoria> obtener_auditoria(const FiltroDeAuditoria& filtro) {
    Conexion conexion;
    const QString desde = filtro.desde.isValid() ? texto_fecha(filtro.desde) : QString();
    const QString hasta = filtro.hasta.isValid() ? texto_fecha(filtro.hasta.addDays(1)) : QString();
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT id, momento, personal, accion, dni, detalle FROM auditoria "
                       "WHERE (? = '' OR momento >= ?) AND (? = '' OR momento < ?) AND (? = '' OR personal = ?) "
                       "AND (? = '' OR accion = ?) AND (? = '' OR dni = ?) ORDER BY momento, id"));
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
