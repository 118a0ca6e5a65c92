#include "validadores.h"

#include "dni.h"

bool solo_numeros(const QString& texto) { return solo_digitos(texto); }

bool solo_limite_clases(const QString& texto) { return texto.size() <= 2 && solo_digitos(texto); }

ValidadorTexto::ValidadorTexto(Regla regla, QObject* padre) : QValidator(padre), regla_(regla) {}

QValidator::State ValidadorTexto::validate(QString& texto, int& /*posicion*/) const {
    return regla_(texto) ? Acceptable : Invalid;
}
