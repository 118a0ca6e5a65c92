/*
 * Draws two attendance charts: entries and refusals per day as lines, and average entries per hour
 * of the day as bars. Choosing a period starts a read away from the window's thread; its answer,
 * if no later read has been asked for, is kept in `lectura_` together with its dates and redraws
 * both charts. Ticking a weekday reads nothing: it redraws just the hourly chart from the kept
 * answer. Both drawing methods dereference `lectura_`, so they may run only after a read has
 * succeeded. A failed read leaves the charts and the kept answer as they were and shows a message.
 */
#include "ventana_asistencia.h"

#include "base.h"
#include "colores.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
// These numbers are also the ids of the radio buttons, so the checked id is the length of the
// period in days with no table in between.
constexpr int periodo_corto = 30;
constexpr int periodo_largo = 90;

QLabel* etiqueta(const QString& texto, QWidget* padre) {
    auto* label = new QLabel(texto, padre);
    label->setFont(fuente(QStringLiteral("Arial"), 12, true));
    pintar(label, fondo_ventana, colores::blanco);
    return label;
}

QChart* grafico_vacio(const QString& titulo) {
    auto* grafico = new QChart;
    grafico->setTheme(QChart::ChartThemeDark);
    grafico->setBackgroundBrush(colores::kiosco_marco);
    grafico->setTitle(titulo);
    grafico->setTitleFont(fuente(QStringLiteral("Arial"), 13, true));
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->setAnimationOptions(QChart::NoAnimation);
    return grafico;
}

// Empties a chart before it is drawn again. The chart deletes its series itself, but removeAxis()
// hands the axis back to the caller, so without the delete each redraw would leak two. The loop
// walks a list returned by value, which removing axes does not disturb.
void quitar_todo(QChart* grafico) {
    grafico->removeAllSeries();
    for (QAbstractAxis* eje : grafico->axes()) {
        grafico->removeAxis(eje);
        delete eje;
    }
}

// Noon keeps a point well inside its own day, away from midnight, which some time zones skip when
// the clocks change.
QDateTime mediodia(const QDate& dia) { return QDateTime(dia, QTime(12, 0)); }
}  // namespace

// The window deletes itself on closing, so the returned pointer is good only until then.
VentanaAsistencia* abrir_asistencia(QWidget* ventana_principal) {
    auto* ventana = new VentanaAsistencia(ventana_principal);
    mostrar_al_frente(ventana);
    return ventana;
}

VentanaAsistencia::VentanaAsistencia(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_asistencia"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("📈 Asistencia"));
    resize(1000, 760);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    disposicion->addWidget(crear_controles());

    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_estado_);

    grafico_dia_ = grafico_vacio(QStringLiteral("Ingresos y rechazos por día"));
    grafico_hora_ = grafico_vacio(QStringLiteral("Ingresos por hora del día (promedio de los días elegidos)"));
    disposicion->addWidget(crear_grafico(QStringLiteral("grafico_dia"), grafico_dia_), 1);
    disposicion->addWidget(crear_grafico(QStringLiteral("grafico_hora"), grafico_hora_), 1);
    // Last in the constructor: the read takes its period from the buttons, and its answer writes
    // to the status line and both charts.
    cargar_datos();
}

