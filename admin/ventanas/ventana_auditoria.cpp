/*
 * Lists the changes recorded in the audit trail, narrowed by dates, account, action and DNI, and
 * exports the rows on screen to a file. The constructor builds the controls and asks for the
 * accounts; the first read of rows is started by abrir_auditoria() afterwards. filtrar() copies
 * the controls into a filter, reads away from the window's thread and fills `modelo_`, and
 * exportar() takes its rows from that model instead of reading again. Reading and exporting each
 * have their own EsperaDeVentana, and neither waits for the other.
 */
#include "ventana_auditoria.h"

#include "archivos.h"
#include "auditoria.h"
#include "base.h"
#include "calendario.h"
#include "colores.h"
#include "cuentas.h"
#include "dialogos.h"
#include "estilo.h"
#include "exportar.h"
#include "exportar_movimientos.h"
#include "fechas.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_auditoria.h"
#include "validadores.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
constexpr int dias_mostrados = 30;
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

QLabel* etiqueta(QWidget* padre, const QString& texto) {
    auto* label = new QLabel(texto, padre);
    pintar(label, fondo_ventana, colores::blanco);
    return label;
}

// The text shown for "no choice" in both boxes; the item's data, not this text, is what goes into
// the filter.
QString todas() { return QStringLiteral("Todas"); }
}  // namespace

VentanaAuditoria* abrir_auditoria(QWidget* ventana_principal) {
    auto* ventana = new VentanaAuditoria(ventana_principal);
    mostrar_al_frente(ventana);
    // The constructor reads no rows, so whoever builds the window in another way has to call
    // filtrar() for the table to fill.
    ventana->filtrar();
    return ventana;
}

VentanaAuditoria::VentanaAuditoria(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_auditoria"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("🕵️ Auditoría"));
    resize(1100, 620);
    pintar_fondo(this, fondo_ventana);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("Quién hizo qué"), this);
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    columna->addWidget(titulo);
    columna->addWidget(crear_filtros());
    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    columna->addWidget(linea_estado_);
    crear_tabla();
    columna->addWidget(tabla_, 1);

    auto* pie = new QHBoxLayout;
    cantidad_ = etiqueta(this, QString());
    cantidad_->setObjectName(QStringLiteral("etiqueta_cantidad"));
    pie->addWidget(cantidad_);
    pie->addStretch(1);
    auto* exportar = new QPushButton(QStringLiteral("Exportar…"), this);
    exportar->setObjectName(QStringLiteral("boton_exportar"));
    estilo_boton(exportar, colores::boton_exportar, colores::blanco, 15, 10, colores::boton_pulsado);
    pie->addWidget(exportar);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("boton_cerrar"));
    estilo_boton(cerrar, colores::boton_cerrar_reporte, colores::blanco, 15, 10);
    pie->addWidget(cerrar);
    columna->addLayout(pie);
    connect(exportar, &QPushButton::clicked, this, &VentanaAuditoria::exportar);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    // Created once the status line and the export button exist, as each EsperaDeVentana is given
    // the widget it marks. filtrar(), leyendo() and exportar() use these pointers without a null
    // check, so none of them may run before this point.
    lectura_ = new EsperaDeVentana(
        this,
        {.linea = linea_estado_, .texto = QStringLiteral("⏳ Leyendo la auditoría…"), .retardo = retardo_de_las_marcas});
    exportacion_ = new EsperaDeVentana(this, {.boton = exportar, .texto = QStringLiteral("Exportando…")});
    // The answer fills the account box later; until then it offers only "Todas".
    cargar_cuentas();
}

QWidget* VentanaAuditoria::crear_filtros() {
    auto* filtros = new QWidget(this);
    auto* grilla = new QGridLayout(filtros);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(10);
    // Today counts as one of the 30 days, so the first is 29 days back.
    desde_ = new QDateEdit(hoy().addDays(-(dias_mostrados - 1)), filtros);
    desde_->setObjectName(QStringLiteral("fecha_desde"));
    preparar_selector_fecha(desde_);
    hasta_ = new QDateEdit(hoy(), filtros);
    hasta_->setObjectName(QStringLiteral("fecha_hasta"));
    preparar_selector_fecha(hasta_);
    cuentas_ = new QComboBox(filtros);
    cuentas_->setObjectName(QStringLiteral("combo_cuenta"));
    // The item carries an empty string as data, so choosing it leaves the account empty in the
    // filter. The action box below does the same.
    cuentas_->addItem(todas(), QString());
    cuentas_->setMinimumContentsLength(14);
    acciones_ = new QComboBox(filtros);
    acciones_->setObjectName(QStringLiteral("combo_accion"));
    acciones_->addItem(todas(), QString());
    for (const QString& accion : acciones_auditadas()) acciones_->addItem(accion, accion);
    campo_dni_ = new QLineEdit(filtros);
    campo_dni_->setObjectName(QStringLiteral("campo_dni"));
    campo_dni_->setValidator(new ValidadorTexto(solo_numeros, campo_dni_));
    campo_dni_->setPlaceholderText(QStringLiteral("todos"));
    auto* buscar = new QPushButton(QStringLiteral("🔍 Filtrar"), filtros);
    buscar->setObjectName(QStringLiteral("boton_filtrar"));
    estilo_boton(buscar, colores::boton_renovar, colores::blanco, 15, 6, colores::boton_pulsado);
    int columna = 0;
    // Labels and controls alternate in one row: the five pairs take columns 0 to 9, the button
    // lands in column 10 and the empty column 11 takes the spare width. Adding a pair moves the
    // button by itself. The first element names the pair's type for the whole list.
    for (const auto& [texto, control] : {std::pair<QString, QWidget*>{QStringLiteral("Desde:"), desde_},
                                         {QStringLiteral("Hasta:"), hasta_},
                                         {QStringLiteral("Cuenta:"), cuentas_},
                                         {QStringLiteral("Acción:"), acciones_},
                                         {QStringLiteral("DNI:"), campo_dni_}}) {
        grilla->addWidget(etiqueta(filtros, texto), 0, columna++);
        grilla->addWidget(control, 0, columna++);
    }
    grilla->addWidget(buscar, 0, columna);
    grilla->setColumnStretch(columna + 1, 1);
    connect(buscar, &QPushButton::clicked, this, &VentanaAuditoria::filtrar);
    connect(campo_dni_, &QLineEdit::returnPressed, this, &VentanaAuditoria::filtrar);
    return filtros;
}

