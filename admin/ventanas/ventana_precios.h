#pragma once
// "💲 Precios": the price of each plan, kept in the database so that every
// desk sees the same list; the class packs by their count of classes. Only
// an administrator changes them; the others see them.
#include "precios.h"

#include <QList>
#include <QWidget>

class EsperaDeVentana;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class VentanaPrecios : public QWidget {
    Q_OBJECT
public:
    explicit VentanaPrecios(QWidget* ventana_principal);

    void cargar();
    bool ocupada() const;
    // "➕ Agregar paquete": a row for the count typed beside it, without a price yet.
    void agregar_paquete();
    // "Quitar paquete": the selected pack's row (its price goes at "Guardar").
    void quitar_paquete();
    // "💾 Guardar": every price read from the table and kept, or the first
    // that does not read said and nothing kept.
    void guardar();

Q_SIGNALS:
    void precios_leidos();
    void precios_guardados();

private:
    void mostrar(const QList<Precio>& precios);
    void agregar_fila(const Precio& precio, bool con_precio);
    std::optional<QList<Precio>> precios_de_la_tabla();

    QTableWidget* tabla_ = nullptr;
    QLabel* linea_aviso_ = nullptr;
    QLineEdit* campo_clases_ = nullptr;
    QPushButton* boton_agregar_ = nullptr;
    QPushButton* boton_quitar_ = nullptr;
    QPushButton* boton_guardar_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* guardado_ = nullptr;
};

// Opens the window over the main window; returns it.
VentanaPrecios* abrir_precios(QWidget* ventana_principal);
