// "📈 Asistencia": the charts show what the access log and the door's
// attempts hold, for the period and the weekdays chosen.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "intentos_prueba.h"
#include "panel_principal.h"
#include "ventana_asistencia.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
// Wednesday 10 June 2026; its 30 days start on Tuesday 12 May.
const QDate hoy_fijo(2026, 6, 10);

QString a_las(const QDate& dia, int hora) {
    return QDateTime(dia, QTime(hora, 15)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<QPointF> puntos(QChart* grafico, const QString& nombre) {
    for (QAbstractSeries* serie : grafico->series()) {
        if (serie->name() == nombre) return static_cast<QLineSeries*>(serie)->points();
    }
    return {};
}

QBarSet* barras(QChart* grafico) {
    const QList<QAbstractSeries*> series = grafico->series();
    if (series.size() != 1) return nullptr;
    const QList<QBarSet*> conjuntos = static_cast<QBarSeries*>(series.first())->barSets();
    return conjuntos.size() == 1 ? conjuntos.first() : nullptr;
}

QDate dia_del_punto(const QPointF& punto) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(punto.x())).date();
}
}  // namespace

class TestAsistencia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void se_abre_desde_el_panel_con_el_ultimo_mes();
    void noventa_dias_y_dias_de_la_semana();
    void una_falla_de_la_base_se_dice();

private:
    void abrir();
    void esperar_lectura();
    QChart* grafico(const char* nombre) {
        return ventana_->findChild<QChartView*>(QString::fromLatin1(nombre))->chart();
    }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    QPointer<VentanaAsistencia> ventana_;
};

void TestAsistencia::init() {
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(hoy_fijo, QTime(10, 0)));
    crear_tablas();
    crear_tabla_intentos();
    // Each of the last 40 days: one entry at 9 plus one more at 18 on
    // Wednesdays; today also one at 7. Refusals two days ago and 35 days ago.
    QList<std::pair<QString, QString>> ingresos;
    for (int atras = 0; atras < 40; ++atras) {
        const QDate dia = hoy_fijo.addDays(-atras);
        ingresos.append({QStringLiteral("1"), a_las(dia, 9)});
        if (dia.dayOfWeek() == Qt::Wednesday) ingresos.append({QStringLiteral("2"), a_las(dia, 18)});
    }
    ingresos.append({QStringLiteral("3"), a_las(hoy_fijo, 7)});
    base_prueba::sembrar_ingresos(ingresos);
    QList<IntentoDeAcceso> intentos;
    for (const auto& [atras, admitido] :
         {std::pair{2, false}, std::pair{2, false}, std::pair{2, true}, std::pair{35, false}}) {
        IntentoDeAcceso intento;
        intento.dni = QStringLiteral("9");
        intento.fecha = a_las(hoy_fijo.addDays(-atras), 12);
        intento.admitido = admitido;
        intentos.append(intento);
    }
    intentos_prueba::sembrar_intentos(intentos);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestAsistencia::cleanup() {
    principal_.reset();
    QVERIFY(!ventana_);
    entorno_.reset();
}

void TestAsistencia::esperar_lectura() {
    QSignalSpy lecturas(ventana_.data(), &VentanaAsistencia::lectura_terminada);
    QVERIFY(lecturas.wait(10000));
}

void TestAsistencia::abrir() {
    ventana_ = abrir_asistencia(principal_.get());
    esperar_lectura();
}

