// The CSV and PDF writers: what a spreadsheet and a PDF reader get from the
// program, with the texts members and staff really type.
#include "archivos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "exportar.h"

#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {
// Reads a CSV back as RFC 4180 says: ";" between fields, CR LF between
// records, quoted fields with doubled quotes and any character inside.
QList<QStringList> leer_csv(const QString& texto) {
    // Starts with one empty record so that back() is valid from the first character.
    QList<QStringList> registros(1);
    QString campo;
    bool entre_comillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (entre_comillas) {
            // Has to be tried before the closing quote: in "a""b" the second quote is followed by
            // another, so one quote is added and the pair skipped, giving a"b. Tested the other
            // way round, the first of the pair would end the field.
            if (c == u'"' && i + 1 < texto.size() && texto.at(i + 1) == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                entre_comillas = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            entre_comillas = true;
        } else if (c == u';') {
            // exchange() hands over the finished field and leaves campo empty for the next one.
            registros.back().append(std::exchange(campo, QString()));
        } else if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n') {
            registros.back().append(std::exchange(campo, QString()));
            registros.append(QStringList());
            ++i;
        } else {
            campo += c;
        }
    }
    // Closes a last record that has no CR LF: "a;b" still has b pending, and "a;" gets its empty
    // second field. After a final CR LF both are empty, so nothing is added and the empty record
    // opened there is removed below. An empty text gives no records.
    if (!campo.isEmpty() || !registros.back().isEmpty()) registros.back().append(campo);
    if (registros.back().isEmpty()) registros.removeLast();
    return registros;
}

// Made of one repeated digit so that a PDF test can tell whether any was lost by counting sevens.
const QString dni_largo = QString(1000, QLatin1Char('7'));
const QString nombre_raro = QStringLiteral("María \"la\"; José\nFernández 🏋️‍♀️ O'Brien");

TablaExportable tabla_de_prueba() {
    TablaExportable tabla;
    tabla.titulo = QStringLiteral("Movimientos de caja");
    tabla.periodo = QStringLiteral("Del 2026-06-01 al 2026-06-03");
    tabla.sin_filas = QStringLiteral("No hay movimientos en esas fechas.");
    tabla.encabezados = {"Fecha", "Nombre", "DNI", QStringLiteral("Membresía")};
    // The cells hold what a writer could break: quotes, the separator and line breaks inside a
    // field, a DNI far wider than its column, leading zeros, a cell of nothing but special
    // characters, and an empty last cell.
    tabla.filas = {
        {"2026-06-01", nombre_raro, "30123456", "mensual"},
        {"2026-06-02", QStringLiteral("Ñandú Acuña"), dni_largo, QStringLiteral("mensual → 3 veces por semana")},
        {"2026-06-03", QStringLiteral("\"; \r\n"), "0012", ""}};
    return tabla;
}

// Empty when the program isn't installed; the PDF tests that read text skip themselves on that.
QString pdftotext() { return QStandardPaths::findExecutable(QStringLiteral("pdftotext")); }

// The PDF's text as poppler reads it, in drawing order.
QString texto_de_pdf(const QByteArray& pdf) {
    QProcess proceso;
    // -raw keeps drawing order, and the two "-" mean reading the PDF from standard input and
    // writing text to standard output. Line breaks and form feeds are left as they come, because
    // the tests count and match them.
    proceso.start(pdftotext(), {QStringLiteral("-raw"), QStringLiteral("-"), QStringLiteral("-")});
    proceso.write(pdf);
    // Marks the end of the input; pdftotext would otherwise go on waiting for more until the time
    // limit.
    proceso.closeWriteChannel();
    if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0) return {};
    return QString::fromUtf8(proceso.readAllStandardOutput());
}

QByteArray pdf_de(const TablaExportable& tabla) {
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    // No digit 7 in the date, so that a test can count the long DNI's sevens.
    escribir_pdf(tabla, destino, QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    return destino.data();
}
}  // namespace

