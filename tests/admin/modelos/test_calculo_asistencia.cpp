// The attendance charts' arithmetic: every day of the period, and the average
// entries per hour over the chosen weekdays.
#include "calculo_asistencia.h"

#include <QTest>

namespace {
// 2026-06-01 is a Monday.
const QDate lunes(2026, 6, 1);

// Sample reading shared by the tests: entries as day, hour and count, over two weeks from Monday 1
// June to Sunday 14 June. The large counts, 100 and 50, lie one day outside on each side, so a
// slip at either limit shows at once in the sums.
LecturaDeAsistencia lectura_de_ejemplo() {
    LecturaDeAsistencia lectura;
    lectura.ingresos = {
        {lunes.addDays(-1), 9, 100},  // the Sunday before the period
        {lunes, 9, 4},                // Monday
        {lunes, 18, 2},
        {lunes.addDays(2), 9, 6},  // Wednesday
        {lunes.addDays(7), 9, 8},  // the next Monday
        {lunes.addDays(7), 23, 1},
        {lunes.addDays(13), 0, 3},   // the second Sunday, the last day of the period
        {lunes.addDays(14), 9, 50},  // the day after the period
        {lunes, 24, 7},              // not an hour: left out
        {lunes, -1, 7},
    };
    // The third rejection falls after the period and must not be counted.
    lectura.rechazos = {{lunes, 2}, {lunes.addDays(13), 1}, {lunes.addDays(20), 9}};
    return lectura;
}
}  // namespace

class TestCalculoAsistencia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cada_dia_del_periodo_con_ceros();
    void periodo_vacio_o_al_reves();
    void promedio_por_hora_data();
    void promedio_por_hora();
};

void TestCalculoAsistencia::cada_dia_del_periodo_con_ceros() {
    // Both ends belong to the period, so adding 13 days gives 14 entries, one for each day even
    // when nothing happened.
    const QList<AsistenciaDeUnDia> dias = asistencia_por_dia(lunes, lunes.addDays(13), lectura_de_ejemplo());
    QCOMPARE(dias.size(), 14);
    QCOMPARE(dias.first().dia, lunes);
    QCOMPARE(dias.last().dia, lunes.addDays(13));
    QCOMPARE(dias[0].ingresos, 4 + 2 + 7 + 7);  // the day's entries, whatever their hour
    QCOMPARE(dias[0].rechazos, 2);
    QCOMPARE(dias[1].ingresos, 0);
    QCOMPARE(dias[1].rechazos, 0);
    QCOMPARE(dias[2].ingresos, 6);
    // The second Monday adds its two hours: 8 at nine and 1 at 23.
    QCOMPARE(dias[7].ingresos, 9);
    QCOMPARE(dias[13].ingresos, 3);
    QCOMPARE(dias[13].rechazos, 1);
    int total = 0;
    for (const AsistenciaDeUnDia& dia : dias) total += dia.ingresos;
    QCOMPARE(total, 4 + 2 + 7 + 7 + 6 + 8 + 1 + 3);  // nothing from outside the period
}

void TestCalculoAsistencia::periodo_vacio_o_al_reves() {
    // An end before the start gives an empty list, while equal ends give one day, even from an
    // empty reading.
    QVERIFY(asistencia_por_dia(lunes, lunes.addDays(-1), lectura_de_ejemplo()).isEmpty());
    QCOMPARE(asistencia_por_dia(lunes, lunes, {}).size(), 1);
    QCOMPARE(contar_dias(lunes, lunes.addDays(-1), {1, 2, 3, 4, 5, 6, 7}), 0);
    // The leading "::" is needed because the test slot of the same name hides the free function
    // inside the class.
    const std::array<double, 24> nada = ::promedio_por_hora(lunes, lunes.addDays(-1), {1}, lectura_de_ejemplo());
    // No day matches here, and the averages must still be plain zeros, not the result of dividing
    // by zero.
    QVERIFY(std::all_of(nada.begin(), nada.end(), [](double h) { return h == 0; }));
}

// Weekdays go from 1 for Monday to 7 for Sunday. The divisor is the number of chosen days in the
// period, with or without entries: Monday and Wednesday make four days, so nine o'clock gives (4 +
// 8 + 6) / 4 = 4.5.
void TestCalculoAsistencia::promedio_por_hora_data() {
    QTest::addColumn<QList<int>>("dias");
    QTest::addColumn<int>("cuantos_dias");
    QTest::addColumn<double>("a_las_9");
    QTest::addColumn<double>("a_las_0");
    QTest::addColumn<double>("a_las_23");
    // Two weeks from Monday: two of each weekday.
    QTest::newRow("lunes: dos lunes") << QList<int>{1} << 2 << (4 + 8) / 2.0 << 0.0 << 1 / 2.0;
    QTest::newRow("lunes y miércoles") << QList<int>{1, 3} << 4 << (4 + 8 + 6) / 4.0 << 0.0 << 1 / 4.0;
    QTest::newRow("domingo: el de antes no cuenta") << QList<int>{7} << 2 << 0.0 << 3 / 2.0 << 0.0;
    QTest::newRow("martes: días sin ingresos cuentan") << QList<int>{2} << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("toda la semana") << QList<int>{1, 2, 3, 4, 5, 6, 7} << 14 << 18 / 14.0 << 3 / 14.0 << 1 / 14.0;
    QTest::newRow("ningún día elegido") << QList<int>{} << 0 << 0.0 << 0.0 << 0.0;
}

void TestCalculoAsistencia::promedio_por_hora() {
    QFETCH(QList<int>, dias);
    QFETCH(int, cuantos_dias);
    QFETCH(double, a_las_9);
    QFETCH(double, a_las_0);
    QFETCH(double, a_las_23);
    const DiasDeLaSemana elegidos(dias.cbegin(), dias.cend());
    const QDate hasta = lunes.addDays(13);
    QCOMPARE(contar_dias(lunes, hasta, elegidos), cuantos_dias);
    const std::array<double, 24> promedio = ::promedio_por_hora(lunes, hasta, elegidos, lectura_de_ejemplo());
    QCOMPARE(promedio[9], a_las_9);
    QCOMPARE(promedio[0], a_las_0);
    QCOMPARE(promedio[23], a_las_23);
    // Only the first Monday has entries at 18, two of them: 1.0 with Mondays alone, 2 / 14 with
    // the whole week, and zero when Monday is not chosen.
    QCOMPARE(promedio[18], elegidos.contains(1) && cuantos_dias > 0 ? 2.0 / cuantos_dias : 0.0);
}

QTEST_APPLESS_MAIN(TestCalculoAsistencia)
#include "test_calculo_asistencia.moc"
