// The money charts' arithmetic: every day and month of the period, zeros
// where nothing was paid, in centavos.
#include "calculo_recaudacion.h"

#include <QTest>

// Checks how the amounts read from the store are spread over a period, by day and by month. Each
// data row gives the limits, a reading and the amounts expected in order; the reading is
// registered as a metatype here so that it can travel in a data column. The tests then compare the
// length of the result, the date of each position and its amount, which also proves that gaps are
// filled with zeros.
Q_DECLARE_METATYPE(LecturaDeRecaudacion)

class TestCalculoRecaudacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void por_dia_data();
    void por_dia();
    void por_mes_data();
    void por_mes();
};

void TestCalculoRecaudacion::por_dia_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<LecturaDeRecaudacion>("leida");
    QTest::addColumn<QList<qint64>>("montos");
    const QDate d(2026, 6, 8);
    QTest::newRow("sin dinero") << d << d.addDays(2) << LecturaDeRecaudacion{} << QList<qint64>{0, 0, 0};
    // The first list of the reading holds days and the second months; each test fills only the one
    // it needs.
    QTest::newRow("días salteados") << d << d.addDays(3) << LecturaDeRecaudacion{{{d, 1250000}, {d.addDays(2), 1}}, {}}
                                    << QList<qint64>{1250000, 0, 1, 0};
    // A day can end below zero when reversals outweigh payments; the amount keeps its sign.
    QTest::newRow("anulaciones restan") << d << d << LecturaDeRecaudacion{{{d, -500}}, {}} << QList<qint64>{-500};
    // The amounts of the day before and the day after are dropped, not added to the nearest day.
    QTest::newRow("fuera del período") << d << d.addDays(1)
                                       << LecturaDeRecaudacion{{{d.addDays(-1), 7}, {d.addDays(2), 9}}, {}}
                                       << QList<qint64>{0, 0};
    QTest::newRow("un día") << d << d << LecturaDeRecaudacion{{{d, 99}}, {}} << QList<qint64>{99};
}

void TestCalculoRecaudacion::por_dia() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(LecturaDeRecaudacion, leida);
    QFETCH(QList<qint64>, montos);
    const QList<RecaudadoEnUnDia> dias = recaudacion_por_dia(desde, hasta, leida);
    QCOMPARE(dias.size(), montos.size());
    qint64 total = 0;
    for (int i = 0; i < dias.size(); ++i) {
        // Position i must be the i-th day from the start, so a skipped or repeated day fails here
        // even if the amounts agree.
        QCOMPARE(dias[i].dia, desde.addDays(i));
        QCOMPARE(dias[i].monto, montos[i]);
        total += montos[i];
    }
    // The total is compared with the sum of the expected amounts, negative ones included.
    QCOMPARE(total_recaudado(dias), total);
}

void TestCalculoRecaudacion::por_mes_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<LecturaDeRecaudacion>("leida");
    QTest::addColumn<QList<qint64>>("montos");
    // The limits fall in mid-month, yet July 2025 and June 2026 both count in full, which makes
    // twelve. December is position 5 and June position 11.
    QTest::newRow("doce meses cruzando el año")
        << QDate(2025, 7, 15) << QDate(2026, 6, 10)
        << LecturaDeRecaudacion{{}, {{QDate(2025, 12, 1), 100}, {QDate(2026, 6, 1), 250}}}
        << QList<qint64>{0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 250};
    QTest::newRow("un mes") << QDate(2026, 6, 1) << QDate(2026, 6, 30)
                            << LecturaDeRecaudacion{{}, {{QDate(2026, 6, 1), 5}}} << QList<qint64>{5};
}

void TestCalculoRecaudacion::por_mes() {
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(LecturaDeRecaudacion, leida);
    QFETCH(QList<qint64>, montos);
    const QList<RecaudadoEnUnMes> meses = recaudacion_por_mes(desde, hasta, leida);
    QCOMPARE(meses.size(), montos.size());
    for (int i = 0; i < meses.size(); ++i) {
        // Each month is identified by its first day, whatever day the period starts on: from 15
        // July the first is 1 July.
        QCOMPARE(meses[i].mes, QDate(desde.year(), desde.month(), 1).addMonths(i));
        QCOMPARE(meses[i].monto, montos[i]);
    }
}

QTEST_GUILESS_MAIN(TestCalculoRecaudacion)
#include "test_calculo_recaudacion.moc"
