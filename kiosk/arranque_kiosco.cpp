#include "arranque_kiosco.h"

#include "aviso_preparacion.h"
#include "camara_de_puerta.h"
#include "copia_base.h"
#include "cuentas.h"
#include "db.h"
#include "diagnostico.h"
#include "intentos.h"
#include "mensajes.h"
#include "motor.h"

#include <QApplication>

namespace {

// The door works without its record of attempts: a failure here is only said.
void crear_tabla_de_intentos() {
    try {
        crear_tabla_intentos();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
    }
}
}  // namespace

QString preparar_base_kiosco() {
    try {
        inicializar_db_cliente();
    } catch (const std::exception& e) {
        return QStringLiteral("No se pudo abrir la base de datos %1: ").arg(nombre_breve_de_la_base()) +
               QString::fromUtf8(e.what());
    }
    crear_tabla_de_intentos();
    preparar_indices_al_arrancar();
    // The log mode the staff's copies need; the door works without it. After
    // the indexes: a first build on a large file writes its pages once with
    // the plain journal, twice through the log.
    const QString sin_registro = activar_registro_anticipado();
    if (!sin_registro.isEmpty())
        escribir_linea(QStringLiteral("No se pudo activar el registro anticipado: ") + sin_registro);
    return {};
}

std::unique_ptr<VentanaKiosco> abrir_kiosco() {
    if (const QString error = preparar_base_kiosco(); !error.isEmpty()) {
        mensajes::error(nullptr, QStringLiteral("Error"), error);
        return nullptr;
    }
    auto ventana = std::make_unique<VentanaKiosco>();
    abrir_camara_de_puerta(*ventana);
    return ventana;
}

int ejecutar_kiosco(bool pantalla_completa) {
    const std::unique_ptr<VentanaKiosco> ventana = abrir_kiosco();
    if (!ventana) return 1;
    if (pantalla_completa) {
        ventana->proteger_salida(personal_definido_en_puerta());
        ventana->showFullScreen();
    } else {
        ventana->show();
    }
    return QApplication::exec();
}
