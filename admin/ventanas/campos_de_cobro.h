#pragma once
// The charge's fields of the registration form and the renewal window:
// "Monto:" (prefilled from the plan's price, editable), "Medio de pago:" and
// "Queda debiendo". The windows place the widgets in their own rows.
#include "cobros.h"
#include "precios.h"

#include <QObject>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

class CamposDeCobro : public QObject {
    Q_OBJECT
public:
    // The widgets are made without a parent: the window lays them out.
    // `letra_puntos`: the window's Arial size.
    CamposDeCobro(QObject* padre, int letra_puntos);

    QLineEdit* monto() const { return monto_; }        // "campo_monto"
    QComboBox* medio() const { return medio_; }        // "combo_medio"
    QCheckBox* debiendo() const { return debiendo_; }  // "casilla_debiendo"

    // The plan's price into "Monto:" unless the staff typed one since the
    // last vaciar(); a plan without a price leaves it empty.
    void proponer(const std::optional<qint64>& precio);
    // Empty amount, "Efectivo", not owing; the next proposal fills it again.
    void vaciar();

    // The charge as typed, for the desk's drawer `caja`; none with the reason
    // in `error` (the amount's, from leer_monto).
    std::optional<Cobro> leer(const QString& caja, QString& error) const;

private:
    QLineEdit* monto_ = nullptr;
    QComboBox* medio_ = nullptr;
    QCheckBox* debiendo_ = nullptr;
    bool tecleado_ = false;  // the amount was typed by hand
};
