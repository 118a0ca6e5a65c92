#pragma once
// The door's question to the staff before the kiosk closes or leaves full
// screen: an account and its password, checked away from the window's thread.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class DialogoClavePersonal : public QWidget {
    Q_OBJECT
public:
    // `para`: what the password allows ("cerrar el kiosco").
    DialogoClavePersonal(QWidget* ventana, const QString& para);

    // "Aceptar" and Return: the check; a refusal shows on the dialog's line.
    void comprobar();
    bool comprobando() const { return comprobando_; }

Q_SIGNALS:
    void aceptada();

private:
    QLineEdit* crear_campo(const QString& nombre);

    QLineEdit* campo_cuenta_ = nullptr;
    QLineEdit* campo_contrasena_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    bool comprobando_ = false;
};
