// ADMIN's start-up on a given folder, then "📋 Mostrar Usuarios" pressed, as
// the staff would: prints how long each step took, the rows shown and the
// resident memory.
//   memoria_admin CARPETA
#include "arranque_admin.h"
#include "base.h"
#include "conexion.h"
#include "estilo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTimer>
#include <iostream>

namespace {
// "VmRSS" or "VmHWM" of this process, in MiB.
double memoria(const char* campo) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (linea.startsWith(campo))
            return linea.mid(linea.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

int contar_socios() {
    Conexion conexion;
    Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
    cuenta.ejecutar();
    return cuenta.siguiente() ? static_cast<int>(cuenta.entero(0)) : -1;
}

// The rows of the open member list; -1 while it is not open.
int filas_del_listado() {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (ventana->isVisible() && ventana->objectName() == QLatin1String("ventana_listado")) {
            if (auto* tabla = ventana->findChild<QTableView*>(QStringLiteral("tabla_usuarios"))) {
                return tabla->model() ? tabla->model()->rowCount() : -1;
            }
        }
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
    const int socios = contar_socios();
    reloj.restart();
    mostrar->click();
    // Until every member is in the table (the window may fill it later than it shows).
    // The window's thread sleeps between looks, as in the program's own loop.
    QTimer latido;
    latido.start(5);
    while (filas_del_listado() != socios && reloj.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::cout << "listado abierto con sus " << socios << " socios: " << reloj.elapsed() << " ms" << std::endl;
    procesar_eventos(2000);
    const int filas = filas_del_listado();
    std::cout << "filas en el listado: " << filas << "\nmemoria residente con el listado abierto: " << memoria("VmRSS")
              << " MiB (pico " << memoria("VmHWM") << " MiB)" << std::endl;
    return filas > 0 ? 0 : 1;
}
