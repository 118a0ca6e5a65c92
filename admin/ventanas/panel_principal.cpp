/*
 * Builds the staff's main window: a scrolling registration form with a grid of buttons, beside a
 * strip with today's entries, the state of the backups and the session. A registration is checked
 * on the window's thread, handed as copies to a background job and answered in mostrar_registro().
 * Prices are reread at several moments and turned into a proposed amount by proponer_monto(). The
 * entry count is a cycle in which each finished count schedules the next. The builders must run
 * before the tab order, the session rules and the first proposal, which use the widgets they
 * create.
 */
#include "panel_principal.h"

#include "area_desplazable.h"
#include "camara.h"
#include "campos_de_cobro.h"
#include "colores.h"
#include "copias_automaticas.h"
#include "cuentas.h"
#include "diagnostico.h"
#include "dialogos.h"
#include "esperas.h"
#include "estilo.h"
#include "lectura_de_tarjeta.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "permisos_en_ventanas.h"
#include "registros.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "validadores.h"
#include "ventana_asistencia.h"
#include "ventana_auditoria.h"
#include "ventana_caja.h"
#include "ventana_camara.h"
#include "ventana_control_caja.h"
#include "ventana_copias.h"
#include "ventana_inactivos.h"
#include "ventana_listado.h"
#include "ventana_personal.h"
#include "ventana_precios.h"
#include "ventana_puerta.h"
#include "ventana_recaudacion.h"
#include "ventana_renovacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
using colores::blanco;
// Names the shared colour by reference, with no copy of its own.
const QColor& fondo_oscuro = colores::admin_fondo;
// A count that takes longer than this shows the counter's waiting mark.
constexpr int conteo_lento_ms = 1000;
// Both appended to the counter and looked for at its end, so the two uses must share this one
// text.
const QString marca_de_espera = QStringLiteral(" …");

// Width of `caracteres` digits of the widget's font, as entries and buttons size themselves.
int ancho_en_caracteres(const QWidget* widget, int caracteres) {
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres;
}

QLabel* crear_etiqueta(const QString& texto, const QFont& letra, const QColor& color) {
    // The leading :: names the four-argument function outside this namespace; this one just fixes
    // the background.
    return ::crear_etiqueta(texto, letra, fondo_oscuro, color);
}

QLineEdit* crear_campo(const QString& nombre, int caracteres) {
    auto* campo = new QLineEdit;
    campo->setObjectName(nombre);
    campo->setFont(fuente(QStringLiteral("Arial"), 14));
    pintar(campo, colores::blanco, colores::negro);  // the toolkit's own entry colours, not the form's
    // The font is set before this line because the width is measured with it. With digits 10 px
    // wide, 25 characters give 25 * 10 + 12 = 262 px.
    campo->setFixedWidth(ancho_en_caracteres(campo, caracteres) + 12);
    return campo;
}

}  // namespace

