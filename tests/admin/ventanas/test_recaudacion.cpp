// "💵 Recaudación": the money per day beside the day's entries, and per month,
// read from the charges of every desk.
#include "base_prueba.h"
#include "cobros.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "intentos.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "ventana_recaudacion.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// Picks the first bar series by its type, since a chart may also hold a line series. The result is
// null when the chart has no bars or the series has no set, so callers rely on the window having
// filled it.
QBarSet* barras_de(QWidget* ventana, const char* vista) {
    auto* grafico = ventana->findChild<QChartView*>(QString::fromLatin1(vista))->chart();
    for (QAbstractSeries* serie : grafico->series()) {
        if (auto* barras = qobject_cast<QBarSeries*>(serie)) return barras->barSets().value(0);
    }
    return nullptr;
}
}  // namespace

// A single test builds a small history by moving the clock before each charge, opens the window
// and compares its total, bars and line with sums worked out by hand.
class TestRecaudacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void dinero_por_dia_y_por_mes();
};

void TestRecaudacion::dinero_por_dia_y_por_mes() {
    EntornoPrueba entorno;
    crear_tablas();
    crear_tabla_intentos();  // the entries' chart reads the door's attempts too
    const QString caja = QStringLiteral("Caja");
    fijar_reloj(QDateTime(QDate(2026, 4, 20), QTime(9, 0)));
    // Amounts are whole cents: 1000000 is $ 10.000,00. The charge takes the date the clock was
    // just given.
    QVERIFY(
        registrar_usuario(Alta{"1", "Ana", "Paz", tipo_mensual, {}, 0, {}, {1000000, "Débito", false, caja}}).exito);
    fijar_reloj(QDateTime(QDate(2026, 6, 9), QTime(9, 0)));
    QVERIFY(
        registrar_usuario(Alta{"2", "Beto", "Paz", tipo_mensual, {}, 0, {}, {1250050, "Débito", false, caja}}).exito);
    // The true marks the charge as left owing, so these 700000 are debt and not money taken.
    QVERIFY(registrar_usuario(Alta{"3", "Caro", "Paz", tipo_mensual, {}, 0, {}, {700000, "Débito", true, caja}}).exito);
    fijar_reloj(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    // Paying part of that debt counts on the day it is paid: $ 3.000,00 on 10 June.
    QVERIFY(cobrar_saldo("3", 300000, QStringLiteral("Transferencia"), caja).exito);
    base_prueba::sembrar_ingresos({{"2", "2026-06-10 08:00:00"}, {"3", "2026-06-10 08:30:00"}});
    auto principal = std::make_unique<QWidget>();
    VentanaRecaudacion* ventana = abrir_recaudacion(principal.get());
    QSignalSpy leidas(ventana, &VentanaRecaudacion::lectura_terminada);
    QVERIFY(leidas.wait(10000));
    QCOMPARE(ventana->windowTitle(), QStringLiteral("💵 Recaudación"));
    // The last 30 days: the charge of April stays out; the debt paid nothing.
    QCOMPARE(ventana->total_mostrado(), QStringLiteral("Recaudado: $ 15.500,50"));
    QBarSet* por_dia = barras_de(ventana, "grafico_dia");
    QCOMPARE(por_dia->count(), 30);
    // The last of the thirty bars, 29, is today; 28 is 9 June.
    QCOMPARE(por_dia->at(28), 12500.50);
    QCOMPARE(por_dia->at(29), 3000.00);
    auto* grafico_dia = ventana->findChild<QChartView*>("grafico_dia")->chart();
    QLineSeries* ingresos = nullptr;
    for (QAbstractSeries* serie : grafico_dia->series()) {
        if (auto* linea = qobject_cast<QLineSeries*>(serie)) ingresos = linea;
    }
    QVERIFY(ingresos);
    // The two entries seeded for 10 June, on the same day index as the bars.
    QCOMPARE(ingresos->at(29).y(), 2.0);
    QBarSet* por_mes = barras_de(ventana, "grafico_mes");
    QCOMPARE(por_mes->count(), 12);
    // The twelve months end with the current one, and April shows here although the period chosen
    // above leaves it out.
    QCOMPARE(por_mes->at(11), 15500.50);  // June
    QCOMPARE(por_mes->at(9), 10000.00);   // April
    // 90 days take April in.
    QTest::mouseClick(ventana->findChild<QRadioButton*>("periodo_90"), Qt::LeftButton);
    QVERIFY(leidas.wait(10000));
    // 20 April is 51 days before 10 June, so its 10.000,00 now join the 15.500,50.
    QCOMPARE(ventana->total_mostrado(), QStringLiteral("Recaudado: $ 25.500,50"));
    principal.reset();
    // A read may still be running in the pool; it must end before the environment, declared first
    // and destroyed last, is gone.
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_MAIN(TestRecaudacion)
#include "test_recaudacion.moc"
