#pragma once
// Money as the desk handles it: whole centavos in a 64-bit integer everywhere
// (never a floating-point number), shown as Argentine pesos and read back
// from what the staff type.
#include <QString>
#include <QtGlobal>
#include <optional>

// The largest amount a charge, a price or a count of the drawer may hold:
// $ 10.000.000,00. Anything above is a typing mistake.
inline constexpr qint64 monto_maximo_en_centavos = 10'000'000LL * 100;

// "$ 12.500,00"; a negative amount "-$ 12.500,00" (a reverse entry, a shortfall).
QString texto_pesos(qint64 centavos);

// "12.500,00": an amount as a field shows it, ready to be typed again.
QString texto_monto(qint64 centavos);

// "12500,00", "-12500,00": decimal comma, no currency sign, no thousands
// separator, for a spreadsheet to read as a number and sum.
QString texto_para_planilla(qint64 centavos);

// A typed amount: blanks around it and a leading "$" are allowed; the integer
// part either plain digits ("12500") or grouped by dots in threes ("12.500");
// then, optionally, a comma and one or two decimals ("12.500,50", "12500,5").
// Either the centavos or the Spanish reason it was refused (empty, negative,
// not a number, more than two decimals, over monto_maximo_en_centavos).
struct MontoLeido {
    std::optional<qint64> centavos;
    QString error;
};
MontoLeido leer_monto(const QString& texto);
