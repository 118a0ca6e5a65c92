/*
 * Recognises a scanned card by splitting its text into fields, choosing a layout by whether the
 * first field is empty, and checking each field that layout names before anything is returned. One
 * bad field refuses the whole card, so ordinary typed text is not taken for one. Names pass
 * through escribir_como_nombre, which works word by word and code point by code point.
 * completar_con_tarjeta merges the result with what a form already holds. Nothing is shared
 * between calls but constant tables.
 */
#include "tarjeta_dni.h"

#include <QStringList>
#include <array>

namespace {
// Where each layout keeps what is read or checked (0-based field numbers).
struct Disposicion {
    // One more than the highest index the layout uses, so the size check in leer_con covers every
    // access after it.
    qsizetype campos_minimos;  // up to the issue date
    qsizetype tramite;         // -1: not checked
    qsizetype apellido;
    qsizetype nombre;
    qsizetype sexo;
    qsizetype dni;
    qsizetype ejemplar;
    qsizetype nacimiento;
    qsizetype emision;
};
// The values follow the order of the members above: here the surname is field 1 and the DNI field
// 4.
constexpr Disposicion tarjeta_actual{8, 0, 1, 2, 3, 4, 5, 6, 7};
// The leading separator makes field 0 empty, so the DNI is field 1; the -1 leaves the procedure
// number unchecked.
constexpr Disposicion primera_tarjeta{10, -1, 4, 5, 8, 1, 2, 7, 9};

constexpr qsizetype digitos_maximos_dni = 9;

bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool todo_digitos(QStringView texto) {
    if (texto.isEmpty()) return false;
    for (const QChar c : texto) {
        if (!es_digito(c)) return false;
    }
    return true;
}

// "30123456" or "30.123.456" (dots between groups of three): the digits.
std::optional<QString> numero_de_dni(QStringView campo) {
    const QStringView texto = campo.trimmed();
    QString digitos;
    qsizetype desde_el_punto = -1;  // digits since the last dot; -1 before the first
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('.')) {
            // A dot closes the group before it: the first group may have one to three digits,
            // later ones exactly three. "30.123.456" passes with groups of 2 and 3, while
            // "30.12.456" fails at its second dot with 2 counted.
            const bool grupo_anterior_valido =
                desde_el_punto < 0 ? !digitos.isEmpty() && digitos.size() <= 3 : desde_el_punto == 3;
            if (!grupo_anterior_valido) return std::nullopt;
            desde_el_punto = 0;
            continue;
        }
        if (!es_digito(c)) return std::nullopt;
        digitos += c;
        if (desde_el_punto >= 0) ++desde_el_punto;
    }
    // Counts digits without the dots or the padding blanks, which are already gone.
    if (digitos.isEmpty() || digitos.size() > digitos_maximos_dni) return std::nullopt;
    // No dot follows the last group, so its length is checked after the loop: "30.123.45" and
    // "30.123." are refused here.
    if (desde_el_punto >= 0 && desde_el_punto != 3) return std::nullopt;
    return digitos;
}

// A name field: some letter, no digit, no control character.
bool es_nombre(QStringView campo) {
    bool con_letra = false;
    for (const QChar c : campo) {
        // Refusing digits and control characters keeps a number or date field from passing as a
        // name when the fields are shifted.
        if (c.isDigit() || c.category() == QChar::Other_Control) return false;
        con_letra = con_letra || c.isLetter();
    }
    return con_letra;
}

bool es_sexo(QStringView campo) {
    const QStringView s = campo.trimmed();
    // The size test comes first because front() needs a character, and a blank field is empty
    // after trimming.
    return s.size() == 1 && QStringLiteral("MFXmfx").contains(s.front());
}

bool es_ejemplar(QStringView campo) {
    const QStringView e = campo.trimmed();
    return e.size() == 1 && ((e.front() >= QLatin1Char('A') && e.front() <= QLatin1Char('Z')) ||
                             (e.front() >= QLatin1Char('a') && e.front() <= QLatin1Char('z')));
}

// DD/MM/AAAA, any non-digit between the parts.
bool es_fecha(QStringView campo) {
    const QStringView f = campo.trimmed();
    if (f.size() != 10) return false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const bool separador = i == 2 || i == 5;
        // Refuses both mismatches at once: a digit where a separator belongs and a non-digit
        // anywhere else. Only the shape is tested, not whether the day exists.
        if (es_digito(f[i]) == separador) return false;
    }
    return true;
}

std::optional<DatosTarjetaDni> leer_con(const QList<QStringView>& campos, const Disposicion& d) {
    // Must precede every indexed access below; fields past the minimum are ignored.
    if (campos.size() < d.campos_minimos) return std::nullopt;
    if (d.tramite >= 0 && !todo_digitos(campos[d.tramite].trimmed())) return std::nullopt;
    if (!es_nombre(campos[d.apellido]) || !es_nombre(campos[d.nombre])) return std::nullopt;
    if (!es_sexo(campos[d.sexo]) || !es_ejemplar(campos[d.ejemplar])) return std::nullopt;
    if (!es_fecha(campos[d.nacimiento]) || !es_fecha(campos[d.emision])) return std::nullopt;
    std::optional<QString> dni = numero_de_dni(campos[d.dni]);
    if (!dni) return std::nullopt;
    // toString and the name writer make copies, so the result does not depend on the scanned text
    // that the views point into.
    return DatosTarjetaDni{*dni, escribir_como_nombre(campos[d.apellido].toString()),
                           escribir_como_nombre(campos[d.nombre].toString())};
}

