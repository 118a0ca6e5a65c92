/*
 * Keeps the attempts in a vector from oldest to newest and shows it upside down, so the usual new
 * attempt is a cheap append that appears on top. agregar drops the ids already known, updates the
 * counts and picks one of three ways to insert; de_fila is where a row becomes a vector position
 * for the reads. Photos follow a path of their own: drawing a cell asks for a missing one by
 * signal, and fijar_miniatura later stores the answer and has that DNI's rows redrawn.
 */
#include "modelo_intentos.h"

#include "colores.h"

#include <QFont>
#include <algorithm>

namespace {
// Attempts in time order; two of the same second in the order they were kept.
bool antes(const IntentoDeAcceso& a, const IntentoDeAcceso& b) {
    // The fixed "%Y-%m-%d %H:%M:%S" form makes text order the same as time order, so no date has
    // to be parsed.
    return a.fecha != b.fecha ? a.fecha < b.fecha : a.id < b.id;
}

// Past this many attempts arriving at once, a reset is cheaper than inserting each.
constexpr int maximo_de_inserciones_sueltas = 50;
}  // namespace

QString ModeloIntentos::motivo_en_una_linea(const QString& motivo) {
    QStringList partes;
    for (const QString& linea : motivo.split(QLatin1Char('\n'))) {
        const QString limpia = linea.trimmed();
        // Blank lines are dropped, so "A", an empty line and "B" give "A — B" with no doubled
        // dash.
        if (!limpia.isEmpty()) partes.append(limpia);
    }
    return partes.join(QStringLiteral(" — "));
}

int ModeloIntentos::agregar(const QList<IntentoDeAcceso>& intentos) {
    std::vector<IntentoDeAcceso> nuevos;
    for (const IntentoDeAcceso& intento : intentos) {
        // Only ids from earlier calls are known at this point, so the ids inside one list have to
        // be distinct.
        if (!ids_.contains(intento.id)) nuevos.push_back(intento);
    }
    if (nuevos.empty()) return 0;
    // Sorted first, so that front() is the oldest newcomer: if that one comes after the last
    // shown, they all do.
    std::sort(nuevos.begin(), nuevos.end(), antes);
    // Ids and counts are taken before the inserts below, which move the attempts out of nuevos and
    // leave them emptied.
    for (const IntentoDeAcceso& intento : nuevos) {
        ids_.insert(intento.id);
        // The order is by date first, so the last attempt in time need not have the largest id;
        // hence the maximum.
        ultimo_id_ = std::max(ultimo_id_, intento.id);
        contar(intento);
    }
    const int cuantos = static_cast<int>(nuevos.size());
    if (intentos_.empty() || antes(intentos_.back(), nuevos.front())) {
        // The usual case: everything new is newer than what is shown, on top.
        beginInsertRows(QModelIndex(), 0, cuantos - 1);
        // The end of the vector is the top of the table: with 3 shown and 2 new, the newcomers
        // become rows 0 and 1 and the old row 0 becomes row 2.
        intentos_.insert(intentos_.end(), std::make_move_iterator(nuevos.begin()),
                         std::make_move_iterator(nuevos.end()));
        endInsertRows();
    } else if (cuantos <= maximo_de_inserciones_sueltas) {
        // An attempt kept late (a refusal written after a lock let go): in its place.
        for (IntentoDeAcceso& intento : nuevos) {
            const auto lugar = std::upper_bound(intentos_.begin(), intentos_.end(), intento, antes);
            // The row is the number of attempts newer than this one. With 10 shown and the place
            // at position 7, three are newer, so it is row 3; once inserted, de_fila(3) gives 11 -
            // 1 - 3 = 7, the same place. It is worked out again for each attempt, since every
            // insert shifts the rest.
            const int fila = static_cast<int>(intentos_.end() - lugar);
            beginInsertRows(QModelIndex(), fila, fila);
            intentos_.insert(lugar, std::move(intento));
            endInsertRows();
        }
    } else {
        beginResetModel();
        intentos_.insert(intentos_.end(), std::make_move_iterator(nuevos.begin()),
                         std::make_move_iterator(nuevos.end()));
        std::stable_sort(intentos_.begin(), intentos_.end(), antes);
        endResetModel();
    }
    return cuantos;
}

void ModeloIntentos::vaciar() {
    beginResetModel();
    // Photos and pending requests stay, so DNIs already seen need not be asked for again; only
    // what belongs to the attempts is cleared.
    intentos_.clear();
    ids_.clear();
    ultimo_id_ = 0;
    admitidos_ = rechazados_ = 0;
    endResetModel();
}

void ModeloIntentos::contar(const IntentoDeAcceso& intento) { ++(intento.admitido ? admitidos_ : rechazados_); }

const IntentoDeAcceso& ModeloIntentos::de_fila(int fila) const {
    // Row 0 is the last element: with 5 attempts, row 1 is position 3. The row has to exist, as
    // nothing is checked here.
    return intentos_[intentos_.size() - 1 - static_cast<std::size_t>(fila)];
}

const IntentoDeAcceso& ModeloIntentos::intento(int fila) const { return de_fila(fila); }

QString ModeloIntentos::ultima_fecha() const { return intentos_.empty() ? QString() : intentos_.back().fecha; }

