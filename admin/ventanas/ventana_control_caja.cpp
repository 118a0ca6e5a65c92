/*
 * Builds a report window for one day picked in a drop-down list and fills it from a background
 * read. The constructor lays out the widgets but reads nothing; abrir_control_caja shows the
 * window and then starts the first read. Picking a day or reversing a charge leads back to
 * cargar_datos, which empties the table and both labels before it asks for the report. The answer
 * goes to mostrar_informe, or to the status line when the read fails. A table row and its movement
 * in modelo_ share one index, which the reversal code relies on.
 */
#include "ventana_control_caja.h"

#include "base.h"
#include "colores.h"
#include "diagnostico.h"
#include "dinero.h"
#include "estilo.h"
#include "fechas.h"
#include "historial.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_movimientos.h"
#include "permisos.h"
#include "ventana_anular_cobro.h"
#include "ventana_exportar_movimientos.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {
constexpr int dias_ofrecidos = 30;
// Shared by the header's lower limit for dragging and by the starting widths, so the two cannot
// disagree.
constexpr int ancho_minimo_columna = 100;
const QColor& fondo_ventana = colores::admin_fondo;
// A read that answers within this shows no waiting marks.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

// Today first, then back to 29 days ago; each item holds its date.
void llenar_dias(QComboBox* fechas) {
    // Read once, so that the dates are counted back from the same day even if midnight passes
    // during the loop.
    const QDate dia_de_apertura = hoy();
    for (int atras = 0; atras < dias_ofrecidos; ++atras) {
        const QDate dia = dia_de_apertura.addDays(-atras);
        // The date travels as item data; cargar_datos and the export button take it from
        // currentData() and never parse the text.
        fechas->addItem(texto_fecha(dia), dia);
    }
}
// A way of paying and its amount kept on one line when the totals wrap.
QString sin_cortes(QString texto) { return texto.replace(QLatin1Char(' '), QChar(0x00A0)); }
}  // namespace

// The order of the calls matters. crear_encabezado creates fechas_, crear_tabla creates modelo_
// and tabla_ and sets the column widths, and abrir_a_lo_ancho_de_las_columnas then measures those
// widths. The status line has to exist before lectura_, which is given its pointer.
VentanaControlCaja::VentanaControlCaja(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reporte de Movimientos - Velarion"));
    resize(1000, 600);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    disposicion->addWidget(crear_encabezado());
    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_estado_);
    crear_tabla();
    disposicion->addWidget(tabla_, 1);
    abrir_a_lo_ancho_de_las_columnas();
    totales_ = new QLabel(this);
    totales_->setObjectName(QStringLiteral("totales_del_dia"));
    totales_->setFont(fuente(QStringLiteral("Arial"), 12, true));
    totales_->setWordWrap(true);
    pintar(totales_, fondo_ventana, colores::blanco);
    disposicion->addWidget(totales_);
    cierres_ = new QLabel(this);
    cierres_->setObjectName(QStringLiteral("cierres_del_dia"));
    cierres_->setWordWrap(true);
    pintar(cierres_, fondo_ventana, colores::admin_acento);
    disposicion->addWidget(cierres_);
    lectura_ = new EsperaDeVentana(this, {.linea = linea_estado_,
                                          .texto = QStringLiteral("⏳ Leyendo los movimientos…"),
                                          .retardo = retardo_de_las_marcas});

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    auto* anular = new QPushButton(QStringLiteral("Anular cobro…"), this);
    anular->setObjectName(QStringLiteral("boton_anular_cobro"));
    estilo_boton(anular, colores::boton_inactivos, colores::blanco, 15, 10, colores::boton_pulsado);
    // A missing permission leaves the button in sight but disabled, with the reason as its
    // tooltip. It is looked up once here, while the context menu asks again each time it opens.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::anular_cobro)) {
        anular->setEnabled(false);
        anular->setToolTip(*motivo);
    }
    botones->addWidget(anular);
    // The lambda drops the bool that clicked carries. Connected directly, that false would convert
    // to row 0 and replace the default -1, which stands for the selected row.
    connect(anular, &QPushButton::clicked, this, [this] { anular_cobro_de(); });
    auto* exportar = new QPushButton(QStringLiteral("Exportar…"), this);
    exportar->setObjectName(QStringLiteral("boton_exportar"));
    estilo_boton(exportar, colores::boton_exportar, colores::blanco, 15, 10, colores::boton_pulsado);
    botones->addStretch(1);
    botones->addWidget(exportar);
    // The day is read at the click, so the export window starts on the day chosen at that moment.
    connect(exportar, &QPushButton::clicked, this,
            [this] { abrir_exportar_movimientos(this, fechas_->currentData().toDate()); });

    auto* cerrar = new QPushButton(QStringLiteral("Cerrar Reporte"), this);
    cerrar->setObjectName(QStringLiteral("boton_cerrar"));
    estilo_boton(cerrar, colores::boton_cerrar_reporte, colores::blanco, 15, 10);
    botones->addWidget(cerrar);
    botones->addStretch(1);
    disposicion->addLayout(botones);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* VentanaControlCaja::crear_encabezado() {
    auto* encabezado = new QWidget(this);
    auto* fila = new QHBoxLayout(encabezado);
    fila->setContentsMargins(0, 0, 0, 0);

    auto* titulo = new QLabel(QStringLiteral("Historial de Pagos"), encabezado);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    fila->addWidget(titulo);
    fila->addStretch(1);

    auto* etiqueta = new QLabel(QStringLiteral("Filtrar por fecha:"), encabezado);
    pintar(etiqueta, fondo_ventana, colores::blanco);
    fila->addWidget(etiqueta);

    fechas_ = new QComboBox(encabezado);
    fechas_->setObjectName(QStringLiteral("combo_fechas"));
    fechas_->setEditable(false);
    fechas_->setMinimumContentsLength(15);
    fechas_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Filling the list starts no read: Qt emits activated for a choice by the user, not for
    // changes made from code.
    llenar_dias(fechas_);
    fila->addSpacing(10);
    fila->addWidget(fechas_);
    fila->addSpacing(10);
    // activated fires for the day already shown too, so picking it again reloads.
    connect(fechas_, &QComboBox::activated, this, &VentanaControlCaja::cargar_datos);
    return encabezado;
}

