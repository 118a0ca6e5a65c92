// Freezes: their days worked out (a table of cases), then written with the
// expiry and the movement, and ended early giving back the days not used;
// and the expiry a renewal proposes.
#include "auditoria.h"
#include "base_prueba.h"
#include "cobros.h"
#include "congelamientos.h"
#include "entorno_prueba.h"
#include "usuarios.h"

#include <QTest>
#include <memory>

namespace {
using namespace base_prueba;
// Passed as today to the calculations, so their tables do not depend on the clock.
const QDate hoy_de_prueba(2026, 6, 10);

// An account with nothing set but the two ends of a freeze. Both ends are frozen days: from 10 to
// 19 June is ten days, not nine.
CuentaDelSocio congelada(const QDate& desde, const QDate& hasta) {
    CuentaDelSocio cuenta;
    cuenta.congelada_desde = desde;
    cuenta.congelada_hasta = hasta;
    return cuenta;
}
}  // namespace

// The three slots with a _data table check the calculations on plain values. The last two go
// through the database, each with its own EntornoPrueba and tables, and check what is written, or
// that nothing is.
class TestCongelamientos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dias_del_congelamiento_data();
    void dias_del_congelamiento();
    void dias_devueltos_data();
    void dias_devueltos();
    void vencimiento_propuesto_data();
    void vencimiento_propuesto();
    void congelar_y_descongelar();
    void congelamiento_rechazado_no_cambia_nada();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// A freeze of n days ends on desde plus n - 1, because the first day counts, while the expiry
// moves by the full n. A refused row expects the error text and two null dates.
void TestCongelamientos::dias_del_congelamiento_data() {
    QTest::addColumn<QDate>("vencimiento");
    QTest::addColumn<CuentaDelSocio>("cuenta");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QDate>("nuevo_vencimiento");
    QTest::addColumn<QString>("error");
    const QDate v(2026, 7, 1);
    QTest::newRow("un día, hoy") << v << CuentaDelSocio{} << hoy_de_prueba << 1 << hoy_de_prueba << QDate(2026, 7, 2)
                                 << "";
    // 10 June plus 29 days is 9 July, the last frozen day; 1 July plus 30 days is 31 July.
    QTest::newRow("treinta días") << v << CuentaDelSocio{} << hoy_de_prueba << 30 << QDate(2026, 7, 9)
                                  << QDate(2026, 7, 31) << "";
    // Ninety is the longest freeze allowed. From 1 December, 89 days on is 28 February, and the
    // expiry goes from 20 December to 20 March.
    QTest::newRow("noventa días, cruzando el año") << QDate(2026, 12, 20) << CuentaDelSocio{} << QDate(2026, 12, 1)
                                                   << 90 << QDate(2027, 2, 28) << QDate(2027, 3, 20) << "";
    // The expiry day itself is the latest start accepted; the row "después del vencimiento" starts
    // one day later and is refused.
    QTest::newRow("desde el día del vencimiento")
        << v << CuentaDelSocio{} << v << 10 << QDate(2026, 7, 10) << QDate(2026, 7, 11) << "";
    // A membership is still good on the day it expires, so it can be frozen that day; "vencida"
    // below is the same case one day past.
    QTest::newRow("vence hoy") << hoy_de_prueba << CuentaDelSocio{} << hoy_de_prueba << 5 << QDate(2026, 6, 14)
                               << QDate(2026, 6, 15) << "";
    // A freeze whose last day has gone by does not block a new one, though its dates are still in
    // the account.
    QTest::newRow("después de uno terminado") << v << congelada(QDate(2026, 5, 1), QDate(2026, 5, 10)) << hoy_de_prueba
                                              << 3 << QDate(2026, 6, 12) << QDate(2026, 7, 4) << "";
    // With the next row, the two values just outside the range of 1 to 90.
    QTest::newRow("cero días") << v << CuentaDelSocio{} << hoy_de_prueba << 0 << QDate() << QDate()
                               << "Se congela de 1 a 90 días.";
    QTest::newRow("noventa y uno") << v << CuentaDelSocio{} << hoy_de_prueba << 91 << QDate() << QDate()
                                   << "Se congela de 1 a 90 días.";
    QTest::newRow("vencida") << QDate(2026, 6, 9) << CuentaDelSocio{} << hoy_de_prueba << 10 << QDate() << QDate()
                             << "La membresía venció el 2026-06-09: renovala antes de congelarla.";
    QTest::newRow("antes de hoy") << v << CuentaDelSocio{} << QDate(2026, 6, 9) << 10 << QDate() << QDate()
                                  << "El congelamiento no puede empezar antes de hoy.";
    QTest::newRow("después del vencimiento")
        << v << CuentaDelSocio{} << QDate(2026, 7, 2) << 10 << QDate() << QDate()
        << "El congelamiento tiene que empezar a más tardar el día del vencimiento (2026-07-01).";
    // The old freeze ends today, and its last day still counts as frozen, so a new one has to wait
    // or the old one be ended first.
    QTest::newRow("ya congelada") << v << congelada(QDate(2026, 6, 1), QDate(2026, 6, 10)) << hoy_de_prueba << 3
                                  << QDate() << QDate()
                                  << "La membresía ya está congelada hasta el 2026-06-10: descongelala primero.";
    // A freeze that has not begun blocks a new one as well, even though the member is not frozen
    // today.
    QTest::newRow("congelamiento por empezar")
        << v << congelada(QDate(2026, 6, 20), QDate(2026, 6, 25)) << hoy_de_prueba << 3 << QDate() << QDate()
        << "La membresía ya está congelada hasta el 2026-06-25: descongelala primero.";
}

