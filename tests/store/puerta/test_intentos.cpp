// The door's attempts, the attendance counts and the movements of a range of
// days, as the store keeps and reads them.
#include "asistencia.h"
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "historial.h"
#include "intentos.h"
#include "salida_capturada.h"

#include <QTest>
#include <memory>

namespace {
// Text that doesn't fit the pattern gives an invalid QDateTime, not an error, so the times in the
// tests must be written in full.
QDateTime en(const QString& fecha_hora) {
    return QDateTime::fromString(fecha_hora, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Attempts as "hh:mm:ss|dni|A or R|motivo|name or -".
QStringList resumen(const QList<IntentoDeAcceso>& intentos) {
    QStringList lineas;
    for (const IntentoDeAcceso& i : intentos) {
        // Skips the date and its blank: "2026-06-10 " is eleven characters, which leaves
        // "09:00:00".
        lineas.append(QStringList{i.fecha.mid(11), i.dni, i.admitido ? "A" : "R", i.motivo,
                                  i.nombre_completo.value_or(QStringLiteral("-"))}
                          .join(u'|'));
    }
    return lineas;
}

const QString dni_largo = QString(1000, QLatin1Char('9'));
// Quotes, a semicolon, a line break and emoji built from several code points: SQL pieced together
// by hand, or a cut in the wrong place, would alter it.
const QString nombre_raro = QStringLiteral("O'Brien \"el\"; Ñandú\nsegunda línea 🏋️‍♀️👍🏽");
}  // namespace

// Each case writes through registrar_intento or seeds rows directly, then reads them back by day
// or range and compares them as lines of text, so that order and content are checked at once.
// Seeds are put in out of order and right at the edges of the period, because the limits are what
// the queries must get right. The environment is rebuilt for each case, so the counts start from
// zero.
class TestIntentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { entorno_.reset(); }

    void cada_intento_se_guarda_exacto();
    void intentos_del_dia_en_orden_con_el_nombre_actual();
    void lectura_desde_una_hora();
    void la_tabla_se_crea_una_vez_y_sin_perder_nada();
    void un_intento_que_no_se_puede_guardar_solo_se_dice();
    void asistencia_por_dia_y_hora();
    void movimientos_de_varios_dias();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// The attempts table has a creation function of its own, so it is called in addition to
// crear_tablas, and both need the environment in place.
void TestIntentos::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    crear_tabla_intentos();
}

void TestIntentos::cada_intento_se_guarda_exacto() {
    base_prueba::sembrar_usuario({dni_largo, nombre_raro, QStringLiteral("Pérez")});
    const QString motivo = nombre_raro + QStringLiteral(" Pérez\nMembresía vencida.");
    registrar_intento(dni_largo, false, motivo, en("2026-06-10 09:00:00"));
    registrar_intento(QStringLiteral("0012"), true, QStringLiteral("¡Bienvenido/a, Ana Pérez!"),
                      en("2026-06-10 09:00:01"));

    const QList<IntentoDeAcceso> intentos = obtener_intentos_del_dia(QDate(2026, 6, 10));
    QCOMPARE(intentos.size(), 2);
    QCOMPARE(intentos[0].dni, dni_largo);
    QCOMPARE(intentos[0].fecha, QStringLiteral("2026-06-10 09:00:00"));
    QCOMPARE(intentos[0].admitido, false);
    QCOMPARE(intentos[0].motivo, motivo);
    // The name shown is joined from the member's two name fields with a blank between. The second
    // attempt's "0012" belongs to no seeded member, yet it is kept all the same.
    QCOMPARE(intentos[0].nombre_completo, std::optional<QString>(nombre_raro + QStringLiteral(" Pérez")));
    QCOMPARE(intentos[1].dni, QStringLiteral("0012"));  // the leading zeros stay
    QVERIFY(intentos[1].admitido);
    QVERIFY(intentos[0].id < intentos[1].id);
}

void TestIntentos::intentos_del_dia_en_orden_con_el_nombre_actual() {
    base_prueba::sembrar_usuario({QStringLiteral("111"), QStringLiteral("Ana"), QStringLiteral("Pérez")});
    // Kept out of order (a refusal written late) and around the day's edges.
    registrar_intento("111", false, "tarde", en("2026-06-10 12:00:00"));
    registrar_intento("222", false, "DNI no encontrado.", en("2026-06-10 08:00:00"));
    // Same second as "tarde" but stored later. Equal times must come out in the order they were
    // kept, so the refusal goes before this one.
    registrar_intento("111", true, "a la misma hora, después", en("2026-06-10 12:00:00"));
    // The last second of the day before and the first of the day after must stay out, while
    // 00:00:00 and 23:59:59 of the day itself are in.
    registrar_intento("111", true, "ayer", en("2026-06-09 23:59:59"));
    registrar_intento("111", true, "mañana", en("2026-06-11 00:00:00"));
    registrar_intento("111", true, "medianoche", en("2026-06-10 00:00:00"));
    registrar_intento("111", true, "último segundo", en("2026-06-10 23:59:59"));
    // Renamed after the attempts were stored. The expected lines show the new name, so it is
    // looked up on reading and not copied into the attempt.
    base_prueba::cambiar_dato_de_usuario("111", "nombre", QStringLiteral("Ana María"));

    QCOMPARE(
        resumen(obtener_intentos_del_dia(QDate(2026, 6, 10))),
        QStringList({"00:00:00|111|A|medianoche|Ana María Pérez", "08:00:00|222|R|DNI no encontrado.|-",
                     "12:00:00|111|R|tarde|Ana María Pérez", "12:00:00|111|A|a la misma hora, después|Ana María Pérez",
                     "23:59:59|111|A|último segundo|Ana María Pérez"}));
    QVERIFY(obtener_intentos_del_dia(QDate(2026, 6, 12)).isEmpty());
}

void TestIntentos::lectura_desde_una_hora() {
    for (const char* hora : {"07:59:59", "08:00:00", "08:00:01", "21:00:00"}) {
        registrar_intento("1", false, QString::fromLatin1(hora),
                          en(QStringLiteral("2026-06-10 ") + QString::fromLatin1(hora)));
    }
    QStringList motivos;
    // The starting hour is included: 08:00:00 is returned and 07:59:59 is not, and the reading
    // runs on to the end of the day.
    for (const IntentoDeAcceso& i : obtener_intentos_del_dia(QDate(2026, 6, 10), QTime(8, 0))) motivos.append(i.motivo);
    QCOMPARE(motivos, QStringList({"08:00:00", "08:00:01", "21:00:00"}));
}

void TestIntentos::la_tabla_se_crea_una_vez_y_sin_perder_nada() {
    registrar_intento("1", false, "uno", en("2026-06-10 09:00:00"));
    crear_tabla_intentos();  // every start-up: nothing changes
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 1);
    QVERIFY(base_prueba::existe_tabla("intentos_acceso"));
    // A second creation must not add the index again either.
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("intentos_acceso")), 1);
}

