/*
 * Turns centavos into text and typed text back into centavos, in integer arithmetic throughout.
 * The writers take the magnitude and the sign apart, then split the magnitude into pesos and two
 * digits of centavos. leer_monto checks the shape before any conversion and the range after it,
 * and each refusal carries its own message in place of a value.
 */
#include "dinero.h"

#include <QRegularExpression>

namespace {
// "12.500" or "-12.500" from whole pesos, grouped by dots in threes.
QString agrupado(qint64 pesos) {
    QString digitos = QString::number(pesos);
    // Works from the right, so a dot already inserted never shifts the next position: "1234567"
    // becomes "1234.567", then "1.234.567". Stopping at 0 keeps a dot from leading "500".
    for (qsizetype posicion = digitos.size() - 3; posicion > 0; posicion -= 3) {
        digitos.insert(posicion, QLatin1Char('.'));
    }
    return digitos;
}

QString dos_cifras(qint64 centavos) { return QStringLiteral("%1").arg(centavos, 2, 10, QLatin1Char('0')); }

MontoLeido rechazo(const QString& motivo) { return {std::nullopt, motivo}; }
}  // namespace

QString texto_pesos(qint64 centavos) {
    // The magnitude in an unsigned type: the smallest qint64 has no positive counterpart.
    const quint64 absoluto = centavos < 0 ? 0 - static_cast<quint64>(centavos) : static_cast<quint64>(centavos);
    const QString signo = centavos < 0 ? QStringLiteral("-") : QString();
    return signo + QStringLiteral("$ ") + agrupado(static_cast<qint64>(absoluto / 100)) + QLatin1Char(',') +
           dos_cifras(static_cast<qint64>(absoluto % 100));
}

QString texto_monto(qint64 centavos) {
    QString texto = texto_pesos(centavos);
    // The sign stays in front: "-$ 12.500,00" gives "-12.500,00".
    return texto.remove(QStringLiteral("$ "));
}

QString texto_para_planilla(qint64 centavos) {
    const quint64 absoluto = centavos < 0 ? 0 - static_cast<quint64>(centavos) : static_cast<quint64>(centavos);
    const QString signo = centavos < 0 ? QStringLiteral("-") : QString();
    return signo + QString::number(absoluto / 100) + QLatin1Char(',') + dos_cifras(static_cast<qint64>(absoluto % 100));
}

MontoLeido leer_monto(const QString& texto) {
    QString limpio = texto.trimmed();
    if (limpio.startsWith(QLatin1Char('$'))) limpio = limpio.mid(1).trimmed();
    if (limpio.isEmpty()) return rechazo(QStringLiteral("Ingresá un monto."));
    if (limpio.startsWith(QLatin1Char('-'))) return rechazo(QStringLiteral("El monto no puede ser negativo."));
    // Group 2 takes any number of decimals so that "1,234" reaches its own message below; "12.50"
    // fails here, its last group having two digits.
    static const QRegularExpression forma(QStringLiteral(R"(^([0-9]+|[0-9]{1,3}(?:\.[0-9]{3})+)(?:,([0-9]+))?$)"));
    const QRegularExpressionMatch leido = forma.match(limpio);
    if (!leido.hasMatch()) {
        return rechazo(QStringLiteral("El monto «%1» no es un número: escribilo como 12500 o 12.500,50.").arg(texto));
    }
    const QString decimales = leido.captured(2);
    if (decimales.size() > 2) return rechazo(QStringLiteral("El monto tiene más de dos decimales."));
    QString pesos = leido.captured(1);
    pesos.remove(QLatin1Char('.'));
    // Digits beyond what the largest amount needs are a typing mistake, not a number to read.
    while (pesos.size() > 1 && pesos.front() == QLatin1Char('0')) pesos.remove(0, 1);
    const QString fuera_de_rango =
        QStringLiteral("El monto supera el máximo de %1.").arg(texto_pesos(monto_maximo_en_centavos));
    // Nine digits at most reach the conversion, so neither toLongLong nor the product by 100 can
    // overflow.
    if (pesos.size() > 9) return rechazo(fuera_de_rango);
    // Padding on the right makes ",5" mean 50 centavos and no decimals mean 00: "12.500,5" gives
    // 1250000 + 50 = 1250050.
    const qint64 centavos =
        pesos.toLongLong() * 100 + QString(decimales).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (centavos > monto_maximo_en_centavos) return rechazo(fuera_de_rango);
    return {centavos, {}};
}