// 1000 × 600, or wider where the screen allows, up to what the columns take:
// "Monto" and "Medio de pago" in sight when the window opens, not behind the
// table's scroll bar.
void VentanaControlCaja::abrir_a_lo_ancho_de_las_columnas() {
    int columnas = 0;
    for (int columna = 0; columna < modelo_->columnCount(); ++columna)
        columnas += tabla_->horizontalHeader()->sectionSize(columna);
    // What the window needs besides the columns: both table borders, the vertical scroll bar and
    // the 20-pixel margins at left and right. That 20 repeats the constructor's
    // setContentsMargins, so the two must change together.
    const int marcos = 2 * tabla_->frameWidth() + tabla_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 20;
    const QScreen* pantalla = screen();
    const int disponible = pantalla != nullptr ? pantalla->availableGeometry().width() : 0;
    // The widths from crear_tabla add up to at least 100 + 120 + 200 + 100 + 300 + 120 + 200 =
    // 1140. If columns and borders come to 1200, a screen 1920 wide gives 1200 and one 1100 wide
    // gives 1100. Without a screen disponible is 0 and the result is 1000.
    resize(std::max(1000, std::min(columnas + marcos, disponible)), 600);
}

void VentanaControlCaja::crear_tabla() {
    modelo_ = new ModeloMovimientos(this);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_movimientos"));
    // The table keeps the light look of the system; only the window around it is dark.
    QPalette claro = tabla_->palette();
    claro.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    tabla_->setPalette(claro);
    // The model goes in before the widths are set, because a header without a model has no columns
    // to size.
    tabla_->setModel(modelo_);
    tabla_->verticalHeader()->hide();
    // The row height follows the table's font, with 8 pixels to spare.
    tabla_->verticalHeader()->setDefaultSectionSize(tabla_->fontMetrics().lineSpacing() + 8);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* cabecera = tabla_->horizontalHeader();
    cabecera->setMinimumSectionSize(ancho_minimo_columna);
    cabecera->setStretchLastSection(false);
    // Starting widths from left to right. The loop below lifts those under the minimum, so the
    // first column opens at 100 and not at 80.
    std::array<int, 7> anchos = {80, 120, 200, 100, 300, 120, 200};
    // "Movimiento" as wide as its longest kind, "MEMBRESIA CAMBIADA", in the table's font.
    const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) + 8;
    anchos[1] =
        std::max(anchos[1], tabla_->fontMetrics().horizontalAdvance(QStringLiteral("MEMBRESIA CAMBIADA")) + margen);
    for (int columna = 0; columna < static_cast<int>(anchos.size()); ++columna) {
        tabla_->setColumnWidth(columna, qMax(anchos.at(static_cast<std::size_t>(columna)), ancho_minimo_columna));
    }
    tabla_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabla_, &QWidget::customContextMenuRequested, this, &VentanaControlCaja::mostrar_menu);
}