// copias_ and cobro_ are created ahead of the body because the builders it calls already use them:
// crear_formulario() places the charge's fields and crear_estado_copias() connects to the backups.
PanelPrincipal::PanelPrincipal(QWidget* padre)
    : QWidget(padre), copias_(new CopiasAutomaticas(this)), cobro_(new CamposDeCobro(this, 14)) {
    setWindowTitle(QStringLiteral("Administración de Gimnasio - Panel de Control"));
    resize(850, 750);
    pintar_fondo(this, fondo_oscuro);

    auto* area = new AreaDesplazable;
    area->setObjectName(QStringLiteral("area_desplazable"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);  // the content keeps the area's width
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pintar_fondo(area->viewport(), fondo_oscuro);
    area->setWidget(crear_contenido());

    auto* disposicion = new QHBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    disposicion->addWidget(area, 1);
    disposicion->addWidget(crear_franja_contador());

    // Single shot: actualizar_ingresos() starts it again once a count has ended, so a slow count
    // delays the next one instead of overlapping it.
    temporizador_ingresos_.setSingleShot(true);
    connect(&temporizador_ingresos_, &QTimer::timeout, this, &PanelPrincipal::actualizar_ingresos);
    aviso_conteo_lento_.setSingleShot(true);
    aviso_conteo_lento_.setInterval(conteo_lento_ms);
    connect(&aviso_conteo_lento_, &QTimer::timeout, this, [this] {
        // The last count stays readable with the mark behind it, as in "Ingresos hoy: 12 …". The
        // test on contando_ covers a count that has already ended, and the one on the text keeps
        // the mark from being added twice.
        if (contando_ && !etiqueta_ingresos_->text().endsWith(marca_de_espera)) {
            etiqueta_ingresos_->setText(etiqueta_ingresos_->text() + marca_de_espera);
            etiqueta_ingresos_->setToolTip(QStringLiteral("Contando los ingresos de hoy…"));
        }
    });
    // From here on the steps rely on finished widgets: the tab order finds the buttons by name,
    // and the class row must exist before it can be shown or hidden.
    instalar_atajos();
    ordenar_tabulacion();
    actualizar_visibilidad_clases_disponibles();
    // Background data: the window shows no waiting marks for it.
    lectura_precios_ = new EsperaDeVentana(nullptr, {}, this);
    // The proposed amount depends on the number of classes, so it is worked out again at each
    // change of that field.
    connect(campo_clases_, &QLineEdit::textChanged, this, &PanelPrincipal::proponer_monto);
    // Needs lectura_precios_, created just above. The answer arrives later; until then proposals
    // are made from whatever precios_ holds.
    leer_precios();
    aplicar_sesion();
}

void PanelPrincipal::ordenar_tabulacion() {
    // Tab walks the form top to bottom, then the buttons row by row.
    QList<QWidget*> orden = {campo_dni_, campo_nombre_, campo_apellido_};
    // Taken from the group, so a membership type added there joins the tab order by itself.
    for (QAbstractButton* tipo : tipos_->buttons()) orden << tipo;
    orden << campo_emergencia_ << campo_clases_ << cobro_->monto() << cobro_->medio() << cobro_->debiendo();
    // Each entry must match the objectName of a QPushButton inside this panel. A name that matches
    // none makes findChild() return null, and that null would enter the chain. A new button has to
    // be added here to get its place.
    for (const char* nombre :
         {"boton_foto", "boton_tomar_foto", "boton_registrar", "boton_renovar", "boton_usuarios", "boton_caja",
          "boton_inactivos", "boton_puerta", "boton_asistencia", "boton_copias", "boton_precios", "boton_caja_del_dia",
          "boton_recaudacion", "boton_personal", "boton_auditoria", "boton_cerrar_sesion"}) {
        orden << findChild<QPushButton*>(QString::fromLatin1(nombre));
    }
    // Links neighbours in pairs, first to second, then second to third. The pairs must go in this
    // order, since each call places its second widget right after its first.
    for (qsizetype i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
}

// Returned without a parent; the scroll area takes ownership of it in setWidget().
QWidget* PanelPrincipal::crear_contenido() {
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenido"));
    pintar_fondo(contenido, fondo_oscuro);
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 20, 0, 20);
    columna->setSpacing(0);

    QLabel* titulo = crear_etiqueta(QStringLiteral("Gestión de Gimnasio 🏋️"),
                                    fuente(QStringLiteral("Impact"), 40, true), blanco);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setContentsMargins(0, 20, 0, 20);
    columna->addWidget(titulo, 0, Qt::AlignHCenter);

    QLabel* subtitulo =
        crear_etiqueta(QStringLiteral("Registro de Usuario"), fuente(QStringLiteral("Arial"), 22, true), blanco);
    subtitulo->setContentsMargins(0, 15, 0, 0);
    columna->addWidget(subtitulo, 0, Qt::AlignHCenter);

    auto* marco_formulario = new QWidget;  // 20 px of outer spacing around the grooved frame
    auto* margen = new QVBoxLayout(marco_formulario);
    margen->setContentsMargins(20, 20, 20, 20);
    margen->addWidget(crear_formulario());
    columna->addWidget(marco_formulario);
    columna->addWidget(crear_aviso_de_privacidad());

    QWidget* botones = crear_botones();
    botones->setContentsMargins(0, 20, 0, 20);
    columna->addWidget(botones, 0, Qt::AlignHCenter);
    // Takes up the height left over in a tall window, so the content stays at the top instead of
    // spreading out.
    columna->addStretch(1);
    return contenido;
}

// Labels go in column 0 and entries in column 1. Rows 0 to 2 identify the member, 3 is the
// membership type, 4 the emergency number, 5 the classes and 6 to 8 the charge. Row 5 is the one
// that comes and goes with the type.
QWidget* PanelPrincipal::crear_formulario() {
    auto* marco = new QFrame;
    marco->setObjectName(QStringLiteral("formulario"));
    marco->setFrameStyle(QFrame::Box | QFrame::Sunken);  // a 2 px groove
    marco->setLineWidth(1);
    marco->setMidLineWidth(0);
    pintar(marco, fondo_oscuro, blanco);
    // Starts from the palette the frame has by now, so that just the two groove shades change.
    QPalette surco = marco->palette();  // the groove's two shades, drawn from the dark background
    surco.setColor(QPalette::Light, colores::admin_surco_claro);
    surco.setColor(QPalette::Dark, colores::admin_surco_oscuro);
    marco->setPalette(surco);
    auto* grilla = new QGridLayout(marco);
    grilla->setContentsMargins(20, 20, 20, 20);
    grilla->setHorizontalSpacing(0);
    grilla->setVerticalSpacing(0);
    grilla->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QFont letra = fuente(QStringLiteral("Arial"), 14);
    campo_dni_ = crear_campo(QStringLiteral("campo_dni"), 25);
    campo_dni_->setValidator(new ValidadorTexto(solo_numeros, campo_dni_));
    campo_nombre_ = crear_campo(QStringLiteral("campo_nombre"), 25);
    campo_apellido_ = crear_campo(QStringLiteral("campo_apellido"), 25);
    campo_emergencia_ = crear_campo(QStringLiteral("campo_emergencia"), 25);
    campo_clases_ = crear_campo(QStringLiteral("campo_clases"), 5);
    campo_clases_->setAlignment(Qt::AlignCenter);
    campo_clases_->setValidator(new ValidadorTexto(solo_limite_clases, campo_clases_));
    // A DNI card scanned into the form fills DNI, Nombre and Apellido.
    new LecturaDeTarjeta(campo_dni_, campo_nombre_, campo_apellido_);
    etiqueta_clases_ = crear_etiqueta(QStringLiteral("Clases disponibles:"), letra, blanco);
    etiqueta_clases_->setObjectName(QStringLiteral("etiqueta_clases"));

    agregar_fila(grilla, 0, crear_etiqueta(QStringLiteral("DNI:"), letra, blanco), campo_dni_);
    agregar_fila(grilla, 1, crear_etiqueta(QStringLiteral("Nombre:"), letra, blanco), campo_nombre_);
    agregar_fila(grilla, 2, crear_etiqueta(QStringLiteral("Apellido:"), letra, blanco), campo_apellido_);
    QLabel* etiqueta_tipo = crear_etiqueta(QStringLiteral("Tipo de Membresía:"), letra, blanco);
    etiqueta_tipo->setContentsMargins(5, 10, 5, 10);
    grilla->addWidget(etiqueta_tipo, 3, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Spans two columns, so the three radio buttons can be wider than the entries without widening
    // column 1 by themselves.
    grilla->addWidget(crear_tipos_membresia(), 3, 1, 1, 2);
    agregar_fila(grilla, 4, crear_etiqueta(QStringLiteral("N° Emergencia:"), letra, blanco), campo_emergencia_);
    // The cell is kept, not just the entry: hiding the cell also removes the margins around the
    // field, and the row closes up.
    celda_clases_ = agregar_fila(grilla, 5, etiqueta_clases_, campo_clases_);
    // The charge that goes with the registration.
    cobro_->monto()->setFixedWidth(ancho_en_caracteres(cobro_->monto(), 12) + 12);
    pintar(cobro_->monto(), colores::blanco, colores::negro);  // an entry like the form's others
    agregar_fila(grilla, 6, crear_etiqueta(QStringLiteral("Monto:"), letra, blanco), cobro_->monto());
    agregar_fila(grilla, 7, crear_etiqueta(QStringLiteral("Medio de pago:"), letra, blanco), cobro_->medio());
    pintar(cobro_->debiendo(), fondo_oscuro, blanco);
    // The check box carries its own text, so its row has no label in column 0.
    estilo_casilla_oscura(cobro_->debiendo(), fondo_oscuro);
    auto* celda_debiendo = new QWidget;
    auto* margen_debiendo = new QHBoxLayout(celda_debiendo);
    margen_debiendo->setContentsMargins(10, 5, 10, 5);
    margen_debiendo->addWidget(cobro_->debiendo());
    grilla->addWidget(celda_debiendo, 8, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return marco;
}

// Wraps the entry in a padded cell and returns that cell, so a caller can hide entry and padding
// together. The label and the entry need no parent beforehand; the layouts give them one.
QWidget* PanelPrincipal::agregar_fila(QGridLayout* grilla, int fila, QLabel* etiqueta, QWidget* campo) {
    etiqueta->setContentsMargins(0, 5, 0, 5);
    grilla->addWidget(etiqueta, fila, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* celda = new QWidget;  // 10 px beside the entry, 5 px above and below
    auto* margen = new QHBoxLayout(celda);
    margen->setContentsMargins(10, 5, 10, 5);
    margen->addWidget(campo);
    grilla->addWidget(celda, fila, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return celda;
}

QWidget* PanelPrincipal::crear_tipos_membresia() {
    auto* franja = new QWidget;
    franja->setObjectName(QStringLiteral("tipos_membresia"));
    auto* fila = new QHBoxLayout(franja);
    fila->setContentsMargins(0, 5, 0, 5);
    fila->setSpacing(0);
    fila->addStretch(1);
    tipos_ = new QButtonGroup(this);
    // The visible texts and the stored values are separate: each pair joins a label to the
    // constant that the rest of the program compares with. This array and nombres run in parallel,
    // so an option added to one needs its object name at the same position in the other.
    const std::pair<const char*, const QString*> opciones[] = {
        {"Mensual", &tipo_mensual}, {"3 veces/semana", &tipo_tres_veces}, {"Clases Mensuales", &tipo_clases}};
    const char* nombres[] = {"radio_mensual", "radio_tres_veces", "radio_clases"};
    int indice = 0;
    for (const auto& [texto, valor] : opciones) {
        auto* boton = new QRadioButton(QString::fromUtf8(texto));
        boton->setObjectName(QString::fromLatin1(nombres[indice]));
        // This property, not the label, is what tipo_membresia_seleccionado() reads; rewording a
        // button does not change what is registered.
        boton->setProperty("tipo_membresia", *valor);
        boton->setFont(fuente(QStringLiteral("Arial"), 13));
        pintar(boton, fondo_oscuro, blanco);
        estilo_radio_oscuro(boton, fondo_oscuro);
        // The ids follow the order of the options: 0, 1 and 2. The default selection below relies
        // on id 0 existing.
        tipos_->addButton(boton, indice++);
        fila->addSpacing(8);
        fila->addWidget(boton);
        fila->addSpacing(8);
    }
    fila->addStretch(1);
    // Checked before the connection on purpose of order: the slot shows or hides celda_clases_,
    // which crear_formulario() creates only after this function returns. The constructor calls the
    // slot itself once everything is built.
    tipos_->button(0)->setChecked(true);
    connect(tipos_, &QButtonGroup::idToggled, this, &PanelPrincipal::actualizar_visibilidad_clases_disponibles);
    return franja;
}

// Fills rows 0 to 5 of a two-column grid at fixed positions, then lets the staff's buttons take
// the next free cells. The fixed ones must leave no gap, because agregar_boton_al_final() works
// out its position from the number of cells in use.
QWidget* PanelPrincipal::crear_botones() {
    auto* marco = new QWidget;
    marco->setObjectName(QStringLiteral("botones"));
    grilla_botones_ = new QGridLayout(marco);
    grilla_botones_->setContentsMargins(0, 0, 0, 0);
    grilla_botones_->setSpacing(0);
    grilla_botones_->setColumnStretch(0, 1);
    grilla_botones_->setColumnStretch(1, 1);
    QPushButton* foto =
        agregar_boton(QStringLiteral("boton_foto"), QStringLiteral("📷 Seleccionar Foto"), colores::boton_foto, 0, 0);
    connect(foto, &QPushButton::clicked, this, &PanelPrincipal::seleccionar_foto);
    // Must come after the photo button has been placed, because the camera button is put into the
    // cell that button already sits in.
    agregar_boton_camara(foto);
    QPushButton* registrar = agregar_boton(QStringLiteral("boton_registrar"), QStringLiteral("✅ Registrar Usuario"),
                                           colores::boton_registrar, 0, 1);
    connect(registrar, &QPushButton::clicked, this, &PanelPrincipal::registrar_usuario_gui);
    // Tied to the register button and its waiting text; registrar_usuario_gui() uses it both to
    // run the job and to refuse a second one meanwhile.
    registro_ = new EsperaDeVentana(this, {.boton = registrar, .texto = QStringLiteral("Registrando…")});
    connect(agregar_boton(QStringLiteral("boton_renovar"), QStringLiteral("🔄 Renovar Membresía"),
                          colores::boton_renovar, 1, 0),
            &QPushButton::clicked, this, [this] { renovar_membresia_gui(this); });
    connect(agregar_boton(QStringLiteral("boton_usuarios"), QStringLiteral("📋 Mostrar Usuarios"),
                          colores::boton_usuarios, 1, 1),
            &QPushButton::clicked, this, [this] { mostrar_usuarios(this); });
    connect(agregar_boton(QStringLiteral("boton_caja"), QStringLiteral("💰 Control de Caja"), colores::boton_caja, 2, 0),
            &QPushButton::clicked, this, [this] { abrir_control_caja(this); });
    QPushButton* inactivos =
        agregar_boton(QStringLiteral("boton_inactivos"), QStringLiteral("🗑️ Eliminar Inactivos"),
                      colores::boton_inactivos, 2, 1);
    connect(inactivos, &QPushButton::clicked, this,
            [this, inactivos] { previsualizar_y_eliminar_inactivos(this, inactivos); });
    connect(
        agregar_boton(QStringLiteral("boton_puerta"), QStringLiteral("🚪 Puerta en vivo"), colores::boton_puerta, 3, 0),
        &QPushButton::clicked, this, &PanelPrincipal::abrir_puerta);
    connect(agregar_boton(QStringLiteral("boton_asistencia"), QStringLiteral("📈 Asistencia"), colores::boton_asistencia,
                          3, 1),
            &QPushButton::clicked, this, [this] { abrir_asistencia(this); });
    connect(agregar_boton(QStringLiteral("boton_copias"), QStringLiteral("💾 Copias de seguridad"),
                          colores::boton_copias, 4, 0),
            &QPushButton::clicked, this, [this] { abrir_copias_de_seguridad(this, copias_); });
    // The cash desk's windows.
    connect(agregar_boton(QStringLiteral("boton_precios"), QStringLiteral("💲 Precios"), colores::boton_precios, 4, 1),
            &QPushButton::clicked, this, [this] {
                VentanaPrecios* precios = abrir_precios(this);
                // Prices saved in that window are reread at once, so the form's proposal follows
                // them without waiting for the panel to be activated again.
                connect(precios, &VentanaPrecios::precios_guardados, this, &PanelPrincipal::leer_precios);
            });
    connect(agregar_boton(QStringLiteral("boton_caja_del_dia"), QStringLiteral("🧾 Caja"),
                          colores::boton_caja_del_dia, 5, 0),
            &QPushButton::clicked, this, [this] { abrir_caja_del_dia(this); });
    connect(agregar_boton(QStringLiteral("boton_recaudacion"), QStringLiteral("💵 Recaudación"),
                          colores::boton_recaudacion, 5, 1),
            &QPushButton::clicked, this, [this] { abrir_recaudacion(this); });
    agregar_botones_de_personal();
    // Last, since it measures the cells that are in the grid at this moment.
    igualar_columnas();
    return marco;
}

// "📷 Tomar Foto" in the cell of "📷 Seleccionar Foto", the two sharing it.
void PanelPrincipal::agregar_boton_camara(QPushButton* junto_a) {
    boton_camara_ = new QPushButton(QStringLiteral("📷 Tomar Foto"));
    boton_camara_->setObjectName(QStringLiteral("boton_tomar_foto"));
    boton_camara_->setFont(junto_a->font());
    estilo_boton(boton_camara_, colores::boton_foto, blanco, 15, 10, colores::boton_pulsado);
    // Disabled (no camera) it looks it: dimmed, its tooltip saying why.
    boton_camara_->setStyleSheet(boton_camara_->styleSheet() +
                                 QStringLiteral(" QPushButton:disabled { background-color: %1; color: %2; }")
                                     .arg(colores::boton_foto.darker(250).name(), colores::admin_contador.name()));
    boton_camara_->setCursor(Qt::PointingHandCursor);
    // Drops the minimum of 25 characters set by estilo_boton_columnas(); with it the pair would
    // need far more width than one button's cell.
    junto_a->setMinimumWidth(0);
    // Relies on the cell built by estilo_boton_columnas(): the button's parent is a plain widget
    // with a horizontal layout. With another kind of layout there the cast would give null.
    auto* celda = qobject_cast<QHBoxLayout*>(junto_a->parentWidget()->layout());
    celda->addSpacing(10);
    celda->addWidget(boton_camara_);
    connect(boton_camara_, &QPushButton::clicked, this, &PanelPrincipal::tomar_foto);
    // A camera plugged in or out while the panel is open.
    connect(new QMediaDevices(this), &QMediaDevices::videoInputsChanged, this,
            &PanelPrincipal::actualizar_boton_camara);
    // Sets the starting state; the connection above covers just later changes.
    actualizar_boton_camara();
}

// The grid's two columns as wide as the wider one: the photo's pair of buttons.
void PanelPrincipal::igualar_columnas() {
    // Takes the widest size hint of all the cells as the minimum of both columns. If the photo
    // pair asks for 410 px and the others for 270, both columns get 410. Empty positions return
    // null and are skipped.
    int ancho = 0;
    for (int fila = 0; fila < grilla_botones_->rowCount(); ++fila) {
        for (int columna = 0; columna < 2; ++columna) {
            if (QLayoutItem* celda = grilla_botones_->itemAtPosition(fila, columna))
                ancho = std::max(ancho, celda->sizeHint().width());
        }
    }
    grilla_botones_->setColumnMinimumWidth(0, ancho);
    grilla_botones_->setColumnMinimumWidth(1, ancho);
}

// After the others, in the next cells of the two columns.
QPushButton* PanelPrincipal::agregar_boton_al_final(const QString& nombre, const QString& texto, const QColor& color) {
    // Counts the cells in use and reads the number as a position, row by row. With the 12 fixed
    // buttons placed, the next is 12 / 2 = row 6, 12 % 2 = column 0, and the one after it row 6,
    // column 1.
    const int celda = grilla_botones_->count();
    return agregar_boton(nombre, texto, color, celda / 2, celda % 2);
}

// Created for everybody, whatever the session; aplicar_sesion() then ties both to their
// permissions.
void PanelPrincipal::agregar_botones_de_personal() {
    connect(
        agregar_boton_al_final(QStringLiteral("boton_personal"), QStringLiteral("👥 Personal"), colores::boton_personal),
        &QPushButton::clicked, this, [this] { abrir_personal(this); });
    connect(agregar_boton_al_final(QStringLiteral("boton_auditoria"), QStringLiteral("🕵️ Auditoría"),
                                   colores::boton_auditoria),
            &QPushButton::clicked, this, [this] { abrir_auditoria(this); });
}

// In small type under the form: what a form that collects personal data must say.
QWidget* PanelPrincipal::crear_aviso_de_privacidad() {
    auto* aviso = crear_etiqueta(aviso_de_privacidad(), fuente(QStringLiteral("Arial"), 9), colores::admin_pista);
    aviso->setObjectName(QStringLiteral("aviso_privacidad"));
    aviso->setWordWrap(true);
    aviso->setContentsMargins(22, 0, 22, 0);
    return aviso;
}

QPushButton* PanelPrincipal::agregar_boton(const QString& nombre, const QString& texto, const QColor& color, int fila,
                                           int columna) {
    auto* boton = new QPushButton(texto);
    boton->setObjectName(nombre);
    estilo_boton_columnas(boton, color, fila, columna);
    return boton;
}

// The font comes first because the minimum width is measured with it. That minimum is 25 digits
// plus 15 px twice, the same 15 passed to estilo_boton(). The button is then wrapped in a margin
// cell, which becomes its parent and which agregar_boton_camara() later shares.
void PanelPrincipal::estilo_boton_columnas(QPushButton* boton, const QColor& color, int fila, int columna) {
    boton->setFont(fuente(QStringLiteral("Arial"), 12, true));
    estilo_boton(boton, color, blanco, 15, 10, colores::boton_pulsado);
    boton->setMinimumWidth(ancho_en_caracteres(boton, 25) + 2 * 15);
    boton->setCursor(Qt::PointingHandCursor);
    auto* celda = new QWidget;  // 10 px of space on every side
    auto* margen = new QHBoxLayout(celda);
    margen->setContentsMargins(10, 10, 10, 10);
    margen->addWidget(boton);
    grilla_botones_->addWidget(celda, fila, columna);
}

// The counter and the backups sit at the top; the stretch between them and the session pushes the
// session's label and button to the bottom.
QWidget* PanelPrincipal::crear_franja_contador() {
    auto* franja = new QWidget;
    franja->setObjectName(QStringLiteral("franja_contador"));
    pintar_fondo(franja, fondo_oscuro);
    auto* columna = new QVBoxLayout(franja);
    columna->setContentsMargins(0, 0, 0, 0);
    etiqueta_ingresos_ =
        crear_etiqueta(QStringLiteral("Ingresos hoy: 0"), fuente(QStringLiteral("Arial"), 12), colores::admin_contador);
    etiqueta_ingresos_->setObjectName(QStringLiteral("etiqueta_ingresos"));
    etiqueta_ingresos_->setContentsMargins(0, 5, 0, 5);
    columna->addWidget(etiqueta_ingresos_);
    crear_estado_copias(columna);
    columna->addStretch(1);
    crear_franja_sesion(columna);
    return franja;
}

// Builds the label empty and leaves the text and the visibility to aplicar_sesion(), so the
// widgets can be created before anyone asks who is signed in.
void PanelPrincipal::crear_franja_sesion(QVBoxLayout* columna) {
    etiqueta_sesion_ = crear_etiqueta(QString(), fuente(QStringLiteral("Arial"), 11, true), blanco);
    etiqueta_sesion_->setObjectName(QStringLiteral("etiqueta_sesion"));
    etiqueta_sesion_->setWordWrap(true);
    etiqueta_sesion_->setMaximumWidth(230);
    etiqueta_sesion_->setContentsMargins(0, 0, 5, 5);
    columna->addWidget(etiqueta_sesion_);
    boton_cerrar_sesion_ = new QPushButton(QStringLiteral("Cerrar sesión"));
    boton_cerrar_sesion_->setObjectName(QStringLiteral("boton_cerrar_sesion"));
    boton_cerrar_sesion_->setFont(fuente(QStringLiteral("Arial"), 11, true));
    estilo_boton(boton_cerrar_sesion_, colores::boton_sesion, blanco, 12, 6, colores::boton_pulsado);
    boton_cerrar_sesion_->setCursor(Qt::PointingHandCursor);
    // A cell of its own gives the button its margins; aplicar_sesion() hides it through
    // parentWidget(), so the button must stay its direct child.
    auto* celda = new QWidget;
    auto* margen = new QHBoxLayout(celda);
    margen->setContentsMargins(0, 0, 10, 15);
    margen->addWidget(boton_cerrar_sesion_, 0, Qt::AlignLeft);
    columna->addWidget(celda);
    connect(boton_cerrar_sesion_, &QPushButton::clicked, this, &PanelPrincipal::cerrar_sesion_gui);
}

// Brings the window in line with the current session: the name and role on the label, and three
// buttons bound to their permissions. It finds those buttons by object name, so it must run after
// crear_botones(), and a renamed button must be renamed here too.
void PanelPrincipal::aplicar_sesion() {
    const std::optional<SesionDePersonal> sesion = sesion_de_personal();
    etiqueta_sesion_->setText(
        sesion ? QStringLiteral("Sesión: %1 (%2)").arg(sesion->cuenta, rol_para_mostrar(sesion->rol)) : QString());
    // With no session the label and the button's whole cell disappear, margins included.
    etiqueta_sesion_->setVisible(sesion.has_value());
    boton_cerrar_sesion_->parentWidget()->setVisible(sesion.has_value());
    const std::pair<const char*, Permiso> restringidos[] = {{"boton_inactivos", Permiso::purgar},
                                                            {"boton_personal", Permiso::administrar_personal},
                                                            {"boton_auditoria", Permiso::ver_auditoria}};
    for (const auto& [nombre, permiso] : restringidos) {
        sujetar_a_permiso(findChild<QPushButton*>(QString::fromLatin1(nombre)), permiso);
    }
}

void PanelPrincipal::cerrar_sesion_gui() {
    // Disabled until the answer comes back, so a second click cannot start another sign-out.
    boton_cerrar_sesion_->setEnabled(false);
    hacer_en_segundo_plano(
        this,
        [] {
            cerrar_sesion();
            // There is no result to report; the value is just what the second callback receives,
            // and it ignores it.
            return true;
        },
        [this](bool) {
            boton_cerrar_sesion_->setEnabled(true);
            // The panel neither closes nor clears itself here: what follows a sign-out is up to
            // whoever listens to this signal.
            Q_EMIT sesion_cerrada();
        });
}

// Shows the backups' state as a text and, during work, a progress bar. Both are driven by signals
// of copias_, so nothing here polls it.
void PanelPrincipal::crear_estado_copias(QVBoxLayout* columna) {
    etiqueta_copias_ = crear_etiqueta(QString(), fuente(QStringLiteral("Arial"), 10), colores::admin_contador);
    etiqueta_copias_->setObjectName(QStringLiteral("etiqueta_copias"));
    etiqueta_copias_->setWordWrap(true);
    etiqueta_copias_->setMaximumWidth(230);
    etiqueta_copias_->setContentsMargins(0, 0, 5, 5);
    columna->addWidget(etiqueta_copias_);
    barra_copias_ = new QProgressBar;
    barra_copias_->setObjectName(QStringLiteral("barra_copias"));
    barra_copias_->setRange(0, 100);
    barra_copias_->setMaximumWidth(230);
    barra_copias_->hide();
    columna->addWidget(barra_copias_);
    connect(copias_, &CopiasAutomaticas::estado_cambiado, this, &PanelPrincipal::actualizar_estado_copias);
    // The value goes straight to the bar, whose range is 0 to 100, so avance has to be a
    // percentage.
    connect(copias_, &CopiasAutomaticas::avance, barra_copias_, &QProgressBar::setValue);
    connect(copias_, &CopiasAutomaticas::restauracion_terminada, this, [this](const Resultado& resultado) {
        // A failed restoration leaves the counter and the open windows alone.
        if (resultado.exito) recargar_tras_restaurar();
    });
    // Fills the label now, without waiting for the first change of state.
    actualizar_estado_copias();
}

void PanelPrincipal::actualizar_estado_copias() {
    const CopiasAutomaticas::Estado estado = copias_->estado();
    etiqueta_copias_->setText(estado.texto);
    pintar(etiqueta_copias_, fondo_oscuro, estado.alarma ? colores::admin_alarma_copias : colores::admin_contador);
    // Visibility follows ocupada() at each change of state, so the bar goes away with the change
    // that reports the work done.
    barra_copias_->setVisible(copias_->ocupada());
}

// What the open windows show was read before the restoration, so they are closed, and the entries
// are counted anew.
void PanelPrincipal::recargar_tras_restaurar() {
    actualizar_ingresos();
    // Windows opened from the panel are its direct children, but so are its ordinary widgets;
    // isWindow() tells them apart. The backup window is spared and stays open.
    for (QWidget* hija : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (hija->isWindow() && qobject_cast<VentanaCopias*>(hija) == nullptr) hija->close();
    }
}

void PanelPrincipal::instalar_atajos() {
    // Window shortcuts: they act wherever the focus is in this window, and not
    // in the child windows, which are windows of their own.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &PanelPrincipal::salir);
    auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setContext(Qt::WindowShortcut);
    connect(f11, &QShortcut::activated, this, &PanelPrincipal::alternar_pantalla_completa);
}

QString PanelPrincipal::tipo_membresia_seleccionado() const {
    // checkedButton() is not null here: the group is exclusive, as button groups are by default,
    // and one option was checked when it was built.
    return tipos_->checkedButton()->property("tipo_membresia").toString();
}

// Runs for the option that goes off as well as for the one that goes on, so more than once per
// change. It keeps no state between runs: each works out the visibility and the amount again from
// the checked button.
void PanelPrincipal::actualizar_visibilidad_clases_disponibles() {
    const bool clases = tipo_membresia_seleccionado() == tipo_clases;
    etiqueta_clases_->setVisible(clases);
    celda_clases_->setVisible(clases);
    proponer_monto();
}

void PanelPrincipal::proponer_monto() {
    // An empty or unreadable number of classes becomes 0, as toInt() does. With "8" typed under
    // the class membership, the price is looked up for that type and 8 classes.
    cobro_->proponer(precio_del_plan(precios_, tipo_membresia_seleccionado(), campo_clases_->text().toInt()));
}

void PanelPrincipal::leer_precios() {
    // Called at start, when the window is activated, after prices are saved and after a
    // registration. The list is replaced just when the read succeeds, so a failed one leaves the
    // earlier prices in use.
    lectura_precios_->leer_la_ultima<QList<Precio>>(&obtener_precios, [this](const Leido<QList<Precio>>& leido) {
        // Unreadable prices leave the amount to be typed; the registration says what fails.
        if (!leido.valor) return;
        precios_ = *leido.valor;
        proponer_monto();
    });
}

bool PanelPrincipal::event(QEvent* evento) {
    if (evento->type() == QEvent::WindowActivate) leer_precios();  // another desk may have changed them
    // The event still goes to the base class, which needs it for its own handling of activation.
    return QWidget::event(evento);
}

void PanelPrincipal::seleccionar_foto() {
    const QString ruta = dialogos::abrir_archivo(this, QStringLiteral("Seleccionar Foto"),
                                                 QStringLiteral("Imágenes (*.jpg *.jpeg *.png *.bmp)"));
    // Cancelling keeps whichever photo was pending before.
    if (ruta.isEmpty()) return;
    ruta_foto_seleccionada_ = ruta;
    // A chosen file replaces a photo taken earlier. The path already points elsewhere, so the
    // reference that kept the taken one can go.
    foto_tomada_.reset();
    mensajes::informacion(this, QStringLiteral("Foto Seleccionada"),
                          QStringLiteral("Foto seleccionada correctamente."));
}

// Takes a photo and leaves it pending for the next registration, just as seleccionar_foto() does
// with a file. Until it has been written to disk the earlier pending photo stays in place, so
// cancelling or failing loses nothing.
void PanelPrincipal::tomar_foto() {
    QImage foto;
    QString fallo;
    {
        // The inner block ends the camera window's life before any message box opens; the image
        // and the reason for a failure are copied out first.
        VentanaCamara camara(this);
        if (camara.exec() == QDialog::Accepted) foto = camara.foto();
        fallo = camara.motivo_fallo();
    }
    // A null image covers both a cancelled window and a camera that failed; only the second brings
    // a reason to show.
    if (foto.isNull()) {
        // A camera in use or gone: the button says so until the next try.
        if (!fallo.isEmpty()) boton_camara_->setToolTip(fallo);
        return;
    }
    // Shared because the registration job later holds it too, from another thread, while the panel
    // forgets it. The object is const, so neither side changes it.
    auto tomada = std::make_shared<const FotoTomada>(foto);
    if (!tomada->guardada()) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("No se pudo guardar la foto: ") + tomada->motivo());
        return;
    }
    foto_tomada_ = tomada;
    // The path belongs to the file that foto_tomada_ keeps, so the two are set together and, in a
    // registration, handed over together.
    ruta_foto_seleccionada_ = tomada->ruta();
    boton_camara_->setToolTip(QString());
    mensajes::informacion(this, QStringLiteral("Foto Tomada"), QStringLiteral("Foto tomada correctamente."));
}

// One text decides both things: empty means there is a camera and enables the button, otherwise it
// is the tooltip that explains why it is disabled.
void PanelPrincipal::actualizar_boton_camara() {
    const QString sin_camara = motivo_sin_camara();
    boton_camara_->setEnabled(sin_camara.isEmpty());
    boton_camara_->setToolTip(sin_camara);
}

bool PanelPrincipal::clases_validas(const QString& texto) const {
    // toInt() returns 0 when the number does not fit, so a very long row of digits is refused just
    // like "0". "12" passes. This check is also what lets registrar_usuario_gui() convert the text
    // without testing it again.
    return !texto.isEmpty() && solo_numeros(texto) && texto.toInt() > 0;
}

// Checks the form from the simplest condition to the charge and stops at the first problem with a
// message. The pending photo is taken after the last check, so a form sent back for correction
// still has it.
void PanelPrincipal::registrar_usuario_gui() {
    if (registro_->en_curso()) return;  // one registration at a time
    const QString dni = campo_dni_->text();
    const QString nombre = campo_nombre_->text();
    const QString apellido = campo_apellido_->text();
    const QString tipo = tipo_membresia_seleccionado();
    const QString clases = campo_clases_->text();
    if (dni.isEmpty() || nombre.isEmpty() || apellido.isEmpty()) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("Por favor complete todos los campos obligatorios."));
        return;
    }
    const bool con_clases = tipo == tipo_clases;
    // The classes are checked just for the type that uses them; for the others, text left in the
    // hidden field is ignored and 0 is registered.
    if (con_clases && !clases_validas(clases)) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("Debe ingresar un número válido de clases disponibles."));
        return;
    }
    QString problema;
    // An empty result means the charge cannot be accepted, and problema then holds the text to
    // show.
    const std::optional<Cobro> cobro = cobro_->leer(nombre_de_caja(), problema);
    if (!cobro) {
        mensajes::error(this, QStringLiteral("Error"), problema);
        return;
    }
    // The pending photo goes with this registration, whatever its outcome;
    // a taken photo's file lives until the registration has copied it.
    Alta alta{dni,
              nombre,
              apellido,
              tipo,
              campo_emergencia_->text(),
              con_clases ? clases.toInt() : 0,
              std::exchange(ruta_foto_seleccionada_, QString()),
              *cobro};
    // Exchanging both members for empty ones leaves the panel without a photo straight away, so
    // one picked while this job runs belongs to the next registration. If this one fails, the
    // photo has to be chosen again.
    const std::shared_ptr<const FotoTomada> tomada = std::exchange(foto_tomada_, nullptr);
    // The job receives copies and reads no widget. tomada is captured just to keep the photo's
    // file in existence while registrar_usuario() works from its path.
    registro_->hacer(
        [alta, tomada] {
            Q_UNUSED(tomada);
            return registrar_usuario(alta);
        },
        [this](const Resultado& resultado) { mostrar_registro(resultado); });
}

