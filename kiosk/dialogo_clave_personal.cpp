/*
 * Asks for an account and password in a window-modal dialog and emits aceptada when they are
 * accepted. comprobar copies both texts and hands them to a worker; a watcher brings the result
 * back to this thread, where success closes the dialog and a refusal leaves it open for another
 * try. comprobando_ keeps checks from overlapping.
 */
#include "dialogo_clave_personal.h"

#include "colores.h"
#include "cuentas.h"
#include "estilo.h"

#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
using namespace colores;

QLabel* etiqueta(const QString& texto, int puntos, const QColor& color) {
    return crear_etiqueta(texto, fuente(QStringLiteral("Segoe UI"), puntos), kiosco_marco, color);
}
}  // namespace

DialogoClavePersonal::DialogoClavePersonal(QWidget* ventana, const QString& para) : QWidget(ventana, Qt::Dialog) {
    setObjectName(QStringLiteral("dialogo_clave_personal"));
    // The dialog must be created with new, and a pointer to it dangles once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Contraseña del personal"));
    pintar_fondo(this, kiosco_marco);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(30, 25, 30, 25);
    columna->setSpacing(12);
    columna->addWidget(etiqueta(
        QStringLiteral("Para %1, una persona del personal escribe su cuenta y contraseña.").arg(para), 13, blanco));
    auto* grilla = new QGridLayout;
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(8);
    campo_cuenta_ = crear_campo(QStringLiteral("campo_cuenta"));
    campo_contrasena_ = crear_campo(QStringLiteral("campo_contrasena"));
    campo_contrasena_->setEchoMode(QLineEdit::Password);
    grilla->addWidget(etiqueta(QStringLiteral("Cuenta:"), 13, blanco), 0, 0);
    grilla->addWidget(campo_cuenta_, 0, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Contraseña:"), 13, blanco), 1, 0);
    grilla->addWidget(campo_contrasena_, 1, 1);
    columna->addLayout(grilla);
    mensaje_ = etiqueta(QString(), 12, kiosco_rechazado);
    mensaje_->setObjectName(QStringLiteral("etiqueta_mensaje"));
    mensaje_->setWordWrap(true);
    mensaje_->hide();
    columna->addWidget(mensaje_);
    auto* botones = new QHBoxLayout;
    aceptar_ = new QPushButton(QStringLiteral("Aceptar"));
    aceptar_->setObjectName(QStringLiteral("boton_aceptar"));
    estilo_boton(aceptar_, kiosco_boton, blanco, 15, 8, kiosco_boton_pulsado);
    aceptar_->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("boton_cancelar"));
    botones->addStretch(1);
    botones->addWidget(aceptar_);
    botones->addWidget(cancelar);
    columna->addLayout(botones);
    connect(aceptar_, &QPushButton::clicked, this, &DialogoClavePersonal::comprobar);
    connect(campo_cuenta_, &QLineEdit::returnPressed, campo_contrasena_, [this] { campo_contrasena_->setFocus(); });
    connect(campo_contrasena_, &QLineEdit::returnPressed, this, &DialogoClavePersonal::comprobar);
    // Cancelling emits no signal: a caller that hears nothing has no permission.
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    campo_cuenta_->setFocus();
}

QLineEdit* DialogoClavePersonal::crear_campo(const QString& nombre) {
    auto* campo = new QLineEdit;
    campo->setObjectName(nombre);
    campo->setFont(fuente(QStringLiteral("Segoe UI"), 13));
    pintar(campo, kiosco_campo, blanco);
    // Room for twenty zeros, measured in the font set above: at 10 pixels each, 200 pixels.
    campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20);
    return campo;
}

void DialogoClavePersonal::comprobar() {
    // Return in the password field still arrives here while the button is disabled, so the flag is
    // what stops a second check.
    if (comprobando_) return;
    comprobando_ = true;
    aceptar_->setEnabled(false);
    aceptar_->setText(QStringLiteral("Comprobando…"));
    const QString cuenta = campo_cuenta_->text();
    const QString contrasena = campo_contrasena_->text();
    // The password leaves the field as soon as it is copied; after a refusal it is typed again,
    // while the account stays.
    campo_contrasena_->clear();
    // A child of the dialog: closing during a check destroys the watcher too, so a late result
    // emits nothing, while the worker finishes on its own copies.
    auto* vigia = new QFutureWatcher<Resultado>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
        // Deferred because this runs inside the watcher's own signal and its result is still read
        // below.
        vigia->deleteLater();
        comprobando_ = false;
        aceptar_->setEnabled(true);
        aceptar_->setText(QStringLiteral("Aceptar"));
        const Resultado resultado = vigia->result();
        if (resultado.exito) {
            // Emitted before closing, so directly connected receivers run while the dialog still
            // exists.
            Q_EMIT aceptada();
            close();
            return;
        }
        mensaje_->setText(resultado.mensaje);
        mensaje_->show();
        campo_contrasena_->setFocus();
    });
    // Set after the connection, so even a check that ends at once is noticed. The texts are
    // captured by value because widgets may not be touched from the worker's thread.
    vigia->setFuture(
        QtConcurrent::run([cuenta, contrasena] { return comprobar_contrasena_en_puerta(cuenta, contrasena); }));
}
