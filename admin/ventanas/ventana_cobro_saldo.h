#pragma once
// "Cobrar saldo": a payment against what a member owes, from the member list.
#include "registros.h"

#include <QString>
#include <QWidget>
#include <optional>

class EsperaDeVentana;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class VentanaCobroSaldo : public QWidget {
    Q_OBJECT
public:
    VentanaCobroSaldo(QWidget* ventana_principal, const Usuario& usuario);

    // The balance read again (the list's may be a moment old); the amount
    // proposed is what is owed.
    void leer_saldo();
    bool ocupada() const;
    // Checks the amount (one above the balance is asked, the rest stays in the
    // member's favour), then collects away from the window's thread.
    void cobrar();

Q_SIGNALS:
    void saldo_leido();
    void cobro_hecho(const QString& dni);

private:
    QString dni_;
    std::optional<qint64> saldo_;
    QLabel* linea_saldo_ = nullptr;
    QLineEdit* campo_monto_ = nullptr;
    QComboBox* medio_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* cobro_ = nullptr;
};

// Opens it over the main window; returns it.
VentanaCobroSaldo* cobrar_saldo_gui(QWidget* ventana_principal, const Usuario& usuario);
