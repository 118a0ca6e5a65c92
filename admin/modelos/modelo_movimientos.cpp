#include "modelo_movimientos.h"

#include <array>

namespace {
constexpr int columnas = 5;

QString titulo_columna(int columna) {
    static const std::array<QString, columnas> titulos = {QStringLiteral("Hora"), QStringLiteral("Movimiento"),
                                                          QStringLiteral("Cliente"), QStringLiteral("DNI"),
                                                          QStringLiteral("Membresía")};
    return titulos.at(static_cast<std::size_t>(columna));
}

QString celda(const Movimiento& movimiento, int columna) {
    switch (columna) {
        case 0: return movimiento.hora;
        case 1: return movimiento.tipo_movimiento;
        case 2: return movimiento.nombre_completo;
        case 3: return movimiento.dni;
        default: return movimiento.detalle_membresia;
    }
}
}  // namespace

void ModeloMovimientos::mostrar(QList<Movimiento> movimientos) {
    beginResetModel();
    movimientos_ = std::move(movimientos);
    endResetModel();
}

void ModeloMovimientos::vaciar() { mostrar({}); }

int ModeloMovimientos::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(movimientos_.size());
}

int ModeloMovimientos::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas; }

QVariant ModeloMovimientos::data(const QModelIndex& indice, int rol) const {
    // The tooltip shows a cell whole where its column is too narrow.
    if ((rol != Qt::DisplayRole && rol != Qt::ToolTipRole) || !indice.isValid() || indice.row() >= movimientos_.size())
        return {};
    return celda(movimientos_.at(indice.row()), indice.column());
}

QVariant ModeloMovimientos::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole || orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas) return {};
    return titulo_columna(seccion);
}
