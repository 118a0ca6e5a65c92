#include "arranque_admin.h"

#include "aviso_preparacion.h"
#include "base.h"
#include "copia_base.h"
#include "copias_automaticas.h"
#include "cuentas.h"
#include "db.h"
#include "diagnostico.h"
#include "intentos.h"
#include "mensajes.h"
#include "motor.h"
#include "restauracion.h"
#include "sesiones_admin.h"
#include "vigia_usuarios.h"

#include <QApplication>
#include <QThreadPool>
#include <algorithm>

namespace {
constexpr int salida_base_inutilizable = 1;

void avisar_base_inutilizable(const QString& error) {
    // The file's path, or the server's connection with its password hidden.
    const QString texto = QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(nombre_de_la_base(), error);
    escribir_linea(texto);
    mensajes::error(nullptr, QStringLiteral("Error"), texto);
}
// A restore that an interruption left half done, before anything reads the data.
void completar_restauracion() {
    const QString restauracion = completar_restauracion_interrumpida();
    if (!restauracion.isEmpty()) escribir_linea(restauracion);
}
// The log mode the copies need. After the indexes: a first build on a large
// file writes its pages once with the plain journal, twice through the log.
void activar_registro() {
    const QString sin_registro = activar_registro_anticipado();
    if (!sin_registro.isEmpty())
        escribir_linea(QStringLiteral("No se pudo activar el registro anticipado: ") + sin_registro);
}

// The windows' work away from their thread waits on the database and the
// disk, not on the processor: a server that stopped answering holds one
// thread per waiting read until its time-out (the live door asks for a photo
// per row). Room for more waits than cores, so that the windows that read
// meanwhile, and a copy under way, are not queued behind them.
void dar_lugar_a_las_esperas() {
    constexpr int esperas_a_la_vez = 16;
    QThreadPool* hilos = QThreadPool::globalInstance();
    hilos->setMaxThreadCount(std::max(hilos->maxThreadCount(), esperas_a_la_vez));
}
}  // namespace

bool preparar_base_admin() {
    // Another program holding the file only delays us: the operations wait their turn.
    const EstadoDeLaBase base = comprobar_db();
    if (base.estado == EstadoDeLaBase::Inutilizable) {
        avisar_base_inutilizable(base.error);
        return false;
    }
    completar_restauracion();
    agregar_columna_numero_emergencia();
    crear_tablas();
    try {
        crear_tabla_intentos();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
    }
    preparar_indices_al_arrancar();
    // After the other program's index build, if one was under way: this waits for no lock of its.
    olvidar_claves_viejas();
    activar_registro();
    return true;
}

std::unique_ptr<PanelPrincipal> abrir_panel_principal() {
    auto panel = std::make_unique<PanelPrincipal>();
    panel->show();
    panel->actualizar_ingresos();
    return panel;
}

namespace {
bool personal_definido() {
    try {
        return hay_personal();
    } catch (const std::exception& e) {
        // Unknown: the sign-in, which says what fails, rather than the panel to anybody.
        escribir_linea(QStringLiteral("Error al leer las cuentas del personal: ") + QString::fromUtf8(e.what()));
        return true;
    }
}
}  // namespace

int arrancar_admin() {
    if (!preparar_base_admin()) return salida_base_inutilizable;
    dar_lugar_a_las_esperas();
    QFuture<void> lectura = leer_usuarios_de_antemano();  // the member list opens at once, whatever the size
    SesionesAdmin sesiones(personal_definido());
    const auto arrancar_copias = [](PanelPrincipal* panel) {
        panel->copias()->arrancar();  // a copy now when the newest is older than a day
    };
    if (sesiones.panel() != nullptr) arrancar_copias(sesiones.panel());
    QObject::connect(&sesiones, &SesionesAdmin::panel_abierto, &sesiones, arrancar_copias);
    const int salida = QApplication::exec();
    lectura.cancel();
    lectura.waitForFinished();
    return salida;
}
