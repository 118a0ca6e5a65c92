// Which copies stay: the newest of each of the last 7 days, 4 weeks and 12
// months, and always the newest of all; over 400 days of real copies made
// through the pinned clock, and over the dates alone for the odd cases.
#include "copias.h"
#include "db.h"
#include "entorno_prueba.h"
#include "rotacion.h"

#include <QTest>

namespace {
QDateTime momento(const char* texto) { return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm")); }
}  // namespace

class TestRotacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuatrocientos_dias_de_copias();
    void casos_de_fechas_data();
    void casos_de_fechas();
};

// A copy every day at 09:00 from 1 June 2025 (two, at 09:00 and 21:00, every
// tenth day), none from 16 to 27 June 2026 (the gym closed), up to Sunday 5
// July 2026; each copy rotates the folder, as the program does.
void TestRotacion::cuatrocientos_dias_de_copias() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    const QDateTime inicio(QDate(2025, 6, 1), QTime(9, 0));
    for (int dia = 0; dia < 400; ++dia) {
        if (dia >= 380 && dia < 392) continue;
        for (int hora : dia % 10 == 0 ? QList<int>{9, 21} : QList<int>{9}) {
            fijar_reloj(inicio.addDays(dia).addSecs((hora - 9) * 3600));
            const ResultadoCopia r = hacer_copia();
            QVERIFY2(r.exito, qPrintable(r.motivo));
        }
    }
    QStringList quedan;
    for (const CopiaListada& copia : listar_copias()) quedan.prepend(QFileInfo(copia.carpeta).fileName());
    const QStringList esperadas = QStringLiteral(
        "2025-08-31_090000,2025-09-30_090000,2025-10-31_090000,2025-11-30_090000,2025-12-31_090000,"
        "2026-01-31_090000,2026-02-28_090000,2026-03-31_090000,2026-04-30_090000,2026-05-31_090000,"
        "2026-06-14_090000,2026-06-15_090000,2026-06-28_090000,2026-06-29_090000,2026-06-30_090000,"
        "2026-07-01_090000,2026-07-02_090000,2026-07-03_090000,2026-07-04_090000,2026-07-05_090000")
                                      .split(QLatin1Char(','));
    QCOMPARE(quedan, esperadas);
    // Nothing else stayed behind in the folder either.
    QStringList carpetas = QDir(carpeta_copias()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(carpetas, esperadas);
}

void TestRotacion::casos_de_fechas_data() {
    QTest::addColumn<QList<QDateTime>>("copias");
    QTest::addColumn<QDateTime>("ahora");
    QTest::addColumn<QList<QDateTime>>("quedan");
    QTest::newRow("none") << QList<QDateTime>{} << momento("2026-06-10 10:00") << QList<QDateTime>{};
    QTest::newRow("three of one day: the newest") << QList<QDateTime>{momento("2026-06-10 08:00"), momento("2026-06-10 09:30"),
                                                                     momento("2026-06-10 09:00")}
                                                  << momento("2026-06-10 10:00") << QList<QDateTime>{momento("2026-06-10 09:30")};
    QTest::newRow("all older than a year: the newest stays")
        << QList<QDateTime>{momento("2024-01-01 09:00"), momento("2024-03-05 09:00")} << momento("2026-06-10 10:00")
        << QList<QDateTime>{momento("2024-03-05 09:00")};
    QTest::newRow("a copy from a clock set ahead stays")
        << QList<QDateTime>{momento("2026-06-09 09:00"), momento("2026-06-09 09:30"), momento("2027-01-01 09:00")}
        << momento("2026-06-10 10:00") << QList<QDateTime>{momento("2026-06-09 09:30"), momento("2027-01-01 09:00")};
    // Week 2026-06-01..07 and the day 2026-06-03: two rules, one copy.
    QTest::newRow("weeks run Monday to Sunday")
        << QList<QDateTime>{momento("2026-05-31 09:00"), momento("2026-06-01 09:00"), momento("2026-06-07 09:00"),
                            momento("2026-06-08 09:00")}
        << momento("2026-06-20 10:00")
        << QList<QDateTime>{momento("2026-05-31 09:00"), momento("2026-06-07 09:00"), momento("2026-06-08 09:00")};
}

void TestRotacion::casos_de_fechas() {
    QFETCH(QList<QDateTime>, copias);
    QFETCH(QDateTime, ahora);
    QFETCH(QList<QDateTime>, quedan);
    QCOMPARE(copias_a_conservar(copias, ahora), quedan);
}

QTEST_GUILESS_MAIN(TestRotacion)
#include "test_rotacion.moc"
