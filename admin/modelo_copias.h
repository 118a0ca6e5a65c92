#pragma once
// The copies window's table: one row per verified copy, newest first, with how
// it was made and why the rotation keeps it.
#include "copias.h"

#include <QAbstractTableModel>
#include <QList>

class ModeloCopias : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The copies, and why each is kept at `ahora`.
    void llenar(QList<CopiaListada> copias, const QDateTime& ahora);
    const CopiaListada& copia(int fila) const { return copias_.at(fila); }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<CopiaListada> copias_;
    QList<QList<MotivoDeConservar>> motivos_;  // of each copy, in the same order
};

// "automática", "a mano", "antes de restaurar".
QString texto_de_origen(OrigenDeCopia origen);
// The column "Se conserva": "últimas 48 h, diaria", "hecha a mano (hasta el
// 10/07/2026)"... or, with no reason, that the next copy's rotation removes it.
QString texto_de_motivos(const QList<MotivoDeConservar>& motivos, const QDateTime& momento);

// "1,2 MB", "350 KB", "2,4 GB".
QString tamano_legible(qint64 bytes);