class TestExportar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void campo_csv_data();
    void campo_csv();
    void archivo_csv_completo();
    void formato_por_extension_data();
    void formato_por_extension();
    void pdf_con_titulo_fechas_y_paginas();
    void pdf_parte_las_filas_largas_sin_perder_texto();
    void pdf_de_tabla_vacia();
    void exportar_elige_el_formato_y_escribe_entero();
};

void TestExportar::campo_csv_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("campo");
    QTest::newRow("simple") << "Pérez"
                            << "Pérez";
    // An empty value stays empty, without a pair of quotes.
    QTest::newRow("vacío") << ""
                           << "";
    QTest::newRow("punto y coma") << "a;b"
                                  << "\"a;b\"";
    QTest::newRow("comillas") << "el \"Tano\""
                              << "\"el \"\"Tano\"\"\"";
    QTest::newRow("salto de línea") << "uno\ndos"
                                    << "\"uno\ndos\"";
    // A lone CR is quoted as well, though the record separator is CR and LF together.
    QTest::newRow("retorno de carro") << "uno\rdos"
                                      << "\"uno\rdos\"";
    // The separator is the semicolon, so a comma needs no quotes.
    QTest::newRow("coma sin comillas") << "Pérez, Ana"
                                       << "Pérez, Ana";
    QTest::newRow("emoji") << "Ana 🏋️‍♀️👍🏽"
                           << "Ana 🏋️‍♀️👍🏽";
    QTest::newRow("apóstrofo") << "O'Brien"
                               << "O'Brien";
    // Two steps, in this order: an apostrophe goes in front so that a spreadsheet takes the text
    // as text and not as a formula, then the quotes inside make the whole field quoted and
    // doubled. The apostrophe ends up inside the outer quotes.
    QTest::newRow("fórmula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    // Gets the apostrophe but no quotes: it has no semicolon, double quote or line break.
    QTest::newRow("fórmula con +") << "+cmd|' /C calc'!A0"
                                   << "'+cmd|' /C calc'!A0";
    QTest::newRow("fórmula con -") << "-2+3+cmd"
                                   << "'-2+3+cmd";
    QTest::newRow("arroba") << "@SUM(A1)"
                            << "'@SUM(A1)";
    QTest::newRow("tabulador al frente") << "\t=1"
                                         << "'\t=1";
    // Starts with + like the formula above, but has just digits, spaces and a hyphen after it, so
    // it is left as typed. The apostrophe would otherwise show up in ordinary phone numbers, and
    // in negative numbers such as -5 below.
    QTest::newRow("teléfono con +") << "+54 11 4567-8901"
                                    << "+54 11 4567-8901";
    QTest::newRow("número negativo") << "-5"
                                     << "-5";
    QTest::newRow("teléfono con paréntesis") << "(011) 4567-8901"
                                             << "(011) 4567-8901";
    // An equals sign matters only at the front.
    QTest::newRow("igual en el medio") << "a=b"
                                       << "a=b";
}

void TestExportar::campo_csv() {
    QFETCH(QString, valor);
    QFETCH(QString, campo);
    // The :: is needed: inside the class, campo_csv alone names this test slot and not the
    // function under test.
    QCOMPARE(::campo_csv(valor), campo);
}

