// Money in centavos: the typed amounts read or refused, the pesos shown and
// the spreadsheet's numbers.
#include "dinero.h"

#include <QTest>
#include <limits>

// Drives leer_monto, texto_pesos and texto_para_planilla. Qt Test calls each _data slot first and
// then runs the slot of the same name once per row, so a new case needs just a new row. The last
// test joins both directions and has no table.
class TestDinero : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
    void textos_data();
    void textos();
    void lo_mostrado_se_vuelve_a_leer();
};

void TestDinero::lectura_data() {
    QTest::addColumn<QString>("texto");
    // The sentinel works because an accepted amount is zero or more; lectura picks its branch by
    // the sign.
    QTest::addColumn<qint64>("centavos");  // -1: refused
    QTest::addColumn<QString>("motivo");   // a part of the refusal's text
    QTest::newRow("pesos") << "12500" << 1250000LL << "";
    // The dot groups thousands and the comma starts the decimals, so "12.500" is 12500 pesos, or
    // 12500 * 100 = 1250000 centavos, not twelve and a half.
    QTest::newRow("miles con punto") << "12.500" << 1250000LL << "";
    QTest::newRow("miles y centavos") << "12.500,50" << 1250050LL << "";
    // A single decimal counts tens of centavos: ",5" adds 50, not 5.
    QTest::newRow("un decimal") << "12500,5" << 1250050LL << "";
    QTest::newRow("dos decimales") << "0,07" << 7LL << "";
    QTest::newRow("cero") << "0" << 0LL << "";
    QTest::newRow("millones agrupados") << "1.234.567,89" << 123456789LL << "";
    QTest::newRow("blancos y signo pesos") << "  $ 12.500,00 " << 1250000LL << "";
    QTest::newRow("ceros a la izquierda") << "000012500" << 1250000LL << "";
    // The maximum itself is accepted: 10000000 * 100 = 1000000000. The row with one centavo more
    // is refused, which pins the limit from both sides.
    QTest::newRow("el máximo") << "10.000.000" << 1000000000LL << "";
    QTest::newRow("vacío") << "" << -1LL << "Ingresá un monto.";
    QTest::newRow("solo blancos") << "   " << -1LL << "Ingresá un monto.";
    QTest::newRow("solo el signo") << "$" << -1LL << "Ingresá un monto.";
    QTest::newRow("negativo") << "-500" << -1LL << "negativo";
    QTest::newRow("letras") << "doce mil" << -1LL << "no es un número";
    QTest::newRow("número y letra") << "12500a" << -1LL << "no es un número";
    QTest::newRow("tres decimales") << "12500,505" << -1LL << "más de dos decimales";
    // A dot must be followed by a group of three digits, so this is refused instead of being taken
    // as 12,50 or as 125 pesos.
    QTest::newRow("punto decimal") << "12.5" << -1LL << "no es un número";
    QTest::newRow("grupos mal hechos") << "12.50.000" << -1LL << "no es un número";
    QTest::newRow("coma sin decimales") << "12500," << -1LL << "no es un número";
    QTest::newRow("solo decimales") << ",50" << -1LL << "no es un número";
    QTest::newRow("blanco de miles") << "12 500" << -1LL << "no es un número";
    QTest::newRow("un centavo de más") << "10.000.000,01" << -1LL << "supera el máximo de $ 10.000.000,00";
    // Too many digits for a qint64. The refusal must still be the one about the maximum, not a
    // wrapped number or "no es un número".
    QTest::newRow("absurdo") << "99999999999999999999999" << -1LL << "supera el máximo";
    // Unicode counts these as decimal digits, so a check such as QChar::isDigit would let them
    // through; just ASCII 0 to 9 may pass.
    QTest::newRow("dígitos de otra escritura") << QString::fromUtf8("١٢٣") << -1LL << "no es un número";
}

void TestDinero::lectura() {
    QFETCH(QString, texto);
    QFETCH(qint64, centavos);
    QFETCH(QString, motivo);
    const MontoLeido leido = leer_monto(texto);
    if (centavos >= 0) {
        QCOMPARE(leido.centavos, std::optional<qint64>(centavos));
        QVERIFY(leido.error.isEmpty());
    } else {
        QVERIFY(!leido.centavos);
        // An empty motivo is contained in any text, so a refused row must name part of its message
        // or this check proves nothing.
        QVERIFY2(leido.error.contains(motivo), qPrintable(leido.error));
    }
}

void TestDinero::textos_data() {
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("pesos");
    QTest::addColumn<QString>("planilla");
    QTest::newRow("cero") << 0LL << "$ 0,00"
                          << "0,00";
    QTest::newRow("centavos") << 5LL << "$ 0,05"
                              << "0,05";
    QTest::newRow("cientos") << 99900LL << "$ 999,00"
                             << "999,00";
    // The spreadsheet text has neither the sign "$" nor thousands dots, but keeps the decimal
    // comma.
    QTest::newRow("miles") << 1250050LL << "$ 12.500,50"
                           << "12500,50";
    QTest::newRow("millones") << 1000000000LL << "$ 10.000.000,00"
                              << "10000000,00";
    QTest::newRow("negativo") << -1250000LL << "-$ 12.500,00"
                              << "-12500,00";
    // The whole pesos are -1 / 100 = 0, which has lost the sign, so the minus must come from the
    // amount itself.
    QTest::newRow("negativo chico") << -1LL << "-$ 0,01"
                                    << "-0,01";
    // This value has no positive counterpart in qint64, so negating it to format the digits would
    // overflow.
    QTest::newRow("el menor entero") << std::numeric_limits<qint64>::min() << "-$ 92.233.720.368.547.758,08"
                                     << "-92233720368547758,08";
}

void TestDinero::textos() {
    QFETCH(qint64, centavos);
    QFETCH(QString, pesos);
    QFETCH(QString, planilla);
    QCOMPARE(texto_pesos(centavos), pesos);
    QCOMPARE(texto_para_planilla(centavos), planilla);
}

// What the windows show can be typed back (a price copied from a list).
void TestDinero::lo_mostrado_se_vuelve_a_leer() {
    // The values stay between zero and the maximum because leer_monto refuses what lies outside.
    // 123456 goes through "$ 1.234,56" and "1234,56" and must return unchanged from both.
    for (const qint64 centavos : {0LL, 1LL, 99LL, 100LL, 123456LL, 1250000LL, monto_maximo_en_centavos}) {
        QCOMPARE(leer_monto(texto_pesos(centavos)).centavos, std::optional<qint64>(centavos));
        QCOMPARE(leer_monto(texto_para_planilla(centavos)).centavos, std::optional<qint64>(centavos));
    }
}

// The GUILESS form starts a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestDinero)
#include "test_dinero.moc"