void TestIntentos::un_intento_que_no_se_puede_guardar_solo_se_dice() {
    SalidaCapturada salida;
    {
        // The block ends the lock before the count further down, which needs to read the same
        // database.
        base_prueba::BloqueoExclusivo bloqueo;
        registrar_intento("1", false, "uno", en("2026-06-10 09:00:00"));  // waits its 5 s, then gives up
    }
    // The store reports the failure as a line of output and lets the caller go on. Each database
    // engine words it differently, so the expected text is chosen by engine and just the start is
    // compared.
    QVERIFY2(salida.texto().startsWith(
                 QStringLiteral("Error al registrar intento: ") +
                 base_prueba::segun_motor("database is locked", "canceling statement due to lock timeout")),
             qPrintable(salida.texto()));
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 0);
    base_prueba::borrar_tabla("intentos_acceso");
    // Reading behaves differently from writing: with the table gone it throws, so an unreadable
    // day can't pass for one without attempts.
    QVERIFY_THROWS_EXCEPTION(std::exception, obtener_intentos_del_dia(QDate(2026, 6, 10)));
}

void TestIntentos::asistencia_por_dia_y_hora() {
    // Entries are grouped by day and clock hour: 07:00:00 and 07:59:59 both fall in hour 7, which
    // counts 2. The two rows for 3 June have no valid date-time, so that day is missing from the
    // result instead of appearing with zero.
    base_prueba::sembrar_ingresos({{"1", "2026-06-01 07:10:00"},  // a day before the period
                                   {"1", "2026-06-02 00:00:00"},
                                   {"2", "2026-06-02 07:00:00"},
                                   {"3", "2026-06-02 07:59:59"},
                                   {"1", "2026-06-02 08:00:00"},
                                   {"1", "2026-06-04 23:59:59"},
                                   {"1", "2026-06-05 00:00:00"},  // the day after
                                   {"1", "2026-06-03 sin hora"},  // not a date-time: left out
                                   {"1", "junio 3"}});
    registrar_intento("9", false, "no", en("2026-06-02 10:00:00"));
    registrar_intento("9", false, "no", en("2026-06-02 11:00:00"));
    registrar_intento("9", true, "sí", en("2026-06-02 12:00:00"));  // admissions count as entries, not here
    registrar_intento("9", false, "no", en("2026-06-04 23:59:59"));
    registrar_intento("9", false, "no", en("2026-06-05 00:00:00"));

    // Both days are included, so 23:59:59 on the 4th counts and 00:00:00 on the 5th does not.
    const LecturaDeAsistencia lectura = obtener_asistencia(QDate(2026, 6, 2), QDate(2026, 6, 4));
    QStringList ingresos;
    for (const IngresosEnUnaHora& i : lectura.ingresos) {
        ingresos.append(QStringLiteral("%1 %2: %3").arg(i.dia.toString(Qt::ISODate)).arg(i.hora).arg(i.cantidad));
    }
    // Sorted as text, so the test doesn't depend on the order in which the groups are returned.
    ingresos.sort();
    QCOMPARE(ingresos, QStringList({"2026-06-02 0: 1", "2026-06-02 7: 2", "2026-06-02 8: 1", "2026-06-04 23: 1"}));
    QStringList rechazos;
    for (const RechazosEnUnDia& r : lectura.rechazos)
        rechazos.append(QStringLiteral("%1: %2").arg(r.dia.toString(Qt::ISODate)).arg(r.cantidad));
    rechazos.sort();
    // 2 June has refusals at 10:00 and 11:00; the admission at 12:00 is not added, which gives 2.
    QCOMPARE(rechazos, QStringList({"2026-06-02: 2", "2026-06-04: 1"}));
}

