/*
 * Shows the money taken in a window of its own, as one chart by day with the entries beside it and
 * one by month. The constructor builds the period buttons, the total, the status line and two
 * empty charts, then calls cargar_datos, which runs again when a period is clicked. cargar_datos
 * works out the date ranges and reads money and attendance in the background; a good answer goes
 * to dibujar_por_dia and dibujar_por_mes, which clear their chart and fill it anew. turno_ numbers
 * the reads, so the answer to an earlier one is dropped.
 */
#include "ventana_recaudacion.h"

#include "base.h"
#include "calculo_asistencia.h"
#include "calculo_recaudacion.h"
#include "colores.h"
#include "dinero.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
constexpr int periodo_corto = 30;
constexpr int periodo_largo = 90;
// The current month is one of the twelve. The monthly chart's title writes the 12 out as text, so
// the two have to change together.
constexpr int meses_mostrados = 12;
const QColor color_dinero(QStringLiteral("#FFCA28"));

// The theme goes first because applying one overwrites the colours and fonts set before it. The
// chart has no parent here: vista hands it to a QChartView, which then owns it.
QChart* grafico_vacio(const QString& titulo) {
    auto* grafico = new QChart;
    grafico->setTheme(QChart::ChartThemeDark);
    grafico->setBackgroundBrush(colores::kiosco_marco);
    grafico->setTitle(titulo);
    grafico->setTitleFont(fuente(QStringLiteral("Arial"), 13, true));
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->setAnimationOptions(QChart::NoAnimation);
    // Pesos on the axes as the desk writes them: "$ 80.000".
    grafico->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    grafico->setLocalizeNumbers(true);
    return grafico;
}

// removeAllSeries deletes the series, but removeAxis gives the axis back to the caller, so it is
// deleted here. Without this step each redraw would add its axes beside the old ones.
void quitar_todo(QChart* grafico) {
    grafico->removeAllSeries();
    for (QAbstractAxis* eje : grafico->axes()) {
        grafico->removeAxis(eje);
        delete eje;
    }
}

// The chart draws pesos; the sums were made in centavos.
qreal pesos(qint64 centavos) { return static_cast<qreal>(centavos) / 100.0; }

// The floor of 1 gives a period without money a range of 0 to 1 instead of an empty one.
// applyNiceNumbers may then widen the range to round figures, so the axis can end above maximo.
QValueAxis* eje_de_pesos(qreal maximo) {
    auto* eje = new QValueAxis;
    eje->setRange(0, std::max<qreal>(maximo, 1));
    eje->applyNiceNumbers();
    eje->setLabelFormat(QStringLiteral("$ %.0f"));
    return eje;
}

QWidget* vista(const QString& nombre, QChart* grafico, QWidget* padre) {
    auto* chart = new QChartView(grafico, padre);
    chart->setObjectName(nombre);
    chart->setRenderHint(QPainter::Antialiasing);
    chart->setMinimumHeight(240);
    pintar_fondo(chart, fondo_ventana);
    return chart;
}
}  // namespace

// The window deletes itself when it is closed, so the returned pointer is good only while it is
// open.
VentanaRecaudacion* abrir_recaudacion(QWidget* ventana_principal) {
    auto* ventana = new VentanaRecaudacion(ventana_principal);
    mostrar_al_frente(ventana);
    return ventana;
}

