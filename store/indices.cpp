#include "indices.h"

#include "conexion.h"
#include "diagnostico.h"

namespace {
bool falta(Conexion& conexion, const IndiceDelSistema& indice) {
    return existe_tabla(conexion, QString::fromLatin1(indice.tabla)) &&
           !existe_indice(conexion, QString::fromLatin1(indice.nombre));
}

constexpr long long ingresos_de_una_creacion_lenta = 50000;

// One index per transaction, so that the other program waits for one index at
// a time, not for all of them; none when the index is there.
void crear_si_falta(Conexion& conexion, const IndiceDelSistema& indice) {
    if (!falta(conexion, indice)) return;
    try {
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        if (!falta(conexion, indice)) return;
        conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                              .arg(QString::fromLatin1(indice.nombre), QString::fromLatin1(indice.tabla),
                                   QString::fromLatin1(indice.columnas)));
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // On a server two programs may build it at once: the one that finishes
        // second is refused, and finds it made.
        if (falta(conexion, indice)) throw;
    }
}
}  // namespace

bool faltan_indices() {
    try {
        Conexion conexion;
        for (const IndiceDelSistema& indice : indices_del_sistema) {
            if (falta(conexion, indice)) return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool creacion_de_indices_lenta() {
    if (!faltan_indices()) return false;
    try {
        Conexion conexion;
        Consulta consulta = conexion.consulta(QStringLiteral("SELECT MAX(id) FROM accesos"));  // ids grow by one per entry
        return consulta.ejecutar().siguiente() && consulta.entero(0) >= ingresos_de_una_creacion_lenta;
    } catch (const std::exception&) {
        return false;
    }
}

bool crear_indices() {
    try {
        Conexion conexion;
        for (const IndiceDelSistema& indice : indices_del_sistema) crear_si_falta(conexion, indice);
        return true;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear índices: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
