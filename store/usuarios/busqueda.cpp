/*
 * Matches a member against a prepared search text by DNI or by full name in either order.
 */
#include "busqueda.h"

QString preparar_busqueda(const QString& texto) { return texto.toLower(); }

// The DNI is tried first, so the names are lower-cased only when it does not match. It is compared
// as stored, without lower-casing.
bool coincide_busqueda(const QString& dni, const QString& nombre, const QString& apellido,
                       const QString& texto_preparado) {
    if (texto_preparado.isEmpty() || dni.contains(texto_preparado)) return true;
    const QString nombre_min = nombre.toLower();
    const QString apellido_min = apellido.toLower();
    const QString blanco = QStringLiteral(" ");
    return (nombre_min + blanco + apellido_min).contains(texto_preparado) ||
           (apellido_min + blanco + nombre_min).contains(texto_preparado);
}

bool coincide_busqueda(const Usuario& usuario, const QString& texto_preparado) {
    return coincide_busqueda(usuario.dni, usuario.nombre, usuario.apellido, texto_preparado);
}
