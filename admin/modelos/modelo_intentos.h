#pragma once
// Today's attempts at the door as a model, newest first. New attempts are
// added where they belong without resetting the view, so a day of thousands of
// attempts stays still while it grows; the view draws only the rows in sight.
#include "intentos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <optional>
#include <vector>

class ModeloIntentos : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Hora, Dni, Nombre, Foto, Resultado, Motivo, cantidad_de_columnas };

    using QAbstractTableModel::QAbstractTableModel;

    // Adds the attempts not shown yet (known by their id), each in its place;
    // returns how many were new.
    int agregar(const QList<IntentoDeAcceso>& intentos);
    void vaciar();

    const IntentoDeAcceso& intento(int fila) const;
    bool muestra(qint64 id) const { return ids_.contains(id); }
    // The latest date-time shown ("%Y-%m-%d %H:%M:%S"); empty when none.
    QString ultima_fecha() const;
    // The largest id shown: the next read asks for the attempts after it. 0 when none.
    qint64 ultimo_id() const { return ultimo_id_; }
    int admitidos() const { return admitidos_; }
    int rechazados() const { return rechazados_; }

    // The member's photo for the "Foto" column; a null pixmap means none. Until
    // it is given, the first row of that DNI drawn asks for it once.
    void fijar_miniatura(const QString& dni, const QPixmap& miniatura);
    // Forgets the DNI's photo, so that the next drawing asks again.
    void olvidar_miniatura(const QString& dni);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    // The kiosk's message line on one line: its lines joined by " — ".
    static QString motivo_en_una_linea(const QString& motivo);

Q_SIGNALS:
    void miniatura_pedida(const QString& dni) const;

private:
    const IntentoDeAcceso& de_fila(int fila) const;
    QVariant texto(const IntentoDeAcceso& intento, int columna) const;
    QVariant miniatura(const IntentoDeAcceso& intento) const;
    void contar(const IntentoDeAcceso& intento);
    void avisar_cambio_de_foto(const QString& dni);

    std::vector<IntentoDeAcceso> intentos_;  // oldest first; row 0 is the last
    QSet<qint64> ids_;
    qint64 ultimo_id_ = 0;
    int admitidos_ = 0;
    int rechazados_ = 0;
    QHash<QString, QPixmap> miniaturas_;  // a null pixmap: the member has no photo
    mutable QSet<QString> pedidas_;
};
