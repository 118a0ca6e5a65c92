/*
 * Presents a list of movements as a table and puts their money into words. The two public text
 * functions hold the rules for the amount and the way of paying, and celda uses them too, so a
 * caller outside the model gets the same wording as the screen. Throughout, a cobro of 0 stands
 * for a movement without a charge, whose money cells and their tooltips are empty.
 */
#include "modelo_movimientos.h"

#include "cobros.h"
#include "dinero.h"

#include <array>

namespace {
constexpr int columnas = 7;

QString titulo_columna(int columna) {
    static const std::array<QString, columnas> titulos = {QStringLiteral("Hora"),         QStringLiteral("Movimiento"),
                                                          QStringLiteral("Cliente"),      QStringLiteral("DNI"),
                                                          QStringLiteral("Membresía"),    QStringLiteral("Monto"),
                                                          QStringLiteral("Medio de pago")};
    // The caller has to pass 0 to 6, since at() throws beyond that; headerData checks it first.
    return titulos.at(static_cast<std::size_t>(columna));
}

QString celda(const Movimiento& movimiento, int columna) {
    switch (columna) {
        case 0: return movimiento.hora;
        case 1: return movimiento.tipo_movimiento;
        case 2: return movimiento.nombre_completo;
        case 3: return movimiento.dni;
        case 4: return movimiento.detalle_membresia;
        // Asks for the form with the peso sign, not the bare number meant for spreadsheets.
        case 5: return texto_monto_de_movimiento(movimiento, false);
        default: return texto_medio_de_movimiento(movimiento);
    }
}

QString detalle_del_cobro(const Movimiento& m) {
    if (m.cobro == 0) return {};
    // The number is filled in first; the three texts then go in together, so none of them is
    // searched for place marks.
    return QStringLiteral("Recibo N° %1 · cargo %2 · pagado %3%4")
        .arg(m.cobro)
        .arg(texto_pesos(m.cargo), texto_pesos(m.pago), m.anulado ? QStringLiteral(" · anulado") : QString());
}
}  // namespace

QString texto_monto_de_movimiento(const Movimiento& movimiento, bool para_planilla) {
    if (movimiento.cobro == 0) return {};
    return para_planilla ? texto_para_planilla(movimiento.pago) : texto_pesos(movimiento.pago);
}

QString texto_medio_de_movimiento(const Movimiento& movimiento) {
    if (movimiento.cobro == 0) return {};
    QString medio = movimiento.medio;
    // No way of paying and a charge above zero means it was left owing, and the whole charge is
    // shown as the debt. With a charge of zero the text stays empty.
    if (medio.isEmpty() && movimiento.cargo > 0) {
        medio = texto_queda_debiendo + QStringLiteral(" ") + texto_pesos(movimiento.cargo);
    }
    // Added last, so it follows either wording: a reversed debt still reads "Queda debiendo" with
    // its amount, then " (anulado)".
    if (movimiento.anulado) medio += QStringLiteral(" (anulado)");
    return medio;
}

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
    if (!indice.isValid() || indice.row() >= movimientos_.size()) return {};
    const Movimiento& movimiento = movimientos_.at(indice.row());
    if (rol == Qt::TextAlignmentRole && indice.column() == 5) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    // The tooltip shows a cell whole where its column is too narrow; the money's, the charge's detail.
    if (rol == Qt::ToolTipRole && indice.column() >= 5) return detalle_del_cobro(movimiento);
    // Tooltips for the two money columns have already been answered, so those that get here repeat
    // the text of the first five.
    if (rol != Qt::DisplayRole && rol != Qt::ToolTipRole) return {};
    return celda(movimiento, indice.column());
}

QVariant ModeloMovimientos::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole || orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas) return {};
    return titulo_columna(seccion);
}
