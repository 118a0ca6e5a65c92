// The entry fields' per-keystroke checks: DNI and class count.
#include "entrada.h"
#include "validadores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    QString texto = texto_de(datos, tamano);
    bool solo_digitos = true;
    for (const QChar c : texto) solo_digitos = solo_digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    EXIGIR(solo_numeros(texto) == solo_digitos);
    EXIGIR(solo_limite_clases(texto) == (solo_digitos && texto.size() <= 2));
    const ValidadorTexto validador(solo_numeros);
    int posicion = static_cast<int>(texto.size());
    const QString antes = texto;
    const QValidator::State estado = validador.validate(texto, posicion);
    EXIGIR(texto == antes);  // a refused text is never rewritten into an accepted one
    EXIGIR((estado == QValidator::Acceptable) == solo_digitos);
    return 0;
}