// For a scroll area such as this table, Qt gives the position in viewport coordinates. That is why
// indexAt takes it as it is and popup maps it from the viewport; mapping from the table itself
// would shift the menu by the header's height.
void VentanaControlCaja::mostrar_menu(const QPoint& posicion) {
    const QModelIndex indice = tabla_->indexAt(posicion);
    if (!indice.isValid()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu_movimiento"));
    // popup returns at once, so the menu must outlive this method. It is deleted when it closes;
    // otherwise each right click would leave one more child until the window goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    QAction* anular =
        menu->addAction(QStringLiteral("Anular cobro…"), this, [this, fila = indice.row()] { anular_cobro_de(fila); });
    const std::optional<QString> motivo = motivo_sin_permiso(Permiso::anular_cobro);
    // Two conditions enable the entry: the permission and a movement whose charge can be reversed.
    // The tooltip explains just the first.
    anular->setEnabled(!motivo && cobro_anulable(modelo_->movimiento(indice.row())));
    if (motivo) anular->setToolTip(*motivo);
    menu->popup(tabla_->viewport()->mapToGlobal(posicion));
}

// A negative row means the first selected one, or still -1 when nothing is selected. Both ways in,
// the button and the menu, then pass through the same checks.
void VentanaControlCaja::anular_cobro_de(int fila) {
    if (fila < 0) {
        const QModelIndexList elegidas = tabla_->selectionModel()->selectedRows();
        fila = elegidas.isEmpty() ? -1 : elegidas.first().row();
    }
    // The range is tested before the model is asked for the movement. It matters for the menu too:
    // its row was captured on opening, and a reload may have emptied the table since, so that row
    // 0 fails against a rowCount of 0.
    if (fila < 0 || fila >= modelo_->rowCount() || !cobro_anulable(modelo_->movimiento(fila))) {
        mensajes::advertencia(this, QStringLiteral("Anular cobro"),
                              QStringLiteral("Seleccioná un movimiento con un cobro sin anular."));
        return;
    }
    // A successful reversal reads the day again, so the table and totals come from fresh data and
    // not from a local correction. With this window as the receiver, the connection ends when it
    // is destroyed.
    connect(anular_cobro_gui(this, modelo_->movimiento(fila)), &VentanaAnularCobro::cobro_anulado, this,
            &VentanaControlCaja::cargar_datos);
}

QString VentanaControlCaja::totales_mostrados() const {
    // The replacement works on a copy, so the label keeps its unbreakable spaces.
    return QString(totales_->text()).replace(QChar(0x00A0), QLatin1Char(' '));
}

QString VentanaControlCaja::cierres_mostrados() const { return cierres_->text(); }

void VentanaControlCaja::mostrar_informe(const InformeDeCaja& informe) {
    modelo_->mostrar(informe.movimientos);
    QStringList partes;
    for (const TotalPorMedio& total : informe.totales)
        partes << sin_cortes(QStringLiteral("%1 %2").arg(total.medio, texto_pesos(total.monto)));
    // With two ways of paying the line reads "Totales del día: A · B · Total T"; with none it is
    // just "Totales del día: Total T". The separators keep ordinary spaces, which are the places
    // where the label may wrap.
    totales_->setText(
        QStringLiteral("Totales del día: %1%2")
            .arg(partes.isEmpty() ? QString() : partes.join(QStringLiteral(" · ")) + QStringLiteral(" · "),
                 sin_cortes(QStringLiteral("Total ") + texto_pesos(informe.total))));
    QStringList cierres;
    for (const TurnoDeCaja& turno : informe.cierres) {
        // mid(11, 5) cuts the hour and minute out of a text that starts with a ten-character date
        // and one separator: "2026-06-10 14:35:00" gives "14:35", and a text shorter than that
        // gives an empty piece. A closing without a counted amount shows 0. The six values go in
        // through one arg call, so a "%2" within a till's name is not taken for a placeholder.
        cierres << QStringLiteral("«%1» %2–%3: esperado %4, contado %5, diferencia %6")
                       .arg(turno.caja, turno.abierto.mid(11, 5), turno.cerrado.mid(11, 5),
                            texto_pesos(turno.esperado()), texto_pesos(turno.contado.value_or(0)),
                            texto_pesos(turno.diferencia()));
    }
    cierres_->setText(cierres.isEmpty()
                          ? QStringLiteral("Cierres de caja del día: ninguno.")
                          : QStringLiteral("Cierres de caja del día: ") + cierres.join(QStringLiteral("; ")));
}

void VentanaControlCaja::cargar_datos() {
    // Emptied before the read starts, so that the previous day's figures do not stand under the
    // newly chosen date.
    modelo_->vaciar();
    const QDate dia = fechas_->currentData().toDate();
    totales_->clear();
    cierres_->clear();
    // The reading lambda gets the day by value and touches no widget, as it runs away from the
    // window's thread. The second one writes to the model and the labels.
    lectura_->leer_la_ultima<InformeDeCaja>(
        [dia] { return obtener_informe_de_caja(dia); },
        [this](const Leido<InformeDeCaja>& leido) {
            if (leido.valor) {
                // Takes away the message that an earlier failed read may have left.
                linea_estado_->hide();
                mostrar_informe(*leido.valor);
            } else {
                escribir_linea(QStringLiteral("Error al cargar caja: ") + leido.error);
                // Picking the same day again works as a retry because the list is connected to
                // activated. The table and totals stay empty meanwhile.
                linea_estado_->setText(
                    QStringLiteral(
                        "⚠️ No se pudieron leer los movimientos: %1. Elegí el día otra vez para reintentar.")
                        .arg(leido.error));
                linea_estado_->show();
            }
        });
}

bool VentanaControlCaja::leyendo() const { return lectura_->en_curso(); }

// The main window owns the report, which also deletes itself on closing, so the returned pointer
// is good only while the window is open.
QWidget* abrir_control_caja(QWidget* ventana_principal) {
    auto* ventana = new VentanaControlCaja(ventana_principal);
    ventana->show();
    ventana->cargar_datos();
    return ventana;
}
