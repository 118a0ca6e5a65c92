// The command line of both programs: one verb at most, with exactly its
// values; --help and --version; a Spanish reason for anything else.
#include "linea_de_ordenes.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// A program with the kinds of verbs the programs have or will have.
Programa programa_de_prueba() {
    // The verbs take none, one and three values, so the rows of lectura can cover each count. The
    // names in capitals stand for the values: they come back in the error messages and in the
    // help, so changing one here changes texts expected below.
    return {QStringLiteral("ADMIN"),
            QStringLiteral("Programa de prueba."),
            QStringLiteral("abre la ventana."),
            {{QStringLiteral("--pantalla-completa"), {}, QStringLiteral("abre a pantalla completa")},
             {QStringLiteral("--restaurar"), {QStringLiteral("CARPETA")}, QStringLiteral("pone una copia en su lugar")},
             {QStringLiteral("--exportar-movimientos"),
              {QStringLiteral("DESDE"), QStringLiteral("HASTA"), QStringLiteral("ARCHIVO")},
              QStringLiteral("escribe los movimientos de esas fechas")}},
            QStringLiteral("/var/lib/gimnasio")};
}
}  // namespace

// addColumn and QFETCH carry the column's type through Qt's meta-type system; the macro has to
// stand outside any namespace and before their first use.
Q_DECLARE_METATYPE(Orden::Tipo)

class TestLineaDeOrdenes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with lectura by the suffix _data: it runs first, then lectura runs once
    // for each row.
    void lectura_data();
    void lectura();
    void ayuda_lista_cada_verbo_con_sus_valores();
    void version_del_programa();
};

// Each row gives its values in the order of these columns, and the names must match those in
// QFETCH.
void TestLineaDeOrdenes::lectura_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<Orden::Tipo>("tipo");
    QTest::addColumn<QString>("verbo");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("error");
    using T = Orden::Tipo;
    // No arguments is a valid order: it opens the program, with no verb.
    QTest::newRow("sin nada") << QStringList() << T::abrir << "" << QStringList() << "";
    QTest::newRow("ayuda") << QStringList{"--help"} << T::ayuda << "" << QStringList() << "";
    QTest::newRow("versión") << QStringList{"--version"} << T::version << "" << QStringList() << "";
    // A verb also gives T::abrir; only `verbo` tells it from a start without arguments.
    QTest::newRow("verbo sin valores") << QStringList{"--pantalla-completa"} << T::abrir << "--pantalla-completa"
                                       << QStringList() << "";
    // The path has a space and still comes back as one value: arguments arrive already separated
    // and are not split again.
    QTest::newRow("verbo con un valor") << QStringList{"--restaurar", "/media/usb/copia 1"} << T::abrir << "--restaurar"
                                        << QStringList{"/media/usb/copia 1"} << "";
    QTest::newRow("verbo con tres valores")
        << QStringList{"--exportar-movimientos", "2026-01-01", "2026-01-31", "enero.csv"} << T::abrir
        << "--exportar-movimientos" << QStringList{"2026-01-01", "2026-01-31", "enero.csv"} << "";
    // Error rows expect an empty verb and no values, even when the line began with a known verb,
    // as in the rows for --restaurar further down.
    QTest::newRow("desconocida") << QStringList{"--borrar-todo"} << T::error << "" << QStringList()
                                 << "opción desconocida «--borrar-todo».";
    QTest::newRow("opción de una letra") << QStringList{"-h"} << T::error << "" << QStringList()
                                         << "opción desconocida «-h».";
    QTest::newRow("algo que no es opción")
        << QStringList{"gimnasio.db"} << T::error << "" << QStringList() << "opción desconocida «gimnasio.db».";
    QTest::newRow("ayuda con algo más") << QStringList{"--help", "--version"} << T::error << "" << QStringList()
                                        << "sobra «--version» después de --help.";
    // The same verb twice is an error too; repeats are not merged.
    QTest::newRow("dos verbos") << QStringList{"--pantalla-completa", "--pantalla-completa"} << T::error << ""
                                << QStringList() << "sobra «--pantalla-completa» después de --pantalla-completa.";
    QTest::newRow("falta el valor") << QStringList{"--restaurar"} << T::error << "" << QStringList()
                                    << "a --restaurar le falta CARPETA.";
    // The one date given fills DESDE, so the message names the two still missing, joined by a
    // space.
    QTest::newRow("faltan los últimos valores") << QStringList{"--exportar-movimientos", "2026-01-01"} << T::error << ""
                                                << QStringList() << "a --exportar-movimientos le falta HASTA ARCHIVO.";
    // "a" fills CARPETA and "b" is left over. The message repeats the verb with the name of its
    // value, not with the "a" that was given.
    QTest::newRow("sobra un valor") << QStringList{"--restaurar", "a", "b"} << T::error << "" << QStringList()
                                    << "sobra «b» después de --restaurar CARPETA.";
}

void TestLineaDeOrdenes::lectura() {
    QFETCH(QStringList, argumentos);
    QFETCH(Orden::Tipo, tipo);
    QFETCH(QString, verbo);
    QFETCH(QStringList, valores);
    QFETCH(QString, error);
    const Orden orden = leer_orden(programa_de_prueba(), argumentos);
    // QCOMPARE leaves the function at the first mismatch. Comparing all four fields on every row
    // also proves that a good order carries no error text.
    QCOMPARE(orden.tipo, tipo);
    QCOMPARE(orden.verbo, verbo);
    QCOMPARE(orden.valores, valores);
    QCOMPARE(orden.error, error);
}

void TestLineaDeOrdenes::ayuda_lista_cada_verbo_con_sus_valores() {
    const QString ayuda = texto_ayuda(programa_de_prueba(), QStringLiteral("gimnasio-admin"));
    QVERIFY2(ayuda.startsWith(QStringLiteral("Uso: gimnasio-admin [OPCIÓN]\nPrograma de prueba.\n")),
             qPrintable(ayuda));
    QVERIFY(ayuda.contains(QStringLiteral("Sin opciones, abre la ventana.")));
    // One line per option, "  --nombre VALORES  descripción", in the table's order, then --help and --version.
    const QRegularExpression linea(QStringLiteral("^  (--[a-z-]+(?: [A-Z]+)*) +(\\S.*)$"),
                                   QRegularExpression::MultilineOption);
    // Group 1 takes the option and the capitalised names after it, and leaves out the description:
    // "--restaurar CARPETA" from that verb's line. The whole list is compared, so a missing, extra
    // or misplaced line fails.
    QStringList opciones;
    for (auto it = linea.globalMatch(ayuda); it.hasNext();) opciones << it.next().captured(1);
    QCOMPARE(opciones, QStringList({"--pantalla-completa", "--restaurar CARPETA",
                                    "--exportar-movimientos DESDE HASTA ARCHIVO", "--help", "--version"}));
    QVERIFY(ayuda.contains(QStringLiteral("/var/lib/gimnasio")));
}

void TestLineaDeOrdenes::version_del_programa() {
    // It must start with a digit: "1.2~rc1" would pass, while "v1.2" or an empty text would not.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9][0-9A-Za-z.+~-]*$")).match(version_gimnasio()).hasMatch());
    QCOMPARE(texto_version(programa_de_prueba()), QStringLiteral("ADMIN (gimnasio) %1\n").arg(version_gimnasio()));
}

// The .moc included next holds the meta-object code of the class above, needed because a Q_OBJECT
// class is declared in a .cpp.
QTEST_MAIN(TestLineaDeOrdenes)
#include "test_linea_de_ordenes.moc"
