// Codes in camera frames: made by another library (zint), placed in a 640 ×
// 480 frame as a camera would see them (small, turned, on a grey background
// with noise), and read back.
#include "lector_codigos.h"

#include "codigos_prueba.h"

#include <QTest>

namespace {
using codigos_prueba::codigo;
using codigos_prueba::cuadro_con;
using codigos_prueba::Tipo;

// Ñ, É and Í lie outside ASCII, so a wrong text encoding shows up as a mismatch. The DNI is the
// fifth field, but the reader must return the whole text, not the number alone.
const QString tarjeta = QStringLiteral("00123456789@MUÑOZ@JOSÉ MARÍA@M@30123456@A@15/01/1990@01/02/2015@200");
}  // namespace

// Lets addColumn and QFETCH carry a Tipo; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(codigos_prueba::Tipo)

class TestLectorCodigos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
    void formatos_de_imagen_data();
    void formatos_de_imagen();
    void sin_codigo();
};

void TestLectorCodigos::lectura_data() {
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<float>("escala");
    QTest::addColumn<qreal>("grados");
    QTest::newRow("QR upright") << Tipo::qr << "30123456" << 4.0f << 0.0;
    QTest::newRow("QR turned a little") << Tipo::qr << "30123456" << 4.0f << 20.0;
    QTest::newRow("QR upside down") << Tipo::qr << "30123456" << 4.0f << 180.0;
    QTest::newRow("QR small") << Tipo::qr << "30123456" << 2.0f << 0.0;
    QTest::newRow("Code 128 upright") << Tipo::code128 << "30123456" << 2.0f << 0.0;
    // Code 128 can pack digits in pairs: 30123456 makes four, but 7123456 leaves one digit over,
    // which needs another code set.
    QTest::newRow("Code 128, odd digits") << Tipo::code128 << "7123456" << 2.0f << 0.0;
    QTest::newRow("Code 128 on its side") << Tipo::code128 << "30123456" << 2.0f << 90.0;
    QTest::newRow("DNI card's PDF417 with Ñ and accents") << Tipo::pdf417 << tarjeta << 1.5f << 0.0;
    QTest::newRow("DNI card's PDF417 on its side") << Tipo::pdf417 << tarjeta << 1.5f << 90.0;
}

void TestLectorCodigos::lectura() {
    QFETCH(Tipo, tipo);
    QFETCH(QString, texto);
    QFETCH(float, escala);
    QFETCH(qreal, grados);
    const QImage imagen = codigo(tipo, texto, escala);
    QVERIFY(!imagen.isNull());
    // A frame where nothing was found shows as "(nada)" in the failure message, which no row
    // expects as its text.
    QCOMPARE(leer_codigo(cuadro_con(imagen, grados)).value_or(QStringLiteral("(nada)")), texto);
}

// A camera's frames come in several pixel formats: each is read.
void TestLectorCodigos::formatos_de_imagen_data() {
    QTest::addColumn<int>("formato");
    QTest::newRow("RGB32") << static_cast<int>(QImage::Format_RGB32);
    QTest::newRow("ARGB32 premultiplied") << static_cast<int>(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("grey") << static_cast<int>(QImage::Format_Grayscale8);
    QTest::newRow("RGB888") << static_cast<int>(QImage::Format_RGB888);
    QTest::newRow("RGBA8888") << static_cast<int>(QImage::Format_RGBA8888);
}

void TestLectorCodigos::formatos_de_imagen() {
    QFETCH(int, formato);
    // One and the same picture is converted each time, so only the pixel layout differs between
    // rows.
    const QImage cuadro = cuadro_con(codigo(Tipo::qr, QStringLiteral("30123456"), 4.0f), 0)
                              .convertToFormat(static_cast<QImage::Format>(formato));
    QCOMPARE(leer_codigo(cuadro).value_or(QString()), QStringLiteral("30123456"));
    // A frame cut out of a larger one (its lines longer than its width).
    const QImage recorte(cuadro.constBits() + 50 * cuadro.bytesPerLine() + 100 * (cuadro.depth() / 8), 440, 380,
                         cuadro.bytesPerLine(), cuadro.format());
    QCOMPARE(leer_codigo(recorte).value_or(QString()), QStringLiteral("30123456"));
}

void TestLectorCodigos::sin_codigo() {
    QVERIFY(!leer_codigo(QImage()));
    QImage negro(640, 480, QImage::Format_RGB32);
    negro.fill(Qt::black);
    QVERIFY(!leer_codigo(negro));
    // The background with no code on it must not be taken for one.
    QVERIFY(!leer_codigo(cuadro_con(QImage(), 0)));
    // Half a QR is no QR.
    const QImage qr = codigo(Tipo::qr, QStringLiteral("30123456"), 4.0f);
    // The left half keeps two of the QR's three corner squares, so finding some of them must not
    // be enough.
    QVERIFY(!leer_codigo(cuadro_con(qr.copy(0, 0, qr.width() / 2, qr.height()), 0)));
}

// Only QImage is used, which needs no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLectorCodigos)
#include "test_lector_codigos.moc"