// After a failure the form keeps what was typed so it can be corrected; after a success it is
// emptied for the next member and the prices are read again.
void PanelPrincipal::mostrar_registro(const Resultado& alta) {
    if (!alta.exito) {
        mensajes::error(this, QStringLiteral("Error"), alta.mensaje);
        return;
    }
    mensajes::informacion(this, QStringLiteral("Éxito"), alta.mensaje);
    vaciar_formulario();
    leer_precios();
}

// The membership type stays as it was. The order matters at the end: clearing the classes can
// already trigger a proposal and cobro_->vaciar() empties the charge, so the amount is proposed
// once more afterwards.
void PanelPrincipal::vaciar_formulario() {
    for (QLineEdit* campo : {campo_dni_, campo_nombre_, campo_apellido_, campo_clases_, campo_emergencia_})
        campo->clear();
    cobro_->vaciar();
    proponer_monto();
}

// One turn of the counting cycle: count in the background, show the result, then set the timer for
// the next turn. A call from outside, such as the one after a restoration, joins the cycle instead
// of starting a second one.
void PanelPrincipal::actualizar_ingresos() {
    if (contando_) return;  // one count at a time; the next follows this one
    contando_ = true;
    // When the call did not come from the timer, a turn may still be scheduled; stopping it leaves
    // a single next one, set when this count ends.
    temporizador_ingresos_.stop();
    aviso_conteo_lento_.start();
    leer_en_segundo_plano<int>(this, &contar_ingresos_de_hoy, [this](const Leido<int>& leido) {
        // Lowered before the result is shown, and on failure too; left up, it would turn away
        // every later count.
        contando_ = false;
        // A count that ends within the second stops this timer before it fires, so the waiting
        // mark does not appear.
        aviso_conteo_lento_.stop();
        mostrar_ingresos(leido.valor, leido.error);
        // Scheduled after failures as well, which is how the counter recovers by itself. The
        // interval is read anew at each turn.
        temporizador_ingresos_.start(static_cast<int>(esperas().refresco_de_ingresos.count()));
    });
}

