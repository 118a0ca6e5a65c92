#pragma once
// "Gestión de Renovaciones": pick a member, choose the new expiry date, confirm.
#include <QString>
#include <QWidget>

class EsperaDeVentana;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Opens the window over the main window, its DNI field holding `dni`; returns
// it (nullptr when nothing opened).
QWidget* renovar_membresia_gui(QWidget* ventana_principal, const QString& dni = {});

class VentanaRenovacion : public QWidget {
    Q_OBJECT
public:
    explicit VentanaRenovacion(QWidget* ventana_principal);

    void fijar_dni(const QString& dni);
    void abrir_buscador();
    // Asks, then renews away from the window's thread (the confirm button
    // waits disabled); the box follows when the renewal answers.
    void ejecutar_confirmacion();

private:
    void agregar_titulo(QVBoxLayout* columna, const QString& texto);
    QWidget* crear_fila_dni();
    QDateEdit* crear_selector_fecha();
    QPushButton* crear_boton_confirmar();

    QLineEdit* campo_dni_ = nullptr;
    QDateEdit* selector_fecha_ = nullptr;
    EsperaDeVentana* renovacion_ = nullptr;
};
