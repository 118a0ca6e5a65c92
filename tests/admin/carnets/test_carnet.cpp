// Member cards: the PDF rendered as a printer would (pdftoppm) and read back
// by an independent reader (zbarimg), its page measured (pdfinfo) and its
// pictures counted (pdfimages); `ADMIN --carnet` on either engine; what is
// read from a card admitted at the door.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "carnet.h"
#include "datos_carnet.h"
#include "db.h"
#include "entorno_prueba.h"
#include "fechas.h"
#include "fotos_prueba.h"
#include "kiosco_prueba.h"
#include "lector_codigos.h"
#include "mensajes.h"
#include "orden_carnet.h"
#include "pdf_prueba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

namespace {
using namespace pdf_prueba;

// One flat colour, so the photo brings no pattern of its own that a code reader could take for a
// code. It lives in memory only; jpeg_de turns it into file bytes where a test needs a stored
// photo.
QImage foto_de_prueba() {
    QImage foto(600, 800, QImage::Format_RGB32);
    foto.fill(QColor(200, 160, 120));
    return foto;
}

// Encodes through a buffer that writes straight into `bytes`, so no temporary file is needed.
QByteArray jpeg_de(const QImage& imagen) {
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "JPEG");
    return bytes;
}
}  // namespace

// QtTest runs initTestCase first, then each slot in turn; a slot with a `_data` partner runs once
// for each of its rows. The tests that need a database make their own EntornoPrueba, and the
// others share only `carpeta_`.
class TestCarnet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void un_carnet_data();
    void un_carnet();
    void hoja_para_imprenta();
    void impresora();
    void orden_de_la_linea_data();
    void orden_de_la_linea();
    void programa_sin_pantalla();
    void el_kiosco_admite_lo_que_se_lee();

private:
    QString en(const QString& nombre) const { return QDir(carpeta_.path()).filePath(nombre); }
    // Lasts as long as the test object and is removed with it. All tests write here through `en`,
    // so two files of the same name overwrite each other: un_carnet puts the DNI and the photo
    // flag in the name, as in carnet-7123456-0.pdf.
    QTemporaryDir carpeta_;
};

void TestCarnet::initTestCase() {
    // A tool not found on the PATH fails here under its own name, and QtTest then runs none of the
    // tests, instead of each one failing for a less obvious reason.
    for (const char* herramienta : {"pdftoppm", "pdfinfo", "pdfimages", "zbarimg"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(herramienta)).isEmpty(), herramienta);
    }
}

void TestCarnet::un_carnet_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("con_foto");
    QTest::newRow("eight digits, photo") << "30123456"
                                         << "Juan Carlos Perez" << true;
    QTest::newRow("seven digits: an odd count") << "7123456"
                                                << "Ana Muñoz" << false;
    QTest::newRow("nine digits") << "123456789"
                                 << "María José O'Brien" << true;
    QTest::newRow("one digit") << "5"
                               << "Li" << false;
    // 30 + 1 + 29 = 60 characters, nearly all accented capitals, which take two bytes each in
    // UTF-8 (119 bytes in all). A name this long must neither change the page's size nor spoil the
    // codes.
    QTest::newRow("a 60-letter name") << "30123456" << QString(30, u'Á') + QLatin1Char(' ') + QString(29, u'Ñ') << true;
}

void TestCarnet::un_carnet() {
    QFETCH(QString, dni);
    QFETCH(QString, nombre);
    QFETCH(bool, con_foto);
    // A null QImage stands for a member without a photo: the card must then say "Sin foto" and
    // hold no picture at all.
    const DatosCarnet datos{nombre, dni, tipo_tres_veces, con_foto ? foto_de_prueba() : QImage()};
    const QString pdf = en(QStringLiteral("carnet-%1-%2.pdf").arg(dni).arg(con_foto));
    exportar_carnets({datos}, DisposicionCarnets::uno_por_pagina, pdf);
    const Paginas paginas = paginas_de(pdf);
    QCOMPARE(paginas.cantidad, 1);
    QVERIFY2(mide(paginas.tamano_mm, ancho_carnet_mm, alto_carnet_mm),
             qPrintable(QStringLiteral("%1 x %2 mm").arg(paginas.tamano_mm.width()).arg(paginas.tamano_mm.height())));
    QCOMPARE(codigos_en(pdf), los_dos_codigos(dni));
    // The codes and the text are vectors: the photo is the only picture.
    QCOMPARE(imagenes_en(pdf), con_foto ? 1 : 0);
    // "-" sends the text to standard output. simplified() turns line breaks and runs of spaces
    // into one space, so a phrase is found even where the layout breaks it.
    const QString texto = ejecutar(QStringLiteral("pdftotext"), {pdf, "-"}).texto.simplified();
    QVERIFY2(texto.contains(QStringLiteral("DNI ") + dni), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Plan: 3 veces por semana")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Gestión de Gimnasio")), qPrintable(texto));
    // Compares two truths, so it fails both when the notice is absent from a card without a photo
    // and when it shows on one that has it.
    QCOMPARE(texto.contains(QStringLiteral("Sin foto")), !con_foto);
}