void TestCongelamientos::dias_del_congelamiento() {
    QFETCH(QDate, vencimiento);
    QFETCH(CuentaDelSocio, cuenta);
    QFETCH(QDate, desde);
    QFETCH(int, dias);
    QFETCH(QDate, hasta);
    QFETCH(QDate, nuevo_vencimiento);
    QFETCH(QString, error);
    const CongelamientoCalculado calculo = calcular_congelamiento(vencimiento, cuenta, desde, dias, hoy_de_prueba);
    QCOMPARE(calculo.error, error);
    QCOMPARE(calculo.hasta, hasta);
    QCOMPARE(calculo.nuevo_vencimiento, nuevo_vencimiento);
}

// Ended on the day given: the member may enter that day, so that day and the
// ones after it are given back.
void TestCongelamientos::dias_devueltos_data() {
    QTest::addColumn<CuentaDelSocio>("cuenta");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<int>("devueltos");
    QTest::addColumn<QDate>("nuevo_vencimiento");
    QTest::addColumn<QString>("error");
    // The days given back run from the day of ending, or from the first frozen day if that is
    // later, up to the last one, both counted.
    const CuentaDelSocio diez = congelada(QDate(2026, 6, 10), QDate(2026, 6, 19));  // expiry moved to 2026-07-11
    QTest::newRow("el primer día: todos") << diez << QDate(2026, 6, 10) << 10 << QDate(2026, 7, 1) << "";
    // 15 to 19 June is 5 days, and 11 July less 5 is 6 July.
    QTest::newRow("a la mitad") << diez << QDate(2026, 6, 15) << 5 << QDate(2026, 7, 6) << "";
    QTest::newRow("el último día: uno") << diez << QDate(2026, 6, 19) << 1 << QDate(2026, 7, 10) << "";
    // Counting from 1 June would give 19 days; no more than the ten of the freeze come back, and
    // the expiry returns to 1 July.
    QTest::newRow("antes de empezar: todos") << diez << QDate(2026, 6, 1) << 10 << QDate(2026, 7, 1) << "";
    // One day after the last frozen day there is nothing to end: the answer is the same error as
    // for an account with no freeze.
    QTest::newRow("ya terminado") << diez << QDate(2026, 6, 20) << 0 << QDate() << "La membresía no está congelada.";
    QTest::newRow("sin congelamiento") << CuentaDelSocio{} << QDate(2026, 6, 15) << 0 << QDate()
                                       << "La membresía no está congelada.";
}

void TestCongelamientos::dias_devueltos() {
    QFETCH(CuentaDelSocio, cuenta);
    QFETCH(QDate, dia);
    QFETCH(int, devueltos);
    QFETCH(QDate, nuevo_vencimiento);
    QFETCH(QString, error);
    // The expiry passed is the one already moved by the ten days, since giving days back subtracts
    // from it.
    const DescongelamientoCalculado calculo = calcular_descongelamiento(QDate(2026, 7, 11), cuenta, dia);
    QCOMPARE(calculo.error, error);
    QCOMPARE(calculo.dias_devueltos, devueltos);
    QCOMPARE(calculo.nuevo_vencimiento, nuevo_vencimiento);
}

// The proposal is one calendar month after the later of the current expiry and the day of renewal,
// so renewing early loses no days and renewing late does not charge for the gap.
void TestCongelamientos::vencimiento_propuesto_data() {
    QTest::addColumn<QDate>("actual");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QDate>("propuesto");
    QTest::newRow("al día: desde el vencimiento") << QDate(2026, 6, 20) << hoy_de_prueba << QDate(2026, 7, 20);
    QTest::newRow("vencida: desde hoy") << QDate(2026, 5, 2) << hoy_de_prueba << QDate(2026, 7, 10);
    QTest::newRow("vence hoy") << hoy_de_prueba << hoy_de_prueba << QDate(2026, 7, 10);
    // A day the next month lacks becomes that month's last day: 31 January gives 28 February, or
    // the 29th in 2028 below.
    QTest::newRow("31 de enero: fin de febrero") << QDate(2027, 1, 31) << hoy_de_prueba << QDate(2027, 2, 28);
    QTest::newRow("bisiesto") << QDate(2028, 1, 31) << hoy_de_prueba << QDate(2028, 2, 29);
    QTest::newRow("31 de marzo") << QDate(2027, 3, 31) << hoy_de_prueba << QDate(2027, 4, 30);
    QTest::newRow("diciembre") << QDate(2026, 12, 20) << hoy_de_prueba << QDate(2027, 1, 20);
    // A null date stands for an expiry that could not be read; the month then counts from the day
    // given, 31 January, and ends on 28 February.
    QTest::newRow("vencimiento ilegible: desde hoy") << QDate() << QDate(2026, 1, 31) << QDate(2026, 2, 28);
}

