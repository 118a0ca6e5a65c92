#include "dialogos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {
struct Captura {
    QList<QString> elegidos;
    QList<DialogosDePrueba::Abierto> abiertos;
};
Captura* captura = nullptr;

// The dialog's file list with its modification dates in the programs' locale
// (the toolkit writes them in the system's, English where none is set).
class FechasEnEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int rol) const override {
        constexpr int columna_fecha = 3;
        const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol == Qt::DisplayRole && indice.column() == columna_fecha && archivos != nullptr) {
            return QLocale().toString(archivos->lastModified(mapToSource(indice)), QStringLiteral("d MMM yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};
}  // namespace

namespace dialogos {
QString abrir_archivo(QWidget* dueno, const QString& titulo, const QString& filtro) {
    if (captura != nullptr) {
        captura->abiertos.append({titulo, filtro});
        return captura->elegidos.isEmpty() ? QString() : captura->elegidos.takeFirst();
    }
    QFileDialog dialogo(dueno, titulo, QString(), filtro);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setProxyModel(new FechasEnEspanol(&dialogo));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst();
}
}  // namespace dialogos

DialogosDePrueba::DialogosDePrueba(QList<QString> elegidos) {
    delete captura;
    captura = new Captura{std::move(elegidos), {}};
}

DialogosDePrueba::~DialogosDePrueba() {
    delete captura;
    captura = nullptr;
}

void DialogosDePrueba::elegir(const QString& ruta) { captura->elegidos.append(ruta); }
bool DialogosDePrueba::quedan_elecciones() const { return !captura->elegidos.isEmpty(); }
const QList<DialogosDePrueba::Abierto>& DialogosDePrueba::abiertos() const { return captura->abiertos; }
