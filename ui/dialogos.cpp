#include "dialogos.h"

#include <QFileDialog>

namespace {
struct Captura {
    QList<QString> elegidos;
    QList<DialogosDePrueba::Abierto> abiertos;
};
Captura* captura = nullptr;
}  // namespace

namespace dialogos {
QString abrir_archivo(QWidget* dueno, const QString& titulo, const QString& filtro) {
    if (captura != nullptr) {
        captura->abiertos.append({titulo, filtro});
        return captura->elegidos.isEmpty() ? QString() : captura->elegidos.takeFirst();
    }
    return QFileDialog::getOpenFileName(dueno, titulo, QString(), filtro);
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
