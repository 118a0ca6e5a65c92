/*
 * Builds a small window that proposes the amount a member owes, reads the balance again and
 * collects a payment. cobrar_saldo_gui shows the window before it starts leer_saldo, so it opens
 * with the figures of the given Usuario until the read replaces them. That read fills saldo_,
 * which cobrar compares with the amount to decide whether to ask first. A successful charge emits
 * cobro_hecho and closes the window; a failed one leaves it open, with its fields as they were.
 */
#include "ventana_cobro_saldo.h"

#include "cobros.h"
#include "colores.h"
#include "dinero.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "permisos.h"
#include "turnos_caja.h"
#include "validadores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

QLabel* etiqueta(const QString& texto) {
    return crear_etiqueta(texto, fuente(QStringLiteral("Arial"), 13), fondo_ventana, colores::blanco);
}
}  // namespace

// The window deletes itself on closing (WA_DeleteOnClose), so a caller must not use the returned
// pointer after that.
VentanaCobroSaldo* cobrar_saldo_gui(QWidget* ventana_principal, const Usuario& usuario) {
    auto* ventana = new VentanaCobroSaldo(ventana_principal, usuario);
    mostrar_al_frente(ventana);
    ventana->leer_saldo();
    return ventana;
}

VentanaCobroSaldo::VentanaCobroSaldo(QWidget* ventana_principal, const Usuario& usuario)
    : QWidget(ventana_principal, Qt::Window), dni_(usuario.dni) {
    setObjectName(QStringLiteral("ventana_cobro_saldo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cobrar saldo"));
    pintar_fondo(this, fondo_ventana);

    auto* grilla = new QGridLayout(this);
    grilla->setContentsMargins(20, 20, 20, 20);
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(8);
    auto* socio = etiqueta(QStringLiteral("%1 (DNI %2)").arg(usuario.nombre_completo(), usuario.dni));
    socio->setFont(fuente(QStringLiteral("Arial"), 14, true));
    grilla->addWidget(socio, 0, 0, 1, 2);
    linea_saldo_ = etiqueta(QStringLiteral("Saldo: %1").arg(texto_pesos(usuario.saldo)));
    linea_saldo_->setObjectName(QStringLiteral("linea_saldo"));
    grilla->addWidget(linea_saldo_, 1, 0, 1, 2);
    campo_monto_ = new QLineEdit;
    campo_monto_->setObjectName(QStringLiteral("campo_monto"));
    campo_monto_->setFont(fuente(QStringLiteral("Arial"), 13));
    // QLineEdit does not take ownership of a validator; with the field as its parent, it is freed
    // together with the field.
    campo_monto_->setValidator(new ValidadorTexto(caracteres_de_monto, campo_monto_));
    // A zero or negative balance leaves the field empty: nothing is owed, so nothing is proposed.
    if (usuario.saldo > 0) campo_monto_->setText(texto_monto(usuario.saldo));
    medio_ = new QComboBox;
    medio_->setObjectName(QStringLiteral("combo_medio"));
    medio_->setFont(fuente(QStringLiteral("Arial"), 13));
    medio_->addItems(medios_de_pago);
    grilla->addWidget(etiqueta(QStringLiteral("Monto:")), 2, 0);
    grilla->addWidget(campo_monto_, 2, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Medio de pago:")), 3, 0);
    grilla->addWidget(medio_, 3, 1);
    auto* cobrar = new QPushButton(QStringLiteral("💵 Cobrar"));
    cobrar->setObjectName(QStringLiteral("boton_cobrar"));
    cobrar->setFont(fuente(QStringLiteral("Arial"), 13, true));
    estilo_boton(cobrar, colores::boton_registrar, colores::blanco, 12, 6, colores::boton_confirmar_pulsado);
    grilla->addWidget(cobrar, 4, 0, 1, 2);
    connect(cobrar, &QPushButton::clicked, this, &VentanaCobroSaldo::cobrar);
    connect(campo_monto_, &QLineEdit::returnPressed, this, &VentanaCobroSaldo::cobrar);
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::cobrar)) {
        cobrar->setEnabled(false);
        cobrar->setToolTip(*motivo);
    }
    lectura_ = new EsperaDeVentana(this, {.retardo = std::chrono::milliseconds(300)});
    cobro_ = new EsperaDeVentana(this, {.boton = cobrar, .texto = QStringLiteral("Cobrando…")});
    campo_monto_->setFocus();
}

void VentanaCobroSaldo::leer_saldo() {
    lectura_->leer_la_ultima<CuentaDelSocio>(
        [dni = dni_] { return obtener_cuenta(dni); },
        [this](const Leido<CuentaDelSocio>& leido) {
            if (leido.valor) {
                saldo_ = leido.valor->saldo;
                linea_saldo_->setText(QStringLiteral("Saldo: %1").arg(texto_pesos(*saldo_)));
                // Fills the field only while it is empty, so an amount already proposed or typed
                // survives the arrival of the read.
                if (campo_monto_->text().isEmpty() && *saldo_ > 0) campo_monto_->setText(texto_monto(*saldo_));
            }
            // Emitted after a failed read as well; saldo_ and the label then keep what they had.
            Q_EMIT saldo_leido();
        });
}

bool VentanaCobroSaldo::ocupada() const { return lectura_->en_curso() || cobro_->en_curso(); }

void VentanaCobroSaldo::cobrar() {
    // Enter in the amount field also leads here, without passing through the button, so a charge
    // under way is checked for first; otherwise a second one could start.
    if (cobro_->en_curso()) return;
    const MontoLeido leido = leer_monto(campo_monto_->text());
    if (!leido.centavos || *leido.centavos == 0) {
        mensajes::error(
            this, QStringLiteral("Error"),
            leido.centavos ? QStringLiteral("El monto a cobrar tiene que ser mayor que cero.") : leido.error);
        return;
    }
    const qint64 monto = *leido.centavos;
    // Compared in centavos, and only once a read has filled saldo_. With a balance of 300000 and
    // an amount of 500000 the question announces 200000 in favour; an amount equal to the balance
    // asks nothing.
    if (saldo_ && monto > *saldo_) {
        const QString pregunta = QStringLiteral(
                                     "El monto (%1) supera el saldo (%2): quedarán %3 a favor del socio.\n"
                                     "¿Cobrar igual?")
                                     .arg(texto_pesos(monto), texto_pesos(*saldo_), texto_pesos(monto - *saldo_));
        if (!mensajes::pregunta(this, QStringLiteral("Cobrar saldo"), pregunta)) return;
    }
    // The widgets are read here, on the window's thread, and the work receives copies, so it
    // touches neither the window nor its fields.
    cobro_->hacer([dni = dni_, monto, medio = medio_->currentText(),
                   caja = nombre_de_caja()] { return cobrar_saldo(dni, monto, medio, caja); },
                  [this](const Resultado& resultado) {
                      if (!resultado.exito) {
                          mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                          return;
                      }
                      mensajes::informacion(this, QStringLiteral("Cobrar saldo"), resultado.mensaje);
                      // Emitted before close(), while the window and the dni_ passed by reference
                      // still exist.
                      Q_EMIT cobro_hecho(dni_);
                      close();
                  });
}
