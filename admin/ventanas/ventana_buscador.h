#pragma once
// "Seleccionar Cliente": the renewal window's finder. Lists every member,
// narrows on each key release, and a double click on a row hands its DNI over.
#include "usuarios.h"

#include <QPointer>
#include <QWidget>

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

    void filtrar();
    void doble_click(const QModelIndex& indice);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QTableView* crear_tabla();

    QPointer<QLineEdit> campo_dni_;
    QLineEdit* campo_filtro_ = nullptr;
    QTableView* tabla_ = nullptr;
    ModeloUsuarios* modelo_ = nullptr;
    VigiaUsuarios* vigia_ = nullptr;
    LineasEscritas lineas_escritas_;  // a refill on each key release does not repeat them
};
