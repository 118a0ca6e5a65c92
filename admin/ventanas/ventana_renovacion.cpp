#include "ventana_renovacion.h"

#include "base.h"
#include "calendario.h"
#include "colores.h"
#include "estilo.h"
#include "fechas.h"
#include "lectura_de_tarjeta.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "usuarios.h"
#include "validadores.h"
#include "ventana_buscador.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

// Width of `caracteres` digits in the widget's font, plus its frame.
int ancho_en_caracteres(const QWidget* widget, int caracteres) {
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12;
}

QLabel* etiqueta(const QString& texto, const QFont& letra, const QColor& color) {
    auto* label = new QLabel(texto);
    label->setFont(letra);
    pintar(label, fondo_ventana, color);
    return label;
}

}  // namespace

QWidget* renovar_membresia_gui(QWidget* ventana_principal, const QString& dni) {
    auto* ventana = new VentanaRenovacion(ventana_principal);
    ventana->fijar_dni(dni);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return ventana;
}

VentanaRenovacion::VentanaRenovacion(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_renovacion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Gestión de Renovaciones"));
    resize(600, 520);
    pintar_fondo(this, fondo_ventana);

    auto* columna = new QVBoxLayout;
    columna->setSpacing(0);
    agregar_titulo(columna, QStringLiteral("DNI del Usuario"));
    columna->addWidget(crear_fila_dni(), 0, Qt::AlignHCenter);
    columna->addSpacing(20);
    agregar_titulo(columna, QStringLiteral("Nueva Fecha de Vencimiento"));
    columna->addSpacing(10);
    columna->addWidget(crear_selector_fecha(), 0, Qt::AlignHCenter);
    columna->addSpacing(10);
    const QFont letra_pista = fuente(QStringLiteral("Arial"), 11, false, true);
    columna->addWidget(etiqueta(QStringLiteral("Formato: año - mes - día"), letra_pista, colores::admin_acento), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(30);
    columna->addWidget(crear_boton_confirmar());
    columna->addSpacing(30);

    // The column sits in the middle of the window, as wide as its widest element.
    auto* centrado = new QHBoxLayout;
    centrado->addStretch();
    centrado->addLayout(columna);
    centrado->addStretch();
    auto* exterior = new QVBoxLayout(this);
    exterior->addStretch();
    exterior->addLayout(centrado);
    exterior->addStretch();

    campo_dni_->setFocus();
}

void VentanaRenovacion::agregar_titulo(QVBoxLayout* columna, const QString& texto) {
    columna->addSpacing(10);
    columna->addWidget(etiqueta(texto, fuente(QStringLiteral("Arial"), 14, true), colores::blanco), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(5);
}

QWidget* VentanaRenovacion::crear_fila_dni() {
    auto* fila = new QWidget;
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);

    campo_dni_ = new QLineEdit;
    campo_dni_->setObjectName(QStringLiteral("campo_dni"));
    campo_dni_->setFont(fuente(QStringLiteral("Arial"), 16));
    campo_dni_->setAlignment(Qt::AlignCenter);
    campo_dni_->setFixedWidth(ancho_en_caracteres(campo_dni_, 18));
    campo_dni_->setValidator(new ValidadorTexto(solo_numeros, campo_dni_));
    new LecturaDeTarjeta(campo_dni_);  // a DNI card scanned into it gives its number

    auto* buscar = new QPushButton(QStringLiteral("🔍 Buscar"));
    buscar->setObjectName(QStringLiteral("boton_buscar"));
    buscar->setFont(fuente(QStringLiteral("Arial"), 11));
    estilo_boton(buscar, colores::boton_pulsado, colores::blanco, 10, 4, colores::boton_buscar_pulsado);
    connect(buscar, &QPushButton::clicked, this, &VentanaRenovacion::abrir_buscador);

    disposicion->addSpacing(10);
    disposicion->addWidget(campo_dni_);
    disposicion->addSpacing(10);
    disposicion->addWidget(buscar);
    return fila;
}

QPushButton* VentanaRenovacion::crear_boton_confirmar() {
    auto* confirmar = new QPushButton(QStringLiteral("💾 CONFIRMAR RENOVACIÓN"));
    confirmar->setObjectName(QStringLiteral("boton_confirmar"));
    confirmar->setFont(fuente(QStringLiteral("Arial"), 13, true));
    estilo_boton(confirmar, colores::boton_registrar, colores::blanco, 10, 0, colores::boton_confirmar_pulsado);
    confirmar->setFixedHeight(confirmar->fontMetrics().lineSpacing() * 2 + 8);  // two text lines tall
    connect(confirmar, &QPushButton::clicked, this, &VentanaRenovacion::ejecutar_confirmacion);
    renovacion_ = new EsperaDeVentana(this, {.boton = confirmar, .texto = QStringLiteral("Renovando…")});
    return confirmar;
}

QDateEdit* VentanaRenovacion::crear_selector_fecha() {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    selector_fecha_ = new QDateEdit(hoy());
    selector_fecha_->setObjectName(QStringLiteral("selector_fecha"));
    selector_fecha_->setFont(fuente(QStringLiteral("Arial"), 16));
    selector_fecha_->setLocale(espanol);
    selector_fecha_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    selector_fecha_->setCalendarPopup(true);
    selector_fecha_->setFixedWidth(ancho_en_caracteres(selector_fecha_, 18));
    // The field is dark blue with white text.
    const QPalette usual = selector_fecha_->palette();
    QPalette paleta = usual;
    paleta.setColor(QPalette::Base, colores::admin_calendario);
    paleta.setColor(QPalette::Text, colores::blanco);
    selector_fecha_->setPalette(paleta);
    preparar_calendario(selector_fecha_->calendarWidget(), usual, espanol);
    return selector_fecha_;
}

void VentanaRenovacion::fijar_dni(const QString& dni) { campo_dni_->setText(dni); }

void VentanaRenovacion::abrir_buscador() { ::abrir_buscador(this, campo_dni_); }

void VentanaRenovacion::ejecutar_confirmacion() {
    if (renovacion_->en_curso()) return;
    const QString dni = campo_dni_->text();
    const QString fecha = texto_fecha(selector_fecha_->date());
    if (dni.isEmpty()) {
        mensajes::advertencia(this, QStringLiteral("Faltan datos"), QStringLiteral("Seleccioná un usuario primero."));
        return;
    }
    if (!mensajes::pregunta(this, QStringLiteral("Confirmar Renovación"),
                            QStringLiteral("¿Renovar DNI %1 hasta %2?").arg(dni, fecha))) {
        return;
    }
    renovacion_->hacer([dni, fecha] { return renovar_membresia(dni, fecha); },
                       [this](const Resultado& resultado) {
                           if (resultado.exito) {
                               mensajes::informacion(this, QStringLiteral("Éxito"), resultado.mensaje);
                               close();
                           } else {
                               mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                           }
                       });
}
