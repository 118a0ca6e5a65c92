#pragma once
// "Anular cobro": a charge of the report reversed with its reason. The charge
// stays as it was; a reverse entry of its own takes it back, at this desk
// (cash goes back out of its drawer).
#include "registros.h"

#include <QWidget>

class EsperaDeVentana;
class QLineEdit;

class VentanaAnularCobro : public QWidget {
    Q_OBJECT
public:
    VentanaAnularCobro(QWidget* dueno, const Movimiento& movimiento);

    // Checks the reason is there, then reverses away from the window's thread.
    void anular();
    bool ocupada() const;

Q_SIGNALS:
    void cobro_anulado(qint64 cobro);

private:
    qint64 cobro_ = 0;
    QLineEdit* campo_motivo_ = nullptr;
    EsperaDeVentana* anulacion_ = nullptr;
};

// Whether the report's movement has a charge that may still be reversed.
bool cobro_anulable(const Movimiento& movimiento);

// Opens it over `dueno` (the report); returns it.
VentanaAnularCobro* anular_cobro_gui(QWidget* dueno, const Movimiento& movimiento);
