#include "registro_de_cambios.h"

#include "conexion.h"

#include <QStringList>

namespace {
// The columns the lists show: a change to any of them is written down; the
// door's class count is not (the lists do not show it).
const char* const columnas_mostradas =
    "dni, nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, numero_emergencia";

}  // namespace

void crear_registro_de_cambios() {
    Conexion conexion;
    if (existe_tabla(conexion, QStringLiteral("cambios_usuarios"))) return;
    try {
        // The table is made in the same transaction as its triggers: where it
        // is, they are.
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        if (existe_tabla(conexion, QStringLiteral("cambios_usuarios"))) return;
        const QString columnas = QString::fromLatin1(columnas_mostradas);
        for (const QString& sentencia : conexion.motor_de_datos().registro_de_cambios(columnas)) {
            conexion.ejecutar(sentencia);
        }
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // Two programs starting at once on a new server: the second finds it made.
        if (!existe_tabla(conexion, QStringLiteral("cambios_usuarios"))) throw;
    }
}
