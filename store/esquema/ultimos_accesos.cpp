#include "ultimos_accesos.h"

#include "conexion.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

namespace {
// Ranges the fill is cut into: the progress bar moves once per range.
constexpr int rangos_del_llenado = 100;

// The ranges' edges: every so many members' DNIs, in the engine's order. The
// entries of DNIs no member has fall in the ranges all the same. An edge that
// does not follow the previous one byte by byte (a value the driver could not
// give back as it is) is skipped: the ranges stay one after the other.
std::vector<QString> bordes(Conexion& conexion) {
    Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
    const qint64 cantidad_de_usuarios = cuenta.ejecutar().siguiente() ? cuenta.entero(0) : 0;
    const qint64 paso = std::max<qint64>(1, cantidad_de_usuarios / rangos_del_llenado);
    std::vector<QString> lista;
    QByteArray anterior;
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT dni FROM usuarios WHERE dni IS NOT NULL ORDER BY dni"));
    consulta.ejecutar();
    for (qint64 fila = 0; consulta.siguiente(); ++fila) {
        if (fila == 0 || fila % paso != 0) continue;
        const QString dni = consulta.texto(0);
        const QByteArray bytes = dni.toUtf8();
        if (!lista.empty() && bytes <= anterior) continue;
        lista.push_back(dni);
        anterior = bytes;
    }
    return lista;
}

// Each DNI's last entry among the entries that meet `condicion`.
QString llenado_de(const QString& condicion) {
    return QStringLiteral(
               "INSERT INTO ultimos_accesos (dni, fecha_acceso) "
               "SELECT dni, MAX(fecha_acceso) FROM accesos WHERE %1 GROUP BY dni")
        .arg(condicion);
}

void llenar(Conexion& conexion, const std::function<void(double)>& parte) {
    const std::vector<QString> limites = bordes(conexion);
    if (limites.empty()) {
        conexion.ejecutar(llenado_completo());
        return;
    }
    Consulta primero = conexion.consulta(llenado_de(QStringLiteral("dni < ?")));
    primero.vincular(limites.front()).ejecutar();
    Consulta medio = conexion.consulta(llenado_de(QStringLiteral("dni >= ? AND dni < ?")));
    const double rangos = static_cast<double>(limites.size() + 1);
    for (std::size_t i = 0; i + 1 < limites.size(); ++i) {
        if (parte) parte(static_cast<double>(i + 1) / rangos);
        medio.vincular(limites[i]).vincular(limites[i + 1]).ejecutar();
    }
    if (parte) parte(static_cast<double>(limites.size()) / rangos);
    Consulta ultimo = conexion.consulta(llenado_de(QStringLiteral("dni >= ?")));
    ultimo.vincular(limites.back()).ejecutar();
}
}  // namespace

QString llenado_completo() { return llenado_de(QStringLiteral("dni IS NOT NULL")); }

bool sin_ultimos_accesos(Conexion& conexion) {
    return existe_tabla(conexion, QStringLiteral("accesos")) && existe_tabla(conexion, QStringLiteral("usuarios")) &&
           !existe_tabla(conexion, QString::fromLatin1(tabla_ultimos_accesos));
}

bool faltan_ultimos_accesos(Conexion& conexion) {
    return sin_ultimos_accesos(conexion) && existe_indice(conexion, QStringLiteral("idx_accesos_dni_fecha"));
}

void crear_ultimos_accesos(Conexion& conexion, const std::function<void(double)>& parte) {
    if (!faltan_ultimos_accesos(conexion)) return;
    try {
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        if (!faltan_ultimos_accesos(conexion)) return;
        // The triggers first: on the server they lock the entries' table
        // against writes until the commit, so none is left out of the fill.
        for (const QString& sentencia : conexion.motor_de_datos().ultimos_accesos()) conexion.ejecutar(sentencia);
        llenar(conexion, parte);
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // Two programs starting at once: the second finds it made.
        if (faltan_ultimos_accesos(conexion)) throw;
    }
}
