#pragma once
// Texts that many rows share (a type, an expiry date, a first name) kept once
// in what a long read builds: a chain's hundred thousand members take tens of
// megabytes less, and each row fewer allocations.
#include <QSet>
#include <QString>

class TextosRepetidos {
public:
    // The text kept for `texto`'s value, shared with every earlier row that had it.
    QString comun(QString texto) {
        const auto hallado = vistos_.constFind(texto);
        if (hallado != vistos_.constEnd()) return *hallado;
        vistos_.insert(texto);
        return texto;
    }

private:
    QSet<QString> vistos_;
};
