/*
 * Feeds the audit trail's table on screen and its exported form from one list of rows. A new list
 * replaces the old one whole; after that, the view's reads and the export both take each cell from
 * celda and each heading from titulos, so both give the same columns in the same order. A column
 * added or moved has to change in columnas, titulos and celda together.
 */
#include "modelo_auditoria.h"

#include <array>

namespace {
constexpr int columnas = 5;
const std::array<QString, columnas> titulos = {QStringLiteral("Momento"), QStringLiteral("Cuenta"),
                                               QStringLiteral("Acción"), QStringLiteral("DNI"),
                                               QStringLiteral("Detalle")};

// The case numbers follow the order of titulos. The last column, 4, is served by default, so a new
// column without its own case would repeat the detail. A row without a DNI gives an empty text.
QString celda(const FilaDeAuditoria& fila, int columna) {
    switch (columna) {
        case 0: return fila.momento;
        case 1: return fila.personal;
        case 2: return fila.accion;
        case 3: return fila.dni.value_or(QString());
        default: return fila.detalle;
    }
}
}  // namespace

void ModeloAuditoria::mostrar(QList<FilaDeAuditoria> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

TablaExportable ModeloAuditoria::como_tabla(const QString& periodo) const {
    TablaExportable tabla{.titulo = QStringLiteral("Auditoría"),
                          .periodo = periodo,
                          .sin_filas = QStringLiteral("No hay cambios en este período."),
                          .resumen = {},
                          .encabezados = QStringList(titulos.cbegin(), titulos.cend()),
                          .filas = {}};
    for (const FilaDeAuditoria& fila : filas_) {
        QStringList celdas;
        for (int c = 0; c < columnas; ++c) celdas << celda(fila, c);
        tabla.filas.append(celdas);
    }
    return tabla;
}

int ModeloAuditoria::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloAuditoria::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas; }

QVariant ModeloAuditoria::data(const QModelIndex& indice, int rol) const {
    // The tooltip repeats the cell's text, so a detail cut by a narrow column can still be read
    // whole.
    if ((rol != Qt::DisplayRole && rol != Qt::ToolTipRole) || !indice.isValid() || indice.row() >= filas_.size())
        return {};
    return celda(filas_.at(indice.row()), indice.column());
}

QVariant ModeloAuditoria::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole || orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas) return {};
    return titulos.at(static_cast<std::size_t>(seccion));
}
