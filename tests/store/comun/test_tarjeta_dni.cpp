/*
 * Checks how the text a scanner types from an identity card becomes a DNI, a surname and a name.
 * Two card layouts feed leer_tarjeta_dni, which must refuse anything that does not fit one of
 * them. The names come out in capitals and small letters, and escribir_como_nombre is tested alone
 * for that writing. completar_con_tarjeta is tested last: it takes the contents of three form
 * fields and fills the blank ones from a card found in the DNI field.
 */
#include "tarjeta_dni.h"

#include <QTest>

namespace {
// Counting from 0, the surname is field 1, the names field 2, the sex field 3 and the DNI field 4.
// Many rows below are this text with one field changed, so that a refusal has a single cause.
const QString actual = QStringLiteral("00123456789@PEREZ@JUAN CARLOS@M@30123456@A@15/01/1990@01/02/2015@200");
// The leading "@" makes field 0 empty, which shifts this layout: the DNI is field 1, padded with
// blanks, the surname field 4 and the names field 5.
const QString primera = QStringLiteral(
    "@17400000    @A@1@GONZALEZ@JUAN CARLOS@ARGENTINA@22/04/1965@M@05/10/2011@00123456789@7006 @05/10/2026@246@0@"
    "ILR:2.01 C:110927.01 (No Cap.)@UNIDAD #08 || S/N: 0040>2008-10-01@");
}  // namespace

class TestTarjetaDni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
    void nombres_data();
    void nombres();
    void completar_data();
    void completar();
};