void TestExportar::archivo_csv_completo() {
    const QByteArray csv = texto_csv(tabla_de_prueba());
    // The literals are split because a hex escape takes in every hex digit that follows: "\xAD"
    // joined to "a", or "\xBF" to "Fecha", would be read as one longer escape.
    QVERIFY(
        csv.startsWith("\xEF\xBB\xBF"
                       "Fecha;Nombre;DNI;Membres\xC3\xAD"
                       "a\r\n"));
    QVERIFY(csv.endsWith("\r\n"));
    // Read back as a spreadsheet reads it, every text comes out exactly.
    const QList<QStringList> leido = leer_csv(QString::fromUtf8(csv.mid(3)));
    const TablaExportable tabla = tabla_de_prueba();
    // One record for the headings and one per row: 4 for the three rows here. A line break wrongly
    // left unquoted would split a row and raise the count.
    QCOMPARE(leido.size(), 1 + tabla.filas.size());
    QCOMPARE(leido.first(), tabla.encabezados);
    for (int fila = 0; fila < tabla.filas.size(); ++fila) QCOMPARE(leido.at(fila + 1), tabla.filas.at(fila));
    // Only the header when there are no rows.
    TablaExportable vacia = tabla;
    vacia.filas.clear();
    QCOMPARE(texto_csv(vacia), QByteArray("\xEF\xBB\xBF"
                                          "Fecha;Nombre;DNI;Membres\xC3\xAD"
                                          "a\r\n"));
}

void TestExportar::formato_por_extension_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<int>("formato");  // -1 none, 0 csv, 1 pdf
    QTest::newRow("csv") << "/tmp/mayo.csv" << 0;
    QTest::newRow("CSV") << "/tmp/MAYO.CSV" << 0;
    QTest::newRow("pdf") << "caja.pdf" << 1;
    QTest::newRow("Pdf") << "caja.Pdf" << 1;
    QTest::newRow("txt") << "caja.txt" << -1;
    QTest::newRow("sin extensión") << "caja" << -1;
    // Only the file's own name counts, not a folder that ends in .csv; in the next row, only its
    // last extension.
    QTest::newRow("csv en la carpeta") << "/tmp/x.csv/caja" << -1;
    QTest::newRow("csv.bak") << "caja.csv.bak" << -1;
}

void TestExportar::formato_por_extension() {
    QFETCH(QString, ruta);
    QFETCH(int, formato);
    const std::optional<FormatoExportacion> leido = ::formato_por_extension(ruta);
    // Compares by number, so it depends on csv being 0 and pdf 1 in FormatoExportacion.
    QCOMPARE(leido ? static_cast<int>(*leido) : -1, formato);
}

void TestExportar::pdf_con_titulo_fechas_y_paginas() {
    if (pdftotext().isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    TablaExportable tabla = tabla_de_prueba();
    // Enough rows for several pages. The numbers are padded to four digits, as in "Socio 0007", so
    // that no row's text is the beginning of another's.
    for (int i = 0; i < 150; ++i)
        tabla.filas.append({"2026-06-03", QStringLiteral("Socio %1").arg(i, 4, 10, QLatin1Char('0')), "1", "mensual"});
    const QByteArray pdf = pdf_de(tabla);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString texto = texto_de_pdf(pdf);
    QVERIFY2(!texto.isEmpty(), "pdftotext could not read the file");
    QVERIFY(
        texto.startsWith(QStringLiteral("Gestión de Gimnasio\nMovimientos de caja\nDel 2026-06-01 al 2026-06-03\n"
                                        "Generado el 2026-06-10 10:00")));
    // Every page has its number out of the total, and the heading row.
    const qsizetype paginas = texto.count(QLatin1Char('\f'));
    QVERIFY2(paginas >= 3, qPrintable(QString::number(paginas)));
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        QVERIFY2(texto.contains(QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas)),
                 qPrintable(QString::number(pagina)));
    }
    // As many heading rows as pages. The cells come out on one line with a space between them
    // because of -raw.
    QCOMPARE(texto.count(QStringLiteral("Fecha Nombre DNI Membresía")), paginas);
    // Every row once, in order, the accents and the cell's own line break kept.
    qsizetype desde = 0;
    for (int i = 0; i < 150; ++i) {
        const qsizetype donde = texto.indexOf(QStringLiteral("Socio %1").arg(i, 4, 10, QLatin1Char('0')), desde);
        // Each row must be found after the one before it. A missing row gives -1 and fails here
        // too.
        QVERIFY2(donde > desde, qPrintable(QString::number(i)));
        desde = donde;
    }
    QVERIFY(texto.contains(QStringLiteral("María \"la\"; José\nFernández")));
    QVERIFY(texto.contains(QStringLiteral("mensual → 3 veces por semana")));
    QVERIFY(texto.contains(QStringLiteral("Ñandú Acuña")));
}