void ModeloIntentos::fijar_miniatura(const QString& dni, const QPixmap& miniatura) {
    // Stored before the views are told, so that the redraw finds it. Taking the DNI off pedidas_
    // lets it be asked for again if the photo is later forgotten.
    miniaturas_.insert(dni, miniatura);
    pedidas_.remove(dni);
    avisar_cambio_de_foto(dni);
}

void ModeloIntentos::olvidar_miniatura(const QString& dni) {
    // With no photo stored there is nothing to redraw, and a request still waiting for its answer
    // stays marked, so it is not sent twice.
    if (miniaturas_.remove(dni) == 0) return;
    avisar_cambio_de_foto(dni);
}

void ModeloIntentos::avisar_cambio_de_foto(const QString& dni) {
    const int filas = rowCount();
    // The same person may have tried several times, so the search goes on after the first match.
    for (int fila = 0; fila < filas; ++fila) {
        if (de_fila(fila).dni != dni) continue;
        const QModelIndex celda = index(fila, Foto);
        // The text role is announced too, because a null pixmap changes the cell's words to "(Sin
        // foto)".
        Q_EMIT dataChanged(celda, celda, {Qt::DecorationRole, Qt::DisplayRole});
    }
}

int ModeloIntentos::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(intentos_.size());
}

int ModeloIntentos::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : cantidad_de_columnas; }

QVariant ModeloIntentos::texto(const IntentoDeAcceso& intento, int columna) const {
    switch (columna) {
        // Skips the ten characters of the date and the space, and keeps the eight of the time.
        case Hora: return intento.fecha.mid(11, 8);
        case Dni: return intento.dni;
        case Nombre: return intento.nombre_completo.value_or(QStringLiteral("(no registrado)"));
        case Foto: {
            const auto foto = miniaturas_.constFind(intento.dni);
            // Only a photo known not to exist gets words; one not yet answered leaves the cell
            // blank, and a real one is drawn by the decoration role.
            return foto != miniaturas_.cend() && foto->isNull() ? QStringLiteral("(Sin foto)") : QString();
        }
        case Resultado:
            if (intento.conflicto) return QStringLiteral("Admitido sin conexión");
            return intento.admitido ? QStringLiteral("Admitido") : QStringLiteral("Rechazado");
        case Motivo:
            // What the server's data said of an admission decided without it, after what the door showed.
            if (intento.conflicto) {
                return motivo_en_una_linea(intento.motivo) + QStringLiteral(" — con los datos del servidor: ") +
                       motivo_en_una_linea(*intento.conflicto);
            }
            return motivo_en_una_linea(intento.motivo);
        default: return {};
    }
}

QVariant ModeloIntentos::miniatura(const IntentoDeAcceso& intento) const {
    const auto foto = miniaturas_.constFind(intento.dni);
    if (foto != miniaturas_.cend()) return foto->isNull() ? QVariant() : QVariant(*foto);
    if (!pedidas_.contains(intento.dni)) {
        // Marked before the signal, because a directly connected slot may call fijar_miniatura at
        // once, which takes the mark off; marking afterwards would leave it there for good. The
        // cell stays empty this time and is filled by the redraw that fijar_miniatura causes.
        pedidas_.insert(intento.dni);
        Q_EMIT miniatura_pedida(intento.dni);
    }
    return {};
}

QVariant ModeloIntentos::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= cantidad_de_columnas) return {};
    const IntentoDeAcceso& intento = de_fila(indice.row());
    switch (rol) {
        case Qt::DisplayRole: return texto(intento, indice.column());
        case Qt::ToolTipRole:
            if (indice.column() != Motivo) return texto(intento, indice.column());
            // The tooltip keeps the reason's own line breaks, which the cell joins into one line.
            if (!intento.conflicto) return intento.motivo;
            return intento.motivo + QStringLiteral("\n\nCon los datos del servidor:\n") + *intento.conflicto;
        case Qt::DecorationRole: return indice.column() == Foto ? miniatura(intento) : QVariant();
        case Qt::ForegroundRole:
            // Tested before admitido, so a conflict shows its own colour instead of the plain
            // admitted or refused one.
            if (indice.column() == Resultado && intento.conflicto) return colores::kiosco_por_vencer;
            if (indice.column() == Resultado)
                return intento.admitido ? colores::kiosco_admitido : colores::kiosco_rechazado;
            if (indice.column() == Foto || (indice.column() == Nombre && !intento.nombre_completo))
                return colores::kiosco_leyenda;
            return {};
        case Qt::FontRole: {
            if (indice.column() != Resultado) return {};
            QFont negrita;
            negrita.setBold(true);
            return negrita;
        }
        case Qt::TextAlignmentRole:
            if (indice.column() == Hora || indice.column() == Foto || indice.column() == Resultado)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default: return {};
    }
}

QVariant ModeloIntentos::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    switch (seccion) {
        case Hora: return QStringLiteral("Hora");
        case Dni: return QStringLiteral("DNI");
        case Nombre: return QStringLiteral("Nombre");
        case Foto: return QStringLiteral("Foto");
        case Resultado: return QStringLiteral("Resultado");
        case Motivo: return QStringLiteral("Motivo");
        default: return {};
    }
}
