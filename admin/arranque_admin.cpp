#include "arranque_admin.h"

#include "aviso_preparacion.h"
#include "base.h"
#include "db.h"
#include "diagnostico.h"
#include "indices.h"
#include "intentos.h"
#include "mensajes.h"

#include <QApplication>

namespace {
constexpr int salida_base_inutilizable = 1;

void avisar_base_inutilizable(const QString& error) {
    const QString texto = QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(ruta_db(), error);
    escribir_linea(texto);
    mensajes::error(nullptr, QStringLiteral("Error"), texto);
}
}  // namespace

bool preparar_base_admin() {
    // Another program holding the file only delays us: the operations wait their turn.
    const EstadoDeLaBase base = comprobar_db();
    if (base.estado == EstadoDeLaBase::Inutilizable) {
        avisar_base_inutilizable(base.error);
        return false;
    }
    agregar_columna_numero_emergencia();
    crear_tablas();
    try {
        crear_tabla_intentos();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
    }
    agregar_columna_fecha_registro();
    if (creacion_de_indices_lenta()) mostrar_aviso_mientras([] { crear_indices(); });
    else crear_indices();
    return true;
}

std::unique_ptr<PanelPrincipal> abrir_panel_principal() {
    auto panel = std::make_unique<PanelPrincipal>();
    panel->show();
    panel->actualizar_ingresos();
    return panel;
}

int arrancar_admin() {
    if (!preparar_base_admin()) return salida_base_inutilizable;
    const std::unique_ptr<PanelPrincipal> panel = abrir_panel_principal();
    return QApplication::exec();
}
