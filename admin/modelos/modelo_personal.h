/*
 * Declares a table over a list of staff accounts that is replaced whole, with a way back from a
 * row to its account.
 */
#pragma once
// "👥 Personal"'s table: one row per staff account, read-only.
#include "cuentas.h"

#include <QAbstractTableModel>
#include <QList>

class ModeloPersonal : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void mostrar(QList<CuentaDePersonal> cuentas);
    // Null when there is no such row. The pointer leads into the model's own list, so don't keep
    // it past the next mostrar.
    const CuentaDePersonal* cuenta(int fila) const;

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<CuentaDePersonal> cuentas_;
};