void TestIntentos::movimientos_de_varios_dias() {
    // Seeded out of order on purpose. Midnight on 3 June belongs to the range because its last day
    // is included whole, while 31 May 23:59:59 and midnight on 4 June fall just outside.
    base_prueba::sembrar_movimientos(
        {{"3", "Carla Día", "RENOVACION", "mensual", "2026-06-03 00:00:00"},
         {"0", "Antes", "REGISTRO", "mensual", "2026-05-31 23:59:59"},
         {"1", nombre_raro, "REGISTRO", "mensual", "2026-06-01 00:00:00"},
         {"2", "Bea", "MEMBRESIA CAMBIADA", "mensual → 3 veces por semana", "2026-06-02 18:40:00"},
         {"4", "Después", "REGISTRO", "mensual", "2026-06-04 00:00:00"},
         {"5", "Misma hora, después", "REGISTRO", "mensual", "2026-06-02 18:40:00"}});
    QStringList filas;
    for (const MovimientoFechado& m : obtener_movimientos_entre(QDate(2026, 6, 1), QDate(2026, 6, 3))) {
        // The stored moment comes back split into a day and an hour without seconds: "2026-06-02
        // 18:40:00" gives 2026-06-02 and 18:40. The two rows of that minute keep the order in
        // which they were seeded.
        filas.append(QStringList{m.fecha, m.movimiento.hora, m.movimiento.tipo_movimiento, m.movimiento.nombre_completo,
                                 m.movimiento.dni, m.movimiento.detalle_membresia}
                         .join(u'|'));
    }
    QCOMPARE(filas, QStringList({"2026-06-01|00:00|REGISTRO|" + nombre_raro + "|1|mensual",
                                 "2026-06-02|18:40|MEMBRESIA CAMBIADA|Bea|2|mensual → 3 veces por semana",
                                 "2026-06-02|18:40|REGISTRO|Misma hora, después|5|mensual",
                                 "2026-06-03|00:00|RENOVACION|Carla Día|3|mensual"}));
    QVERIFY(obtener_movimientos_entre(QDate(2026, 6, 5), QDate(2026, 6, 30)).isEmpty());
}

QTEST_GUILESS_MAIN(TestIntentos)
#include "test_intentos.moc"