void TestTarjetaDni::lectura_data() {
    QTest::addColumn<QString>("texto");
    // lectura compares the other two columns just when this one has a value, so they stay empty in
    // refused rows.
    QTest::addColumn<QString>("dni");  // empty: not a card
    QTest::addColumn<QString>("apellido");
    QTest::addColumn<QString>("nombre");

    QTest::newRow("current card") << actual << "30123456"
                                  << "Perez"
                                  << "Juan Carlos";
    // Eight fields are enough for this layout; the ninth may be absent.
    QTest::newRow("current card without its last field")
        << "00123456789@PEREZ@JUAN CARLOS@M@30123456@A@15/01/1990@01/02/2015"
        << "30123456"
        << "Perez"
        << "Juan Carlos";
    QTest::newRow("first card, padded number") << primera << "17400000"
                                               << "Gonzalez"
                                               << "Juan Carlos";
    // Ten fields, counting the empty first one, are enough here. What follows the second date is
    // not needed.
    QTest::newRow("first card up to the issue date")
        << "@17400000    @A@1@GONZALEZ@ANA@ARGENTINA@22/04/1965@F@05/10/2011"
        << "17400000"
        << "Gonzalez"
        << "Ana";
    // Scanners often end with Enter, and a blank may already be in the field, so whitespace around
    // the card must not count as part of it.
    QTest::newRow("blanks and the scanner's Enter") << "  \t" + actual + "\r\n"
                                                    << "30123456"
                                                    << "Perez"
                                                    << "Juan Carlos";
    QTest::newRow("first card with Enter") << primera + "\n"
                                           << "17400000"
                                           << "Gonzalez"
                                           << "Juan Carlos";
    QTest::newRow("DNI with dots") << "00123456789@PEREZ@JUAN@M@30.123.456@A@15/01/1990@01/02/2015@200"
                                   << "30123456"
                                   << "Perez"
                                   << "Juan";
    // The first group may be shorter than the rest: 7.123.456 gives seven digits, 30.123.456 gives
    // eight.
    QTest::newRow("seven-digit DNI with dots") << "00123456789@PEREZ@JUAN@M@7.123.456@A@15/01/1950@01/02/2015@200"
                                               << "7123456"
                                               << "Perez"
                                               << "Juan";
    // The sex and copy letters arrive in lower case too, so their checks cannot depend on case.
    // The names still come out capitalised.
    QTest::newRow("lower case, as with Caps Lock")
        << "00123456789@perez@juan carlos@m@30123456@b@15/01/1990@01/02/2015@200"
        << "30123456"
        << "Perez"
        << "Juan Carlos";
    QTest::newRow("accents and Ñ") << "00123456789@MUÑOZ ÁLVAREZ@JOSÉ MARÍA@M@30123456@A@15/01/1990@01/02/2015@200"
                                   << "30123456"
                                   << "Muñoz Álvarez"
                                   << "José María";
    // The apostrophe belongs to the surname and must not be taken as a separator, unlike the
    // double quote in the keyboard layout row.
    QTest::newRow("apostrophe") << "00123456789@O'BRIEN@MARÍA JOSÉ@F@30123456@A@15/01/1990@01/02/2015@200"
                                << "30123456"
                                << "O'Brien"
                                << "María José";
    QTest::newRow("non-binary card") << "00123456789@PEREZ@ALEX@X@30123456@A@15/01/1990@01/02/2022@200"
                                     << "30123456"
                                     << "Perez"
                                     << "Alex";
    // A scanner acts as a keyboard, so a different layout changes the symbols it types. The double
    // quote must separate fields as "@" does, and dates must accept dashes.
    QTest::newRow("keyboard layout: quotes for @, dashes for /")
        << "00123456789\"PEREZ\"JUAN\"M\"30123456\"A\"15-01-1990\"01-02-2015\"200"
        << "30123456"
        << "Perez"
        << "Juan";

    QTest::newRow("typed DNI is no card") << "30123456"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // There are plenty of fields but all are empty, so counting them is not enough to recognise a
    // card.
    QTest::newRow("only separators") << "@@@@@@@@@"
                                     << ""
                                     << ""
                                     << "";
    // The DNI is already present as field 4, yet a card cut off here is refused instead of half
    // read.
    QTest::newRow("too few fields") << "00123456789@PEREZ@JUAN CARLOS@M@30123456"
                                    << ""
                                    << ""
                                    << "";
    // The remaining fields move one place left: "M" lands where the names go, 30123456 where the
    // sex goes and "A" where the DNI goes. Eight fields are left, as many as a valid short card
    // has, so the count passes and the contents must give it away.
    QTest::newRow("missing field: the name gone") << "00123456789@PEREZ@M@30123456@A@15/01/1990@01/02/2015@200"
                                                  << ""
                                                  << ""
                                                  << "";
    QTest::newRow("empty name") << "00123456789@PEREZ@@M@30123456@A@15/01/1990@01/02/2015@200"
                                << ""
                                << ""
                                << "";
    QTest::newRow("letters in the number") << "00123456789@PEREZ@JUAN@M@30I23456@A@15/01/1990@01/02/2015@200"
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("empty number") << "00123456789@PEREZ@JUAN@M@@A@15/01/1990@01/02/2015@200"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("ten digits") << "00123456789@PEREZ@JUAN@M@3012345678@A@15/01/1990@01/02/2015@200"
                                << ""
                                << ""
                                << "";
    // Dots must mark groups of three. Simply deleting them would give 30123456, a believable
    // number from a damaged reading.
    QTest::newRow("dots out of place") << "00123456789@PEREZ@JUAN@M@3012.3456@A@15/01/1990@01/02/2015@200"
                                       << ""
                                       << ""
                                       << "";
    // Deleting the dots would leave 30123, so an empty last group has to be refused by its shape.
    QTest::newRow("trailing dot") << "00123456789@PEREZ@JUAN@M@30.123.@A@15/01/1990@01/02/2015@200"
                                  << ""
                                  << ""
                                  << "";
    // The same ASCII rule as for amounts and dates: digits of another script are refused, not
    // converted.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(
                                                "00123456789@PEREZ@JUAN@M@٣٠١٢٣٤٥٦@A@15/01/1990@01/02/2015@200")
                                         << ""
                                         << ""
                                         << "";
    // The field is not among the results, but it is still checked, as are the sex, the copy letter
    // and the dates: they tell a card from other text with separators.
    QTest::newRow("letters in the procedure number") << "0012345678X@PEREZ@JUAN@M@30123456@A@15/01/1990@01/02/2015@200"
                                                     << ""
                                                     << ""
                                                     << "";
    QTest::newRow("sex not M, F or X") << "00123456789@PEREZ@JUAN@Q@30123456@A@15/01/1990@01/02/2015@200"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("copy letter missing") << "00123456789@PEREZ@JUAN@M@30123456@@15/01/1990@01/02/2015@200"
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("date out of shape") << "00123456789@PEREZ@JUAN@M@30123456@A@1990@01/02/2015@200"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("digits in a name") << "00123456789@PEREZ2@JUAN@M@30123456@A@15/01/1990@01/02/2015@200"
                                      << ""
                                      << ""
                                      << "";
    // Eight fields would do for the current layout but not for this one, so the minimum depends on
    // the layout.
    QTest::newRow("first card, too few fields") << "@17400000    @A@1@GONZALEZ@JUAN CARLOS@ARGENTINA@22/04/1965"
                                                << ""
                                                << ""
                                                << "";
    // The last character is the letter O, not a zero.
    QTest::newRow("first card, letters in the number")
        << "@1740000O    @A@1@GONZALEZ@JUAN@ARGENTINA@22/04/1965@M@05/10/2011@00123456789"
        << ""
        << ""
        << "";
}

void TestTarjetaDni::lectura() {
    QFETCH(QString, texto);
    QFETCH(QString, dni);
    QFETCH(QString, apellido);
    QFETCH(QString, nombre);
    const std::optional<DatosTarjetaDni> leida = leer_tarjeta_dni(texto);
    // Checks acceptance and refusal alike. The return that follows ends refused rows, which have
    // no data to compare.
    QCOMPARE(leida.has_value(), !dni.isEmpty());
    if (!leida) return;
    QCOMPARE(leida->dni, dni);
    QCOMPARE(leida->apellido, apellido);
    QCOMPARE(leida->nombre, nombre);
}

