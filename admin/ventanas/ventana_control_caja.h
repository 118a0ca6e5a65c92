#pragma once
// "Reporte de Movimientos - Velarion": the movement history of one of the last
// 30 days, each movement with its money, the day's totals by way of paying and
// its cash closings; a charge may be reversed from here ("Anular cobro").
#include "historial.h"

#include <QWidget>

class EsperaDeVentana;
class QComboBox;
class QLabel;
class QTableView;
class ModeloMovimientos;

class VentanaControlCaja : public QWidget {
    Q_OBJECT
public:
    explicit VentanaControlCaja(QWidget* ventana_principal);

    // Reloads the table for the day chosen in the drop-down list: emptied at
    // once, filled when the read, away from the window's thread, answers.
    void cargar_datos();
    // A read is on its way (the table is empty meanwhile).
    bool leyendo() const;
    // "Anular cobro…" for the movement at `fila` (the selected one when -1).
    void anular_cobro_de(int fila = -1);
    QString totales_mostrados() const;  // as read: the label keeps each amount on one line
    QString cierres_mostrados() const;

private:
    QWidget* crear_encabezado();
    void crear_tabla();
    void abrir_a_lo_ancho_de_las_columnas();
    void mostrar_informe(const InformeDeCaja& informe);
    void mostrar_menu(const QPoint& posicion);

    QComboBox* fechas_ = nullptr;
    QTableView* tabla_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    QLabel* totales_ = nullptr;
    QLabel* cierres_ = nullptr;
    ModeloMovimientos* modelo_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
};

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* abrir_control_caja(QWidget* ventana_principal);
