#include "arranque_kiosco.h"

#include "aviso_preparacion.h"
#include "db.h"
#include "diagnostico.h"
#include "intentos.h"
#include "indices.h"
#include "mensajes.h"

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

std::unique_ptr<VentanaKiosco> abrir_kiosco() {
    try {
        inicializar_db_cliente();
    } catch (const std::exception& e) {
        mensajes::error(nullptr, QStringLiteral("Error"),
                        QStringLiteral("No se pudo abrir la base de datos gimnasio.db: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
    crear_tabla_de_intentos();
    if (creacion_de_indices_lenta()) mostrar_aviso_mientras([] { crear_indices(); });
    else crear_indices();
    return std::make_unique<VentanaKiosco>();
}

int ejecutar_kiosco(bool pantalla_completa) {
    const std::unique_ptr<VentanaKiosco> ventana = abrir_kiosco();
    if (!ventana) return 1;
    if (pantalla_completa) ventana->showFullScreen();
    else ventana->show();
    return QApplication::exec();
}