QWidget* VentanaAsistencia::crear_controles() {
    auto* controles = new QWidget(this);
    auto* fila = new QHBoxLayout(controles);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    fila->addWidget(etiqueta(QStringLiteral("Período:"), controles));
    periodos_ = new QButtonGroup(this);
    for (const int dias : {periodo_corto, periodo_largo}) {
        auto* opcion = new QRadioButton(QStringLiteral("Últimos %1 días").arg(dias), controles);
        opcion->setObjectName(QStringLiteral("periodo_%1").arg(dias));
        opcion->setFont(fuente(QStringLiteral("Arial"), 12));
        pintar(opcion, fondo_ventana, colores::blanco);
        estilo_radio_oscuro(opcion, fondo_ventana);
        periodos_->addButton(opcion, dias);
        fila->addWidget(opcion);
    }
    periodos_->button(periodo_corto)->setChecked(true);
    // idClicked answers to clicks, not to the setChecked() above, so building the controls starts
    // no read. It also fires when the option already chosen is clicked again, which is how the
    // failure message can offer that as a retry.
    connect(periodos_, &QButtonGroup::idClicked, this, &VentanaAsistencia::cargar_datos);

    fila->addSpacing(30);
    fila->addWidget(etiqueta(QStringLiteral("Días:"), controles));
    const QString nombres[] = {QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mié"),
                               QStringLiteral("Jue"), QStringLiteral("Vie"), QStringLiteral("Sáb"),
                               QStringLiteral("Dom")};
    // Days are numbered from 1 for Monday to 7 for Sunday, while the names are indexed from 0. The
    // boxes are appended in this order, and dias_elegidos() relies on it.
    for (int dia = 1; dia <= 7; ++dia) {
        auto* casilla = new QCheckBox(nombres[dia - 1], controles);
        casilla->setObjectName(QStringLiteral("dia_%1").arg(dia));
        casilla->setFont(fuente(QStringLiteral("Arial"), 12));
        pintar(casilla, fondo_ventana, colores::blanco);
        estilo_casilla_oscura(casilla, fondo_ventana);
        casilla->setChecked(true);
        // Connected after setChecked(true), so the initial tick draws nothing. Before the first
        // successful read there is nothing to draw. The dates passed are those of the kept answer,
        // since the period now checked may belong to a read still under way.
        connect(casilla, &QCheckBox::toggled, this, [this] {
            if (lectura_) dibujar_por_hora(leido_desde_, leido_hasta_);
        });
        casillas_dias_.append(casilla);
        fila->addWidget(casilla);
    }
    fila->addStretch(1);
    return controles;
}

QWidget* VentanaAsistencia::crear_grafico(const QString& nombre, QChart* grafico) {
    // The view takes ownership of the chart, so the chart pointers kept by the window stay good as
    // long as the views do.
    auto* vista = new QChartView(grafico, this);
    vista->setObjectName(nombre);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumHeight(260);
    pintar_fondo(vista, fondo_ventana);
    return vista;
}

int VentanaAsistencia::dias_del_periodo() const { return periodos_->checkedId(); }

DiasDeLaSemana VentanaAsistencia::dias_elegidos() const {
    DiasDeLaSemana dias;
    for (int i = 0; i < casillas_dias_.size(); ++i) {
        // Position plus one is the weekday: box 0 gives 1 (Monday), box 6 gives 7. With no box
        // ticked the set is empty.
        if (casillas_dias_.at(i)->isChecked()) dias.insert(i + 1);
    }
    return dias;
}

void VentanaAsistencia::cargar_datos() {
    const QDate hasta = hoy();
    // Both ends count, hence the -1: 30 days ending on June 30 start 29 days earlier, on June 1.
    const QDate desde = hasta.addDays(-(dias_del_periodo() - 1));
    // Each call takes the next number and its answer carries it. If read 2 is asked for while read
    // 1 runs, answer 1 finds `turno_` at 2 and is dropped, whichever arrives first.
    const quint64 turno = ++turno_;
    leer_en_segundo_plano<LecturaDeAsistencia>(
        this, [desde, hasta] { return obtener_asistencia(desde, hasta); },
        [this, turno, desde, hasta](const Leido<LecturaDeAsistencia>& leido) {
            if (turno != turno_) return;  // a later choice of period is on its way
            if (leido.valor) {
                linea_estado_->hide();
                // Stored before drawing, as both drawing methods take their data from here rather
                // than from an argument.
                lectura_ = *leido.valor;
                leido_desde_ = desde;
                leido_hasta_ = hasta;
                dibujar_por_dia(desde, hasta);
                dibujar_por_hora(desde, hasta);
            } else {
                linea_estado_->setText(
                    QStringLiteral("⚠️ No se pudo leer la base de datos: %1. Elegí el período otra vez "
                                   "para reintentar.")
                        .arg(leido.error));
                linea_estado_->show();
            }
            // Sent after success and failure alike; an overtaken read has already returned above
            // and sends nothing.
            Q_EMIT lectura_terminada();
        });
}

