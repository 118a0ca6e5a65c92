/*
 * Shows staff accounts with their role, present state and last entry. mostrar replaces the list
 * whole, and data builds each cell's text when it is asked for. The state is therefore compared
 * with the clock at each read: a lock that has run out reads "Habilitada" at the next redraw,
 * though nothing here announces the change.
 */
#include "modelo_personal.h"

#include "base.h"

#include <QColor>
#include <array>

namespace {
constexpr int columnas = 5;

QString estado(const CuentaDePersonal& cuenta) {
    // Disabled is tested first, so an account both disabled and locked reads "Deshabilitada".
    if (!cuenta.activa) return QStringLiteral("Deshabilitada");
    const QDateTime hasta = QDateTime::fromString(cuenta.bloqueada_hasta, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text that is empty or not in that form gives an invalid date and counts as no lock. Only
    // the hour and minutes are shown, without the day.
    if (hasta.isValid() && hasta > ahora())
        return QStringLiteral("Bloqueada hasta las %1").arg(hasta.toString(QStringLiteral("HH:mm")));
    return QStringLiteral("Habilitada");
}

QString celda(const CuentaDePersonal& cuenta, int columna) {
    switch (columna) {
        case 0: return cuenta.cuenta;
        case 1: return rol_para_mostrar(cuenta.rol);
        case 2: return estado(cuenta);
        case 3: return cuenta.creada;
        default: return cuenta.ultimo_ingreso.isEmpty() ? QStringLiteral("—") : cuenta.ultimo_ingreso;
    }
}
}  // namespace

void ModeloPersonal::mostrar(QList<CuentaDePersonal> cuentas) {
    beginResetModel();
    cuentas_ = std::move(cuentas);
    endResetModel();
}

const CuentaDePersonal* ModeloPersonal::cuenta(int fila) const {
    // Checked on both sides because at() needs an existing row, while a caller may hold -1 when
    // nothing is selected.
    return fila >= 0 && fila < cuentas_.size() ? &cuentas_.at(fila) : nullptr;
}

int ModeloPersonal::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(cuentas_.size());
}

int ModeloPersonal::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas; }

QVariant ModeloPersonal::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= cuentas_.size()) return {};
    const CuentaDePersonal& cuenta = cuentas_.at(indice.row());
    // Answered before the role filter below, which would drop it; it greys the disabled account's
    // whole row.
    if (rol == Qt::ForegroundRole && !cuenta.activa) return QColor(Qt::gray);
    if (rol != Qt::DisplayRole && rol != Qt::ToolTipRole) return {};
    return celda(cuenta, indice.column());
}

QVariant ModeloPersonal::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    static const std::array<QString, columnas> titulos = {QStringLiteral("Cuenta"), QStringLiteral("Rol"),
                                                          QStringLiteral("Estado"), QStringLiteral("Creada"),
                                                          QStringLiteral("Último ingreso")};
    if (rol != Qt::DisplayRole || orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas) return {};
    return titulos.at(static_cast<std::size_t>(seccion));
}
