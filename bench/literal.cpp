/*
 * Runs the front desk's reads and the door check as plain SQL, as a baseline to time other queries
 * against. Each public function opens its own Conexion and keeps nothing between calls, so every
 * call pays for its full read; filtrar gets there through usuarios(). Counts go through contar.
 * verificar_acceso passes its one connection to the helpers, which read first and write only once
 * the member is admitted.
 */
#include "literal.h"

#include "base.h"
#include "busqueda.h"
#include "conexion.h"
#include "fechas.h"

namespace literal {
namespace {
// The first programs wrote no ORDER BY: the file's engine hands the groups
// over in DNI order. A server promises no order, so there it is asked for.
QString en_orden_de_dni(const Conexion& conexion) {
    return conexion.en_servidor() ? QStringLiteral(" ORDER BY u.dni") : QString();
}

// Binds valores in list order to the question marks in sql, so both must agree in number and
// order. A result without rows counts as 0.
int contar(Conexion& conexion, const QString& sql, const QList<QString>& valores) {
    Consulta consulta = conexion.consulta(sql);
    for (const QString& valor : valores) consulta.vincular(valor);
    consulta.ejecutar();
    return consulta.siguiente() ? static_cast<int>(consulta.entero(0)) : 0;
}

int ingresos_del_dia(Conexion& conexion, const QString& dni, const QDate& dia) {
    return contar(conexion, QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ? AND DATE(fecha_acceso) = ?"),
                  {dni, texto_fecha(dia)});
}

int ingresos_de_la_semana(Conexion& conexion, const QString& dni, const QDate& dia) {
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday): a Thursday moves 1 - 4 = -3 days, a Sunday
    // -6 and a Monday 0, so the week always starts on the Monday at or before dia.
    const QDate lunes = dia.addDays(1 - dia.dayOfWeek());
    // BETWEEN includes both ends, so entries made on dia itself count too.
    return contar(conexion,
                  QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ? AND DATE(fecha_acceso) BETWEEN ? AND ?"),
                  {dni, texto_fecha(lunes), texto_fecha(dia)});
}

// The entry in its own transaction once the reads are done (the first
// programs used a second connection; on the file that costs 0.05 ms more,
// on a server a new backend, which would measure the server's start, not the query).
void registrar_acceso(Conexion& conexion, const QString& dni) {
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"))
        .vincular(dni)
        .vincular(texto_fecha_hora(ahora()))
        .ejecutar();
    transaccion.confirmar();
}

// The UPDATE has no lower bound of its own; the caller must have checked that at least one class
// is left.
void quitar_una_clase(Conexion& conexion, const QString& dni) {
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    conexion.consulta(QStringLiteral("UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ?"))
        .vincular(dni)
        .ejecutar();
    transaccion.confirmar();
}
}  // namespace

QList<Usuario> usuarios() {
    Conexion conexion;
    // LEFT JOIN keeps members who never entered; their MAX is NULL, hence the optional read of
    // column 6. PostgreSQL accepts the ungrouped u. columns only because u.dni determines them as
    // primary key.
    Consulta consulta =
        conexion.lectura(QStringLiteral("SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, "
                                        "u.numero_emergencia, MAX(a.fecha_acceso) FROM usuarios u "
                                        "LEFT JOIN accesos a ON u.dni = a.dni GROUP BY u.dni") +
                         en_orden_de_dni(conexion));
    QList<Usuario> lista;
    while (consulta.siguiente()) {
        Usuario usuario;
        usuario.dni = consulta.texto(0);
        usuario.nombre = consulta.texto(1);
        usuario.apellido = consulta.texto(2);
        usuario.tipo_membresia = consulta.texto(3);
        usuario.fecha_vencimiento = consulta.texto(4);
        // Text that does not parse leaves an invalid QDate, while fecha_vencimiento keeps what was
        // stored.
        usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
        usuario.numero_emergencia = consulta.texto_opcional(5);
        usuario.ultimo_ingreso = consulta.texto_opcional(6);
        lista.append(std::move(usuario));
    }
    return lista;
}