void TestCarnet::hoja_para_imprenta() {
    QList<DatosCarnet> carnets;
    // Twelve cards are two more than a sheet takes: 20000001 to 20000010 must fall on the first
    // page, 20000011 and 20000012 on the second.
    for (int i = 1; i <= 12; ++i) {
        carnets.append({QStringLiteral("Socio %1").arg(i), QString::number(20000000 + i), tipo_mensual, QImage()});
    }
    const QString pdf = en(QStringLiteral("hoja.pdf"));
    exportar_carnets(carnets, DisposicionCarnets::hoja_a4, pdf);
    const Paginas paginas = paginas_de(pdf);
    QCOMPARE(paginas.cantidad, 2);
    QVERIFY(mide(paginas.tamano_mm, 210.0, 297.0));
    QStringList primera;
    for (int i = 1; i <= 10; ++i) primera << los_dos_codigos(QString::number(20000000 + i));
    // QCOMPARE on lists minds the order, and a reader finds codes by their place on the page, not
    // by member; the expected ones are therefore sorted before comparing.
    primera.sort();
    QCOMPARE(codigos_en(pdf, 1), primera);
    QStringList segunda = los_dos_codigos(QStringLiteral("20000011")) + los_dos_codigos(QStringLiteral("20000012"));
    segunda.sort();
    QCOMPARE(codigos_en(pdf, 2), segunda);
}

// The system's printers go through QPrinter: the same drawing, the page of a card.
void TestCarnet::impresora() {
    // With the PDF format set, QPrinter writes to a file, so the printing path is tested on a
    // machine that has no printer.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = en(QStringLiteral("impresora.pdf"));
    impresora.setOutputFileName(pdf);
    imprimir_carnets({{QStringLiteral("Ana Pérez"), QStringLiteral("30123456"), tipo_clases, foto_de_prueba()}},
                     DisposicionCarnets::uno_por_pagina, impresora);
    QVERIFY(mide(paginas_de(pdf).tamano_mm, ancho_carnet_mm, alto_carnet_mm));
    QCOMPARE(codigos_en(pdf), los_dos_codigos(QStringLiteral("30123456")));
    // An empty list must be refused with an exception. This comes last because it uses the same
    // printer, whose file has been read back by now.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, imprimir_carnets({}, DisposicionCarnets::hoja_a4, impresora));
}

void TestCarnet::orden_de_la_linea_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("archivo");  // in the test's folder; "/" leads a path of its own
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensaje");  // %1: the file's path
    // The exit codes the rows expect: 0 when the card was written, 2 when the DNI or the file name
    // is refused, 1 when the writing itself fails.
    QTest::newRow("member with a photo") << "30123456"
                                         << "carnet.pdf" << 0
                                         << "Se escribió el carnet de Ana Pérez (DNI 30123456) en %1.\n";
    QTest::newRow("extension in capitals")
        << "30123456"
        << "CARNET.PDF" << 0 << "Se escribió el carnet de Ana Pérez (DNI 30123456) en %1.\n";
    QTest::newRow("no member has it") << "99999999"
                                      << "nadie.pdf" << 2 << "ADMIN: no hay ningún socio con el DNI 99999999.\n";
    // 3012 begins the DNI of the one member there is, 30123456, so a search by part of the DNI
    // would wrongly find her.
    QTest::newRow("part of a DNI is not the DNI")
        << "3012"
        << "parte.pdf" << 2 << "ADMIN: no hay ningún socio con el DNI 3012.\n";
    QTest::newRow("not digits") << "30.123.456"
                                << "puntos.pdf" << 2 << "ADMIN: el DNI «30.123.456» debe contener solo números.\n";
    QTest::newRow("not a PDF") << "30123456"
                               << "carnet.png" << 2 << "ADMIN: el ARCHIVO «%1» tiene que terminar en .pdf.\n";
    // Only the beginning of the message is given, as the reason that follows it is not fixed here;
    // hence the startsWith in the test.
    QTest::newRow("a folder that does not exist")
        << "30123456"
        << "no/existe/carnet.pdf" << 1 << "ADMIN: no se pudo escribir el archivo: ";
}

void TestCarnet::orden_de_la_linea() {
    QFETCH(QString, dni);
    QFETCH(QString, archivo);
    QFETCH(int, codigo);
    QFETCH(QString, mensaje);
    EntornoPrueba entorno;
    crear_tablas();
    base_prueba::sembrar_usuario({QStringLiteral("30123456")});
    fotos_prueba::sembrar(QStringLiteral("30123456.jpg"), jpeg_de(foto_de_prueba()));
    const QString ruta = QDir(entorno.carpeta()).filePath(archivo);
    std::ostringstream salida;
    std::ostringstream errores;
    QCOMPARE(carnet_desde_linea({dni, ruta}, salida, errores), codigo);
    const QString dicho = QString::fromStdString(codigo == 0 ? salida.str() : errores.str());
    // Only texts with a %1 go through arg(), which prints a warning when there is no place to
    // fill.
    const QString esperado = mensaje.contains(QStringLiteral("%1")) ? mensaje.arg(ruta) : mensaje;
    QVERIFY2(dicho.startsWith(esperado), qPrintable(dicho));
    // Checked for every row: a refused or failed order must leave no file behind.
    QCOMPARE(QFile::exists(ruta), codigo == 0);
    if (codigo != 0) return;
    QCOMPARE(codigos_en(ruta), los_dos_codigos(dni));
    // The one picture is the photo sown above, which shows that the order found it by the member's
    // DNI.
    QCOMPARE(imagenes_en(ruta), 1);
}

