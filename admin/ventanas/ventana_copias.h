#pragma once
// "💾 Copias de seguridad": the verified copies, "Copiar ahora" and "Restaurar…".
#include "copias.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CopiasAutomaticas;
class EsperaDeVentana;
class ModeloCopias;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
struct Resultado;
struct ResultadoCopia;

class VentanaCopias : public QWidget {
    Q_OBJECT
public:
    VentanaCopias(QWidget* ventana_principal, CopiasAutomaticas* copias);

    void llenar();             // the list read afresh, away from the window's thread (a slow disk)
    bool leyendo() const;      // the list is being read
    void copiar_ahora();       // "Copiar ahora"
    void restaurar_elegida();  // "Restaurar…": asks, then restores the selected copy

Q_SIGNALS:
    // A restore put other data in place: whatever shows members must read again.
    void datos_restaurados();

private:
    QWidget* crear_botones();
    void mostrar_lista(QList<CopiaListada> copias);
    void mostrar_avance(int porcentaje, const QString& paso);
    void copia_terminada(const ResultadoCopia& resultado);
    void restauracion_terminada(const Resultado& resultado);
    void habilitar(bool libre);

    QPointer<CopiasAutomaticas> copias_;
    ModeloCopias* modelo_ = nullptr;
    QTableView* tabla_ = nullptr;
    QProgressBar* barra_ = nullptr;
    QLabel* paso_ = nullptr;
    QPushButton* boton_copiar_ = nullptr;
    QPushButton* boton_restaurar_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    bool pedida_aqui_ = false;  // the running copy was asked for from this window
};

// Opens the window over the main window and returns it.
VentanaCopias* abrir_copias_de_seguridad(QWidget* ventana_principal, CopiasAutomaticas* copias);
