#pragma once
// "Congelar membresía", from the member list: from a day, for 1 to 90 days;
// the window shows the freeze's last day and the new expiry before it is made.
#include "registros.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class EsperaDeVentana;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class VentanaCongelar : public QWidget {
    Q_OBJECT
public:
    VentanaCongelar(QWidget* ventana_principal, const Usuario& usuario);

    void leer_cuenta();
    bool ocupada() const;
    // The freeze as the fields say it, worked out on each change.
    void actualizar_vista_previa();
    void congelar();
    QString vista_previa() const;

Q_SIGNALS:
    void cuenta_leida();
    void congelamiento_hecho(const QString& dni);

private:
    QString dni_;
    QDate vencimiento_;
    CuentaDelSocio cuenta_;
    QDateEdit* desde_ = nullptr;
    QLineEdit* campo_dias_ = nullptr;
    QLabel* vista_previa_ = nullptr;
    QPushButton* boton_congelar_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* congelamiento_ = nullptr;
};

// Opens it over the main window; returns it.
VentanaCongelar* congelar_membresia_gui(QWidget* ventana_principal, const Usuario& usuario);

// "Descongelar": asks, then ends the member's freeze today; the box says the
// days given back. `hecho` is called after a success.
void descongelar_membresia_gui(QWidget* dueno, const Usuario& usuario, const std::function<void()>& hecho = {});