// The verb as a gym runs it: the program beside its data, no display at all.
void TestCarnet::programa_sin_pantalla() {
    EntornoPrueba entorno;
    crear_tablas();
    base_prueba::sembrar_usuario(
        {QStringLiteral("7123456"), QVariant(QStringLiteral("Juan Carlos")), QVariant(QStringLiteral("Perez"))});
    const QString programa = QDir(entorno.carpeta()).filePath(QStringLiteral("ADMIN"));
    QVERIFY(QFile::copy(QStringLiteral(RUTA_ADMIN), programa));
    QVERIFY(QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner));
    QProcess proceso;
    QProcessEnvironment entorno_sin_pantalla = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform chosen for the test run would be inherited, and the
    // program would not have to manage without a display by itself.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno_sin_pantalla.remove(QString::fromLatin1(variable));
    proceso.setProcessEnvironment(entorno_sin_pantalla);
    const QString pdf = QDir(entorno.carpeta()).filePath(QStringLiteral("juan.pdf"));
    proceso.start(programa, {QStringLiteral("--carnet"), QStringLiteral("7123456"), pdf});
    QVERIFY(proceso.waitForFinished(60000));
    // Standard error must be empty, so even a warning from Qt fails the test. It is compared
    // before the output and the exit code so that a failure shows what the program complained of.
    QCOMPARE(QString::fromUtf8(proceso.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(proceso.readAllStandardOutput()),
             QStringLiteral("Se escribió el carnet de Juan Carlos Perez (DNI 7123456) en %1.\n").arg(pdf));
    QCOMPARE(proceso.exitCode(), 0);
    QCOMPARE(codigos_en(pdf), los_dos_codigos(QStringLiteral("7123456")));
}

// The card's two codes as a scanner (zbarimg) and the door's camera (ZXing)
// read them from the printed page, each admitted at the kiosk as typed.
void TestCarnet::el_kiosco_admite_lo_que_se_lee() {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    crear_tablas();
    base_prueba::FilaUsuario socia{QStringLiteral("7123456"), QVariant(QStringLiteral("Ana")),
                                   QVariant(QStringLiteral("Muñoz"))};
    socia.tipo_membresia = tipo_mensual;
    // Ten days left, so an expired membership cannot be what decides at the door.
    socia.fecha_vencimiento = texto_fecha(hoy().addDays(10));
    base_prueba::sembrar_usuario(socia);
    const std::optional<DatosCarnet> carnet = leer_carnet(QStringLiteral("7123456"));
    QVERIFY(carnet);
    const QString pdf = en(QStringLiteral("para_la_puerta.pdf"));
    exportar_carnets({*carnet}, DisposicionCarnets::uno_por_pagina, pdf);

    const QStringList leidos = codigos_en(pdf);  // renders the page to pdf + "-pagina.png" too
    QCOMPARE(leidos, los_dos_codigos(QStringLiteral("7123456")));
    QStringList textos;
    // zbarimg puts the kind of code before a colon; section from 1 keeps all that follows the
    // first one, so "X:7123456" gives "7123456".
    for (const QString& leido : leidos) textos.append(leido.section(u':', 1));
    // Needs the page picture that codigos_en left beside the PDF, so it cannot move above that
    // call.
    const std::optional<QString> de_la_camara = leer_codigo(QImage(pdf + QStringLiteral("-pagina.png")));
    QVERIFY(de_la_camara);
    textos.append(*de_la_camara);

    const std::unique_ptr<VentanaKiosco> kiosco = abrir_kiosco();
    QVERIFY(kiosco);
    kiosco->show();
    auto* campo = kiosco->findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    for (const QString& texto : textos) {
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
        // The decision need not be there when the key press returns; the label is read, and the
        // next text typed, only after it.
        QVERIFY(esperar_decision(*kiosco));
        QCOMPARE(kiosco->findChild<QLabel*>(QStringLiteral("mensaje"))->text(),
                 QStringLiteral("¡Bienvenido/a, Ana Muñoz!"));
    }
    // Two texts from the scanner and one from the camera make three entries. The greeting is the
    // same each time, so a label left from the previous text would pass; this count shows that
    // each was admitted.
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7123456")), 3);
    QVERIFY(mensajes.mostrados().isEmpty());
}

// Makes the application object that the widgets, fonts and printer need before any test runs.
QTEST_MAIN(TestCarnet)
#include "test_carnet.moc"