void TestAsistencia::se_abre_desde_el_panel_con_el_ultimo_mes() {
    PanelPrincipal panel;
    panel.show();
    panel.findChild<QPushButton*>(QStringLiteral("boton_asistencia"))->click();
    ventana_ = panel.findChild<VentanaAsistencia*>();
    QVERIFY(ventana_);
    esperar_lectura();
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("📈 Asistencia"));
    QVERIFY(ventana_->findChild<QRadioButton*>(QStringLiteral("periodo_30"))->isChecked());

    const QList<QPointF> ingresos = puntos(grafico("grafico_dia"), QStringLiteral("Ingresos"));
    const QList<QPointF> rechazos = puntos(grafico("grafico_dia"), QStringLiteral("Rechazos"));
    QCOMPARE(ingresos.size(), 30);
    QCOMPARE(rechazos.size(), 30);
    QCOMPARE(dia_del_punto(ingresos.first()), QDate(2026, 5, 12));
    QCOMPARE(dia_del_punto(ingresos.last()), hoy_fijo);
    QCOMPARE(ingresos.last().y(), 3.0);                   // today: 7, 9 and (a Wednesday) 18
    QCOMPARE(ingresos.at(ingresos.size() - 2).y(), 1.0);  // Tuesday
    QCOMPARE(rechazos.at(rechazos.size() - 3).y(), 2.0);  // the admission is an entry, not a refusal
    qreal total = 0;
    for (const QPointF& punto : rechazos) total += punto.y();
    QCOMPARE(total, 2.0);  // the one of 35 days ago is outside

    QBarSet* promedio = barras(grafico("grafico_hora"));
    QVERIFY(promedio);
    QCOMPARE(promedio->count(), 24);
    QCOMPARE(promedio->at(9), 1.0);
    QCOMPARE(promedio->at(7), 1.0 / 30);
    QCOMPARE(promedio->at(18), 5.0 / 30);  // five Wednesdays in the period
    QCOMPARE(promedio->label(), QStringLiteral("Ingresos por hora, promedio de 30 días"));
    delete ventana_;
}

void TestAsistencia::noventa_dias_y_dias_de_la_semana() {
    abrir();
    QTest::mouseClick(ventana_->findChild<QRadioButton*>(QStringLiteral("periodo_90")), Qt::LeftButton);
    esperar_lectura();
    QCOMPARE(ventana_->dias_del_periodo(), 90);
    const QList<QPointF> ingresos = puntos(grafico("grafico_dia"), QStringLiteral("Ingresos"));
    QCOMPARE(ingresos.size(), 90);
    QCOMPARE(dia_del_punto(ingresos.first()), hoy_fijo.addDays(-89));
    QCOMPARE(ingresos.first().y(), 0.0);  // before the log starts
    qreal rechazos = 0;
    for (const QPointF& punto : puntos(grafico("grafico_dia"), QStringLiteral("Rechazos"))) rechazos += punto.y();
    QCOMPARE(rechazos, 3.0);

    // Wednesdays only: 13 in 90 days, 6 of them with entries at 18.
    for (int dia = 1; dia <= 7; ++dia) {
        auto* casilla = ventana_->findChild<QCheckBox*>(QStringLiteral("dia_%1").arg(dia));
        if (dia != Qt::Wednesday) QTest::mouseClick(casilla, Qt::LeftButton);
    }
    QCOMPARE(ventana_->dias_elegidos(), DiasDeLaSemana({Qt::Wednesday}));
    QBarSet* promedio = barras(grafico("grafico_hora"));
    QVERIFY(promedio);
    QCOMPARE(promedio->label(), QStringLiteral("Ingresos por hora, promedio de 13 días"));
    QCOMPARE(promedio->at(18), 6.0 / 13);
    QCOMPARE(promedio->at(9), 6.0 / 13);
    QCOMPARE(promedio->at(7), 1.0 / 13);
    // No weekday chosen: nothing to average.
    QTest::mouseClick(ventana_->findChild<QCheckBox*>(QStringLiteral("dia_3")), Qt::LeftButton);
    promedio = barras(grafico("grafico_hora"));
    QCOMPARE(promedio->label(), QStringLiteral("Ingresos por hora, promedio de 0 días"));
    QCOMPARE(promedio->sum(), 0.0);
}

void TestAsistencia::una_falla_de_la_base_se_dice() {
    base_prueba::borrar_tabla("intentos_acceso");
    abrir();
    auto* linea = ventana_->findChild<QLabel*>(QStringLiteral("linea_estado"));
    QVERIFY(linea->isVisible());
    QVERIFY2(linea->text().contains(QStringLiteral("intentos_acceso")), qPrintable(linea->text()));
    crear_tabla_intentos();
    QTest::mouseClick(ventana_->findChild<QRadioButton*>(QStringLiteral("periodo_90")), Qt::LeftButton);
    esperar_lectura();
    QVERIFY(linea->isHidden());
    QCOMPARE(puntos(grafico("grafico_dia"), QStringLiteral("Ingresos")).size(), 90);
}

QTEST_MAIN(TestAsistencia)
#include "test_asistencia.moc"
