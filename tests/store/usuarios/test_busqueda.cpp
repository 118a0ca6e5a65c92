/*
 * Checks which members a typed search text picks out, with one table of cases and no database.
 * Each row holds a DNI, a first name, a surname, the text as typed and the answer expected. The
 * text passes through preparar_busqueda first, and its result goes to both forms of
 * coincide_busqueda, one taking loose strings and one taking a Usuario, so the two cannot drift
 * apart unnoticed.
 */
#include "busqueda.h"

#include <QTest>

class TestBusqueda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regla_data();
    void regla();
};

// The values of each row are streamed in the order of these columns, and regla() fetches them by
// the same names: a column moved or renamed here must be changed there too.
void TestBusqueda::regla_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("apellido");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("coincide");
    QTest::newRow("empty text matches all") << "1"
                                            << "Ana"
                                            << "Paz"
                                            << "" << true;
    // "1234" starts at the third digit of 30123456, so a match need not begin where the DNI
    // begins.
    QTest::newRow("digits inside the DNI") << "30123456"
                                           << "Ana"
                                           << "Paz"
                                           << "1234" << true;
    // The DNI is compared as text: read as a number, 0123 would lose its zero and "01" would not
    // be found.
    QTest::newRow("DNI with a leading zero") << "0123"
                                             << "Ana"
                                             << "Paz"
                                             << "01" << true;
    QTest::newRow("digits not in the DNI") << "30123456"
                                           << "Ana"
                                           << "Paz"
                                           << "99" << false;
    // Neither name alone contains "ana p"; it is found only in the two joined by one blank, "ana
    // paz".
    QTest::newRow("first name, blank, surname's first letter") << "1"
                                                               << "Ana"
                                                               << "Paz"
                                                               << "ana p" << true;
    // Needs the surname-first joining, since "ana paz" does not contain "paz ana".
    QTest::newRow("surname, blank, first name") << "1"
                                                << "Ana"
                                                << "Paz"
                                                << "paz ana" << true;
    QTest::newRow("across the blank the other way") << "1"
                                                    << "Ana"
                                                    << "Paz"
                                                    << "a paz" << true;
    // Blanks inside the text are not collapsed: the names are joined by one blank, so two find
    // nothing.
    QTest::newRow("two blanks do not match") << "1"
                                             << "Ana"
                                             << "Paz"
                                             << "ana  paz" << false;
    QTest::newRow("capitals in the text") << "1"
                                          << "ana"
                                          << "paz"
                                          << "ANA" << true;
    // Folding only A to Z would leave "Á" as it is and miss this row; the next one checks the same
    // on the side of the text.
    QTest::newRow("accented capital in the name") << "1"
                                                  << "Ángela"
                                                  << "Paz"
                                                  << "ángela" << true;
    QTest::newRow("accented capital in the text") << "1"
                                                  << "ángela"
                                                  << "Paz"
                                                  << "ÁNGELA" << true;
    QTest::newRow("Ñ matches ñ") << "1"
                                 << "Ana"
                                 << "NÚÑEZ"
                                 << "núñez" << true;
    QTest::newRow("ñ in the text, Ñ stored") << "1"
                                             << "Ana"
                                             << "Ñandú"
                                             << "ñan" << true;
    // Case is ignored but accents are not: "perez" and "pérez" stay different, in both directions,
    // and so do n and ñ below.
    QTest::newRow("e does not match é") << "1"
                                        << "José"
                                        << "Pérez"
                                        << "perez" << false;
    QTest::newRow("é does not match e") << "1"
                                        << "Jose"
                                        << "Perez"
                                        << "pérez" << false;
    QTest::newRow("n does not match ñ") << "1"
                                        << "Ana"
                                        << "Núñez"
                                        << "nunez" << false;
    QTest::newRow("German sharp s") << "1"
                                    << "Ana"
                                    << "Straße"
                                    << "straße" << true;
    QTest::newRow("Greek capitals") << "1"
                                    << "ΑΝΝΑ"
                                    << "Paz"
                                    << "αννα" << true;
    // The text must lie inside the DNI, not the DNI inside the text: "x123" contains 123 and still
    // finds nothing.
    QTest::newRow("letters never match a DNI") << "123"
                                               << "Ana"
                                               << "Paz"
                                               << "x123" << false;
}

void TestBusqueda::regla() {
    QFETCH(QString, dni);
    QFETCH(QString, nombre);
    QFETCH(QString, apellido);
    QFETCH(QString, texto);
    QFETCH(bool, coincide);
    const QString preparado = preparar_busqueda(texto);
    QCOMPARE(coincide_busqueda(dni, nombre, apellido, preparado), coincide);
    // Only these three fields are filled in, so the Usuario form has to reach the same answer from
    // them alone.
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = nombre;
    usuario.apellido = apellido;
    QCOMPARE(coincide_busqueda(usuario, preparado), coincide);
}

QTEST_GUILESS_MAIN(TestBusqueda)
#include "test_busqueda.moc"
