#include "inactivos.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "dos_mitades.h"
#include "fechas.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "intentos.h"
#include "intentos_con_conexion.h"
#include "permisos.h"
#include "textos_repetidos.h"

#include <QStringList>
#include <functional>

namespace {
// The first pattern that reads the text, or the last attempt's failure.
std::optional<QDate> leer_vencimiento(const std::optional<QString>& texto, QString& error) {
    if (!texto) {
        error = QStringLiteral("fecha de vencimiento vacía");
        return std::nullopt;
    }
    if (const auto fecha = leer_fecha(*texto, PatronFecha::DiaMesAnio)) return fecha;
    if (const auto fecha = leer_fecha(*texto, PatronFecha::AnioMesDia)) return fecha;
    error = QStringLiteral("la fecha '") + *texto + QStringLiteral("' no sigue el formato %Y-%m-%d");
    return std::nullopt;
}

}  // namespace

namespace {
// An expiry written "%Y-%m-%d" with digits where digits go, a month from 01 to
// 12, a day from 01 to 28 (every month has those), and later than the
// cut-off's day: surely a date, surely no candidate, and no diagnostic line.
// The read leaves those rows in the database, the bulk of a gym's members;
// every other row is read and judged as always.
QString vigente_sin_duda() {
    const QString columna = QStringLiteral("fecha_vencimiento");
    QStringList condiciones = {QStringLiteral("length(%1) = 10").arg(columna),
                               QStringLiteral("%1 > ?").arg(columna),
                               QStringLiteral("substr(%1, 5, 1) = '-'").arg(columna),
                               QStringLiteral("substr(%1, 8, 1) = '-'").arg(columna),
                               QStringLiteral("substr(%1, 6, 2) BETWEEN '01' AND '12'").arg(columna),
                               QStringLiteral("substr(%1, 9, 2) BETWEEN '01' AND '28'").arg(columna)};
    for (const int posicion : {1, 2, 3, 4, 6, 7, 9, 10}) {
        condiciones.append(QStringLiteral("substr(%1, %2, 1) BETWEEN '0' AND '9'").arg(columna).arg(posicion));
    }
    return condiciones.join(QStringLiteral(" AND "));
}

// Whether the expiry, taken at 00:00 of its day, lies strictly before the
// cut-off. Only the cut-off's own day needs the time of day (and the zone's).
bool antes_del_corte(const QDate& fecha, const QDate& dia_de_corte, const QDateTime& corte) {
    return fecha < dia_de_corte || (fecha == dia_de_corte && QDateTime(fecha, QTime(0, 0)) < corte);
}
}  // namespace

namespace {
// The candidates among the members of `tramo`, in the order the engine reads
// them, appended to `candidatos`; each row whose expiry cannot be read is told
// to `decir`. Each row is judged as it comes, and a candidate is built in its
// place in the list.
void leer_candidatos(Conexion& conexion, const Tramo& tramo, const QDateTime& corte, QList<Usuario>& candidatos,
                     const std::function<void(const QString&)>& decir) {
    const QDate dia_de_corte = corte.date();
    const QString rango = tramo.condicion(QStringLiteral("dni"));
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT dni, nombre, apellido, fecha_vencimiento FROM usuarios WHERE CASE WHEN ") +
        vigente_sin_duda() + QStringLiteral(" THEN 0 ELSE 1 END = 1") +
        (rango.isEmpty() ? QString() : QStringLiteral(" AND ") + rango));
    consulta.vincular(texto_fecha(dia_de_corte));
    tramo.vincular(consulta);
    consulta.ejecutar();
    TextosRepetidos repetidos;  // first names, surnames and expiries recur
    while (consulta.siguiente()) {
        std::optional<QString> vencimiento = consulta.texto_opcional(3);  // no value apart from an empty text
        QString error;
        const std::optional<QDate> fecha = leer_vencimiento(vencimiento, error);
        if (!fecha) {
            decir(QStringLiteral("Error procesando ") + consulta.texto(0) + QStringLiteral(": ") + error);
            continue;
        }
        if (!antes_del_corte(*fecha, dia_de_corte, corte)) continue;
        Usuario& candidato = candidatos.emplace_back();
        candidato.dni = consulta.texto(0);
        candidato.nombre = repetidos.comun(consulta.texto(1));
        candidato.apellido = repetidos.comun(consulta.texto(2));
        candidato.fecha_vencimiento = repetidos.comun(std::move(*vencimiento));
    }
}

