/*
 * Chooses where to print: through Qt's print dialog or, while the shared captura pointer is set,
 * from a queue of preset file names. ImpresorasDePrueba sets that pointer in its constructor and
 * clears it in its destructor, so its other methods depend on it being set.
 */
#include "dialogo_impresion.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
struct Captura {
    QList<QString> archivos;
    QList<QString> titulos;
};
Captura* captura = nullptr;
}  // namespace

namespace dialogos {
bool elegir_impresora(QWidget* dueno, QPrinter& impresora, const QString& titulo) {
    if (captura != nullptr) {
        captura->titulos.append(titulo);
        // An exhausted queue reads as an empty name, hence a cancel that leaves the printer
        // untouched.
        const QString archivo = captura->archivos.isEmpty() ? QString() : captura->archivos.takeFirst();
        if (archivo.isEmpty()) return false;
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(archivo);
        return true;
    }
    QPrintDialog dialogo(&impresora, dueno);
    dialogo.setWindowTitle(titulo);
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    return dialogo.exec() == QDialog::Accepted;
}
}  // namespace dialogos

ImpresorasDePrueba::ImpresorasDePrueba(QList<QString> archivos) {
    delete captura;
    captura = new Captura{std::move(archivos), {}};
}

ImpresorasDePrueba::~ImpresorasDePrueba() {
    delete captura;
    captura = nullptr;
}

void ImpresorasDePrueba::elegir(const QString& archivo) { captura->archivos.append(archivo); }
const QList<QString>& ImpresorasDePrueba::titulos() const { return captura->titulos; }
