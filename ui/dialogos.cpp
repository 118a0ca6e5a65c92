/*
 * Asks for a file to open or to save and returns its path, or an empty string when the user
 * cancels. Both functions first look at one shared pointer: while a DialogosDePrueba exists, they
 * note the request and answer from its queue without showing a window. Otherwise they run a real
 * dialog.
 */
#include "dialogos.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>

namespace {
// elegidos holds the answers still to give, taken from the front; abiertos keeps the requests in
// the order they came.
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
            // The index belongs to this proxy, so it is mapped to the file model before asking for
            // the date.
            return QLocale().toString(archivos->lastModified(mapToSource(indice)), QStringLiteral("d MMM yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};
}  // namespace

namespace dialogos {
QString abrir_archivo(QWidget* dueno, const QString& titulo, const QString& filtro) {
    if (captura != nullptr) {
        captura->abiertos.append({titulo, filtro, {}});
        // With no answers left, the result is the same as a cancelled dialog.
        return captura->elegidos.isEmpty() ? QString() : captura->elegidos.takeFirst();
    }
    QFileDialog dialogo(dueno, titulo, QString(), filtro);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog is the proxy's parent and deletes it.
    dialogo.setProxyModel(new FechasEnEspanol(&dialogo));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst();
}

QString guardar_archivo(QWidget* dueno, const QString& titulo, const QString& filtro, const QString& sugerido) {
    if (captura != nullptr) {
        captura->abiertos.append({titulo, filtro, sugerido});
        return captura->elegidos.isEmpty() ? QString() : captura->elegidos.takeFirst();
    }
    QFileDialog dialogo(dueno, titulo, sugerido, filtro);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setProxyModel(new FechasEnEspanol(&dialogo));
    // "Planilla CSV (*.csv)" gives "csv": the extension a bare name gets.
    auto sufijo_de = [](const QString& tipo) {
        // Takes the first extension in the filter: "(*.png *.jpg)" gives "png", while "(*)" gives
        // an empty suffix, so nothing is added.
        static const QRegularExpression patron(QStringLiteral(R"(\*\.([A-Za-z0-9]+))"));
        return patron.match(tipo).captured(1);
    };
    // filterSelected only reports later choices, so the filter shown at first is handled here.
    dialogo.setDefaultSuffix(sufijo_de(dialogo.selectedNameFilter()));
    QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
                     [&dialogo, sufijo_de](const QString& tipo) { dialogo.setDefaultSuffix(sufijo_de(tipo)); });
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

// Added at the back: after "a" and then "b", the next dialog gets "a".
void DialogosDePrueba::elegir(const QString& ruta) { captura->elegidos.append(ruta); }
// Lets a test check that each prepared answer was used.
bool DialogosDePrueba::quedan_elecciones() const { return !captura->elegidos.isEmpty(); }
// The reference is valid only while this object lives, since the destructor deletes the list.
const QList<DialogosDePrueba::Abierto>& DialogosDePrueba::abiertos() const { return captura->abiertos; }
