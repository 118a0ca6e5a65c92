/*
 * Shows members through two pieces: a shared, unchanging list of them all, and a list of positions
 * saying which appear and in what order. A filtered or reordered view thus needs only new
 * positions, not copies of the members. The columns are chosen when the model is built, and texto
 * gives the words of a cell both to the view and to the search for a column's longest text.
 */
#include "modelo_usuarios.h"

#include "dinero.h"
#include "fechas.h"

#include <numeric>

ModeloUsuarios::ModeloUsuarios(QList<Columna> columnas, bool centrar, QObject* padre)
    : QAbstractTableModel(padre), columnas_(std::move(columnas)), centrar_(centrar) {}

void ModeloUsuarios::reemplazar(QList<Usuario> usuarios) {
    // Every member in the order received: three members give the positions 0, 1, 2. The size is
    // read here, before the list is moved away below.
    QList<qsizetype> filas(usuarios.size());
    std::iota(filas.begin(), filas.end(), qsizetype(0));
    mostrar(armar_usuarios_en_memoria(std::move(usuarios)), std::move(filas));
}

void ModeloUsuarios::mostrar(std::shared_ptr<const UsuariosEnMemoria> todos, QList<qsizetype> filas) {
    beginResetModel();
    // A null list becomes an empty one, so later reads need no null check; filas has to be empty
    // in that case.
    usuarios_ = todos ? std::move(todos) : armar_usuarios_en_memoria({});
    filas_ = std::move(filas);
    endResetModel();
}

int ModeloUsuarios::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloUsuarios::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant ModeloUsuarios::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= filas_.size() || indice.column() >= columnas_.size()) return {};
    if (rol == Qt::DisplayRole) return texto(usuario(indice.row()), columnas_.at(indice.column()));
    // Centring wins over the balance's right alignment, so this test has to stay first.
    if (rol == Qt::TextAlignmentRole && centrar_) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (rol == Qt::TextAlignmentRole && columnas_.at(indice.column()) == Columna::Saldo) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

QVariant ModeloUsuarios::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= columnas_.size()) {
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    }
    return titulo(columnas_.at(seccion));
}

// Length is counted in characters, not in drawn width. The result is empty for a column that
// doesn't exist or when no rows are shown.
QString ModeloUsuarios::texto_mas_largo(int columna) const {
    if (columna < 0 || columna >= columnas_.size()) return {};
    const Columna cual = columnas_.at(columna);
    // The widest amount is the one with the most digits: the largest in size, found without making any text.
    if (cual == Columna::Saldo) {
        const Usuario* mayor_saldo = nullptr;
        for (const qsizetype fila : filas_) {
            const Usuario& u = usuarios_->at(fila);
            // On equal size the negative one wins, as its minus sign makes it longer: of 5000 and
            // -5000, the second is kept.
            if (mayor_saldo == nullptr || qAbs(u.saldo) > qAbs(mayor_saldo->saldo) ||
                (qAbs(u.saldo) == qAbs(mayor_saldo->saldo) && u.saldo < 0)) {
                mayor_saldo = &u;
            }
        }
        return mayor_saldo ? texto(*mayor_saldo, cual) : QString();
    }
    // Lengths first, without making each cell's text (a readable expiry is
    // always "%Y-%m-%d", ten characters); the text of the longest one only.
    auto largo = [cual](const Usuario& usuario) -> qsizetype {
        if (cual == Columna::FechaVencimiento && usuario.vencimiento.isValid()) return 10;
        if (cual == Columna::NumeroEmergencia) return usuario.numero_emergencia ? usuario.numero_emergencia->size() : 0;
        // Without a last entry this falls through to texto, so the words "Sin ingresos
        // registrados" count towards the length.
        if (cual == Columna::UltimoIngreso && usuario.ultimo_ingreso) return usuario.ultimo_ingreso->size();
        return texto(usuario, cual).size();
    };
    const Usuario* mas_largo = nullptr;
    qsizetype mayor = 0;
    for (const qsizetype fila : filas_) {
        const Usuario& este_usuario = usuarios_->at(fila);
        const qsizetype este = largo(este_usuario);
        // Strictly greater, so the first of several equally long stays. If every cell is empty
        // none is chosen, and the result is an empty text.
        if (este > mayor) {
            mayor = este;
            mas_largo = &este_usuario;
        }
    }
    return mas_largo ? texto(*mas_largo, cual) : QString();
}

QString ModeloUsuarios::titulo(Columna columna) {
    switch (columna) {
        case Columna::Dni: return QStringLiteral("DNI");
        case Columna::Nombre: return QStringLiteral("Nombre");
        case Columna::Apellido: return QStringLiteral("Apellido");
        case Columna::TipoMembresia: return QStringLiteral("Tipo de Membresía");
        case Columna::FechaVencimiento: return QStringLiteral("Fecha de Vencimiento");
        case Columna::NumeroEmergencia: return QStringLiteral("Número de Emergencia");
        case Columna::UltimoIngreso: return QStringLiteral("Último Acceso");
        case Columna::Saldo: return QStringLiteral("Saldo");
    }
    return {};
}

QString ModeloUsuarios::texto(const Usuario& usuario, Columna columna) {
    switch (columna) {
        case Columna::Dni: return usuario.dni;
        case Columna::Nombre: return usuario.nombre;
        case Columna::Apellido: return usuario.apellido;
        case Columna::TipoMembresia: return usuario.tipo_membresia;
        // "%Y-%m-%d"; a stored text that does not read that way is shown as it is.
        case Columna::FechaVencimiento:
            return usuario.vencimiento.isValid() ? texto_fecha(usuario.vencimiento) : usuario.fecha_vencimiento;
        // Rows older than the emergency column show an empty cell.
        case Columna::NumeroEmergencia: return usuario.numero_emergencia.value_or(QString());
        case Columna::UltimoIngreso: return usuario.ultimo_ingreso.value_or(QStringLiteral("Sin ingresos registrados"));
        case Columna::Saldo: return texto_pesos(usuario.saldo);
    }
    return {};
}
