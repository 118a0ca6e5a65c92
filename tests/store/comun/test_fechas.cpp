/*
 * Checks how text is turned into dates under two patterns, year-month-day and day/month/year. Each
 * row gives a text, a pattern and the expected date, where a null QDate stands for a refusal. The
 * text goes through leer_fecha, which returns an optional. Year-month-day rows also go through
 * convertir_a_fecha, which must give the same date or throw ErrorFecha.
 */
#include "fechas.h"

#include <QTest>

class TestFechas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
};

void TestFechas::lectura_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("patron");
    QTest::addColumn<QDate>("esperada");
    // The pattern travels as an int, a type that table columns already handle, and lectura casts
    // it back.
    const int ymd = static_cast<int>(PatronFecha::AnioMesDia);
    const int dmy = static_cast<int>(PatronFecha::DiaMesAnio);
    QTest::newRow("iso") << "2026-03-12" << ymd << QDate(2026, 3, 12);
    QTest::newRow("iso one-digit month and day") << "2026-3-2" << ymd << QDate(2026, 3, 2);
    QTest::newRow("iso with time refused") << "2026-03-12 10:00:00" << ymd << QDate();
    QTest::newRow("iso impossible day") << "2026-02-30" << ymd << QDate();
    QTest::newRow("iso leap day") << "2028-02-29" << ymd << QDate(2028, 2, 29);
    QTest::newRow("iso two-digit year refused") << "26-03-12" << ymd << QDate();
    QTest::newRow("iso leading blank refused") << " 2026-03-12" << ymd << QDate();
    QTest::newRow("iso slashes refused") << "12/03/2026" << ymd << QDate();
    QTest::newRow("empty") << "" << ymd << QDate();
    QTest::newRow("dmy") << "12/03/2026" << dmy << QDate(2026, 3, 12);
    QTest::newRow("dmy iso refused") << "2026-03-12" << dmy << QDate();
    // Must not be rescued by swapping the parts into 13 December.
    QTest::newRow("dmy month 13 refused") << "12/13/2026" << dmy << QDate();
    QTest::newRow("non-ascii digits refused") << QString::fromUtf8("٢٠٢٦-03-12") << ymd << QDate();
}

void TestFechas::lectura() {
    QFETCH(QString, texto);
    QFETCH(int, patron);
    QFETCH(QDate, esperada);
    const auto fecha = leer_fecha(texto, static_cast<PatronFecha>(patron));
    // value_or turns a refusal into the null date used in the table, so one comparison serves both
    // kinds of row.
    QCOMPARE(fecha.value_or(QDate()), esperada);
    if (patron == static_cast<int>(PatronFecha::AnioMesDia)) {
        if (esperada.isValid()) {
            QCOMPARE(convertir_a_fecha(texto), esperada);
        } else {
            QVERIFY_THROWS_EXCEPTION(ErrorFecha, convertir_a_fecha(texto));
        }
    }
}

QTEST_GUILESS_MAIN(TestFechas)
#include "test_fechas.moc"
