#pragma once
// "🕵️ Auditoría"'s table: one row per change of the trail, read-only.
#include "auditoria.h"
#include "tabla_exportable.h"

#include <QAbstractTableModel>
#include <QList>

class ModeloAuditoria : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void mostrar(QList<FilaDeAuditoria> filas);
    // The rows shown, as the CSV and PDF writers take them.
    TablaExportable como_tabla(const QString& periodo) const;

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QList<FilaDeAuditoria> filas_;
};
