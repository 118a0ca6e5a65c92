/*
 * Builds the three widgets of a charge and keeps a plan's price from overwriting an amount typed
 * by hand. The flag `tecleado_` ties it together: typing sets it, proponer() respects it and
 * vaciar() resets it. leer() turns the widgets' state into a Cobro.
 */
#include "campos_de_cobro.h"

#include "dinero.h"
#include "estilo.h"
#include "validadores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

CamposDeCobro::CamposDeCobro(QObject* padre, int letra_puntos) : QObject(padre) {
    const QFont letra = fuente(QStringLiteral("Arial"), letra_puntos);
    monto_ = new QLineEdit;
    monto_->setObjectName(QStringLiteral("campo_monto"));
    monto_->setFont(letra);
    // Empty only where the plan has no price yet: an example amount there
    // would read as one already set.
    monto_->setPlaceholderText(QStringLiteral("Sin precio"));
    monto_->setValidator(new ValidadorTexto(caracteres_de_monto, monto_));
    // textEdited fires for the user's edits and not for setText() or clear(), so a proposed price
    // does not count as typed.
    connect(monto_, &QLineEdit::textEdited, this, [this] { tecleado_ = true; });

    medio_ = new QComboBox;
    medio_->setObjectName(QStringLiteral("combo_medio"));
    medio_->setFont(letra);
    medio_->addItems(medios_de_pago);

    debiendo_ = new QCheckBox(QStringLiteral("Queda debiendo"));
    debiendo_->setObjectName(QStringLiteral("casilla_debiendo"));
    debiendo_->setFont(letra);
    // Owed: nothing is paid now, so there is no way of paying to choose.
    connect(debiendo_, &QCheckBox::toggled, medio_, [this](bool debe) { medio_->setEnabled(!debe); });
}

void CamposDeCobro::proponer(const std::optional<qint64>& precio) {
    // Set before the early return, so the hint follows the chosen plan even when the typed amount
    // stays.
    monto_->setToolTip(precio ? QString() : QStringLiteral("Este plan no tiene precio: se fija en «💲 Precios»."));
    if (tecleado_) return;
    monto_->setText(precio ? texto_monto(*precio) : QString());
}

void CamposDeCobro::vaciar() {
    tecleado_ = false;
    monto_->clear();
    medio_->setCurrentIndex(0);
    // If the box was ticked, this emits toggled, which enables the way of paying again.
    debiendo_->setChecked(false);
}

std::optional<Cobro> CamposDeCobro::leer(const QString& caja, QString& error) const {
    const MontoLeido leido = leer_monto(monto_->text());
    // The amount is the only field that can fail; `error` is written just in that case and is
    // otherwise left as the caller had it.
    if (!leido.centavos) {
        error = leido.error;
        return std::nullopt;
    }
    return Cobro{*leido.centavos, medio_->currentText(), debiendo_->isChecked(), caja};
}
