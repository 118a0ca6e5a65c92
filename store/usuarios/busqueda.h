#pragma once
// The member search of the renewal finder and the member list.
#include "registros.h"

#include <QString>

// The search text, lower-cased once per search.
QString preparar_busqueda(const QString& texto);

// True when the prepared (lower-case) text is inside the DNI, or inside the
// lower-case "{nombre} {apellido}" or "{apellido} {nombre}". The empty text matches all.
bool coincide_busqueda(const QString& dni, const QString& nombre, const QString& apellido,
                       const QString& texto_preparado);
bool coincide_busqueda(const Usuario& usuario, const QString& texto_preparado);