void TestExportar::pdf_parte_las_filas_largas_sin_perder_texto() {
    if (pdftotext().isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    // One cell taller than a page (a 1,000-digit DNI in a narrow column, and
    // 200 short lines): it goes on over the next pages, every character kept.
    TablaExportable tabla;
    tabla.titulo = QStringLiteral("Listado");
    tabla.periodo = QStringLiteral("Día 2026-06-10");
    tabla.encabezados = {"DNI", "Nombre", "Notas", "A", "B", "C", "D", "E"};
    QStringList notas;
    for (int i = 0; i < 200; ++i) notas.append(QStringLiteral("línea %1").arg(i));
    tabla.filas = {{dni_largo, "Ana", notas.join(u'\n'), "a", "b", "c", "d", "e"}};
    const QString texto = texto_de_pdf(pdf_de(tabla));
    // The notes have sevens of their own: from 0 to 199 there are 40, so 1040 are expected. Sevens
    // in page numbers would count as well, so the table has to stay under seven pages, and its
    // title and dates free of that digit.
    QCOMPARE(texto.count(QLatin1Char('7')), 1000 + notas.join(QString()).count(QLatin1Char('7')));
    qsizetype desde = 0;
    for (int i = 0; i < 200; ++i) {
        // The line break closes the number; without it "línea 1" would also match "línea 10".
        const qsizetype donde = texto.indexOf(QStringLiteral("línea %1\n").arg(i), desde);
        QVERIFY2(donde >= desde, qPrintable(QString::number(i)));
        desde = donde;
    }
    QVERIFY(texto.count(QLatin1Char('\f')) >= 2);
}

void TestExportar::pdf_de_tabla_vacia() {
    if (pdftotext().isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    TablaExportable tabla = tabla_de_prueba();
    tabla.filas.clear();
    const QString texto = texto_de_pdf(pdf_de(tabla));
    QVERIFY(texto.contains(QStringLiteral("No hay movimientos en esas fechas.")));
    // A table without rows still gives one page, with the sin_filas text in place of rows.
    QVERIFY(texto.contains(QStringLiteral("Página 1 de 1")));
}

void TestExportar::exportar_elige_el_formato_y_escribe_entero() {
    EntornoPrueba entorno;
    const QDir carpeta(entorno.carpeta());
    // The capital extension checks that the format is chosen without regard to case and that the
    // name is kept as given.
    exportar_tabla(tabla_de_prueba(), carpeta.filePath("caja.CSV"));
    QFile csv(carpeta.filePath("caja.CSV"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), texto_csv(tabla_de_prueba()));
    exportar_tabla(tabla_de_prueba(), carpeta.filePath("caja.pdf"));
    QFile pdf(carpeta.filePath("caja.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
    try {
        exportar_tabla(tabla_de_prueba(), carpeta.filePath("caja.txt"));
        // Reached only if no exception came; QFAIL then ends the test as failed.
        QFAIL("a .txt name was written");
    } catch (const ErrorArchivo& e) {
        // Only the end of the message is compared, which leaves its beginning free to change.
        QVERIFY2(QString::fromUtf8(e.what()).endsWith(QStringLiteral("el nombre tiene que terminar en .csv o .pdf")),
                 e.what());
    }
    // Hidden files are listed too, so a temporary file left behind, or a caja.txt begun before the
    // refusal, would show up as an extra name.
    QStringList archivos = carpeta.entryList(QDir::Files | QDir::Hidden);
    archivos.removeAll(QStringLiteral("gimnasio.ini"));  // the server's address, on the server's run
    QCOMPARE(archivos, QStringList({"caja.CSV", "caja.pdf"}));
}

QTEST_MAIN(TestExportar)
#include "test_exportar.moc"
