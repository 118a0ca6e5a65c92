/*
 * Reads and writes the date texts by hand-set patterns. leer_fecha moves one position through the
 * text, with leer_numero and leer_separador each advancing it past what they accept, and QDate
 * then judges whether the day exists. convertir_a_fecha is the same reading with an exception in
 * place of an empty result.
 */
#include "fechas.h"

namespace {
// Reads 1..max decimal digits at pos; advances pos.
std::optional<int> leer_numero(const QString& texto, qsizetype& pos, int minimo, int maximo) {
    int valor = 0;
    int cifras = 0;
    // Stops after `maximo` digits and leaves the rest in place: in "20240-01-01" the year reads
    // 2024 and the separator check then meets "0" and refuses.
    while (pos < texto.size() && cifras < maximo) {
        const QChar c = texto.at(pos);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        valor = valor * 10 + (c.unicode() - u'0');
        ++cifras;
        ++pos;
    }
    // Too few digits refuse the number, so "24-01-05" has no four-digit year.
    if (cifras < minimo) return std::nullopt;
    return valor;
}

bool leer_separador(const QString& texto, qsizetype& pos, QChar separador) {
    if (pos >= texto.size() || texto.at(pos) != separador) return false;
    ++pos;
    return true;
}
}  // namespace

std::optional<QDate> leer_fecha(const QString& texto, PatronFecha patron) {
    qsizetype pos = 0;
    std::optional<int> anio, mes, dia;
    if (patron == PatronFecha::AnioMesDia) {
        anio = leer_numero(texto, pos, 4, 4);
        if (!anio || !leer_separador(texto, pos, QLatin1Char('-'))) return std::nullopt;
        mes = leer_numero(texto, pos, 1, 2);
        if (!mes || !leer_separador(texto, pos, QLatin1Char('-'))) return std::nullopt;
        dia = leer_numero(texto, pos, 1, 2);
    } else {
        dia = leer_numero(texto, pos, 1, 2);
        if (!dia || !leer_separador(texto, pos, QLatin1Char('/'))) return std::nullopt;
        mes = leer_numero(texto, pos, 1, 2);
        if (!mes || !leer_separador(texto, pos, QLatin1Char('/'))) return std::nullopt;
        anio = leer_numero(texto, pos, 4, 4);
    }
    // The last number has no separator after it to check it, so it is tested here; text left over,
    // such as a time after the date, is refused too.
    if (!anio || !mes || !dia || pos != texto.size() || *anio < 1) return std::nullopt;
    const QDate fecha(*anio, *mes, *dia);
    // Digits in the right shape can still name no day, as in "2023-02-30".
    if (!fecha.isValid()) return std::nullopt;
    return fecha;
}

QDate convertir_a_fecha(const QString& fecha_str) {
    const auto fecha = leer_fecha(fecha_str, PatronFecha::AnioMesDia);
    if (!fecha) {
        throw ErrorFecha("la fecha '" + fecha_str.toStdString() + "' no sigue el formato %Y-%m-%d");
    }
    return *fecha;
}

QString texto_fecha(const QDate& fecha) { return fecha.toString(QStringLiteral("yyyy-MM-dd")); }

QString texto_fecha_hora(const QDateTime& momento) { return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

std::optional<QDateTime> leer_fecha_hora(const QString& texto) {
    const QDateTime momento = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Writing the moment back and comparing it demands the exact text, so a spelling the parser
    // tolerates but texto_fecha_hora would not produce is refused.
    if (!momento.isValid() || texto_fecha_hora(momento) != texto) return std::nullopt;
    return momento;
}
