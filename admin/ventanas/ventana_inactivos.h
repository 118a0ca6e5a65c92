#pragma once
// "Usuarios a eliminar": the preview of the inactive members and their purge.
#include "inactivos.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class EsperaDeVentana;
class QAbstractButton;
class QListView;
class QPushButton;
class QScrollBar;

class VentanaInactivos : public QWidget {
    Q_OBJECT
public:
    VentanaInactivos(QWidget* ventana_principal, QList<Usuario> candidatos);
    ~VentanaInactivos() override;

    // "Eliminar Usuarios": asks, then deletes the candidates still inactive,
    // away from the window's thread. Its boxes follow, on the main window,
    // even when the preview was closed meanwhile.
    void confirmar_eliminacion();

private:
    QListView* crear_lista();
    QWidget* crear_botones();
    void acoplar_barra(QScrollBar* barra);

    QPointer<QWidget> ventana_principal_;  // owner of every box of the purge
    QList<Usuario> candidatos_;
    QListView* lista_ = nullptr;
    QPushButton* boton_eliminar_ = nullptr;
    EsperaDeVentana* purga_ = nullptr;  // a child of the main window: its answer outlives the preview
};

// Finds the candidates away from the window's thread, then opens the preview
// over the main window, or a box says why there is nothing to show. `boton`,
// when given, is the button that asked: it waits disabled meanwhile. Asked
// again while the candidates are read, it does nothing.
void previsualizar_y_eliminar_inactivos(QWidget* ventana_principal, QAbstractButton* boton = nullptr);
