/*
 * Lets the user choose a start date and a number of days, previews the new expiry and freezes the
 * membership; a separate function undoes a freeze. congelar_membresia_gui shows the window and
 * then starts leer_cuenta, whose result goes into cuenta_ and refreshes the preview. Each change
 * of date or days also recalculates the preview from vencimiento_, cuenta_ and the fields. The
 * preview only informs: congelar sends the date and days to congelar_membresia, and the Resultado
 * that comes back decides whether the window closes or stays open with an error.
 */
#include "ventana_congelar.h"

#include "base.h"
#include "calendario.h"
#include "cobros.h"
#include "colores.h"
#include "congelamientos.h"
#include "estilo.h"
#include "fechas.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "permisos.h"
#include "validadores.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

QLabel* etiqueta(const QString& texto) {
    return crear_etiqueta(texto, fuente(QStringLiteral("Arial"), 13), fondo_ventana, colores::blanco);
}
}  // namespace

// The returned pointer is valid only until the window closes, since WA_DeleteOnClose destroys it
// then.
VentanaCongelar* congelar_membresia_gui(QWidget* ventana_principal, const Usuario& usuario) {
    auto* ventana = new VentanaCongelar(ventana_principal, usuario);
    mostrar_al_frente(ventana);
    ventana->leer_cuenta();
    return ventana;
}

VentanaCongelar::VentanaCongelar(QWidget* ventana_principal, const Usuario& usuario)
    : QWidget(ventana_principal, Qt::Window), dni_(usuario.dni), vencimiento_(usuario.vencimiento) {
    setObjectName(QStringLiteral("ventana_congelar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Congelar membresía"));
    pintar_fondo(this, fondo_ventana);

    auto* grilla = new QGridLayout(this);
    grilla->setContentsMargins(20, 20, 20, 20);
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(8);
    auto* socio = etiqueta(QStringLiteral("%1 (DNI %2)").arg(usuario.nombre_completo(), usuario.dni));
    socio->setFont(fuente(QStringLiteral("Arial"), 14, true));
    grilla->addWidget(socio, 0, 0, 1, 2);
    grilla->addWidget(etiqueta(QStringLiteral("Vence el %1").arg(usuario.fecha_vencimiento)), 1, 0, 1, 2);

    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    desde_ = new QDateEdit(hoy());
    desde_->setObjectName(QStringLiteral("selector_desde"));
    desde_->setFont(fuente(QStringLiteral("Arial"), 13));
    desde_->setLocale(espanol);
    desde_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    desde_->setCalendarPopup(true);
    // Has to come after setCalendarPopup(true): without the popup enabled,
    // QDateEdit::calendarWidget() returns null.
    preparar_calendario(desde_->calendarWidget(), desde_->palette(), espanol);
    campo_dias_ = new QLineEdit;
    campo_dias_->setObjectName(QStringLiteral("campo_dias"));
    campo_dias_->setFont(fuente(QStringLiteral("Arial"), 13));
    campo_dias_->setValidator(new ValidadorTexto(solo_limite_clases, campo_dias_));  // two digits: up to 99
    campo_dias_->setPlaceholderText(QStringLiteral("1 a %1").arg(dias_maximos_de_congelamiento));
    grilla->addWidget(etiqueta(QStringLiteral("Desde:")), 2, 0);
    grilla->addWidget(desde_, 2, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Días:")), 3, 0);
    grilla->addWidget(campo_dias_, 3, 1);
    vista_previa_ = etiqueta(QString());
    vista_previa_->setObjectName(QStringLiteral("vista_previa"));
    vista_previa_->setWordWrap(true);
    vista_previa_->setMinimumWidth(360);
    grilla->addWidget(vista_previa_, 4, 0, 1, 2);
    boton_congelar_ = new QPushButton(QStringLiteral("❄️ Congelar"));
    boton_congelar_->setObjectName(QStringLiteral("boton_congelar"));
    boton_congelar_->setFont(fuente(QStringLiteral("Arial"), 13, true));
    estilo_boton(boton_congelar_, colores::boton_renovar, colores::blanco, 12, 6, colores::boton_pulsado);
    grilla->addWidget(boton_congelar_, 5, 0, 1, 2);
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::congelar)) {
        // This disabled state is more than looks: congelar() checks it too, because Enter in the
        // days field does not go through the button.
        boton_congelar_->setEnabled(false);
        boton_congelar_->setToolTip(*motivo);
    }
    connect(desde_, &QDateEdit::dateChanged, this, &VentanaCongelar::actualizar_vista_previa);
    connect(campo_dias_, &QLineEdit::textChanged, this, &VentanaCongelar::actualizar_vista_previa);
    connect(boton_congelar_, &QPushButton::clicked, this, &VentanaCongelar::congelar);
    connect(campo_dias_, &QLineEdit::returnPressed, this, &VentanaCongelar::congelar);
    lectura_ = new EsperaDeVentana(this, {.retardo = std::chrono::milliseconds(300)});
    congelamiento_ = new EsperaDeVentana(this, {.boton = boton_congelar_, .texto = QStringLiteral("Congelando…")});
    // Nothing has changed in the fields since the signals were connected, so the first hint has to
    // be written by hand.
    actualizar_vista_previa();
    campo_dias_->setFocus();
}

