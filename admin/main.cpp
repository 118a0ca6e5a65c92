// ADMIN, the staff's program.
#include "arranque_admin.h"
#include "base.h"
#include "carpeta_datos_gui.h"
#include "estilo.h"
#include "exportar_movimientos.h"
#include "idioma.h"
#include "linea_de_ordenes.h"
#include "motor.h"
#include "orden_carnet.h"
#include "orden_migrar.h"
#include "ordenes_copias.h"
#include "ordenes_personal.h"
#include "propietario_conexiones.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <iostream>
#include <vector>

namespace {
// The help table and the dispatch share these constants, so a verb is spelled once. A verb added
// to the table but given no branch in main would fall through to opening the panel.
const QString copia = QStringLiteral("--copia");
const QString restaurar = QStringLiteral("--restaurar");
const QString migrar = QStringLiteral("--migrar-a-postgresql");
const QString verbo_exportar = QStringLiteral("--exportar-movimientos");
const QString verbo_carnet = QStringLiteral("--carnet");
const QString crear_personal = QStringLiteral("--crear-personal");
const QString listar_personal = QStringLiteral("--listar-personal");
const QString permisos_puerta = QStringLiteral("--permisos-puerta");
const QString permisos_recepcion = QStringLiteral("--permisos-recepcion");

// Gives each verb its value names and its help line. The dispatch calls first() on the values of
// the migration verb and of both permission verbs, so those entries must keep at least one value.
Programa programa_admin() {
    return {
        QStringLiteral("ADMIN"),
        QStringLiteral(
            "Programa del personal del gimnasio: registra, renueva, lista y depura socios, y muestra la caja."),
        QStringLiteral("abre el panel de control."),
        {{copia, {}, QStringLiteral("hace una copia verificada de la base y las fotos y termina (sin ventana)")},
         {restaurar,
          {QStringLiteral("CARPETA")},
          QStringLiteral("restaura la copia de CARPETA y termina (sin ventana)")},
         {migrar,
          {QStringLiteral("URI")},
          QStringLiteral("copia gimnasio.db y sus fotos a una base vacía de PostgreSQL y compara los conteos")},
         {verbo_exportar,
          {QStringLiteral("DESDE"), QStringLiteral("HASTA"), QStringLiteral("ARCHIVO")},
          QStringLiteral("escribe en ARCHIVO (.csv o .pdf) los movimientos de caja de DESDE a HASTA")},
         {verbo_carnet,
          {QStringLiteral("DNI"), QStringLiteral("ARCHIVO")},
          QStringLiteral("escribe en ARCHIVO (.pdf) el carnet del socio con ese DNI, con su código de barras y su QR")},
         {crear_personal,
          {QStringLiteral("NOMBRE"), QStringLiteral("--rol"), QStringLiteral("administrador|recepcion")},
          QStringLiteral("agrega una cuenta del personal; lee su contraseña dos veces de la entrada estándar")},
         {listar_personal, {}, QStringLiteral("lista las cuentas del personal")},
         {permisos_puerta,
          {QStringLiteral("ROL")},
          QStringLiteral("en un servidor, da al rol existente ROL solo lo que necesita la puerta")},
         {permisos_recepcion,
          {QStringLiteral("ROL")},
          QStringLiteral("en un servidor, da al rol ROL lo de la recepción: todo menos las cuentas y la auditoría")}},
        carpeta_datos_compartida()};
}

// The connection text may carry a password: once read, it is blanked in the
// process's own arguments, which other users of the computer can list.
void borrar_de_los_argumentos(int argc, char** argv, const QString& verbo) {
    // Stops one short of the end because the verb needs an argument after it to blank. With `ADMIN
    // --migrar-a-postgresql URI`, argc is 3: i = 1 matches and argv[2] is overwritten.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) != verbo) continue;
        // Overwrites in place and at the same length, so the terminator stays and no byte beyond
        // the argument is touched.
        std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
        return;
    }
}

