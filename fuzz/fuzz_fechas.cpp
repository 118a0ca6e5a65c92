// Expiry dates read by the door ("%Y-%m-%d") and by the purge ("%d/%m/%Y", then "%Y-%m-%d").
#include "entrada.h"
#include "fechas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = texto_de(datos, tamano);
    const auto iso = leer_fecha(texto, PatronFecha::AnioMesDia);
    const auto dmy = leer_fecha(texto, PatronFecha::DiaMesAnio);
    // A text is never both; what is read is a real day and reads back the same.
    EXIGIR(!(iso && dmy));
    if (iso) {
        EXIGIR(iso->isValid());
        EXIGIR(leer_fecha(texto_fecha(*iso), PatronFecha::AnioMesDia) == iso);
        EXIGIR(texto.size() <= 10);
    }
    if (dmy) {
        EXIGIR(dmy->isValid());
        EXIGIR(leer_fecha(dmy->toString(QStringLiteral("dd/MM/yyyy")), PatronFecha::DiaMesAnio) == dmy);
    }
    // The door's parser agrees with the reader: a date, or ErrorFecha and nothing else.
    try {
        const QDate fecha = convertir_a_fecha(texto);
        EXIGIR(iso && fecha == *iso);
    } catch (const ErrorFecha&) {
        EXIGIR(!iso);
    }
    return 0;
}
