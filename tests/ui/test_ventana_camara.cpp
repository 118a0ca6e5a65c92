// "📷 Tomar Foto": the window driven as the staff drive it, its frames fed to
// the sink the camera feeds; the photo's crop; the photo as a file.
#include "cuadros_prueba.h"
#include "esperas.h"
#include "ventana_camara.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Three upright bands, red, green and blue: where the crop falls shows.
QImage cuadro_en_bandas(const QSize& tamano) {
    // The last band takes what the division leaves: at 640 wide, red covers 0 to 212, green 213 to
    // 425 and blue 426 to 639, with no unpainted column.
    QImage cuadro(tamano, QImage::Format_RGB32);
    QPainter pintor(&cuadro);
    const int tercio = tamano.width() / 3;
    pintor.fillRect(0, 0, tercio, tamano.height(), Qt::red);
    pintor.fillRect(tercio, 0, tercio, tamano.height(), Qt::green);
    pintor.fillRect(2 * tercio, 0, tamano.width() - 2 * tercio, tamano.height(), Qt::blue);
    return cuadro;
}

QImage de_un_color(const QSize& tamano, const QColor& color) {
    QImage cuadro(tamano, QImage::Format_RGB32);
    cuadro.fill(color);
    return cuadro;
}

// Colours after the frame's round trip through the camera's pixel format.
bool parecido(QRgb pixel, const QColor& color) {
    // Per channel, out of 255: (12, 240, 9) still counts as green, while the pure colours used
    // here differ by 255 in at least one channel.
    constexpr int tolerancia = 24;
    return qAbs(qRed(pixel) - color.red()) < tolerancia && qAbs(qGreen(pixel) - color.green()) < tolerancia &&
           qAbs(qBlue(pixel) - color.blue()) < tolerancia;
}
}  // namespace

class TestVentanaCamara : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and for recorte around each
    // row, so no window outlives its test.
    void init();
    void cleanup();
    void recorte_data();
    void recorte();
    void sin_camara();
    void capturar_y_usar();
    void tomar_otra();
    void camara_que_no_envia_imagenes();
    void cancelar();
    void foto_como_archivo();

private:
    // Setting the frame makes the sink emit videoFrameChanged, so a picture takes the same path
    // through Camara as a real frame.
    void mostrar(const QImage& imagen) { ventana_->camara().sumidero()->setVideoFrame(cuadro_bgra(imagen)); }
    // Finds by object name, not by the text shown. An unknown name gives null, which the callers
    // use without checking, so renaming a button in the window means renaming it here.
    QPushButton* boton(const char* nombre) { return ventana_->findChild<QPushButton*>(QLatin1String(nombre)); }
    QString estado() { return ventana_->findChild<QLabel*>(QStringLiteral("estado_camara"))->text(); }
    QImage vista() { return ventana_->findChild<VistaCamara*>(QStringLiteral("vista_camara"))->imagen(); }

    std::unique_ptr<VentanaCamara> ventana_;
};

void TestVentanaCamara::init() {
    ventana_ = std::make_unique<VentanaCamara>();
    ventana_->show();
    // Clicks and isVisible() need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
}

void TestVentanaCamara::cleanup() {
    // The window goes first, then the waits return to their usual values. Done here rather than in
    // the test that shortens them, it also happens when that test fails halfway.
    ventana_.reset();
    restablecer_esperas();
}

void TestVentanaCamara::recorte_data() {
    QTest::addColumn<QSize>("cuadro");
    QTest::addColumn<QRect>("parte");
    // Full height: 480 * 3 / 4 = 360 wide, and (640 - 360) / 2 = 140 on the left.
    QTest::newRow("640 x 480") << QSize(640, 480) << QRect(140, 0, 360, 480);
    QTest::newRow("1280 x 720") << QSize(1280, 720) << QRect(370, 0, 540, 720);
    QTest::newRow("already 3:4") << QSize(480, 640) << QRect(0, 0, 480, 640);
    // Full height would need 800 * 3 / 4 = 600 of width and there are 300, so the width rules: 300
    // * 4 / 3 = 400 high, starting at (800 - 400) / 2 = 200.
    QTest::newRow("taller than 3:4") << QSize(300, 800) << QRect(0, 200, 300, 400);
    // A default QRect measures 0 x 0, the same as the null image that recortar_para_foto returns
    // for it.
    QTest::newRow("empty") << QSize(0, 0) << QRect();
}

