/*
 * Judges a field's whole text, not the key just typed; ValidadorTexto holds one of these rules as
 * a function pointer and gives its answer to Qt.
 */
#include "validadores.h"

#include "dni.h"

bool solo_numeros(const QString& texto) { return solo_digitos(texto); }

bool solo_limite_clases(const QString& texto) { return texto.size() <= 2 && solo_digitos(texto); }

bool caracteres_de_monto(const QString& texto) {
    constexpr qsizetype largo_maximo = 16;
    if (texto.size() > largo_maximo) return false;
    for (const QChar c : texto) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return false;
    }
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    if (coma < 0) return true;
    const QString decimales = texto.mid(coma + 1);
    // "12.500,50" leaves "50" and passes; "1,234" leaves three digits and is refused.
    return !decimales.contains(QLatin1Char(',')) && !decimales.contains(QLatin1Char('.')) && decimales.size() <= 2;
}

ValidadorTexto::ValidadorTexto(Regla regla, QObject* padre) : QValidator(padre), regla_(regla) {}

QValidator::State ValidadorTexto::validate(QString& texto, int& /*posicion*/) const {
    // Never Intermediate, so a rule must also accept half-typed text such as "12,".
    return regla_(texto) ? Acceptable : Invalid;
}
