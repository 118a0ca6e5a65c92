#pragma once
// "Seleccionar Cliente": the renewal window's finder. Lists every member,
// narrows on each key release, and a double click on a row hands its DNI over.
#include "usuarios.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class EsperaDeVentana;
class QLabel;
class QLineEdit;
class QTableView;
class ModeloUsuarios;
class VigiaUsuarios;

// Opens the finder over the renewal window; a picked DNI replaces `campo_dni`'s text.
QWidget* abrir_buscador(QWidget* ventana_renovacion, QLineEdit* campo_dni);

class BuscadorUsuarios : public QWidget {
    Q_OBJECT
public:
    BuscadorUsuarios(QWidget* ventana_renovacion, QLineEdit* campo_dni);

    // The search runs away from the window's thread and the table fills when
    // it answers; of the searches asked for while one runs, only the latest runs.
    void filtrar();
    // A search is on its way (the table shows the last one answered).
    bool buscando() const;
    void doble_click(const QModelIndex& indice);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QTableView* crear_tabla();
    void pedir_busqueda();
    void mostrar_encontrados(const UsuariosEncontrados& encontrados);

    QPointer<QLineEdit> campo_dni_;
    QLineEdit* campo_filtro_ = nullptr;
    QTableView* tabla_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    ModeloUsuarios* modelo_ = nullptr;
    VigiaUsuarios* vigia_ = nullptr;
    EsperaDeVentana* busqueda_ = nullptr;
    bool limpiar_seleccion_ = false;  // a search the staff asked for is on its way
    // A refill on each key release does not repeat them; shared with the search
    // running, which may outlive the window.
    std::shared_ptr<LineasEscritas> lineas_escritas_ = std::make_shared<LineasEscritas>();
};
