#pragma once
// "Usuarios a eliminar": the preview of the inactive members and their purge.
#include "inactivos.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QListView;
class QScrollBar;

class VentanaInactivos : public QWidget {
    Q_OBJECT
public:
    VentanaInactivos(QWidget* ventana_principal, QList<Usuario> candidatos);

    // "Eliminar Usuarios": asks, then deletes the candidates still inactive.
    void confirmar_eliminacion();

private:
    QListView* crear_lista();
    QWidget* crear_botones();
    void acoplar_barra(QScrollBar* barra);

    QPointer<QWidget> ventana_principal_;  // owner of every box of the purge
    QList<Usuario> candidatos_;
    QListView* lista_ = nullptr;
};

// Finds the candidates and opens the preview over the main window; returns it,
// or nullptr when there is nothing to show (its box said why).
QWidget* previsualizar_y_eliminar_inactivos(QWidget* ventana_principal);
