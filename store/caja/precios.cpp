/*
 * Keeps the price list: reads it in display order, looks up a plan's price, checks a proposed list
 * and replaces the stored one. A price is identified by its membership type and class count
 * together, with count 0 for the types that are not packs. guardar_precios relies on
 * problema_de_los_precios having passed before it compares the new list with the stored rows, and
 * it writes only the differences, each with its audit entry in the same transaction.
 */
#include "precios.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "dinero.h"
#include "fechas.h"
#include "permisos.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace {
constexpr int clases_maximas = 99;  // the forms' class count takes two digits

// Any type other than the first two ranks last, packs and unknown ones alike.
int orden_del_tipo(const QString& tipo) {
    if (tipo == tipo_mensual) return 0;
    if (tipo == tipo_tres_veces) return 1;
    return 2;
}

// Compares the type's rank first and the class count second, so a pack of 8 comes before a pack of
// 12 and both come after the monthly plan. Sorting here by number avoids depending on the order of
// the type texts.
bool antes(const Precio& a, const Precio& b) {
    return std::tuple(orden_del_tipo(a.tipo_membresia), a.clases) <
           std::tuple(orden_del_tipo(b.tipo_membresia), b.clases);
}

using Clave = std::pair<QString, int>;

QString texto_del_precio(const std::optional<qint64>& monto) {
    return monto ? texto_pesos(*monto) : QStringLiteral("sin precio");
}
}  // namespace

QString nombre_del_plan(const QString& tipo_membresia, int clases) {
    if (tipo_membresia == tipo_mensual) return QStringLiteral("Mensual");
    if (tipo_membresia == tipo_tres_veces) return QStringLiteral("3 veces/semana");
    if (tipo_membresia == tipo_clases) {
        // Without a positive count the name is the generic one for packs, which is what the
        // default argument of 0 gives.
        if (clases <= 0) return QStringLiteral("Clases Mensuales");
        return clases == 1 ? QStringLiteral("Paquete de 1 clase") : QStringLiteral("Paquete de %1 clases").arg(clases);
    }
    // An unknown type is shown as it is stored.
    return tipo_membresia;
}

QList<Precio> obtener_precios() {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT tipo_membresia, clases, monto FROM precios"));
    consulta.ejecutar();
    QList<Precio> precios;
    while (consulta.siguiente()) {
        precios.append({consulta.texto(0), static_cast<int>(consulta.entero(1)), consulta.entero(2)});
    }
    std::sort(precios.begin(), precios.end(), antes);
    return precios;
}

std::optional<qint64> precio_del_plan(const QList<Precio>& precios, const QString& tipo_membresia, int clases) {
    // The count matters only for packs: asking for the monthly plan with 12 classes still looks
    // for count 0. A pack needs its exact count, so 10 classes find nothing in a list that has
    // only 8 and 12.
    const int buscadas = tipo_membresia == tipo_clases ? clases : 0;
    for (const Precio& precio : precios) {
        if (precio.tipo_membresia == tipo_membresia && precio.clases == buscadas) return precio.monto;
    }
    return std::nullopt;
}

// Stops at the first problem found, in list order. An empty list passes, and so does a price of 0.
std::optional<QString> problema_de_los_precios(const QList<Precio>& precios) {
    QSet<Clave> vistos;
    for (const Precio& precio : precios) {
        const bool paquete = precio.tipo_membresia == tipo_clases;
        if (!paquete && precio.tipo_membresia != tipo_mensual && precio.tipo_membresia != tipo_tres_veces) {
            return QStringLiteral("Tipo de membresía desconocido: «%1».").arg(precio.tipo_membresia);
        }
        if (paquete && (precio.clases < 1 || precio.clases > clases_maximas)) {
            return QStringLiteral("Un paquete tiene de 1 a %1 clases.").arg(clases_maximas);
        }
        if (!paquete && precio.clases != 0) return QStringLiteral("Solo los paquetes tienen cantidad de clases.");
        if (precio.monto < 0)
            return QStringLiteral("El precio de %1 no puede ser negativo.")
                .arg(nombre_del_plan(precio.tipo_membresia, precio.clases));
        if (precio.monto > monto_maximo_en_centavos) {
            return QStringLiteral("El precio de %1 supera el máximo de %2.")
                .arg(nombre_del_plan(precio.tipo_membresia, precio.clases), texto_pesos(monto_maximo_en_centavos));
        }
        // The type and count checks above have already run, so two entries share this key only
        // when they price the same plan, even if their amounts differ.
        const Clave clave{precio.tipo_membresia, paquete ? precio.clases : 0};
        if (vistos.contains(clave)) {
            return QStringLiteral("%1 figura dos veces.").arg(nombre_del_plan(precio.tipo_membresia, precio.clases));
        }
        vistos.insert(clave);
    }
    return std::nullopt;
}

