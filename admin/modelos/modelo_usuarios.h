#pragma once
// The members a table shows, as a model: the view draws only the rows in
// sight, so a list of tens of thousands of members fills at once.
#include "registros.h"
#include "usuarios_en_memoria.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <memory>

class ModeloUsuarios : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Columna {
        Dni,
        Nombre,
        Apellido,
        TipoMembresia,
        FechaVencimiento,
        NumeroEmergencia,
        UltimoIngreso,
        Saldo,  // what the member owes, in pesos, right-aligned
    };

    // `centrar` centres the cell text (the renewal finder's table).
    ModeloUsuarios(QList<Columna> columnas, bool centrar, QObject* padre = nullptr);

    // Replaces every row; a view's selection is cleared by the reset.
    void reemplazar(QList<Usuario> usuarios);
    // Shows the members of `todos` at `filas`, in that order (a search's
    // matches, without a copy of each member).
    void mostrar(std::shared_ptr<const UsuariosEnMemoria> todos, QList<qsizetype> filas);
    const Usuario& usuario(int fila) const { return usuarios_->at(filas_.at(fila)); }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    // The longest text of the column's cells by number of characters (the
    // widest, in practice), looked up once per fill without measuring each.
    QString texto_mas_largo(int columna) const;

    static QString titulo(Columna columna);
    static QString texto(const Usuario& usuario, Columna columna);

private:
    QList<Columna> columnas_;
    bool centrar_;
    std::shared_ptr<const UsuariosEnMemoria> usuarios_ = armar_usuarios_en_memoria({});
    QList<qsizetype> filas_;  // the rows shown, as positions in usuarios_
};
