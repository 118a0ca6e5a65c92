// The movement report's read: one day's movements, newest first.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "historial.h"
#include "usuarios.h"

#include <QTest>

namespace {
// The movement's time comes from the pinned clock, so this must be called before the write it is
// meant to date.
void a_las(const QDate& dia, const QTime& hora) { fijar_reloj(QDateTime(dia, hora)); }

// One line per movement with fields joined by '|', so a single QCOMPARE checks content and order
// together and a failure prints the row that differs.
QStringList filas(const QList<Movimiento>& movimientos) {
    QStringList texto;
    for (const Movimiento& m : movimientos) {
        texto.append(QStringList{m.hora, m.tipo_movimiento, m.nombre_completo, m.dni, m.detalle_membresia}.join(u'|'));
    }
    return texto;
}
}  // namespace

class TestHistorial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movimientos_de_un_dia_del_mas_nuevo_al_mas_viejo();
    void los_limites_del_dia();
    void mismo_segundo_el_ultimo_escrito_primero();
    void falla_de_la_base_se_lanza();
};

void TestHistorial::movimientos_de_un_dia_del_mas_nuevo_al_mas_viejo() {
    EntornoPrueba entorno;
    crear_tablas();
    const QDate dia(2026, 6, 10);
    a_las(dia, QTime(9, 5, 30));
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    // The same DNI is renamed here, yet the 09:05 row below still expects "Ana Pérez": a movement
    // keeps the name it was written with.
    a_las(dia, QTime(11, 40, 0));
    QVERIFY(actualizar_usuario("111", "Ana María", "Pérez", tipo_tres_veces, "").exito);
    a_las(dia, QTime(18, 2, 59));
    QVERIFY(registrar_usuario("222", "Luis", "Gómez", tipo_clases, "").exito);
    // Deleting 222 adds no movement and leaves its registration in place, which is why the day
    // lists three rows and not two or four.
    QVERIFY(eliminar_usuario_desde_lista("222").exito);
    a_las(dia.addDays(1), QTime(8, 0));
    QVERIFY(renovar_membresia("111", "2026-08-01").exito);

    // The hour is cut to minutes, not rounded: 18:02:59 is reported as 18:02 and 9:05:30 as 09:05.
    QCOMPARE(
        filas(obtener_movimientos_del_dia(dia)),
        QStringList({QString::fromUtf8("18:02|REGISTRO|Luis Gómez|222|clases mensuales"),
                     QString::fromUtf8("11:40|MEMBRESIA CAMBIADA|Ana María Pérez|111|mensual → 3 veces por semana"),
                     QString::fromUtf8("09:05|REGISTRO|Ana Pérez|111|mensual")}));
    QCOMPARE(filas(obtener_movimientos_del_dia(dia.addDays(1))),
             QStringList({QString::fromUtf8("08:00|RENOVACION|Ana María Pérez|111|3 veces por semana")}));
    QVERIFY(obtener_movimientos_del_dia(dia.addDays(-1)).isEmpty());
}

void TestHistorial::los_limites_del_dia() {
    EntornoPrueba entorno;
    crear_tablas();
    // Two rows sit on the day's first and last second and two lie one second outside; only the
    // inner pair may come back, the later one first.
    base_prueba::sembrar_movimientos({
        {"1", "Antes", "REGISTRO", "mensual", "2026-06-09 23:59:59"},
        {"2", "Primero", "REGISTRO", "mensual", "2026-06-10 00:00:00"},
        {"3", "Ultimo", "REGISTRO", "mensual", "2026-06-10 23:59:59"},
        {"4", "Despues", "REGISTRO", "mensual", "2026-06-11 00:00:00"},
    });
    QStringList nombres;
    for (const Movimiento& m : obtener_movimientos_del_dia(QDate(2026, 6, 10))) nombres.append(m.nombre_completo);
    QCOMPARE(nombres, QStringList({"Ultimo", "Primero"}));
}

void TestHistorial::mismo_segundo_el_ultimo_escrito_primero() {
    EntornoPrueba entorno;
    crear_tablas();
    // The clock is not moved between the two writes, so their times tie and the order has to come
    // from which was written last.
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    QVERIFY(renovar_membresia("111", "2026-09-10").exito);
    const QList<Movimiento> movimientos = obtener_movimientos_del_dia(QDate(2026, 6, 10));
    QCOMPARE(movimientos.size(), 2);
    QCOMPARE(movimientos.at(0).tipo_movimiento, QStringLiteral("RENOVACION"));
    QCOMPARE(movimientos.at(1).tipo_movimiento, QStringLiteral("REGISTRO"));
}

void TestHistorial::falla_de_la_base_se_lanza() {
    EntornoPrueba entorno;
    crear_tablas();
    // Without its table the read must throw; an empty list would look like a day with no
    // movements.
    base_prueba::borrar_tabla("historial_pagos");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, obtener_movimientos_del_dia(QDate(2026, 6, 10)));
}

QTEST_GUILESS_MAIN(TestHistorial)
#include "test_historial.moc"
