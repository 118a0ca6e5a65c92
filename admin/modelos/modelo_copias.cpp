/*
 * Turns a list of backup copies into table cells and words in Spanish. Filling the model stores
 * the copies and works out, for that same moment, the reasons each one is kept; data then pairs
 * the two lists by row. The free functions above the model put origins, reasons and sizes into
 * words, and data calls them each time a cell is asked for. The reasons are not worked out again
 * as time passes: only a new fill updates them.
 */
#include "modelo_copias.h"

#include <QLocale>

namespace {
// The order here is the order on screen and has to match the titles in headerData. The last name,
// columnas, is no column: standing after the other eight, it is worth 8 and gives their count.
enum Columna { fecha, socios, ingresos, fotos, tamano, verificada, origen, se_conserva, columnas };

QString texto_de_motivo(MotivoDeConservar motivo, const QDateTime& momento) {
    // The end date is worked out from the copy's own moment, not from today, and only the two
    // reasons that name a date use it.
    const QString hasta = protegida_hasta(momento).toString(QStringLiteral("dd/MM/yyyy"));
    switch (motivo) {
        case MotivoDeConservar::ultimas_48_horas: return QStringLiteral("últimas 48 h");
        case MotivoDeConservar::diaria: return QStringLiteral("diaria");
        case MotivoDeConservar::semanal: return QStringLiteral("semanal");
        case MotivoDeConservar::mensual: return QStringLiteral("mensual");
        case MotivoDeConservar::hecha_a_mano: return QStringLiteral("hecha a mano (hasta el %1)").arg(hasta);
        case MotivoDeConservar::antes_de_restaurar:
            return QStringLiteral("antes de restaurar (hasta el %1)").arg(hasta);
        case MotivoDeConservar::la_mas_reciente: return QStringLiteral("la más reciente");
        case MotivoDeConservar::fecha_posterior: return QStringLiteral("fecha posterior a la de hoy");
    }
    return {};
}
}  // namespace

QString texto_de_origen(OrigenDeCopia origen) {
    switch (origen) {
        case OrigenDeCopia::a_mano: return QStringLiteral("a mano");
        case OrigenDeCopia::antes_de_restaurar: return QStringLiteral("antes de restaurar");
        case OrigenDeCopia::automatica: break;
    }
    return QStringLiteral("automática");
}

QString texto_de_motivos(const QList<MotivoDeConservar>& motivos, const QDateTime& momento) {
    // No reason at all means the copy is not kept, so the cell says it goes with the next copy
    // instead of staying blank. Several reasons are joined in the order given, as in "diaria,
    // mensual".
    if (motivos.isEmpty()) return QStringLiteral("no: se quita en la próxima copia");
    QStringList textos;
    for (const MotivoDeConservar motivo : motivos) textos.append(texto_de_motivo(motivo, momento));
    return textos.join(QStringLiteral(", "));
}

QString tamano_legible(qint64 bytes) {
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    // Steps of 1024, with a comma for decimals: 358400 bytes are 350 KB and stay so; 1258291 bytes
    // are about 1228,8 KB, past 1024, so they are divided again and read "1,2 MB". The unit is
    // chosen before rounding.
    const double kb = bytes / 1024.0;
    if (kb < 1024) return espanol.toString(kb, 'f', 0) + QStringLiteral(" KB");
    if (kb < 1024 * 1024) return espanol.toString(kb / 1024, 'f', 1) + QStringLiteral(" MB");
    return espanol.toString(kb / 1024 / 1024, 'f', 1) + QStringLiteral(" GB");
}

void ModeloCopias::llenar(QList<CopiaListada> copias, const QDateTime& ahora) {
    beginResetModel();
    copias_ = std::move(copias);
    // Worked out from copias_, since the parameter was emptied by the move above. Both lists have
    // to change inside the same reset, because data looks up a row's reasons by the row's number.
    motivos_ = motivos_para_conservar(copias_, ahora);
    endResetModel();
}

int ModeloCopias::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(copias_.size());
}

int ModeloCopias::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas; }

QVariant ModeloCopias::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= copias_.size()) return {};
    const CopiaListada& c = copias_.at(indice.row());
    if (rol == Qt::TextAlignmentRole && indice.column() == verificada) return QVariant::fromValue(Qt::AlignCenter);
    if (rol == Qt::TextAlignmentRole && (indice.column() == origen || indice.column() == se_conserva)) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The columns left by the two tests above are the counts and the size, set to the right so
    // their digits line up. The date gets no alignment of its own and falls through to the view's
    // default.
    if (rol == Qt::TextAlignmentRole && indice.column() != fecha)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole) return {};
    // A fixed locale, so that numbers look the same whatever the computer's regional settings are.
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    switch (indice.column()) {
        case fecha: return c.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case socios: return espanol.toString(c.filas.usuarios);
        case ingresos: return espanol.toString(c.filas.accesos);
        case fotos: return espanol.toString(c.fotos);
        case tamano: return tamano_legible(c.bytes);
        case verificada: return QStringLiteral("✔ sí");  // only verified copies are listed
        case origen: return texto_de_origen(c.origen);
        case se_conserva: return texto_de_motivos(motivos_.at(indice.row()), c.momento);
        default: return {};
    }
}

QVariant ModeloCopias::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    // The base class answers for the side header, where it numbers the rows from 1.
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    static const char* const titulos[columnas] = {"Fecha y hora", "Socios",     "Ingresos", "Fotos",
                                                  "Tamaño",       "Verificada", "Origen",   "Se conserva"};
    if (seccion < 0 || seccion >= columnas) return {};
    // "Tamaño" is kept as UTF-8 bytes, so the conversion has to say so or the ñ could be misread.
    return QString::fromUtf8(titulos[seccion]);
}
