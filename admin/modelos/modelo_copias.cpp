#include "modelo_copias.h"

#include <QLocale>

namespace {
enum Columna { fecha, socios, ingresos, fotos, tamano, verificada, columnas };
}

QString tamano_legible(qint64 bytes) {
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    const double kb = bytes / 1024.0;
    if (kb < 1024) return espanol.toString(kb, 'f', 0) + QStringLiteral(" KB");
    if (kb < 1024 * 1024) return espanol.toString(kb / 1024, 'f', 1) + QStringLiteral(" MB");
    return espanol.toString(kb / 1024 / 1024, 'f', 1) + QStringLiteral(" GB");
}

void ModeloCopias::llenar(QList<CopiaListada> copias) {
    beginResetModel();
    copias_ = std::move(copias);
    endResetModel();
}

int ModeloCopias::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(copias_.size()); }

int ModeloCopias::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas; }

QVariant ModeloCopias::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= copias_.size()) return {};
    const CopiaListada& c = copias_.at(indice.row());
    if (rol == Qt::TextAlignmentRole && indice.column() == verificada) return QVariant::fromValue(Qt::AlignCenter);
    if (rol == Qt::TextAlignmentRole && indice.column() != fecha) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole) return {};
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    switch (indice.column()) {
        case fecha: return c.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case socios: return espanol.toString(c.filas.usuarios);
        case ingresos: return espanol.toString(c.filas.accesos);
        case fotos: return espanol.toString(c.fotos);
        case tamano: return tamano_legible(c.bytes);
        case verificada: return QStringLiteral("✔ sí");  // only verified copies are listed
        default: return {};
    }
}

QVariant ModeloCopias::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return QAbstractTableModel::headerData(seccion, orientacion, rol);
    static const char* const titulos[columnas] = {"Fecha y hora", "Socios", "Ingresos", "Fotos", "Tamaño", "Verificada"};
    if (seccion < 0 || seccion >= columnas) return {};
    return QString::fromUtf8(titulos[seccion]);
}
