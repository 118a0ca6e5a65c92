// usuario: the access kiosk at the gym's door.
#include "arranque_kiosco.h"
#include "base.h"
#include "carpeta_datos_gui.h"
#include "estilo.h"
#include "idioma.h"
#include "linea_de_ordenes.h"
#include "propietario_conexiones.h"

#include <QApplication>

namespace {
// One constant serves both the option table and the comparison in main, so the declared spelling
// and the tested one cannot differ.
const QString pantalla_completa = QStringLiteral("--pantalla-completa");

Programa programa_kiosco() {
    return {QStringLiteral("usuario"),
            QStringLiteral("Kiosco de acceso del gimnasio: el socio ingresa su DNI y ve si puede pasar."),
            QStringLiteral("abre el kiosco en una ventana."),
            {{pantalla_completa, {}, QStringLiteral("abre el kiosco a pantalla completa (F11 alterna)")}},
            carpeta_datos_compartida()};
}
}  // namespace

int main(int argc, char** argv) {
    Orden orden;  // before any window or database: answers without a display
    if (const std::optional<int> salida = atender_ayuda_y_errores(programa_kiosco(), argc, argv, orden)) return *salida;
    QApplication app(argc, argv);
    // Closed before the application: its background work awaited, its connections closed.
    PropietarioDeConexiones conexiones;
    instalar_fuentes();
    instalar_idioma();
    if (!preparar_carpeta_datos_gui()) return 1;
    return ejecutar_kiosco(orden.verbo == pantalla_completa);
}
