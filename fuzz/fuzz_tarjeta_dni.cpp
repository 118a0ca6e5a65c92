// The DNI card's scanned text: whatever the scanner (or a person) types, the
// reading never fails, and what it returns is a DNI and two names.
#include "entrada.h"
#include "tarjeta_dni.h"

namespace {
bool dni_valido(const QString& dni) {
    if (dni.isEmpty() || dni.size() > 9) return false;
    for (const QChar c : dni) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// Written once: no blanks around it or doubled, no separator, and writing it
// again changes nothing.
bool nombre_escrito(const QString& nombre) {
    return !nombre.isEmpty() && nombre == nombre.simplified() && !nombre.contains(QLatin1Char('@')) &&
           escribir_como_nombre(nombre) == nombre;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = texto_de(datos, tamano);
    const QString escrito = escribir_como_nombre(texto);
    EXIGIR(escribir_como_nombre(escrito) == escrito);

    const std::optional<DatosTarjetaDni> tarjeta = leer_tarjeta_dni(texto);
    const std::optional<DatosTarjetaDni> con_enter =
        leer_tarjeta_dni(QStringLiteral(" ") + texto + QStringLiteral("\r\n"));
    EXIGIR(tarjeta.has_value() == con_enter.has_value());
    const std::optional<CamposPersona> campos = completar_con_tarjeta({texto, QStringLiteral("Ana"), QString()});
    EXIGIR(campos.has_value() == tarjeta.has_value());
    if (!tarjeta) return 0;
    EXIGIR(dni_valido(tarjeta->dni));
    EXIGIR(nombre_escrito(tarjeta->apellido) && nombre_escrito(tarjeta->nombre));
    EXIGIR(con_enter->dni == tarjeta->dni && con_enter->apellido == tarjeta->apellido &&
           con_enter->nombre == tarjeta->nombre);
    // A field the staff typed into is never overwritten.
    EXIGIR(campos->dni == tarjeta->dni && campos->nombre == QStringLiteral("Ana") &&
           campos->apellido == tarjeta->apellido);
    return 0;
}
