// Amounts typed at the desk: a price, a charge, the cash counted.
#include "dinero.h"
#include "entrada.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QString texto = texto_de(datos, tamano);
    const MontoLeido leido = leer_monto(texto);
    // Either an amount or the reason, never both nor neither.
    EXIGIR(leido.centavos.has_value() == leido.error.isEmpty());
    if (!leido.centavos) return 0;
    const qint64 centavos = *leido.centavos;
    EXIGIR(centavos >= 0 && centavos <= monto_maximo_en_centavos);
    // What the windows show and the spreadsheet gets reads back as the same amount.
    EXIGIR(leer_monto(texto_monto(centavos)).centavos == centavos);
    EXIGIR(leer_monto(texto_pesos(centavos)).centavos == centavos);
    EXIGIR(leer_monto(texto_para_planilla(centavos)).centavos == centavos);
    return 0;
}
