// ADMIN's start-up on a given folder, then "📋 Mostrar Usuarios" pressed, as
// the staff would: prints how long each step took, the rows shown and the
// resident memory.
//   memoria_admin CARPETA
#include "arranque_admin.h"
#include "base.h"
#include "estilo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <iostream>

namespace {
// "VmRSS" or "VmHWM" of this process, in MiB.
double memoria(const char* campo) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (linea.startsWith(campo)) return linea.mid(linea.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void procesar_eventos(int milisegundos) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < milisegundos) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer reloj;
    reloj.start();
    QApplication aplicacion(argc, argv);
    if (QCoreApplication::arguments().size() != 2) {
        std::cerr << "uso: memoria_admin CARPETA\n";
        return 2;
    }
    fijar_ruta_base(QCoreApplication::arguments().at(1));
    instalar_fuentes();
    if (!preparar_base_admin()) return 1;
    const auto panel = abrir_panel_principal();
    procesar_eventos(50);
    std::cout << "panel a la vista: " << reloj.elapsed() << " ms, memoria " << memoria("VmRSS") << " MiB" << std::endl;

    QAbstractButton* mostrar = nullptr;
    for (QAbstractButton* boton : panel->findChildren<QAbstractButton*>()) {
        if (boton->text() == QStringLiteral("📋 Mostrar Usuarios")) mostrar = boton;
    }
    if (!mostrar) {
        std::cerr << "no está el botón \"📋 Mostrar Usuarios\"\n";
        return 1;
    }
    reloj.restart();
    mostrar->click();
    procesar_eventos(50);
    std::cout << "listado abierto: " << reloj.elapsed() << " ms" << std::endl;
    procesar_eventos(2000);
    int filas = -1;
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (ventana->isVisible() && ventana->objectName() == QLatin1String("ventana_listado")) {
            if (auto* tabla = ventana->findChild<QTableView*>()) filas = tabla->model()->rowCount();
        }
    }
    std::cout << "filas en el listado: " << filas << "\nmemoria residente con el listado abierto: "
              << memoria("VmRSS") << " MiB (pico " << memoria("VmHWM") << " MiB)" << std::endl;
    return filas > 0 ? 0 : 1;
}