// Without a window or a display: the PDF writer still needs the toolkit's
// fonts, which the offscreen platform gives anywhere.
using OrdenSinVentanas = int (*)(const QStringList&, std::ostream&, std::ostream&);
// Shared setup for the verbs that write a document: `orden` runs last and its result is the exit
// code. A startup problem returns 1 before `orden` is called.
int exportar_sin_ventanas(int argc, char** argv, const QStringList& valores, OrdenSinVentanas orden) {
    // The terminal gets this program's own lines; the toolkit's notes about
    // the missing display are left out, its errors are not.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
        // A fatal message still ends the program: Qt aborts once the handler returns.
        if (tipo == QtCriticalMsg || tipo == QtFatalMsg) std::cerr << texto.toStdString() << std::endl;
    });
    // The arguments are copied to a vector because argv has no room to grow. For
    // `--exportar-movimientos` with its three values, argc is 5, so `cantidad` becomes 7 and the
    // closing null sits at index 7.
    std::vector<char*> argumentos(argv, argv + argc);
    // Qt takes its arguments as mutable char pointers, hence writable arrays instead of literals.
    // They are declared before `app` so that they outlive it.
    char plataforma[] = "-platform";
    char fuera_de_pantalla[] = "offscreen";
    argumentos.push_back(plataforma);
    argumentos.push_back(fuera_de_pantalla);
    // Counted before the null is added, since argc leaves the terminator out. It is a variable
    // because QGuiApplication keeps a reference to it.
    int cantidad = static_cast<int>(argumentos.size());
    argumentos.push_back(nullptr);
    QGuiApplication app(cantidad, argumentos.data());
    PropietarioDeConexiones conexiones;
    // Qt's fonts need a QGuiApplication to exist, so this cannot move above `app`.
    instalar_fuentes();
    // An empty text means that startup succeeded.
    const QString problema = preparar_arranque();
    if (!problema.isEmpty()) {
        std::cerr << "ADMIN: " << problema.toStdString() << std::endl;
        return 1;
    }
    return orden(valores, std::cout, std::cerr);
}
// The staff's accounts and a server's roles, without a window.
std::optional<int> atender_personal(int argc, char** argv, const Orden& orden) {
    const QStringList verbos{crear_personal, listar_personal, permisos_puerta, permisos_recepcion};
    // No value tells main that the verb is not one of these and that it must go on. The test comes
    // before the application object is built, because main then builds its own and Qt allows only
    // one at a time.
    if (!verbos.contains(orden.verbo)) return std::nullopt;
    QCoreApplication app(argc, argv);
    PropietarioDeConexiones conexiones;
    if (orden.verbo == crear_personal) return crear_personal_desde_linea(orden.valores, std::cin, std::cout, std::cerr);
    if (orden.verbo == listar_personal) return listar_personal_desde_linea(std::cout, std::cerr);
    if (orden.verbo == permisos_puerta)
        return permisos_de_puerta_desde_linea(orden.valores.first(), std::cout, std::cerr);
    // Only `permisos_recepcion` is left here; a verb added to `verbos` without its own branch
    // would end up running this one.
    return permisos_de_recepcion_desde_linea(orden.valores.first(), std::cout, std::cerr);
}
}  // namespace

// Each branch builds the lightest application object that its work needs, and returns before
// another could be built: QCoreApplication for console work, QGuiApplication for PDFs,
// QApplication for the window.
int main(int argc, char** argv) {
    Orden orden;  // before any window or database: answers without a display
    // Having a value is what ends the run, not the value itself: an exit code of 0 also returns
    // here.
    if (const std::optional<int> salida = atender_ayuda_y_errores(programa_admin(), argc, argv, orden)) return *salida;
    if (orden.verbo == copia || orden.verbo == restaurar) {
        QCoreApplication app(argc, argv);  // no display needed
        PropietarioDeConexiones conexiones;
        // value(0) gives an empty text when the list is empty, where first() requires an element.
        return orden.verbo == copia ? copiar_sin_ventana() : restaurar_sin_ventana(orden.valores.value(0));
    }
    if (const std::optional<int> salida = atender_personal(argc, argv, orden)) return *salida;
    if (orden.verbo == migrar) {
        // Must come after `orden` is filled: from here on argv holds only asterisks in place of
        // the URI, and the migration works from `orden.valores`.
        borrar_de_los_argumentos(argc, argv, migrar);
        QCoreApplication app(argc, argv);
        PropietarioDeConexiones conexiones;
        return migrar_a_postgresql_en_la_consola(orden.valores.first());
    }
    if (orden.verbo == verbo_exportar)
        return exportar_sin_ventanas(argc, argv, orden.valores, exportar_movimientos_desde_linea);
    if (orden.verbo == verbo_carnet) return exportar_sin_ventanas(argc, argv, orden.valores, carnet_desde_linea);
    // Reached when no verb matched. Widgets need a QApplication; the lighter classes used above do
    // not support them.
    QApplication app(argc, argv);
    // Closed before the application: its background work awaited, its connections closed.
    PropietarioDeConexiones conexiones;
    instalar_fuentes();
    instalar_idioma();
    if (!preparar_carpeta_datos_gui()) return 1;
    return arrancar_admin();
}
