#pragma once
// "Modificar Usuario": name, surname, type and emergency number of one member.
#include "registros.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QRadioButton;
class VentanaListado;

// Opens a further modify window for the member (nothing when the DNI is not
// among the members); returns it or nullptr. `lista` is refilled after a save
// if it is still open.
QWidget* modificar_usuario(QWidget* ventana_principal, VentanaListado* lista, const QString& dni);

class VentanaModificar : public QWidget {
    Q_OBJECT
public:
    VentanaModificar(QWidget* ventana_principal, VentanaListado* lista, const QString& dni,
                     const Usuario& usuario);

    void guardar_modificaciones();

private:
    QLineEdit* campo(const QString& nombre_objeto, const QString& texto);
    QString tipo_elegido() const;

    QPointer<VentanaListado> lista_;
    QString dni_;
    QString tipo_actual_;
    QLineEdit* campo_nombre_ = nullptr;
    QLineEdit* campo_apellido_ = nullptr;
    QLineEdit* campo_emergencia_ = nullptr;
    QRadioButton* radio_mensual_ = nullptr;
    QRadioButton* radio_tres_veces_ = nullptr;
};
