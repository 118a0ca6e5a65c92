/*
 * Asks for an account and its password and announces a session when they are accepted. The
 * constructor builds the form and ties the button and the Return key to iniciar(), which hands
 * copies of both texts to inicio_ and deals with the answer: the signal on success, a line of text
 * on refusal. The window neither closes nor hides itself; that is left to whoever listens to the
 * signal. preparar() brings the form back to its empty state for another use.
 */
#include "ventana_inicio_sesion.h"

#include "colores.h"
#include "cuentas.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_oscuro = colores::admin_fondo;

QLabel* etiqueta(const QString& texto, const QFont& letra, const QColor& color) {
    return crear_etiqueta(texto, letra, fondo_oscuro, color);
}
}  // namespace

VentanaInicioSesion::VentanaInicioSesion(QWidget* padre) : QWidget(padre, Qt::Window) {
    setObjectName(QStringLiteral("ventana_inicio_sesion"));
    setWindowTitle(QStringLiteral("Iniciar sesión"));
    pintar_fondo(this, fondo_oscuro);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(40, 30, 40, 30);
    columna->setSpacing(12);
    columna->addWidget(etiqueta(QStringLiteral("Gestión de Gimnasio 🏋️"),
                                fuente(QStringLiteral("Impact"), 28, true), colores::blanco),
                       0, Qt::AlignHCenter);
    columna->addWidget(
        etiqueta(QStringLiteral("Iniciar sesión"), fuente(QStringLiteral("Arial"), 18, true), colores::blanco), 0,
        Qt::AlignHCenter);
    columna->addWidget(etiqueta(QStringLiteral("Cada persona del personal entra con su propia cuenta."),
                                fuente(QStringLiteral("Arial"), 11), colores::admin_pista),
                       0, Qt::AlignHCenter);

    auto* grilla = new QGridLayout;
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(10);
    const QFont letra = fuente(QStringLiteral("Arial"), 14);
    campo_cuenta_ = crear_campo(QStringLiteral("campo_cuenta"));
    campo_contrasena_ = crear_campo(QStringLiteral("campo_contrasena"));
    campo_contrasena_->setEchoMode(QLineEdit::Password);
    grilla->addWidget(etiqueta(QStringLiteral("Cuenta:"), letra, colores::blanco), 0, 0);
    grilla->addWidget(campo_cuenta_, 0, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Contraseña:"), letra, colores::blanco), 1, 0);
    grilla->addWidget(campo_contrasena_, 1, 1);
    columna->addLayout(grilla);

    mensaje_ = etiqueta(QString(), fuente(QStringLiteral("Arial"), 12, true), colores::admin_error);
    mensaje_->setObjectName(QStringLiteral("etiqueta_mensaje"));
    // A long refusal wraps at 480 pixels and grows downwards instead of widening the window.
    mensaje_->setWordWrap(true);
    mensaje_->setMaximumWidth(480);
    mensaje_->hide();
    columna->addWidget(mensaje_);

    auto* boton = new QPushButton(QStringLiteral("Iniciar sesión"));
    boton->setObjectName(QStringLiteral("boton_iniciar"));
    boton->setFont(fuente(QStringLiteral("Arial"), 12, true));
    estilo_boton(boton, colores::boton_registrar, colores::blanco, 15, 10, colores::boton_confirmar_pulsado);
    boton->setDefault(true);
    columna->addWidget(boton, 0, Qt::AlignHCenter);
    // It needs the button, so it comes after it, and it has to exist before a click or Return can
    // arrive, since iniciar() asks it first whether a check is running.
    inicio_ = new EsperaDeVentana(this, {.boton = boton, .texto = QStringLiteral("Verificando…")});
    connect(boton, &QPushButton::clicked, this, &VentanaInicioSesion::iniciar);
    // Return in the account field only moves on to the password; in the password field it signs
    // in.
    connect(campo_cuenta_, &QLineEdit::returnPressed, campo_contrasena_, [this] { campo_contrasena_->setFocus(); });
    connect(campo_contrasena_, &QLineEdit::returnPressed, this, &VentanaInicioSesion::iniciar);
    // Qt orders only widgets of the same window, so this waits until the layouts have made the
    // fields and the button children of this one.
    setTabOrder(campo_cuenta_, campo_contrasena_);
    setTabOrder(campo_contrasena_, boton);
    campo_cuenta_->setFocus();
}

QLineEdit* VentanaInicioSesion::crear_campo(const QString& nombre) {
    auto* campo = new QLineEdit;
    campo->setObjectName(nombre);
    campo->setFont(fuente(QStringLiteral("Arial"), 14));
    pintar(campo, colores::blanco, colores::negro);
    // Measured after the font is set: room for 22 digits, so 220 pixels if a digit takes 10. The
    // field may still grow.
    campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    return campo;
}

void VentanaInicioSesion::iniciar() {
    // Return in the password field gets here without passing through the button, so a disabled
    // button alone would not stop a second attempt.
    if (inicio_->en_curso()) return;
    const QString cuenta = campo_cuenta_->text();
    QString contrasena = campo_contrasena_->text();
    // The password leaves the screen as soon as it is copied, whatever the answer will be. The
    // account stays, so after a refusal only the password is typed again.
    campo_contrasena_->clear();
    // The work gets copies of the texts because it runs outside the window's thread, where widgets
    // must not be touched. The second function does use them.
    inicio_->hacer([cuenta, contrasena] { return iniciar_sesion(cuenta, contrasena); },
                   [this](const Resultado& resultado) {
                       if (resultado.exito) {
                           // An earlier refusal is hidden before the signal, so it is not left
                           // showing if the window is used again.
                           mensaje_->hide();
                           Q_EMIT sesion_iniciada();
                           return;
                       }
                       mensaje_->setText(resultado.mensaje);
                       mensaje_->show();
                       campo_contrasena_->setFocus();
                   });
}

bool VentanaInicioSesion::verificando() const { return inicio_->en_curso(); }

void VentanaInicioSesion::preparar() {
    campo_cuenta_->clear();
    campo_contrasena_->clear();
    mensaje_->clear();
    // Hidden as well as emptied: a visible empty label would still take its place in the layout.
    mensaje_->hide();
    campo_cuenta_->setFocus();
}