int filtrar(const QString& texto) {
    const QString preparado = preparar_busqueda(texto);
    int coinciden = 0;
    // The range expression is evaluated once, so one call reads the whole table once however many
    // members match.
    for (const Usuario& usuario : usuarios()) coinciden += coincide_busqueda(usuario, preparado) ? 1 : 0;
    return coinciden;
}

int ingresos_hoy() {
    Conexion conexion;
    return contar(conexion, QStringLiteral("SELECT COUNT(*) FROM accesos WHERE DATE(fecha_acceso) = ?"),
                  {texto_fecha(hoy())});
}

QList<Movimiento> movimientos_del_dia(const QDate& dia) {
    Conexion conexion;
    // strftime('%H:%M', ...) on the file; the same five characters on the server.
    const QString hora = conexion.en_servidor() ? QStringLiteral("SUBSTR(fecha_pago, 12, 5)")
                                                : QStringLiteral("strftime('%H:%M', fecha_pago)");
    // hora is spliced in because it is an SQL expression, not a value; the day is bound. In
    // "yyyy-MM-dd HH:mm:ss" the date and separator fill 11 characters, so SUBSTR from 12 yields
    // HH:mm.
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT ") + hora +
                                          QStringLiteral(", tipo_movimiento, nombre_completo, dni, detalle_membresia "
                                                         "FROM historial_pagos WHERE DATE(fecha_pago) = ? "
                                                         "ORDER BY fecha_pago DESC"));
    consulta.vincular(texto_fecha(dia)).ejecutar();
    QList<Movimiento> lista;
    while (consulta.siguiente()) {
        lista.append({consulta.texto(0), consulta.texto(1), consulta.texto(2), consulta.texto(3), consulta.texto(4)});
    }
    return lista;
}

QList<Usuario> inactivos() {
    Conexion conexion;
    Consulta consulta =
        conexion.lectura(QStringLiteral("SELECT dni, nombre, apellido, fecha_vencimiento FROM usuarios"));
    const QDateTime corte = ahora().addDays(-dias_de_inactividad_para_purga);
    QList<Usuario> lista;
    while (consulta.siguiente()) {
        // Only the four selected columns are filled in; the other fields keep their defaults.
        Usuario usuario;
        usuario.dni = consulta.texto(0);
        usuario.nombre = consulta.texto(1);
        usuario.apellido = consulta.texto(2);
        usuario.fecha_vencimiento = consulta.texto(3);
        auto fecha = leer_fecha(usuario.fecha_vencimiento, PatronFecha::DiaMesAnio);
        if (!fecha) fecha = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia);
        // The cutoff keeps the time of day: at 10:00, an expiry exactly 90 days back counts from
        // 00:00 and is listed. Text that neither pattern reads is left out.
        if (fecha && QDateTime(*fecha, QTime(0, 0)) < corte) lista.append(std::move(usuario));
    }
    return lista;
}

// Returns false at the first rule that fails, before anything is written. A membership expiring
// today still admits, since only vencimiento < dia refuses.
bool verificar_acceso(const QString& dni) {
    Conexion conexion;
    Consulta socio = conexion.consulta(QStringLiteral(
        "SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, clases_disponibles FROM usuarios WHERE dni = ?"));
    socio.vincular(dni).ejecutar();
    if (!socio.siguiente()) return false;
    const QString tipo = socio.texto(2);
    const QDate vencimiento = convertir_a_fecha(socio.texto(3));
    const qint64 clases = socio.entero(4);
    const QDate dia = hoy();
    if (tipo == tipo_mensual) {
        if (vencimiento < dia) return false;
    } else if (tipo == tipo_tres_veces) {
        if (ingresos_del_dia(conexion, dni, dia) > 0) return false;
        const int semana = ingresos_de_la_semana(conexion, dni, dia);
        // A count equal to ingresos_por_semana already refuses, so the last entry admitted is the
        // one that reaches the limit.
        if (vencimiento < dia || semana >= ingresos_por_semana) return false;
    } else {
        // Any type other than the two above lands here and spends classes: with 1 left the member
        // enters and drops to 0, with 0 the door refuses.
        if (vencimiento < dia || ingresos_del_dia(conexion, dni, dia) > 0 || clases <= 0) return false;
        quitar_una_clase(conexion, dni);
    }
    registrar_acceso(conexion, dni);
    return true;
}
}  // namespace literal