// A count that could not be read says so, and keeps trying; its reason goes
// to standard output once, not at every refresh.
void PanelPrincipal::mostrar_ingresos(const std::optional<int>& total, const QString& error) {
    if (total) {
        ingresos_mostrados_ = *total;
        // Forgetting the last failure makes the same error count as new after a good read: two
        // equal failures in a row write one line, but failure, success and the same failure write
        // two.
        ultimo_fallo_.clear();
        etiqueta_ingresos_->setText(QStringLiteral("Ingresos hoy: %1").arg(*total));
        etiqueta_ingresos_->setToolTip(QString());
        pintar(etiqueta_ingresos_, fondo_oscuro, colores::admin_contador);
        return;
    }
    // -1 tells a count that could not be read from a real count of 0.
    ingresos_mostrados_ = -1;
    // Compared before ultimo_fallo_ is updated on the next line; the other way round they would
    // always be equal and nothing would be written.
    if (error != ultimo_fallo_) escribir_linea(QStringLiteral("Error al contar los ingresos de hoy: ") + error);
    ultimo_fallo_ = error;
    etiqueta_ingresos_->setText(QStringLiteral("Ingresos hoy: no se pudo leer"));
    etiqueta_ingresos_->setToolTip(QStringLiteral("No se pudieron contar los ingresos de hoy: ") + error);
    pintar(etiqueta_ingresos_, fondo_oscuro, colores::admin_alarma_contador);
}

// A double click on a refusal in the live window opens the renewal with that DNI.
void PanelPrincipal::abrir_puerta() {
    VentanaPuerta* puerta = abrir_puerta_en_vivo(this);
    connect(puerta, &VentanaPuerta::renovacion_pedida, this,
            [this](const QString& dni) { renovar_membresia_gui(this, dni); });
}

// Escape ends in close(), so it goes through the same close event as the window's own button.
void PanelPrincipal::salir() { close(); }

// The exclusive or flips just the full-screen bit: a maximized window goes to full screen and, at
// the next press, comes back maximized.
void PanelPrincipal::alternar_pantalla_completa() { setWindowState(windowState() ^ Qt::WindowFullScreen); }
