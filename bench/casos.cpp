/*
 * Plants twelve members whose expiry, classes and past entries are set relative to a reference
 * day, so that each meets one particular outcome at the door. plantar_casos lists them as offsets
 * in days, then writes each member, half a year of regular entries and any extra ones. One
 * transaction holds everything, so a copy gets all the cases or none. The reference day is
 * expected to be a Friday, since the weekly limit case depends on it.
 */
#include "casos.h"

#include "base.h"
#include "conexion.h"
#include "db.h"
#include "fechas.h"
#include "registros.h"

#include <vector>

namespace {
struct Caso {
    QString dni;
    QString tipo;
    int dias_de_vencimiento;  // from the reference day
    int clases;
    std::vector<int> ingresos_extra;  // days from the reference day (0 = today, at 09:00)
};

void insertar_socio(Conexion& conexion, const Caso& caso, const QDate& referencia) {
    conexion
        .consulta(QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_registro, "
                                 "fecha_vencimiento, numero_emergencia, clases_disponibles) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
        .vincular(caso.dni)
        .vincular(QStringLiteral("Prueba"))
        .vincular(QStringLiteral("Rendimiento ") + caso.dni.right(2))
        .vincular(caso.tipo)
        .vincular(texto_fecha_hora(QDateTime(referencia.addYears(-1), QTime(10, 0))))
        .vincular(texto_fecha(referencia.addDays(caso.dias_de_vencimiento)))
        .vincular(QString())
        .vincular(caso.clases)
        .ejecutar();
}

void insertar_ingreso(Consulta& insercion, const QString& dni, const QDateTime& momento) {
    // The caller's one prepared statement serves every entry, with new values bound each time.
    insercion.vincular(dni).vincular(texto_fecha_hora(momento)).ejecutar();
}

// Monday, Wednesday and Friday of the 26 weeks before the reference week.
void insertar_historia(Consulta& insercion, const QString& dni, const QDate& referencia) {
    // dayOfWeek() runs from 1 for Monday to 7, so a Friday goes back 4 days. The loop stops before
    // this Monday: 26 weeks of three entries make 78, and none counts towards the reference week's
    // limit.
    const QDate lunes = referencia.addDays(1 - referencia.dayOfWeek());
    for (QDate dia = lunes.addDays(-7 * 26); dia < lunes; dia = dia.addDays(1)) {
        if (dia.dayOfWeek() == 1 || dia.dayOfWeek() == 3 || dia.dayOfWeek() == 5) {
            insertar_ingreso(insercion, dni, QDateTime(dia, QTime(10, 0)));
        }
    }
}
}  // namespace

void plantar_casos(const QString& carpeta, const QDateTime& referencia) {
    using namespace casos;
    const QDate dia = referencia.date();
    // On a Friday this is -4, and the limit case enters at -4, -2 and -1: Monday, Wednesday and
    // Thursday. The week is then full with no entry today, so the refusal comes from the limit and
    // not from a repeated visit.
    const int desde_lunes = 1 - dia.dayOfWeek();
    // Stored as an offset like the others, it becomes 31 December 2099 again when added to the
    // reference day.
    const int muy_lejos = static_cast<int>(dia.daysTo(QDate(2099, 12, 31)));
    const std::vector<Caso> lista = {
        {mensual_vencido, tipo_mensual, -30, 0, {}},
        {tres_veces_ya_hoy, tipo_tres_veces, 20, 0, {0}},
        {tres_veces_limite, tipo_tres_veces, 20, 0, {desde_lunes, desde_lunes + 2, desde_lunes + 3}},
        {tres_veces_vencido, tipo_tres_veces, -3, 0, {}},
        {clases_ya_hoy, tipo_clases, 20, 5, {0}},
        {clases_sin_clases, tipo_clases, 20, 0, {}},
        {clases_vencido, tipo_clases, -3, 5, {}},
        {mensual_admitido, tipo_mensual, muy_lejos, 0, {}},
        {tres_veces_admitido[0], tipo_tres_veces, muy_lejos, 0, {}},
        {tres_veces_admitido[1], tipo_tres_veces, muy_lejos, 0, {}},
        {tres_veces_admitido[2], tipo_tres_veces, muy_lejos, 0, {}},
        {clases_admitido, tipo_clases, muy_lejos, 1000000000, {}},
    };
    // Must come before the Conexion, which is given no path of its own.
    fijar_ruta_base(carpeta);
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    Consulta insercion = conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"));
    for (const Caso& caso : lista) {
        insertar_socio(conexion, caso, dia);
        insertar_historia(insercion, caso.dni, dia);
        for (int desplazamiento : caso.ingresos_extra) {
            insertar_ingreso(insercion, caso.dni, QDateTime(dia.addDays(desplazamiento), QTime(9, 0)));
        }
    }
    conexion.ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_commit (x INTEGER)"));
    transaccion.confirmar();
}