void TestTarjetaDni::nombres_data() {
    QTest::addColumn<QString>("mayusculas");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("two names") << "JUAN CARLOS"
                               << "Juan Carlos";
    // The card does not say whether an accent was dropped, so none is added; an accent that is
    // present stays.
    QTest::newRow("no accent invented") << "PEREZ"
                                        << "Perez";
    QTest::newRow("accent kept") << "PÉREZ"
                                 << "Pérez";
    QTest::newRow("Ñ kept") << "MUÑOZ"
                            << "Muñoz";
    QTest::newRow("Ñ first") << "ÑANDÚ"
                             << "Ñandú";
    QTest::newRow("ü kept") << "GÜEMES"
                            << "Güemes";
    // A particle is capitalised as the first word and lower case after it: "De" opens the surname,
    // "la" does not.
    QTest::newRow("surname particles") << "DE LA FUENTE"
                                       << "De la Fuente";
    QTest::newRow("particles inside a name") << "MARIA DE LOS ANGELES"
                                             << "Maria de los Angeles";
    QTest::newRow("y between surnames") << "ORTEGA Y GASSET"
                                        << "Ortega y Gasset";
    QTest::newRow("del") << "MARIA DEL CARMEN"
                         << "Maria del Carmen";
    QTest::newRow("van der") << "VAN DER BERG"
                             << "Van der Berg";
    // The letter after an apostrophe starts a new capital, and so does the one after a hyphen.
    QTest::newRow("apostrophe") << "D'ALESSANDRO"
                                << "D'Alessandro";
    QTest::newRow("typographic apostrophe") << "O’NEILL"
                                            << "O’Neill";
    QTest::newRow("hyphen") << "GARCIA-LOPEZ"
                            << "Garcia-Lopez";
    // Blanks at the ends go away and inner runs shrink to one.
    QTest::newRow("runs of blanks") << "  JUAN   CARLOS "
                                    << "Juan Carlos";
    QTest::newRow("already written") << "Juan Carlos"
                                     << "Juan Carlos";
    QTest::newRow("lower case") << "juan carlos"
                                << "Juan Carlos";
    // Particles are compared as whole words: "DELIA" and "DELOS" begin with "DE" and "DEL" but are
    // names.
    QTest::newRow("a word that only looks like a particle") << "DELIA DELOS"
                                                            << "Delia Delos";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTarjetaDni::nombres() {
    QFETCH(QString, mayusculas);
    QFETCH(QString, escrito);
    QCOMPARE(escribir_como_nombre(mayusculas), escrito);
    // Writing an already written name must change nothing, so applying the function twice is
    // harmless.
    QCOMPARE(escribir_como_nombre(escrito), escrito);
}

void TestTarjetaDni::completar_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("apellido");
    QTest::addColumn<bool>("es_tarjeta");
    QTest::addColumn<QString>("nombre_final");
    QTest::addColumn<QString>("apellido_final");
    QTest::newRow("empty fields filled") << actual << ""
                                         << "" << true << "Juan Carlos"
                                         << "Perez";
    // A field holding just spaces or a tab is filled from the card as if it were empty.
    QTest::newRow("blank fields count as empty") << actual << "  "
                                                 << "\t" << true << "Juan Carlos"
                                                 << "Perez";
    // Each field is decided separately: the typed name stays while the empty surname is still
    // filled.
    QTest::newRow("typed name kept") << actual << "Juanca"
                                     << "" << true << "Juanca"
                                     << "Perez";
    QTest::newRow("typed surname kept") << actual << ""
                                        << "Pérez" << true << "Juan Carlos"
                                        << "Pérez";
    QTest::newRow("both typed kept") << actual << "J."
                                     << "P." << true << "J."
                                     << "P.";
    // The leftover digits join the first field, which becomes 30100123456789, 14 digits instead of
    // 11. The card must still be recognised, and the DNI comes from its own field, not from what
    // was typed.
    QTest::newRow("digits typed before the scan") << "301" + actual << ""
                                                  << "" << true << "Juan Carlos"
                                                  << "Perez";
    // With no card there is no result at all, so the two final columns are not compared.
    QTest::newRow("typed DNI: nothing to fill") << "30123456"
                                                << ""
                                                << "" << false << ""
                                                << "";
}

void TestTarjetaDni::completar() {
    QFETCH(QString, dni);
    QFETCH(QString, nombre);
    QFETCH(QString, apellido);
    QFETCH(bool, es_tarjeta);
    QFETCH(QString, nombre_final);
    QFETCH(QString, apellido_final);
    // The order is DNI, name, surname. All three are QStrings, so swapping two would still
    // compile.
    const std::optional<CamposPersona> campos = completar_con_tarjeta({dni, nombre, apellido});
    QCOMPARE(campos.has_value(), es_tarjeta);
    if (!campos) return;
    // Fixed because each row that holds a card uses the current one, whose DNI is 30123456. A row
    // with another card would need its own column.
    QCOMPARE(campos->dni, QStringLiteral("30123456"));
    QCOMPARE(campos->nombre, nombre_final);
    QCOMPARE(campos->apellido, apellido_final);
}

QTEST_GUILESS_MAIN(TestTarjetaDni)
#include "test_tarjeta_dni.moc"
