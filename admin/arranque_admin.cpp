#include "arranque_admin.h"

#include "aviso_preparacion.h"
#include "base.h"
#include "db.h"
#include "indices.h"
#include "mensajes.h"

#include <QApplication>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <iostream>

namespace {
constexpr int salida_base_inutilizable = 1;

bool solo_bloqueada(const SQLite::Exception& error) {
    const int codigo = error.getErrorCode() & 0xff;
    return codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED;
}

void avisar_base_inutilizable(const std::exception& error) {
    const QString texto = QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(ruta_db(), QString::fromUtf8(error.what()));
    std::cout << texto.toStdString() << std::endl;
    mensajes::error(nullptr, QStringLiteral("Error"), texto);
}
}  // namespace

bool preparar_base_admin() {
    try {
        comprobar_db();
    } catch (const SQLite::Exception& e) {
        // Another program holding the file only delays us: the operations wait their turn.
        if (!solo_bloqueada(e)) {
            avisar_base_inutilizable(e);
            return false;
        }
    } catch (const std::exception& e) {
        avisar_base_inutilizable(e);
        return false;
    }
    agregar_columna_numero_emergencia();
    crear_tablas();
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
