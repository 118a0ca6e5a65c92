/*
 * Gathers what the database holds under one DNI, and separately notes in the audit trail that it
 * was handed over. leer_datos_del_socio copies the member's row, asks the catalogue which tables
 * have a dni column and copies the member's rows from each, all in one read transaction; the photo
 * is read afterwards. Because the tables are discovered, a new one with a dni column is included
 * without a change here. Reading writes no audit entry: that takes a call to
 * anotar_entrega_de_datos.
 */
#include "datos_del_socio.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "conexion.h"
#include "fotos.h"
#include "permisos.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// The tables the file names in the staff's words, in this order; any other
// table with a DNI follows under its own name.
const QList<QPair<QString, QString>> tablas_conocidas = {
    {QStringLiteral("accesos"), QStringLiteral("Ingresos")},
    {QStringLiteral("intentos_acceso"), QStringLiteral("Intentos en la puerta (admitidos y rechazados)")},
    {QStringLiteral("claves_de_puerta"), QStringLiteral("Controles de la puerta")},
    {QStringLiteral("conflictos_de_puerta"), QStringLiteral("Ingresos sin conexión que los datos no confirmaron")},
    {QStringLiteral("historial_pagos"), QStringLiteral("Movimientos")},
    {QStringLiteral("cuentas_socios"), QStringLiteral("Saldo y congelamiento")},
    {QStringLiteral("cobros"), QStringLiteral("Cobros")},
    {QStringLiteral("congelamientos"), QStringLiteral("Congelamientos")},
    {QStringLiteral("auditoria"), QStringLiteral("Cambios hechos por el personal")},
};

// Kept elsewhere in this file, or made from what is: the record itself, the
// photo, and the lists' own indexes of changes and last entries.
bool se_lee_aparte(const QString& tabla) {
    return tabla == QLatin1String("usuarios") || tabla == QLatin1String("fotos") ||
           tabla == QLatin1String("cambios_usuarios") || tabla == QLatin1String("ultimos_accesos");
}

QStringList tablas_con_dni(Conexion& conexion) {
    Consulta consulta = conexion.consulta(conexion.motor_de_datos().consulta_de_tablas_con_columna());
    consulta.vincular(QStringLiteral("dni")).ejecutar();
    QStringList tablas;
    while (consulta.siguiente()) {
        if (!se_lee_aparte(consulta.texto(0))) tablas << consulta.texto(0);
    }
    QStringList en_orden;
    // Each known table found is taken out of `tablas`, so what remains there is the unknown ones,
    // added at the end in the catalogue's order. A known table this database lacks is skipped.
    for (const auto& [tabla, titulo] : tablas_conocidas) {
        if (tablas.removeAll(tabla) > 0) en_orden << tabla;
    }
    return en_orden + tablas;
}

QString titulo_de(const QString& tabla) {
    for (const auto& [conocida, titulo] : tablas_conocidas) {
        if (conocida == tabla) return titulo;
    }
    return tabla;
}

// The table's name comes from the database's own catalogue, never from outside.
TablaDelSocio leer_tabla(Conexion& conexion, const QString& tabla, const QString& dni) {
    TablaDelSocio leida{tabla, titulo_de(tabla), {}, {}};
    // A table name cannot be bound as a parameter, so it is quoted, with any quote inside it
    // doubled.
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT * FROM \"%1\" WHERE dni = ?").arg(QString(tabla).replace(u'"', "\"\"")));
    consulta.vincular(dni).ejecutar();
    int columna_id = -1;
    QList<std::pair<qint64, QStringList>> filas;
    while (consulta.siguiente()) {
        // The columns are taken from the first row, so a table with no rows for the member comes
        // back with both lists empty.
        if (leida.columnas.isEmpty()) {
            for (int c = 0; c < consulta.columnas(); ++c) leida.columnas << consulta.nombre_de_columna(c);
            columna_id = static_cast<int>(leida.columnas.indexOf(QStringLiteral("id")));
        }
        QStringList fila;
        for (int c = 0; c < consulta.columnas(); ++c) fila << consulta.texto(c);
        // The sort key is the id, or the count of rows read so far (0, 1, 2…) in a table without
        // one, which keeps the order of reading.
        filas.append({columna_id >= 0 ? consulta.entero(columna_id) : filas.size(), fila});
    }
    // Sorted here because the query cannot ask for an id order: not every table has that column.
    std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [orden, fila] : filas) leida.filas.append(std::move(fila));
    return leida;
}

bool leer_ficha(Conexion& conexion, const QString& dni, DatosDelSocio& datos) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT * FROM usuarios WHERE dni = ?"));
    if (!consulta.vincular(dni).ejecutar().siguiente()) return false;
    for (int c = 0; c < consulta.columnas(); ++c)
        datos.ficha.append({consulta.nombre_de_columna(c), consulta.texto(c)});
    return true;
}

// A photo that is not found or cannot be opened leaves `foto` empty, and the rest of the data is
// still delivered.
void leer_foto(DatosDelSocio& datos) {
    const std::optional<QString> nombre = buscar_foto_para_visor(datos.dni);
    if (!nombre) return;
    FotoAbierta abierta = abrir_foto(*nombre);
    if (!abierta.datos) return;
    datos.foto = abierta.datos->readAll();
    datos.nombre_de_foto = QFileInfo(*nombre).fileName();
}
}  // namespace

std::optional<DatosDelSocio> leer_datos_del_socio(const QString& dni) {
    DatosDelSocio datos;
    datos.dni = dni;
    {
        // The block closes the transaction and the connection before leer_foto, which uses
        // neither.
        Conexion conexion;
        Transaccion lectura(conexion, Transaccion::Tipo::lectura);  // one moment of every table
        if (!leer_ficha(conexion, dni, datos)) return std::nullopt;
        for (const QString& tabla : tablas_con_dni(conexion)) datos.tablas.append(leer_tabla(conexion, tabla, dni));
        lectura.confirmar();
    }
    leer_foto(datos);
    return datos;
}

Resultado anotar_entrega_de_datos(const QString& dni, const QString& archivo) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::exportar)) return {false, *motivo};
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Only the file's name goes into the trail, without its folder.
        anotar_auditoria(conexion, accion_auditada::datos_entregados, dni,
                         QStringLiteral("archivo: %1").arg(QFileInfo(archivo).fileName()));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        // Failures come back as a Resultado here, while leer_datos_del_socio lets them out as
        // exceptions.
        return {false, QStringLiteral("Error al anotar la entrega: ") + QString::fromUtf8(e.what())};
    }
    return {true, {}};
}
