#pragma once
// "🧾 Caja": this computer's drawer. Opened with the starting cash; every
// charge of the shift listed with the expected cash and the totals by way of
// paying; cash taken out with its reason ("Retiro de caja"); a report without
// closing ("Corte parcial"); the closing ("Cierre de caja"), which asks the
// cash counted, shows the difference, stores it and writes its report (PDF).
#include "turnos_caja.h"

#include <QString>
#include <QWidget>
#include <optional>

class EsperaDeVentana;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class VentanaCaja : public QWidget {
    Q_OBJECT
public:
    explicit VentanaCaja(QWidget* ventana_principal);

    // Reads the drawer again away from the window's thread.
    void cargar();
    bool ocupada() const;
    void abrir();
    void retirar();
    void corte_parcial();
    void cerrar_caja_gui();
    const std::optional<TurnoDeCaja>& turno() const { return turno_; }

Q_SIGNALS:
    // Each read that reached the window (or failed), and each report written.
    void caja_leida();
    void informe_guardado(const QString& ruta);

private:
    QWidget* crear_resumen();
    QWidget* crear_acciones();
    void mostrar(const std::optional<TurnoDeCaja>& turno);
    void mostrar_resultado(const Resultado& resultado, const QString& titulo);
    void guardar_informe(const TurnoDeCaja& turno);
    std::optional<qint64> leer_campo(QLineEdit* campo, const QString& que);

    QString caja_;
    std::optional<TurnoDeCaja> turno_;
    QLabel* estado_ = nullptr;
    QLabel* linea_aviso_ = nullptr;
    QLabel* inicial_ = nullptr;
    QLabel* efectivo_ = nullptr;
    QLabel* retirado_ = nullptr;
    QLabel* esperado_ = nullptr;
    QLabel* por_medio_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QLineEdit* campo_inicial_ = nullptr;
    QLineEdit* campo_retiro_ = nullptr;
    QLineEdit* campo_motivo_ = nullptr;
    QLineEdit* campo_contado_ = nullptr;
    QPushButton* boton_abrir_ = nullptr;
    QPushButton* boton_retiro_ = nullptr;
    QPushButton* boton_corte_ = nullptr;
    QPushButton* boton_cierre_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* operacion_ = nullptr;
};

// Opens the window over the main window; returns it.
VentanaCaja* abrir_caja_del_dia(QWidget* ventana_principal);
