#pragma once
// "Modificar Usuario": name, surname, type and emergency number of one member.
#include "registros.h"

#include <QWidget>

class EsperaDeVentana;
class QLineEdit;
class QRadioButton;

class VentanaModificar : public QWidget {
    Q_OBJECT
public:
    // A window over the main window for `usuario`, as the list shows it.
    VentanaModificar(QWidget* ventana_principal, const Usuario& usuario);

    // Saves away from the window's thread ("Guardar Cambios" waits disabled);
    // the box and the closing follow when the save answers.
    void guardar_modificaciones();

Q_SIGNALS:
    // After a save, whatever its outcome, once its "Resultado" box was shown.
    void modificacion_guardada(const QString& dni);

private:
    QLineEdit* campo(const QString& nombre_objeto, const QString& texto);
    QString tipo_elegido() const;

    QString dni_;
    QString tipo_actual_;
    QLineEdit* campo_nombre_ = nullptr;
    QLineEdit* campo_apellido_ = nullptr;
    QLineEdit* campo_emergencia_ = nullptr;
    QRadioButton* radio_mensual_ = nullptr;
    QRadioButton* radio_tres_veces_ = nullptr;
    EsperaDeVentana* guardado_ = nullptr;
};

// Opens a further modify window for the member and returns it.
VentanaModificar* modificar_usuario(QWidget* ventana_principal, const Usuario& usuario);
