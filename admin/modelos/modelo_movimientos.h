#pragma once
// The movement report's table: one row per movement, five read-only columns.
#include "registros.h"

#include <QAbstractTableModel>
#include <QList>

class ModeloMovimientos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void mostrar(QList<Movimiento> movimientos);
    void vaciar();

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<Movimiento> movimientos_;
};