Resultado guardar_precios(const QList<Precio>& precios) {
    // Permission and list are checked before a connection is opened, so a refusal touches no data.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::fijar_precios)) return {false, *motivo};
    if (const std::optional<QString> problema = problema_de_los_precios(precios)) return {false, *problema};
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Starts as the whole stored list, read inside the write transaction; the loop below takes
        // out each plan that the new list still has, and what remains is what was removed. With
        // monthly at 10000 and a pack of 8 at 8000 stored, saving only monthly at 12000 updates
        // one row, deletes the pack and counts 2 changes.
        QHash<Clave, qint64> antes;
        {
            Consulta lectura = conexion.consulta(QStringLiteral("SELECT tipo_membresia, clases, monto FROM precios"));
            lectura.ejecutar();
            while (lectura.siguiente()) {
                antes.insert({lectura.texto(0), static_cast<int>(lectura.entero(1))}, lectura.entero(2));
            }
        }
        const QString momento = texto_fecha_hora(ahora());
        int cambios = 0;
        for (const Precio& precio : precios) {
            const Clave clave{precio.tipo_membresia, precio.clases};
            // take() must come before the equality check: an unchanged price left in the map would
            // be deleted by the loop after this one.
            const std::optional<qint64> anterior =
                antes.contains(clave) ? std::optional<qint64>(antes.take(clave)) : std::nullopt;
            // An absent price never equals an amount, so a new plan priced at 0 is still written.
            // Unchanged rows keep their `actualizado` and get no audit entry.
            if (anterior == precio.monto) continue;
            conexion
                .consulta(QStringLiteral(
                    "INSERT INTO precios (tipo_membresia, clases, monto, actualizado) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (tipo_membresia, clases) DO UPDATE SET monto = excluded.monto, "
                    "actualizado = excluded.actualizado"))
                .vincular(precio.tipo_membresia)
                .vincular(precio.clases)
                .vincular(precio.monto)
                .vincular(momento)
                .ejecutar();
            anotar_auditoria(conexion, accion_auditada::precio, QString(),
                             QStringLiteral("%1: %2 → %3")
                                 .arg(nombre_del_plan(precio.tipo_membresia, precio.clases), texto_del_precio(anterior),
                                      texto_pesos(precio.monto)));
            ++cambios;
        }
        // Saving an empty list reaches this loop with every stored price and removes them all.
        for (auto quitado = antes.cbegin(); quitado != antes.cend(); ++quitado) {
            conexion.consulta(QStringLiteral("DELETE FROM precios WHERE tipo_membresia = ? AND clases = ?"))
                .vincular(quitado.key().first)
                .vincular(quitado.key().second)
                .ejecutar();
            anotar_auditoria(
                conexion, accion_auditada::precio, QString(),
                QStringLiteral("%1: %2 → sin precio")
                    .arg(nombre_del_plan(quitado.key().first, quitado.key().second), texto_pesos(quitado.value())));
            ++cambios;
        }
        // Prices and audit entries are committed together; an exception in any step above leaves
        // before this line and becomes the error message returned below.
        transaccion.confirmar();
        if (cambios == 0) return {true, QStringLiteral("Los precios no cambiaron.")};
        return {true, QStringLiteral("Precios guardados.")};
    } catch (const ErrorBase& e) {
        return {false, QStringLiteral("Error al guardar los precios: ") + e.texto()};
    } catch (const std::exception& e) {
        return {false, QStringLiteral("Error al guardar los precios: ") + QString::fromUtf8(e.what())};
    }
}
