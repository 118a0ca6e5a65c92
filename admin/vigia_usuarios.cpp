#include "vigia_usuarios.h"

#include "lectura_en_segundo_plano.h"
#include "modelo_usuarios.h"
#include "usuarios_en_memoria.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <optional>

namespace {
constexpr int intervalo_ms = 2000;
}

VigiaUsuarios::VigiaUsuarios(QObject* padre) : QObject(padre) {
    reloj_.setInterval(intervalo_ms);
    connect(&reloj_, &QTimer::timeout, this, &VigiaUsuarios::mirar);
    reloj_.start();
}

void VigiaUsuarios::mirar() {
    if (mirando_) return;  // a look still waiting for a slow database
    mirando_ = true;
    leer_en_segundo_plano<quint64>(
        this, [] { return usuarios_al_dia()->version; },
        [this](const Leido<quint64>& leido) {
            // Cleared after a failure too, or no later tick would look again.
            mirando_ = false;
            // A failed look says nothing: the next key release reports it.
            if (leido.valor && *leido.valor != version_) Q_EMIT cambiaron();
        });
}

QFuture<void> leer_usuarios_de_antemano() {
    return QtConcurrent::run([] {
        try {
            usuarios_al_dia();
        } catch (const std::exception&) {
            // The list, when opened, reads them itself and says what failed.
        }
    });
}

void rellenar_conservando_seleccion(QTableView* tabla, const ModeloUsuarios& modelo,
                                    const std::function<void()>& rellenar) {
    // The selection and the current row are kept by DNI, since a row number may mean another
    // member after the refill; a member who is gone simply drops out.
    QItemSelectionModel* seleccion = tabla->selectionModel();
    QSet<QString> seleccionados;
    for (const QModelIndex& indice : seleccion->selectedRows()) seleccionados.insert(modelo.usuario(indice.row()).dni);
    const QModelIndex actual = seleccion->currentIndex();
    const std::optional<QString> dni_actual =
        actual.isValid() ? std::optional<QString>(modelo.usuario(actual.row()).dni) : std::nullopt;
    const int desplazamiento = tabla->verticalScrollBar()->value();
    const int desplazamiento_horizontal = tabla->horizontalScrollBar()->value();

    rellenar();

    // Runs of selected rows, one range each (a whole list selected is one range).
    QItemSelection nueva;
    const int ultima_columna = modelo.columnCount() - 1;
    int desde = -1;
    // Goes one step past the last row so that a run reaching the end is closed too: with 5 rows
    // and rows 2 to 4 selected, fila = 5 adds the range 2 to 4.
    for (int fila = 0; fila <= modelo.rowCount(); ++fila) {
        const bool elegida = fila < modelo.rowCount() && seleccionados.contains(modelo.usuario(fila).dni);
        if (elegida && desde < 0) desde = fila;
        if (!elegida && desde >= 0) {
            nueva.select(modelo.index(desde, 0), modelo.index(fila - 1, ultima_columna));
            desde = -1;
        }
        if (fila < modelo.rowCount() && dni_actual && modelo.usuario(fila).dni == *dni_actual) {
            // NoUpdate moves the current cell and leaves the selection as it is.
            seleccion->setCurrentIndex(modelo.index(fila, 0), QItemSelectionModel::NoUpdate);
        }
    }
    if (!seleccionados.isEmpty()) seleccion->select(nueva, QItemSelectionModel::Select);
    // The scroll goes back last, because moving the current cell can scroll the view.
    tabla->verticalScrollBar()->setValue(desplazamiento);
    tabla->horizontalScrollBar()->setValue(desplazamiento_horizontal);
}