void VentanaCongelar::leer_cuenta() {
    lectura_->leer_la_ultima<CuentaDelSocio>([dni = dni_] { return obtener_cuenta(dni); },
                                             [this](const Leido<CuentaDelSocio>& leido) {
                                                 // A failed read leaves cuenta_ as it was; the
                                                 // preview is still redrawn and cuenta_leida still
                                                 // emitted, so whoever waits for the signal is
                                                 // released in both cases.
                                                 if (leido.valor) cuenta_ = *leido.valor;
                                                 actualizar_vista_previa();
                                                 Q_EMIT cuenta_leida();
                                             });
}

bool VentanaCongelar::ocupada() const { return lectura_->en_curso() || congelamiento_->en_curso(); }

QString VentanaCongelar::vista_previa() const { return vista_previa_->text(); }

void VentanaCongelar::actualizar_vista_previa() {
    // An empty field is handled apart because toInt() would turn it into 0 and the user would see
    // an error before typing anything.
    if (campo_dias_->text().isEmpty()) {
        vista_previa_->setText(
            QStringLiteral("Escribí por cuántos días (de 1 a %1).").arg(dias_maximos_de_congelamiento));
        return;
    }
    // The text becomes a plain number ("07" gives 7) and the calculation judges it: a non-empty
    // error replaces the dates with a warning, so hasta and nuevo_vencimiento are shown only when
    // there is none.
    const CongelamientoCalculado calculo =
        calcular_congelamiento(vencimiento_, cuenta_, desde_->date(), campo_dias_->text().toInt(), hoy());
    vista_previa_->setText(calculo.error.isEmpty() ? QStringLiteral("Congelada del %1 al %2. Nuevo vencimiento: %3.")
                                                         .arg(texto_fecha(desde_->date()), texto_fecha(calculo.hasta),
                                                              texto_fecha(calculo.nuevo_vencimiento))
                                                   : QStringLiteral("⚠️ ") + calculo.error);
}

void VentanaCongelar::congelar() {
    // Covers both ways in, click and Enter: it stops a second freeze while one is running, and any
    // freeze when the permission is missing.
    if (congelamiento_->en_curso() || !boton_congelar_->isEnabled()) return;
    const int dias = campo_dias_->text().toInt();
    const QDate desde = desde_->date();
    // Date and days were copied from the widgets beforehand, so the work does not touch the
    // window. An empty field travels as 0 days, since the preview's error is not consulted here.
    congelamiento_->hacer([dni = dni_, desde, dias] { return congelar_membresia(dni, desde, dias); },
                          [this](const Resultado& resultado) {
                              if (!resultado.exito) {
                                  mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                                  return;
                              }
                              mensajes::informacion(this, QStringLiteral("Congelar membresía"), resultado.mensaje);
                              // The signal goes out before close(), so its receivers run while the
                              // window and dni_ still exist.
                              Q_EMIT congelamiento_hecho(dni_);
                              close();
                          });
}

// Asks first, and a "no" ends it with nothing done. It has no window of its own: dueno is the
// parent of the messages, including those shown when the result arrives, so it is still needed
// then.
void descongelar_membresia_gui(QWidget* dueno, const Usuario& usuario, const std::function<void()>& hecho) {
    if (!mensajes::pregunta(dueno, QStringLiteral("Descongelar"),
                            QStringLiteral("¿Descongelar la membresía de %1 desde hoy? Los días que no usó se le "
                                           "devuelven.")
                                .arg(usuario.nombre_completo()))) {
        return;
    }
    // usuario and hecho are references that may be gone when the work ends, so the dni and the
    // callback are copied into the lambdas.
    hacer_en_segundo_plano(
        dueno, [dni = usuario.dni] { return descongelar_membresia(dni); },
        [dueno, hecho](const Resultado& resultado) {
            if (resultado.exito) {
                mensajes::informacion(dueno, QStringLiteral("Descongelar"), resultado.mensaje);
                // Runs only after a success, once the message has been shown; an empty function is
                // accepted and skipped, as calling one would throw std::bad_function_call.
                if (hecho) hecho();
            } else {
                mensajes::error(dueno, QStringLiteral("Error"), resultado.mensaje);
            }
        });
}
