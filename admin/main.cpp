// ADMIN, the staff's program.
#include "arranque_admin.h"
#include "base.h"
#include "carpeta_datos_gui.h"
#include "estilo.h"
#include "exportar_movimientos.h"
#include "idioma.h"
#include "linea_de_ordenes.h"

#include <QApplication>
#include <QGuiApplication>
#include <iostream>
#include <vector>

namespace {
const QString verbo_exportar = QStringLiteral("--exportar-movimientos");

Programa programa_admin() {
    return {QStringLiteral("ADMIN"),
            QStringLiteral("Programa del personal del gimnasio: registra, renueva, lista y depura socios, y muestra la caja."),
            QStringLiteral("abre el panel de control."),
            {{verbo_exportar,
              {QStringLiteral("DESDE"), QStringLiteral("HASTA"), QStringLiteral("ARCHIVO")},
              QStringLiteral("escribe en ARCHIVO (.csv o .pdf) los movimientos de caja de DESDE a HASTA")}},
            carpeta_datos_compartida()};
}

// Without a window or a display: the PDF writer still needs the toolkit's
// fonts, which the offscreen platform gives anywhere.
int exportar_sin_ventanas(int argc, char** argv, const QStringList& valores) {
    // The terminal gets this program's own lines; the toolkit's notes about
    // the missing display are left out, its errors are not.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
        if (tipo == QtCriticalMsg || tipo == QtFatalMsg) std::cerr << texto.toStdString() << std::endl;
    });
    std::vector<char*> argumentos(argv, argv + argc);
    char plataforma[] = "-platform";
    char fuera_de_pantalla[] = "offscreen";
    argumentos.push_back(plataforma);
    argumentos.push_back(fuera_de_pantalla);
    int cantidad = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);
    QGuiApplication app(cantidad, argumentos.data());
    instalar_fuentes();
    const QString problema = preparar_carpeta_datos();
    if (!problema.isEmpty()) {
        std::cerr << "ADMIN: " << problema.toStdString() << std::endl;
        return 1;
    }
    return exportar_movimientos_desde_linea(valores, std::cout, std::cerr);
}
}  // namespace

int main(int argc, char** argv) {
    Orden orden;  // before any window or database: answers without a display
    if (const std::optional<int> salida = atender_ayuda_y_errores(programa_admin(), argc, argv, orden)) return *salida;
    if (orden.verbo == verbo_exportar) return exportar_sin_ventanas(argc, argv, orden.valores);
    QApplication app(argc, argv);
    instalar_fuentes();
    instalar_idioma();
    if (!preparar_carpeta_datos_gui()) return 1;
    return arrancar_admin();
}