bool es_particula(const QString& palabra_en_minusculas) {
    // Kept in lower case, so the word compared must already be in lower case; built once, on the
    // first call.
    static const std::array<QString, 16> particulas{
        QStringLiteral("de"),  QStringLiteral("del"), QStringLiteral("la"),  QStringLiteral("las"),
        QStringLiteral("los"), QStringLiteral("y"),   QStringLiteral("e"),   QStringLiteral("da"),
        QStringLiteral("das"), QStringLiteral("do"),  QStringLiteral("dos"), QStringLiteral("di"),
        QStringLiteral("van"), QStringLiteral("von"), QStringLiteral("der"), QStringLiteral("den")};
    for (const QString& p : particulas) {
        if (p == palabra_en_minusculas) return true;
    }
    return false;
}

bool es_apostrofo(char32_t c) { return c == U'\'' || c == U'\u2019' || c == U'`' || c == U'\u00B4'; }

// Each code point of `palabra` through `cambiar(punto, indice_del_punto)`,
// simple case mappings only: the text keeps its length and writing it a second
// time changes nothing. Lone surrogates stay as they are.
template <typename Cambio>
QString cambiar_letras(const QString& palabra, Cambio cambiar) {
    QString escrita;
    escrita.reserve(palabra.size());
    for (qsizetype i = 0; i < palabra.size(); ++i) {
        char32_t punto = palabra[i].unicode();
        // A character outside the basic plane takes two QChars; both must be present to be joined
        // into one code point.
        const bool par = palabra[i].isHighSurrogate() && i + 1 < palabra.size() && palabra[i + 1].isLowSurrogate();
        if (par) punto = QChar::surrogateToUcs4(palabra[i], palabra[i + 1]);
        const char32_t cambiado = cambiar(punto);
        if (QChar::requiresSurrogates(cambiado)) {
            escrita += QChar(QChar::highSurrogate(cambiado));
            escrita += QChar(QChar::lowSurrogate(cambiado));
        } else {
            escrita += QChar(static_cast<char16_t>(cambiado));
        }
        // Skips the low half, already consumed with its high half.
        if (par) ++i;
    }
    return escrita;
}

QString en_minusculas(const QString& palabra) {
    return cambiar_letras(palabra, [](char32_t punto) { return QChar::toLower(punto); });
}

// A capital at the start and after each hyphen or apostrophe.
QString con_capitales(const QString& palabra) {
    bool al_comienzo = true;
    // The flag is captured by reference because it carries from one code point to the next: in
    // "o'brien" the "o" is raised, the apostrophe sets the flag again and "b" is raised.
    return cambiar_letras(palabra, [&al_comienzo](char32_t punto) {
        const char32_t letra = al_comienzo ? QChar::toUpper(punto) : punto;
        al_comienzo = punto == U'-' || es_apostrofo(punto);
        return letra;
    });
}
}  // namespace

QString escribir_como_nombre(const QString& texto) {
    const QStringList palabras = texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList escritas;
    escritas.reserve(palabras.size());
    for (const QString& palabra : palabras) {
        // Lowering the whole word first lets the particle test ignore the card's capitals and
        // leaves con_capitales only letters to raise.
        const QString minusculas = en_minusculas(palabra);
        // An empty list means this is the first word, which gets its capital even when it is a
        // particle.
        const bool particula = !escritas.isEmpty() && es_particula(minusculas);
        escritas.append(particula ? minusculas : con_capitales(minusculas));
    }
    return escritas.join(QLatin1Char(' '));
}

std::optional<DatosTarjetaDni> leer_tarjeta_dni(const QString& texto) {
    const QStringView recortado = QStringView(texto).trimmed();
    // "@" wins when both characters occur, so a quotation mark inside an "@" card stays part of
    // its field.
    const QChar separador = recortado.contains(QLatin1Char('@')) ? QLatin1Char('@') : QLatin1Char('"');
    // The views point into `texto`, which outlives them here; split keeps empty parts, and the
    // choice of layout below relies on that.
    const QList<QStringView> campos = recortado.split(separador);
    // Without a separator the split yields a single field, as with a DNI typed by hand.
    if (campos.size() < 2) return std::nullopt;
    // The first card starts with its separator: an empty first field.
    return campos.front().isEmpty() ? leer_con(campos, primera_tarjeta) : leer_con(campos, tarjeta_actual);
}

std::optional<CamposPersona> completar_con_tarjeta(const CamposPersona& actuales) {
    const std::optional<DatosTarjetaDni> tarjeta = leer_tarjeta_dni(actuales.dni);
    if (!tarjeta) return std::nullopt;
    // Blank text counts as unwritten; anything else is kept exactly as typed, its outer blanks
    // included.
    auto escrito_o_de_la_tarjeta = [](const QString& escrito, const QString& de_la_tarjeta) {
        return escrito.trimmed().isEmpty() ? de_la_tarjeta : escrito;
    };
    return CamposPersona{tarjeta->dni, escrito_o_de_la_tarjeta(actuales.nombre, tarjeta->nombre),
                         escrito_o_de_la_tarjeta(actuales.apellido, tarjeta->apellido)};
}