void TestVentanaCamara::recorte() {
    QFETCH(QSize, cuadro);
    QFETCH(QRect, parte);
    QCOMPARE(recorte_de_foto(cuadro), parte);
    // The parts in the table are at most 540 wide, under the 600 limit, so their size must come
    // through unchanged. The 1920 x 1080 frame below is cut to 810 x 1080 and then shrunk.
    const QImage foto = recortar_para_foto(cuadro_en_bandas(cuadro));
    QCOMPARE(foto.size(), parte.size());
    // A large frame is shrunk to the largest photo kept.
    QCOMPARE(recortar_para_foto(cuadro_en_bandas(QSize(1920, 1080))).size(), tamano_maximo_foto);
}

void TestVentanaCamara::sin_camara() {
    // With a camera connected there is no reason to show, and the checks below would not apply.
    if (!camaras_conectadas().isEmpty()) QSKIP("this computer has a camera");
    QCOMPARE(estado(), motivo_sin_camara());
    QVERIFY(estado().startsWith(QStringLiteral("No se encontró ninguna cámara")));
    QVERIFY(!boton("boton_capturar")->isEnabled());
    QVERIFY(!ventana_->findChild<QComboBox*>(QStringLiteral("lista_camaras"))->isVisible());
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("📷 Tomar Foto"));
}

void TestVentanaCamara::capturar_y_usar() {
    // Until a frame arrives there is nothing to capture.
    QVERIFY(!boton("boton_capturar")->isEnabled());
    mostrar(cuadro_en_bandas(QSize(640, 480)));
    QTRY_VERIFY(boton("boton_capturar")->isEnabled());
    QCOMPARE(estado(), QStringLiteral("Ubique la cara dentro del recuadro y pulse «📸 Capturar»."));
    // The live preview shows the whole frame; only the captured still is cut, to 360 x 480. The
    // checks below tell one from the other by that size.
    QCOMPARE(vista().size(), QSize(640, 480));
    QVERIFY(!boton("boton_usar_foto")->isEnabled());

    QTest::mouseClick(boton("boton_capturar"), Qt::LeftButton);
    QCOMPARE(estado(), QStringLiteral("¿Usar esta foto?"));
    QCOMPARE(vista().size(), QSize(360, 480));
    // The still stays while the camera goes on.
    mostrar(de_un_color(QSize(640, 480), Qt::yellow));
    // Lets pending events run, so that a yellow frame on its way to the preview would have got
    // there before the check.
    QTest::qWait(0);
    QCOMPARE(vista().size(), QSize(360, 480));

    QTest::mouseClick(boton("boton_usar_foto"), Qt::LeftButton);
    QCOMPARE(ventana_->result(), int(QDialog::Accepted));
    const QImage foto = ventana_->foto();
    QCOMPARE(foto.size(), QSize(360, 480));
    // The middle of the frame: red at its left edge, green inside, blue at its right.
    QVERIFY(parecido(foto.pixel(2, 240), Qt::red));
    // The photo starts at column 140 of the frame, so its green runs from 73 to 285. Column 180 is
    // well inside it, as 2 and 357 are inside red and blue.
    QVERIFY(parecido(foto.pixel(180, 240), Qt::green));
    QVERIFY(parecido(foto.pixel(357, 240), Qt::blue));
}

