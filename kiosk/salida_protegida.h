#pragma once
// The kiosk started full screen at the door: closing it or leaving full
// screen asks a staff account's password once the gym has accounts, so that
// whoever stands in the queue cannot reach the desktop and the database's
// credentials. Without accounts, or windowed, the keys act at once, as always.
#include "dialogo_clave_personal.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class SalidaProtegida : public QObject {
    Q_OBJECT
public:
    // `con_cuentas`: whether the gym has accounts, as asked at start-up (no
    // value when it could not be asked: then a password is asked for too).
    SalidaProtegida(QWidget* ventana, std::optional<bool> con_cuentas);

    // `accion` at once without accounts; else once a staff password is right
    // (a dialog over the window: one at a time). `para`: what it allows.
    void pedir(const QString& para, std::function<void()> accion);
    DialogoClavePersonal* dialogo() const { return dialogo_; }
    // Whether pedir() asks now (the gym has accounts, or it could not be told).
    bool pide_contrasena() const { return con_cuentas_; }

private:
    void preguntar_de_nuevo();

    QWidget* ventana_;
    bool con_cuentas_;
    QPointer<DialogoClavePersonal> dialogo_;
    QTimer repaso_;  // accounts made at the desk after the kiosk started count too
};
