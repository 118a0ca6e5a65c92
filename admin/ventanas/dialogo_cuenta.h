#pragma once
// "Agregar cuenta" and "Restablecer contraseña" of "👥 Personal": the account's
// name and role (a new one), and its password typed twice.
#include <QString>
#include <QWidget>

class EsperaDeVentana;
class QComboBox;
class QLineEdit;

class DialogoCuenta : public QWidget {
    Q_OBJECT
public:
    enum class Forma { alta, restablecer };
    // `cuenta`: the account whose password is reset (Forma::restablecer).
    DialogoCuenta(QWidget* ventana, Forma forma, const QString& cuenta = {});

    // "Guardar": the two passwords must match; then the store, away from the
    // window's thread; its message in a box, and the dialog closes on success.
    void guardar();

Q_SIGNALS:
    void cuenta_guardada();

private:
    QLineEdit* crear_campo(const QString& nombre, bool contrasena);

    Forma forma_;
    QString cuenta_;
    QLineEdit* campo_cuenta_ = nullptr;
    QComboBox* roles_ = nullptr;
    QLineEdit* campo_contrasena_ = nullptr;
    QLineEdit* campo_repeticion_ = nullptr;
    EsperaDeVentana* guardado_ = nullptr;
};
