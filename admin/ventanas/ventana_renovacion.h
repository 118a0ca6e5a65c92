#pragma once
// "Gestión de Renovaciones": pick a member (the window shows who it is: name,
// plan, current expiry, classes left, balance), the plan from now on, the new
// expiry (proposed one month after the later of today and the current
// expiry), a class pack's classes, the charge; confirm.
#include "precios.h"
#include "usuarios.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class CamposDeCobro;
class EsperaDeVentana;
class QComboBox;
class QDateEdit;
class QLabel;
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
    // Checks the date, the classes and the charge, asks (also how many days a
    // date before the current expiry takes away), then renews away from the
    // window's thread (the confirm button waits disabled); the box follows
    // when the renewal answers.
    void ejecutar_confirmacion();
    // The member of the DNI typed, read away from the window's thread.
    bool leyendo() const;
    const std::optional<FichaDeSocio>& ficha() const { return ficha_; }

Q_SIGNALS:
    // Each read of the member that reached the window (found or not).
    void ficha_leida();

private:
    void agregar_titulo(QVBoxLayout* columna, const QString& texto);
    QWidget* crear_fila_dni();
    QWidget* crear_fila_plan();
    QWidget* crear_filas_cobro();
    QDateEdit* crear_selector_fecha();
    QPushButton* crear_boton_confirmar();
    void leer_ficha();
    void mostrar_ficha(const QString& dni, const std::optional<FichaDeSocio>& ficha);
    void plan_cambiado();
    QString tipo_elegido() const;
    void renovar(const Renovacion& renovacion);

    QLineEdit* campo_dni_ = nullptr;
    QLabel* ficha_socio_ = nullptr;
    QComboBox* plan_ = nullptr;
    QLabel* etiqueta_clases_ = nullptr;
    QLineEdit* campo_clases_ = nullptr;
    QDateEdit* selector_fecha_ = nullptr;
    CamposDeCobro* cobro_ = nullptr;
    EsperaDeVentana* renovacion_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    std::optional<FichaDeSocio> ficha_;
    QString dni_leido_;  // the DNI the ficha answers for
    QList<Precio> precios_;
};