void VentanaAsistencia::dibujar_por_dia(const QDate& desde, const QDate& hasta) {
    quitar_todo(grafico_dia_);
    auto* ingresos = new QLineSeries;
    ingresos->setName(QStringLiteral("Ingresos"));
    auto* rechazos = new QLineSeries;
    rechazos->setName(QStringLiteral("Rechazos"));
    int maximo = 0;
    for (const AsistenciaDeUnDia& dia : asistencia_por_dia(desde, hasta, *lectura_)) {
        // A date axis places its values by milliseconds since the epoch, so the day becomes that
        // number.
        const qreal x = static_cast<qreal>(mediodia(dia.dia).toMSecsSinceEpoch());
        ingresos->append(x, dia.ingresos);
        rechazos->append(x, dia.rechazos);
        maximo = std::max({maximo, dia.ingresos, dia.rechazos});
    }
    for (auto [serie, color] :
         {std::pair{ingresos, colores::kiosco_admitido}, std::pair{rechazos, colores::kiosco_rechazado}}) {
        serie->setColor(color);
        serie->setPointsVisible(true);
        grafico_dia_->addSeries(serie);
    }
    auto* eje_x = new QDateTimeAxis;
    eje_x->setFormat(QStringLiteral("dd/MM"));
    eje_x->setRange(mediodia(desde), mediodia(hasta));
    // 30 days span 29 intervals, so 11 ticks fall 2.9 days apart; 90 days span 89, so 16 ticks
    // fall about 5.9 days apart.
    eje_x->setTickCount(desde.daysTo(hasta) < periodo_corto ? 11 : 16);
    auto* eje_y = new QValueAxis;
    // The floor of 1 keeps a period with no entries from giving an axis of zero height.
    // applyNiceNumbers() works on the current range, so it comes after.
    eje_y->setRange(0, std::max(maximo, 1));
    eje_y->applyNiceNumbers();
    eje_y->setLabelFormat(QStringLiteral("%d"));
    grafico_dia_->addAxis(eje_x, Qt::AlignBottom);
    grafico_dia_->addAxis(eje_y, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so both are added before this
    // loop.
    for (QAbstractSeries* serie : grafico_dia_->series()) {
        serie->attachAxis(eje_x);
        serie->attachAxis(eje_y);
    }
}

void VentanaAsistencia::dibujar_por_hora(const QDate& desde, const QDate& hasta) {
    quitar_todo(grafico_hora_);
    const DiasDeLaSemana dias = dias_elegidos();
    const std::array<double, 24> promedio = promedio_por_hora(desde, hasta, dias, *lectura_);
    auto* barras =
        new QBarSet(QStringLiteral("Ingresos por hora, promedio de %1 días").arg(contar_dias(desde, hasta, dias)));
    barras->setColor(colores::kiosco_admitido);
    barras->setBorderColor(colores::kiosco_admitido);
    QStringList horas;
    double maximo = 0;
    // Bars and labels are matched by position, so both grow in the same loop: hour 7 is the eighth
    // bar, labelled "07".
    for (std::size_t hora = 0; hora < promedio.size(); ++hora) {
        barras->append(promedio[hora]);
        horas.append(QStringLiteral("%1").arg(hora, 2, 10, QLatin1Char('0')));
        maximo = std::max(maximo, promedio[hora]);
    }
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafico_hora_->addSeries(serie);
    auto* eje_x = new QBarCategoryAxis;
    eje_x->append(horas);
    auto* eje_y = new QValueAxis;
    // Averages may be fractions, so the labels keep one decimal, and the axis reaches at least 1.0
    // even when all bars are zero.
    eje_y->setRange(0, std::max(maximo, 1.0));
    eje_y->applyNiceNumbers();
    eje_y->setLabelFormat(QStringLiteral("%.1f"));
    grafico_hora_->addAxis(eje_x, Qt::AlignBottom);
    grafico_hora_->addAxis(eje_y, Qt::AlignLeft);
    serie->attachAxis(eje_x);
    serie->attachAxis(eje_y);
}
