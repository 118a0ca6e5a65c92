#pragma once
// The fuzzer's bytes as the programs receive outside text: decoded as UTF-8
// (as typed or read from the database), or as raw UTF-16 code units, lone
// surrogates included (as a pasted or damaged text may hold).
#include <QString>
#include <cstddef>
#include <cstdint>

inline QString texto_de(const uint8_t* datos, size_t tamano) {
    if (tamano > 0 && datos[0] == 0xff) {
        return QString(reinterpret_cast<const QChar*>(datos + 1), static_cast<qsizetype>((tamano - 1) / 2));
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
}

// Stops the fuzzer with a crash report when a property does not hold.
#define EXIGIR(condicion)                   \
    do {                                    \
        if (!(condicion)) __builtin_trap(); \
    } while (0)