void TestCongelamientos::vencimiento_propuesto() {
    QFETCH(QDate, actual);
    QFETCH(QDate, dia);
    QFETCH(QDate, propuesto);
    QCOMPARE(proponer_vencimiento(actual, dia), propuesto);
}

// Frozen today for 30 days, then ended five days later: the expiry moves 30
// days and back 25, each step a movement with its audit row.
void TestCongelamientos::congelar_y_descongelar() {
    EntornoPrueba entorno;
    crear_tablas();
    // No membership type is given here, so the "mensual" in the movements below comes from the
    // defaults of sembrar_usuario.
    sembrar_usuario({.dni = "7", .fecha_vencimiento = QStringLiteral("2026-07-01")});
    const Resultado congelado = congelar_membresia("7", hoy_de_prueba, 30);
    QVERIFY2(congelado.exito, qPrintable(congelado.mensaje));
    QCOMPARE(congelado.mensaje,
             QStringLiteral("Membresía congelada del 2026-06-10 al 2026-07-09.\nNuevo vencimiento: 2026-07-31."));
    QCOMPARE(dato_de_usuario("7", "fecha_vencimiento"), QStringLiteral("2026-07-31"));
    QCOMPARE(obtener_cuenta("7").congelada_hasta, QDate(2026, 7, 9));
    // descongelar_membresia takes no date: the day of ending comes from the clock, which has to be
    // moved before the call. From 15 June to 9 July are 25 days, and 31 July less 25 is 6 July,
    // five days past the first expiry for the five days used.
    fijar_reloj(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    const Resultado descongelado = descongelar_membresia("7");
    QVERIFY2(descongelado.exito, qPrintable(descongelado.mensaje));
    QCOMPARE(descongelado.mensaje,
             QStringLiteral("Membresía descongelada: se devolvieron 25 días.\nNuevo vencimiento: 2026-07-06."));
    QCOMPARE(dato_de_usuario("7", "fecha_vencimiento"), QStringLiteral("2026-07-06"));
    // The day of ending is no longer frozen, so the member can enter that same day.
    QVERIFY(!obtener_cuenta("7").congelada_el(QDate(2026, 6, 15)));
    // The second movement still names the whole range first agreed, up to 9 July, not the days
    // really frozen.
    QCOMPARE(movimientos({"tipo_movimiento", "detalle_membresia"}),
             QStringList({"CONGELAMIENTO|mensual · del 2026-06-10 al 2026-07-09 (30 días)",
                          "DESCONGELAMIENTO|mensual · 25 días devueltos (congelada del 2026-06-10 al 2026-07-09)"}));
    // In SQL, joining with || gives NULL if one part is NULL, so this also requires all three
    // columns to be filled in once the freeze has ended.
    QCOMPARE(valor_de(QStringLiteral("SELECT vencimiento_anterior || ' ' || terminado || ' ' || dias_devueltos "
                                     "FROM congelamientos")),
             QStringLiteral("2026-07-01 2026-06-15 25"));
    QCOMPARE(entero_de(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE accion IN (?, ?)"),
                       {accion_auditada::congelamiento, accion_auditada::descongelamiento}),
             2);
    // Frozen again after the first one ended: allowed.
    QVERIFY(congelar_membresia("7", QDate(2026, 6, 15), 2).exito);
}

void TestCongelamientos::congelamiento_rechazado_no_cambia_nada() {
    EntornoPrueba entorno;
    crear_tablas();
    sembrar_usuario({.dni = "7", .fecha_vencimiento = QStringLiteral("2026-06-09")});
    sembrar_usuario({.dni = "8", .fecha_vencimiento = QStringLiteral("09/07/2026")});
    // A function and not a value, because the rows are read twice, before the refusals and after
    // them; the count of freezes is added to the text compared.
    const auto filas = [] { return estado_de_las_filas() + QString::number(contar_filas("congelamientos")); };
    const QString antes = filas();
    QCOMPARE(congelar_membresia("7", hoy_de_prueba, 10).mensaje,
             QStringLiteral("La membresía venció el 2026-06-09: renovala antes de congelarla."));
    QCOMPARE(
        congelar_membresia("8", hoy_de_prueba, 10).mensaje,
        QStringLiteral("La fecha de vencimiento guardada («09/07/2026») no es válida: renová la membresía primero."));
    // No member 9 was added above, so the call stops at the lookup.
    QCOMPARE(congelar_membresia("9", hoy_de_prueba, 10).mensaje, QStringLiteral("Usuario no encontrado."));
    // Member 7 is expired too, but ending a freeze complains only of there being none.
    QCOMPARE(descongelar_membresia("7").mensaje, QStringLiteral("La membresía no está congelada."));
    QCOMPARE(filas(), antes);
    QCOMPARE(contar_movimientos(), 0);
}

QTEST_GUILESS_MAIN(TestCongelamientos)
#include "test_congelamientos.moc"
