/*
 * One window-modal form does two jobs, chosen by Forma: creating an account with its role, or
 * setting a new password for an existing one. The constructor builds the name and role widgets
 * just for an alta, so in the other form those pointers stay null and the account comes from
 * cuenta_. guardar() compares the two passwords, runs the store call through guardado_ and, on
 * success, announces cuenta_guardada and closes. Closing also destroys the dialog.
 */
#include "dialogo_cuenta.h"

#include "colores.h"
#include "cuentas.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

QLabel* etiqueta(const QString& texto) {
    auto* label = new QLabel(texto);
    pintar(label, fondo_ventana, colores::blanco);
    return label;
}
}  // namespace

DialogoCuenta::DialogoCuenta(QWidget* ventana, Forma forma, const QString& cuenta)
    : QWidget(ventana, Qt::Dialog), forma_(forma), cuenta_(cuenta) {
    setObjectName(QStringLiteral("dialogo_cuenta"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(forma == Forma::alta ? QStringLiteral("Agregar cuenta")
                                        : QStringLiteral("Restablecer contraseña de %1").arg(cuenta));
    pintar_fondo(this, fondo_ventana);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);
    auto* grilla = new QGridLayout;
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(8);
    // Grows with each row placed, so the password rows follow whatever came before: rows 2 and 3
    // in an alta, rows 0 and 1 in a reset.
    int fila = 0;
    if (forma == Forma::alta) {
        campo_cuenta_ = crear_campo(QStringLiteral("campo_cuenta"), false);
        roles_ = new QComboBox(this);
        roles_->setObjectName(QStringLiteral("combo_rol"));
        // The visible text is for the staff; the item's data holds the role's name, which
        // guardar() turns back into a Rol.
        roles_->addItem(rol_para_mostrar(Rol::recepcion), nombre_de_rol(Rol::recepcion));
        roles_->addItem(rol_para_mostrar(Rol::administrador), nombre_de_rol(Rol::administrador));
        grilla->addWidget(etiqueta(QStringLiteral("Cuenta:")), fila, 0);
        grilla->addWidget(campo_cuenta_, fila++, 1);
        grilla->addWidget(etiqueta(QStringLiteral("Rol:")), fila, 0);
        grilla->addWidget(roles_, fila++, 1);
    }
    campo_contrasena_ = crear_campo(QStringLiteral("campo_contrasena"), true);
    campo_repeticion_ = crear_campo(QStringLiteral("campo_repeticion"), true);
    grilla->addWidget(etiqueta(QStringLiteral("Contraseña:")), fila, 0);
    grilla->addWidget(campo_contrasena_, fila++, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Repetila:")), fila, 0);
    grilla->addWidget(campo_repeticion_, fila++, 1);
    columna->addLayout(grilla);
    auto* pista =
        new QLabel(QStringLiteral("Al menos %1 caracteres. La contraseña no se guarda: solo su huella cifrada.")
                       .arg(largo_minimo_de_contrasena));
    pintar(pista, fondo_ventana, colores::admin_pista);
    columna->addWidget(pista);

    auto* botones = new QHBoxLayout;
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    guardar->setObjectName(QStringLiteral("boton_guardar"));
    estilo_boton(guardar, colores::boton_registrar, colores::blanco, 15, 8, colores::boton_confirmar_pulsado);
    guardar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("boton_cancelar"));
    botones->addStretch(1);
    botones->addWidget(guardar);
    botones->addWidget(cancelar);
    columna->addLayout(botones);
    // Created before the clicked connection because guardar() asks it at once whether a save is
    // running.
    guardado_ = new EsperaDeVentana(this, {.boton = guardar, .texto = QStringLiteral("Guardando…")});
    connect(guardar, &QPushButton::clicked, this, &DialogoCuenta::guardar);
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    (campo_cuenta_ != nullptr ? campo_cuenta_ : campo_contrasena_)->setFocus();
}

QLineEdit* DialogoCuenta::crear_campo(const QString& nombre, bool contrasena) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(nombre);
    campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    if (contrasena) campo->setEchoMode(QLineEdit::Password);
    return campo;
}

void DialogoCuenta::guardar() {
    // A second request while the first is still being stored is dropped.
    if (guardado_->en_curso()) return;
    const QString contrasena = campo_contrasena_->text();
    if (contrasena != campo_repeticion_->text()) {
        mensajes::error(this, QStringLiteral("Error"), QStringLiteral("Las contraseñas no coinciden."));
        // Just the repetition is emptied, so the first password needs no retyping if the slip was
        // in the second.
        campo_repeticion_->clear();
        campo_repeticion_->setFocus();
        return;
    }
    const QString cuenta = forma_ == Forma::alta ? campo_cuenta_->text() : cuenta_;
    const bool alta = forma_ == Forma::alta;
    // Data that names no role falls back to recepcion, not to administrador. In a reset the value
    // is a filler that goes unused.
    const Rol rol = alta ? rol_de_nombre(roles_->currentData().toString()).value_or(Rol::recepcion) : Rol::recepcion;
    // The job works on copies of the fields, taken here on the window's thread, and so reads no
    // widget from the background.
    guardado_->hacer(
        [alta, cuenta, rol, contrasena] {
            return alta ? crear_cuenta(cuenta, rol, contrasena) : restablecer_contrasena(cuenta, contrasena);
        },
        [this](const Resultado& resultado) {
            // After a failure the dialog stays open with its fields as typed, ready for another
            // try.
            if (!resultado.exito) {
                mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                return;
            }
            // The passwords leave the fields before the message box opens, so they do not sit
            // there while it waits. The signal goes out before close(), because WA_DeleteOnClose
            // makes closing the end of this object.
            campo_contrasena_->clear();
            campo_repeticion_->clear();
            mensajes::informacion(this, QStringLiteral("Personal"), resultado.mensaje);
            Q_EMIT cuenta_guardada();
            close();
        });
}