void VentanaAuditoria::crear_tabla() {
    modelo_ = new ModeloAuditoria(this);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_auditoria"));
    // The table would otherwise take the dark window colour of its parent; the application's own
    // palette gives it back the usual one.
    QPalette claro = tabla_->palette();
    claro.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    tabla_->setPalette(claro);
    tabla_->setModel(modelo_);
    tabla_->verticalHeader()->hide();
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setWordWrap(false);
    tabla_->horizontalHeader()->setStretchLastSection(true);
    // Widths are set after setModel(), because a header ignores a resize of a column it does not
    // have yet. The last column takes whatever width is left.
    for (const auto& [columna, ancho] : {std::pair{0, 150}, {1, 110}, {2, 170}, {3, 100}}) {
        tabla_->setColumnWidth(columna, ancho);
    }
}

// The accounts the filter offers: every one, disabled ones too (the trail names them).
void VentanaAuditoria::cargar_cuentas() {
    leer_en_segundo_plano<QList<CuentaDePersonal>>(
        this, &obtener_cuentas, [this](const Leido<QList<CuentaDePersonal>>& leido) {
            // A failed read counts as an empty list: nothing is added, and the other filters go on
            // working. New items go after "Todas", so the current choice does not move.
            for (const CuentaDePersonal& cuenta : leido.valor.value_or(QList<CuentaDePersonal>{})) {
                cuentas_->addItem(cuenta.cuenta, cuenta.cuenta);
            }
        });
}

void VentanaAuditoria::filtrar() {
    // The filter is a plain copy made here because the read runs on another thread, where widgets
    // must not be touched. Edits made in the controls meanwhile do not reach a read already asked
    // for.
    FiltroDeAuditoria filtro;
    filtro.desde = desde_->date();
    filtro.hasta = hasta_->date();
    filtro.personal = cuentas_->currentData().toString();
    filtro.accion = acciones_->currentData().toString();
    filtro.dni = campo_dni_->text().trimmed();
    lectura_->leer_la_ultima<QList<FilaDeAuditoria>>(
        [filtro] { return obtener_auditoria(filtro); },
        [this](const Leido<QList<FilaDeAuditoria>>& leido) {
            // On failure the model and the count are left alone, so the rows of the last good read
            // stay on screen under the message.
            if (!leido.valor) {
                linea_estado_->setText(QStringLiteral("⚠️ No se pudo leer la auditoría: %1").arg(leido.error));
                linea_estado_->show();
                return;
            }
            linea_estado_->hide();
            modelo_->mostrar(*leido.valor);
            cantidad_->setText(leido.valor->size() == 1 ? QStringLiteral("1 cambio")
                                                        : QStringLiteral("%1 cambios").arg(leido.valor->size()));
        });
}

bool VentanaAuditoria::leyendo() const { return lectura_->en_curso(); }

void VentanaAuditoria::exportar() {
    // One export at a time: a call made while a file is being written is dropped.
    if (exportacion_->en_curso()) return;
    const QString periodo = texto_periodo(desde_->date(), hasta_->date());
    const QString sugerido =
        QDir(QDir::homePath())
            .filePath(
                QStringLiteral("auditoria_%1_a_%2.csv").arg(texto_fecha(desde_->date()), texto_fecha(hasta_->date())));
    const QString ruta =
        dialogos::guardar_archivo(this, QStringLiteral("Exportar auditoría"),
                                  QStringLiteral("Planilla CSV (*.csv);;Documento PDF (*.pdf)"), sugerido);
    // An empty path means the dialog was cancelled.
    if (ruta.isEmpty()) return;
    // The capture builds the table here, on the window's thread, before the work starts. The
    // writer then has its own copy, and a filter run meanwhile cannot change the rows halfway
    // through the file.
    exportacion_->hacer(
        [tabla = modelo_->como_tabla(periodo), ruta]() -> Resultado {
            // A failure to write is turned into a Resultado here, so success and failure reach the
            // window by the same route and carry their own message.
            try {
                exportar_tabla(tabla, ruta);
                // The path goes in last: a file name containing something like "%1" would be taken
                // for a placeholder by an arg() after it.
                return {true, QStringLiteral("Se exportaron %1 cambios a %2.").arg(tabla.filas.size()).arg(ruta)};
            } catch (const std::exception& e) {
                return {false, QStringLiteral("No se pudo exportar el archivo: ") + QString::fromUtf8(e.what())};
            }
        },
        [this](const Resultado& resultado) {
            if (resultado.exito)
                mensajes::informacion(this, QStringLiteral("Exportación completada"), resultado.mensaje);
            else
                mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
        });
}