VentanaRecaudacion::VentanaRecaudacion(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_recaudacion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("💵 Recaudación"));
    resize(1000, 700);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    auto* fila = new QHBoxLayout;
    auto* periodo = new QLabel(QStringLiteral("Período:"));
    periodo->setFont(fuente(QStringLiteral("Arial"), 12, true));
    pintar(periodo, fondo_ventana, colores::blanco);
    fila->addWidget(periodo);
    periodos_ = new QButtonGroup(this);
    for (const int dias : {periodo_corto, periodo_largo}) {
        auto* opcion = new QRadioButton(QStringLiteral("Últimos %1 días").arg(dias));
        opcion->setObjectName(QStringLiteral("periodo_%1").arg(dias));
        opcion->setFont(fuente(QStringLiteral("Arial"), 12));
        pintar(opcion, fondo_ventana, colores::blanco);
        estilo_radio_oscuro(opcion, fondo_ventana);
        // The button's id is its number of days, which dias_del_periodo later returns as the
        // length of the period.
        periodos_->addButton(opcion, dias);
        fila->addWidget(opcion);
    }
    // A button has to be checked before cargar_datos runs: with none, checkedId gives -1 and the
    // range would start two days after today.
    periodos_->button(periodo_corto)->setChecked(true);
    // idClicked also fires for the button that is already checked, so clicking the same period
    // repeats the read, as the failure message asks.
    connect(periodos_, &QButtonGroup::idClicked, this, &VentanaRecaudacion::cargar_datos);
    fila->addStretch(1);
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("total_recaudado"));
    total_->setFont(fuente(QStringLiteral("Arial"), 14, true));
    pintar(total_, fondo_ventana, color_dinero);
    fila->addWidget(total_);
    disposicion->addLayout(fila);

    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_estado_);
    grafico_dia_ = grafico_vacio(QStringLiteral("Recaudación e ingresos por día"));
    grafico_mes_ = grafico_vacio(QStringLiteral("Recaudación por mes (últimos 12 meses)"));
    disposicion->addWidget(vista(QStringLiteral("grafico_dia"), grafico_dia_, this), 1);
    disposicion->addWidget(vista(QStringLiteral("grafico_mes"), grafico_mes_, this), 1);
    cargar_datos();
}

int VentanaRecaudacion::dias_del_periodo() const { return periodos_->checkedId(); }

QString VentanaRecaudacion::total_mostrado() const { return total_->text(); }

void VentanaRecaudacion::cargar_datos() {
    const QDate hasta = hoy();
    // Both ends count, hence the minus one: 30 days ending on 30 June start on 1 June.
    const QDate desde = hasta.addDays(-(dias_del_periodo() - 1));
    // Going to the first of the month before stepping back keeps the oldest month whole: on 15
    // July 2026, eleven months back from 1 July gives 1 August 2025.
    const QDate desde_mes = QDate(hasta.year(), hasta.month(), 1).addMonths(-(meses_mostrados - 1));
    // The read keeps its own number. If cargar_datos is called again before the answer comes,
    // turno_ has moved on and that answer neither draws nor emits lectura_terminada.
    const quint64 turno = ++turno_;
    leer_en_segundo_plano<Lectura>(
        this,
        [desde, hasta, desde_mes] {
            // Money and attendance travel in one result, so the bars and the line come from the
            // same read.
            return Lectura{obtener_recaudacion(desde, hasta, desde_mes), obtener_asistencia(desde, hasta)};
        },
        [this, turno, desde, hasta, desde_mes](const Leido<Lectura>& leido) {
            if (turno != turno_) return;  // a later choice of period is on its way
            if (leido.valor) {
                linea_estado_->hide();
                dibujar_por_dia(desde, hasta, *leido.valor);
                dibujar_por_mes(desde_mes, hasta, *leido.valor);
            } else {
                // Nothing is redrawn on a failure: the charts and the total keep what the last
                // good read left.
                linea_estado_->setText(
                    QStringLiteral("⚠️ No se pudo leer la base de datos: %1. Elegí el período otra vez "
                                   "para reintentar.")
                        .arg(leido.error));
                linea_estado_->show();
            }
            Q_EMIT lectura_terminada();
        });
}