void TestVentanaCamara::tomar_otra() {
    mostrar(cuadro_en_bandas(QSize(640, 480)));
    QTRY_VERIFY(boton("boton_capturar")->isEnabled());
    QTest::mouseClick(boton("boton_capturar"), Qt::LeftButton);
    QTest::mouseClick(boton("boton_tomar_otra"), Qt::LeftButton);
    // Going back to the live view discards the still, so there is no photo to use until the next
    // capture.
    QVERIFY(!boton("boton_usar_foto")->isEnabled());
    mostrar(de_un_color(QSize(640, 480), Qt::yellow));
    // This point is green in the banded frame and blue in the still, so only the new frame can
    // turn it yellow. Capturing before that could take the old one.
    QTRY_VERIFY(parecido(vista().pixel(320, 240), Qt::yellow));
    QTest::mouseClick(boton("boton_capturar"), Qt::LeftButton);
    QTest::mouseClick(boton("boton_usar_foto"), Qt::LeftButton);
    QVERIFY(parecido(ventana_->foto().pixel(180, 240), Qt::yellow));
}

void TestVentanaCamara::camara_que_no_envia_imagenes() {
    // Starts from the current waits so that only this one changes. It holds for the whole process
    // until cleanup.
    Esperas cortas = esperas();
    cortas.primer_cuadro_de_camara = std::chrono::milliseconds(20);
    fijar_esperas(cortas);
    mostrar(cuadro_en_bandas(QSize(640, 480)));
    QTRY_VERIFY(boton("boton_capturar")->isEnabled());
    // The frame above stopped the wait, so it is started again by hand, as encender would do with
    // a real camera. No frame follows within 20 ms and the failure comes.
    ventana_->camara().vigilar_cuadros();
    QTRY_VERIFY2(estado().contains(QStringLiteral("no envía imágenes: puede estar en uso por otro programa")),
                 qPrintable(estado()));
    QVERIFY(!boton("boton_capturar")->isEnabled());
    // Frames that come after all make it usable again.
    mostrar(cuadro_en_bandas(QSize(640, 480)));
    // The failure turned the camera off, but the sink stays connected to Camara, so a frame set on
    // it still gets through.
    QTRY_VERIFY(boton("boton_capturar")->isEnabled());
    QCOMPARE(estado(), QStringLiteral("Ubique la cara dentro del recuadro y pulse «📸 Capturar»."));
}

void TestVentanaCamara::cancelar() {
    mostrar(cuadro_en_bandas(QSize(640, 480)));
    QTRY_VERIFY(boton("boton_capturar")->isEnabled());
    // Capturing first makes the last check mean something: a still existed, and cancelling must
    // not hand it over.
    QTest::mouseClick(boton("boton_capturar"), Qt::LeftButton);
    QTest::mouseClick(boton("boton_cancelar"), Qt::LeftButton);
    QCOMPARE(ventana_->result(), int(QDialog::Rejected));
    QVERIFY(ventana_->foto().isNull());
}

void TestVentanaCamara::foto_como_archivo() {
    const QImage foto = recortar_para_foto(cuadro_en_bandas(QSize(640, 480)));
    QString carpeta;
    {
        // The inner block ends this object's life, and with it the temporary folder; the check
        // after the block depends on that.
        const FotoTomada tomada(foto);
        QVERIFY2(tomada.guardada(), qPrintable(tomada.motivo()));
        QVERIFY(tomada.ruta().endsWith(QLatin1String(".jpg")));
        QImageReader lector(tomada.ruta());
        QCOMPARE(lector.format(), QByteArray("jpeg"));
        QCOMPARE(lector.read().size(), QSize(360, 480));
        // Copied out because `tomada` no longer exists when the folder is looked for again.
        carpeta = QFileInfo(tomada.ruta()).absolutePath();
        // Another user of the computer cannot look into the folder.
        QCOMPARE(QFileInfo(carpeta).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    }
    QVERIFY(!QFileInfo::exists(carpeta));
    // The braces matter: with parentheses, FotoTomada vacia(QImage()) would declare a function. A
    // null image must give a reason instead of a file.
    const FotoTomada vacia{QImage()};
    QVERIFY(!vacia.guardada());
    QVERIFY(!vacia.motivo().isEmpty());
}

QTEST_MAIN(TestVentanaCamara)
#include "test_ventana_camara.moc"
