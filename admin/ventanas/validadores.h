#pragma once
// Per-keystroke checks of the staff's entry fields. A field asks its validator
// on every keystroke and paste; a refused change leaves the field as it was.
#include <QString>
#include <QValidator>

// Empty, or only the digits 0 to 9.
bool solo_numeros(const QString& texto);
// Empty, or only the digits 0 to 9 and at most two of them (a class count of 1 to 99).
bool solo_limite_clases(const QString& texto);

// Empty, or what an amount is typed with: digits, the thousands' dots and one
// decimal comma with at most two digits after it ("12.500,50"); 16 characters
// at most. What it lets through is read, or refused with the reason, by
// leer_monto (dinero.h).
bool caracteres_de_monto(const QString& texto);

// A QValidator that accepts a field's whole new text when `regla` does and
// refuses it otherwise. Use: campo->setValidator(new ValidadorTexto(solo_numeros, campo)).
class ValidadorTexto : public QValidator {
    Q_OBJECT
public:
    using Regla = bool (*)(const QString&);
    explicit ValidadorTexto(Regla regla, QObject* padre = nullptr);
    State validate(QString& texto, int& posicion) const override;

private:
    Regla regla_;
};