void VentanaRecaudacion::dibujar_por_dia(const QDate& desde, const QDate& hasta, const Lectura& lectura) {
    quitar_todo(grafico_dia_);
    const QList<RecaudadoEnUnDia> dias = recaudacion_por_dia(desde, hasta, lectura.dinero);
    const QList<AsistenciaDeUnDia> ingresos = asistencia_por_dia(desde, hasta, lectura.asistencia);
    // The total adds up the same daily rows as the bars, still in centavos; the conversion to
    // pesos is for drawing.
    total_->setText(QStringLiteral("Recaudado: %1").arg(texto_pesos(total_recaudado(dias))));
    auto* barras = new QBarSet(QStringLiteral("Recaudación ($)"));
    barras->setColor(color_dinero);
    barras->setBorderColor(color_dinero);
    auto* linea = new QLineSeries;
    linea->setName(QStringLiteral("Ingresos"));
    linea->setColor(colores::kiosco_admitido);
    linea->setPointsVisible(true);
    QStringList etiquetas;
    qreal mayor = 0;
    int mas_ingresos = 0;
    for (int i = 0; i < dias.size(); ++i) {
        barras->append(pesos(dias[i].monto));
        mayor = std::max(mayor, pesos(dias[i].monto));
        // The two lists are matched by position, and a day beyond the end of ingresos counts as 0
        // entries.
        const int del_dia = i < ingresos.size() ? ingresos[i].ingresos : 0;
        // A category axis places its labels at 0, 1, 2 and so on, so x = i puts the point over the
        // bar of the same day.
        linea->append(i, del_dia);
        mas_ingresos = std::max(mas_ingresos, del_dia);
        etiquetas.append(dias[i].dia.toString(QStringLiteral("dd/MM")));
    }
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafico_dia_->addSeries(serie);
    grafico_dia_->addSeries(linea);
    auto* eje_x = new QBarCategoryAxis;
    eje_x->append(etiquetas);
    eje_x->setLabelsAngle(-90);
    QValueAxis* eje_dinero = eje_de_pesos(mayor);
    // Entries have their own axis on the right, because against a scale of thousands of pesos
    // their line would lie flat on the bottom.
    auto* eje_ingresos = new QValueAxis;
    eje_ingresos->setRange(0, std::max(mas_ingresos, 1));
    eje_ingresos->applyNiceNumbers();
    eje_ingresos->setLabelFormat(QStringLiteral("%.0f"));
    grafico_dia_->addAxis(eje_x, Qt::AlignBottom);
    grafico_dia_->addAxis(eje_dinero, Qt::AlignLeft);
    grafico_dia_->addAxis(eje_ingresos, Qt::AlignRight);
    // attachAxis works only once the series and the axis both belong to the chart, so these calls
    // stay after addSeries and addAxis.
    serie->attachAxis(eje_x);
    serie->attachAxis(eje_dinero);
    linea->attachAxis(eje_x);
    linea->attachAxis(eje_ingresos);
}

// Uses the money of the same read as the daily chart, over the longer range. The total is left
// alone: it speaks of the chosen period, not of the twelve months.
void VentanaRecaudacion::dibujar_por_mes(const QDate& desde, const QDate& hasta, const Lectura& lectura) {
    quitar_todo(grafico_mes_);
    auto* barras = new QBarSet(QStringLiteral("Recaudación ($)"));
    barras->setColor(color_dinero);
    barras->setBorderColor(color_dinero);
    QStringList etiquetas;
    qreal mayor = 0;
    for (const RecaudadoEnUnMes& mes : recaudacion_por_mes(desde, hasta, lectura.dinero)) {
        barras->append(pesos(mes.monto));
        mayor = std::max(mayor, pesos(mes.monto));
        etiquetas.append(mes.mes.toString(QStringLiteral("MM/yyyy")));
    }
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafico_mes_->addSeries(serie);
    auto* eje_x = new QBarCategoryAxis;
    eje_x->append(etiquetas);
    QValueAxis* eje_y = eje_de_pesos(mayor);
    grafico_mes_->addAxis(eje_x, Qt::AlignBottom);
    grafico_mes_->addAxis(eje_y, Qt::AlignLeft);
    serie->attachAxis(eje_x);
    serie->attachAxis(eje_y);
}