// On the file the plain read of every member walks the members' index of the
// list's columns, which holds these four and is smaller than the table: in
// DNI order. Two halves of that order read side by side (dos_mitades.h) and
// put one after the other give the same rows in the same order, and their
// lines are said in that order too.
bool leer_candidatos_en_dos_mitades(Conexion& conexion, const QDateTime& corte, QList<Usuario>& candidatos) {
    if (!conexion.motor_de_datos().lee_por_el_indice_de_la_lista() ||
        !existe_indice(conexion, QStringLiteral("idx_usuarios_lista"))) {
        return false;
    }
    qint64 cantidad_de_usuarios = 0;
    const std::optional<QString> medio = dni_del_medio(conexion, cantidad_de_usuarios);
    if (!medio) return false;
    candidatos.reserve(cantidad_de_usuarios);
    QList<Usuario> de_arriba;
    QStringList lineas_de_abajo;
    QStringList lineas_de_arriba;
    const std::exception_ptr fallo_de_arriba = leer_a_la_par(
        [&] {
            leer_candidatos(conexion, {std::nullopt, medio}, corte, candidatos,
                            [&](const QString& linea) { lineas_de_abajo << linea; });
        },
        [&](Conexion& suya) {
            leer_candidatos(suya, {medio, std::nullopt}, corte, de_arriba,
                            [&](const QString& linea) { lineas_de_arriba << linea; });
        });
    for (const QString& linea : std::as_const(lineas_de_abajo)) escribir_linea(linea);
    if (fallo_de_arriba) {
        // Its connection failed: read on this one.
        de_arriba.clear();
        lineas_de_arriba.clear();
        leer_candidatos(conexion, {medio, std::nullopt}, corte, de_arriba, escribir_linea);
    }
    for (const QString& linea : std::as_const(lineas_de_arriba)) escribir_linea(linea);
    candidatos.append(std::move(de_arriba));
    return true;
}
}  // namespace

QList<Usuario> buscar_inactivos() {
    const QDateTime corte = ahora().addDays(-dias_de_inactividad_para_purga);
    Conexion conexion;
    // The count and the rows of one moment. On a server, one scan in the
    // table's order: workers sharing a long read hand their rows in interleaved.
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    const QString en_orden = conexion.motor_de_datos().lectura_en_orden();
    if (!en_orden.isEmpty()) conexion.ejecutar(en_orden);
    QList<Usuario> candidatos;
    // In the order the plain read of every member gives them: the engine's
    // choice, the table's order or, on the file, the members' index of the
    // list's columns (a NULL anywhere in the test reads the row).
    if (!leer_candidatos_en_dos_mitades(conexion, corte, candidatos)) {
        // Room for every member at once, instead of a list that grows (and
        // is copied) again and again on the way.
        Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
        candidatos.reserve(cuenta.ejecutar().siguiente() ? static_cast<qsizetype>(cuenta.entero(0)) : 0);
        leer_candidatos(conexion, {}, corte, candidatos, escribir_linea);
    }
    lectura.confirmar();
    return candidatos;
}

namespace {
// The door's attempts go after dias_de_conservacion_de_intentos days; a base
// whose programs never made their table has none to remove.
void borrar_intentos_viejos(Conexion& conexion) {
    if (!existe_tabla(conexion, QStringLiteral("intentos_acceso"))) return;
    conexion.consulta(QStringLiteral("DELETE FROM intentos_acceso WHERE fecha < ?"))
        .vincular(texto_fecha_hora(ahora().addDays(-dias_de_conservacion_de_intentos)))
        .ejecutar();
}
}  // namespace

ResultadoPurga eliminar_inactivos(const QList<Usuario>& candidatos) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::purgar)) return {false, 0, *motivo};
    QList<QString> eliminados;
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Only a member whose expiry is still the one shown: a renewal made
        // meanwhile (on a server, even one still being committed) keeps the member.
        Consulta borrado =
            conexion.consulta(QStringLiteral("DELETE FROM usuarios WHERE dni = ? AND fecha_vencimiento = ?"));
        for (const Usuario& candidato : candidatos) {
            borrado.vincular(candidato.dni).vincular(candidato.fecha_vencimiento).ejecutar();
            if (borrado.filas_afectadas() == 0) continue;
            eliminados.append(candidato.dni);
            anotar_auditoria(conexion, accion_auditada::purga, candidato.dni,
                             QStringLiteral("%1 %2; vencía: %3")
                                 .arg(candidato.nombre, candidato.apellido, candidato.fecha_vencimiento));
        }
        // Each photo goes with its member: in this transaction, or seen
        // removable here and removed after the commit.
        for (const QString& dni : eliminados) quitar_foto_jpg_en_la_purga(conexion, dni);
        borrar_intentos_viejos(conexion);
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return {false, 0, QString::fromUtf8(e.what())};
    }
    ResultadoPurga resultado{true, static_cast<int>(eliminados.size()),
                             QStringLiteral("Se eliminaron %1 usuarios inactivos.").arg(eliminados.size())};
    for (const QString& dni : eliminados) {
        try {
            quitar_foto_jpg_tras_la_purga(dni);
        } catch (const std::exception& e) {
            resultado.mensaje += QStringLiteral("\nNo se pudo eliminar la foto de ") + dni + QStringLiteral(": ") +
                                 QString::fromUtf8(e.what());
        }
    }
    return resultado;
}
