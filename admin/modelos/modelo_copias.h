/*
 * Declares a read-only table that keeps its own list of copies and answers the view from it, a
 * row's number being its place in that list.
 */
#pragma once
// The copies window's table: one row per verified copy, newest first.
#include "copias.h"

#include <QAbstractTableModel>
#include <QList>

class ModeloCopias : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void llenar(QList<CopiaListada> copias);
    // The row has to exist, and the reference serves only until the list is next replaced.
    const CopiaListada& copia(int fila) const { return copias_.at(fila); }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<CopiaListada> copias_;
};

// "1,2 MB", "350 KB", "2,4 GB".
QString tamano_legible(qint64 bytes);
