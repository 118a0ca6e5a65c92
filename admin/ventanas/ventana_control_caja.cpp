#include "ventana_control_caja.h"

#include "base.h"
#include "colores.h"
#include "diagnostico.h"
#include "estilo.h"
#include "fechas.h"
#include "historial.h"
#include "lectura_en_segundo_plano.h"
#include "modelo_movimientos.h"
#include "ventana_exportar_movimientos.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

namespace {
constexpr int dias_ofrecidos = 30;
constexpr int ancho_minimo_columna = 100;
const QColor& fondo_ventana = colores::admin_fondo;
// A read that answers within this shows no waiting marks.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

// Today first, then back to 29 days ago; each item holds its date.
void llenar_dias(QComboBox* fechas) {
    const QDate dia_de_apertura = hoy();
    for (int atras = 0; atras < dias_ofrecidos; ++atras) {
        const QDate dia = dia_de_apertura.addDays(-atras);
        fechas->addItem(texto_fecha(dia), dia);
    }
}
}  // namespace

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
    lectura_ = new EsperaDeVentana(this, {.linea = linea_estado_,
                                          .texto = QStringLiteral("⏳ Leyendo los movimientos…"),
                                          .retardo = retardo_de_las_marcas});

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    auto* exportar = new QPushButton(QStringLiteral("Exportar…"), this);
    exportar->setObjectName(QStringLiteral("boton_exportar"));
    estilo_boton(exportar, colores::boton_exportar, colores::blanco, 15, 10, colores::boton_pulsado);
    botones->addStretch(1);
    botones->addWidget(exportar);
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
    llenar_dias(fechas_);
    fila->addSpacing(10);
    fila->addWidget(fechas_);
    fila->addSpacing(10);
    // activated fires for the day already shown too, so picking it again reloads.
    connect(fechas_, &QComboBox::activated, this, &VentanaControlCaja::cargar_datos);
    return encabezado;
}

void VentanaControlCaja::crear_tabla() {
    modelo_ = new ModeloMovimientos(this);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_movimientos"));
    // The table keeps the light look of the system; only the window around it is dark.
    QPalette claro = tabla_->palette();
    claro.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    tabla_->setPalette(claro);
    tabla_->setModel(modelo_);
    tabla_->verticalHeader()->hide();
    tabla_->verticalHeader()->setDefaultSectionSize(tabla_->fontMetrics().lineSpacing() + 8);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* cabecera = tabla_->horizontalHeader();
    cabecera->setMinimumSectionSize(ancho_minimo_columna);
    cabecera->setStretchLastSection(false);
    std::array<int, 5> anchos = {80, 120, 200, 100, 300};
    // "Movimiento" as wide as its longest kind, "MEMBRESIA CAMBIADA", in the table's font.
    const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) + 8;
    anchos[1] =
        std::max(anchos[1], tabla_->fontMetrics().horizontalAdvance(QStringLiteral("MEMBRESIA CAMBIADA")) + margen);
    for (int columna = 0; columna < static_cast<int>(anchos.size()); ++columna) {
        tabla_->setColumnWidth(columna, qMax(anchos.at(static_cast<std::size_t>(columna)), ancho_minimo_columna));
    }
}

void VentanaControlCaja::cargar_datos() {
    modelo_->vaciar();
    const QDate dia = fechas_->currentData().toDate();
    lectura_->leer_la_ultima<QList<Movimiento>>(
        [dia] { return obtener_movimientos_del_dia(dia); },
        [this](const Leido<QList<Movimiento>>& leido) {
            if (leido.valor) {
                linea_estado_->hide();
                modelo_->mostrar(*leido.valor);
            } else {
                escribir_linea(QStringLiteral("Error al cargar caja: ") + leido.error);
                linea_estado_->setText(
                    QStringLiteral(
                        "⚠️ No se pudieron leer los movimientos: %1. Elegí el día otra vez para reintentar.")
                        .arg(leido.error));
                linea_estado_->show();
            }
        });
}

bool VentanaControlCaja::leyendo() const { return lectura_->en_curso(); }

QWidget* abrir_control_caja(QWidget* ventana_principal) {
    auto* ventana = new VentanaControlCaja(ventana_principal);
    ventana->show();
    ventana->cargar_datos();
    return ventana;
}
