#pragma once
// "Iniciar sesión": once the gym has staff accounts, ADMIN opens here, and
// "Cerrar sesión" in the panel comes back here. Each person signs in with
// their own account; the hash is checked away from the window's thread.
#include <QWidget>

class EsperaDeVentana;
class QLabel;
class QLineEdit;

class VentanaInicioSesion : public QWidget {
    Q_OBJECT
public:
    explicit VentanaInicioSesion(QWidget* padre = nullptr);

    // "Iniciar sesión" and Return: signs in away from the window's thread
    // (the button waits disabled); a refusal shows on the window's line.
    void iniciar();
    bool verificando() const;
    // Ready for the next person: both fields and the line empty, the focus on the account.
    void preparar();

Q_SIGNALS:
    // The session is the account's (permisos.h) and its row is in the trail.
    void sesion_iniciada();

private:
    QLineEdit* crear_campo(const QString& nombre);

    QLineEdit* campo_cuenta_ = nullptr;
    QLineEdit* campo_contrasena_ = nullptr;
    QLabel* mensaje_ = nullptr;
    EsperaDeVentana* inicio_ = nullptr;
};
