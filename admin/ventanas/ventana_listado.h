#pragma once
// "Listado de Usuarios": every member with type, expiry, emergency number and
// last entry; search as you type; a right-click menu acts on one member (or,
// for the cards, on every selected one).
#include "exportar.h"
#include "registros.h"
#include "usuarios.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <optional>

class EsperaDeVentana;
class QLabel;
class QLineEdit;
class QMenu;
class ModeloUsuarios;
class VigiaUsuarios;

// Opens the window over the main window; returns it (nullptr when nothing opened).
QWidget* mostrar_usuarios(QWidget* ventana_principal);

// A right click opens the menu only: it never selects, deselects or moves the current row.
class TablaUsuarios : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Wide enough for every column at its set width, a screenful of rows high.
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
};

class VentanaListado : public QWidget {
    Q_OBJECT
public:
    explicit VentanaListado(QWidget* ventana_principal);

    // The search runs away from the window's thread; the table and the counter
    // fill when it answers (the selection cleared), a failure is said in the
    // window. Of the searches asked for while one runs, only the latest runs.
    void buscar_usuario();
    // The same search again after a change made elsewhere, the selection kept.
    void refrescar();
    // A search is on its way (the table shows the last one answered).
    bool buscando() const;
    void actualizar_contador(qsizetype total);
    void mostrar_menu(const QPoint& posicion);
    void abrir_modificar(const Usuario& usuario);
    void eliminar_usuario(const QString& dni);
    void ver_foto_usuario();
    // The DNI of the selected row (the current one when several are selected).
    std::optional<QString> dni_seleccionado() const;
    // Whose cards the menu of row `fila` prints: every selected row, in the
    // table's order, when `fila` is one of several selected; else `fila` alone.
    QList<Usuario> usuarios_para_carnet(int fila) const;
    void volver_al_frente();  // raised and given the focus
    // "Exportar…": the rows shown, in their order, to a CSV or PDF file the user names.
    void exportar();
    TablaExportable tabla_mostrada() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mostrar_todas_las_columnas();

private:
    QLabel* etiqueta(const QString& texto);
    TablaUsuarios* crear_tabla();
    void pedir_busqueda();
    void mostrar_encontrados(const UsuariosEncontrados& encontrados);
    void avisar_fallo(const QString& texto);
    void agregar_acciones_de_foto(QMenu* menu, const QString& dni);
    void agregar_acciones_de_carnet(QMenu* menu, int fila);
    void agregar_acciones_de_caja(QMenu* menu, const Usuario& usuario);

    QPointer<QWidget> ventana_principal_;
    QLabel* contador_ = nullptr;
    QLineEdit* campo_busqueda_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    QString fallo_dicho_;  // the failure the line says, until a search succeeds
    TablaUsuarios* tabla_ = nullptr;
    ModeloUsuarios* modelo_ = nullptr;
    VigiaUsuarios* vigia_ = nullptr;
    EsperaDeVentana* busqueda_ = nullptr;
    EsperaDeVentana* eliminacion_ = nullptr;
    EsperaDeVentana* exportacion_ = nullptr;
    EsperaDeVentana* carnets_ = nullptr;
    bool limpiar_seleccion_ = false;    // a search the staff asked for is on its way
    bool columnas_a_la_vista_ = false;  // the window widened once to its filled columns
    // A refill on each key release does not repeat them; shared with the search
    // running, which may outlive the window.
    std::shared_ptr<LineasEscritas> lineas_escritas_ = std::make_shared<LineasEscritas>();
};
