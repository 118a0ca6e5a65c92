#pragma once
// The movement report's table: one row per movement, the Part's five
// read-only columns and the charge's "Monto" and "Medio de pago".
#include "registros.h"

#include <QAbstractTableModel>
#include <QList>

// "Monto": what was paid ("$ 12.500,00", or "12500,00" for a spreadsheet);
// empty for a movement without a charge.
QString texto_monto_de_movimiento(const Movimiento& movimiento, bool para_planilla);
// "Medio de pago": the way it was paid, "Queda debiendo $ 12.500,00" for a
// charge left owing, " (anulado)" after a reversed one; empty without a charge.
QString texto_medio_de_movimiento(const Movimiento& movimiento);

class ModeloMovimientos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void mostrar(QList<Movimiento> movimientos);
    void vaciar();
    const Movimiento& movimiento(int fila) const { return movimientos_.at(fila); }

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<Movimiento> movimientos_;
};
