/*
 * Compares with ASCII '0' to '9' because QChar::isDigit also accepts other scripts' digits.
 */
#include "dni.h"

bool solo_digitos(const QString& texto) {
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

bool es_dni(const QString& texto) { return !texto.isEmpty() && solo_digitos(texto); }
