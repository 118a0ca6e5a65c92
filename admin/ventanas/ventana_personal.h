#pragma once
// "👥 Personal" (administrators): the staff's accounts, and adding, disabling
// or enabling, and resetting the password of one. No account is ever deleted.
#include <QWidget>
#include <optional>

class EsperaDeVentana;
class ModeloPersonal;
class QLabel;
class QPushButton;
class QTableView;

class VentanaPersonal : public QWidget {
    Q_OBJECT
public:
    explicit VentanaPersonal(QWidget* ventana_principal);

    // The accounts read again away from the window's thread.
    void cargar();
    bool leyendo() const;
    // On the selected account; a box asks to select one first.
    void alternar_habilitada();
    void restablecer();
    void agregar();

private:
    QWidget* crear_botones();
    void crear_tabla();
    std::optional<int> fila_elegida() const;
    void actualizar_botones();

    QTableView* tabla_ = nullptr;
    ModeloPersonal* modelo_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    QPushButton* boton_habilitar_ = nullptr;
    QPushButton* boton_restablecer_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* cambio_ = nullptr;
};

// Opens the window over the main window and returns it.
VentanaPersonal* abrir_personal(QWidget* ventana_principal);
