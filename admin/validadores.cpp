/*
 * Digit rules for input fields, and a validator that applies whichever rule it was built with. It
 * answers Acceptable or Invalid and never Intermediate, so a field refuses an edit that breaks the
 * rule as it is typed.
 */
#include "validadores.h"

namespace {
// Empty text passes, which lets a field be cleared. Only ASCII 0 to 9 count, not the digits of
// other scripts.
bool solo_digitos(const QString& texto) {
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}
}  // namespace

bool solo_numeros(const QString& texto) { return solo_digitos(texto); }

// "12" passes and "123" does not; empty passes here too.
bool solo_limite_clases(const QString& texto) { return texto.size() <= 2 && solo_digitos(texto); }

ValidadorTexto::ValidadorTexto(Regla regla, QObject* padre) : QValidator(padre), regla_(regla) {}

QValidator::State ValidadorTexto::validate(QString& texto, int& /*posicion*/) const {
    return regla_(texto) ? Acceptable : Invalid;
}
