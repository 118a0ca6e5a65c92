// ADMIN, the staff's program.
#include "arranque_admin.h"
#include "base.h"
#include "carpeta_datos_gui.h"
#include "estilo.h"
#include "idioma.h"
#include "linea_de_ordenes.h"
#include "ordenes_copias.h"
#include "orden_migrar.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstring>

namespace {
const QString copia = QStringLiteral("--copia");
const QString restaurar = QStringLiteral("--restaurar");
const QString migrar = QStringLiteral("--migrar-a-postgresql");

Programa programa_admin() {
    return {QStringLiteral("ADMIN"),
            QStringLiteral("Programa del personal del gimnasio: registra, renueva, lista y depura socios, y muestra la caja."),
            QStringLiteral("abre el panel de control."),
            {{copia, {}, QStringLiteral("hace una copia verificada de la base y las fotos y termina (sin ventana)")},
             {restaurar, {QStringLiteral("CARPETA")}, QStringLiteral("restaura la copia de CARPETA y termina (sin ventana)")},
             {migrar,
              {QStringLiteral("URI")},
              QStringLiteral("copia gimnasio.db y sus fotos a una base vacía de PostgreSQL y compara los conteos")}},
            carpeta_datos_compartida()};
}

// The connection text may carry a password: once read, it is blanked in the
// process's own arguments, which other users of the computer can list.
void borrar_de_los_argumentos(int argc, char** argv, const QString& verbo) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) != verbo) continue;
        std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
        return;
    }
}
}  // namespace

int main(int argc, char** argv) {
    Orden orden;  // before any window or database: answers without a display
    if (const std::optional<int> salida = atender_ayuda_y_errores(programa_admin(), argc, argv, orden)) return *salida;
    if (orden.verbo == copia || orden.verbo == restaurar) {
        QCoreApplication app(argc, argv);  // no display needed
        return orden.verbo == copia ? copiar_sin_ventana() : restaurar_sin_ventana(orden.valores.value(0));
    }
    if (orden.verbo == migrar) {
        borrar_de_los_argumentos(argc, argv, migrar);
        QCoreApplication app(argc, argv);
        return migrar_a_postgresql_en_la_consola(orden.valores.first());
    }
    QApplication app(argc, argv);
    instalar_fuentes();
    instalar_idioma();
    if (!preparar_carpeta_datos_gui()) return 1;
    return arrancar_admin();
}
