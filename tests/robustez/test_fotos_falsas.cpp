// Photo files that lie: text named ".jpg", an empty file, a cut JPEG, a PNG
// named ".jpg", a 20000 × 20000 PNG, a JPEG whose header claims 20000 × 20000.
// The kiosk shows the photo or its placeholder, the viewer says it cannot read
// it, nothing crashes and memory stays bounded.
#include "db.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "imagenes_falsas.h"
#include "ventana_foto.h"
#include "ventana_kiosco.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <sys/resource.h>

namespace {
enum class Vista { Foto, Marcador, Cualquiera };  // what the kiosk and the viewer may show

long memoria_maxima_mb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}
}  // namespace

Q_DECLARE_METATYPE(Vista)

class TestFotosFalsas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void foto_que_miente_data();
    void foto_que_miente();
    void memoria_acotada();
};

void TestFotosFalsas::foto_que_miente_data() {
    using namespace imagenes_falsas;
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<Vista>("vista");
    const QByteArray jpeg = jpeg_chico();
    QTest::newRow("texto .jpg") << "111.jpg" << QByteArray("hola, no soy una foto\n") << Vista::Marcador;
    QTest::newRow("vacio .jpg") << "111.jpg" << QByteArray() << Vista::Marcador;
    QTest::newRow("vacio .png") << "111.png" << QByteArray() << Vista::Marcador;
    QTest::newRow("jpeg cortado") << "111.jpg" << jpeg.left(jpeg.size() / 2) << Vista::Cualquiera;
    QTest::newRow("jpeg solo cabecera") << "111.jpg" << jpeg.left(20) << Vista::Marcador;
    QTest::newRow("png llamado .jpg") << "111.jpg" << png_chico() << Vista::Foto;
    QTest::newRow("jpeg llamado .png") << "111.png" << jpeg << Vista::Foto;
    // A camera's photo is decoded straight at the target size; 400 megapixels
    // are not decoded at all (seconds of a frozen window even at a small size).
    QTest::newRow("png 8000x6000") << "111.png" << png_enorme(8000, 6000) << Vista::Foto;
    const QByteArray enorme = png_enorme(20000, 20000);
    QTest::newRow("png 20000x20000") << "111.jpg" << enorme << Vista::Marcador;
    QTest::newRow("png 20000x20000 cortado") << "111.jpg" << enorme.left(enorme.size() / 3) << Vista::Marcador;
    QTest::newRow("jpeg que dice 20000x20000") << "111.jpeg" << jpeg_que_dice_ser_enorme(20000) << Vista::Marcador;
}

void TestFotosFalsas::foto_que_miente() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, contenido);
    QFETCH(Vista, vista);
    EntornoPrueba entorno;
    inicializar_db_cliente();
    QDir().mkpath(entorno.fotos());
    const QString ruta = entorno.fotos() + QLatin1Char('/') + nombre;
    imagenes_falsas::escribir(ruta, contenido);

    // The kiosk's lookup: a 300 × 300 photo or nothing.
    const std::optional<QPixmap> foto = VentanaKiosco::mostrar_foto_usuario(QStringLiteral("111"));
    if (vista == Vista::Foto) QVERIFY(foto.has_value());
    if (vista == Vista::Marcador) QVERIFY(!foto.has_value());
    if (foto) QCOMPARE(foto->size(), QSize(300, 300));

    // The kiosk window after a check: the photo, or the placeholder with "(Sin foto)".
    VentanaKiosco kiosco;
    kiosco.show();
    auto* campo = kiosco.findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    QVERIFY(campo);
    QTest::keyClicks(campo, QStringLiteral("111"));
    QTest::keyClick(campo, Qt::Key_Return);
    auto* leyenda = kiosco.findChild<QLabel*>(QStringLiteral("leyenda_foto"));
    auto* area = kiosco.findChild<QLabel*>(QStringLiteral("foto"));
    QVERIFY(leyenda && area);
    QCOMPARE(leyenda->isVisible(), !foto.has_value());
    QCOMPARE(area->pixmap().size(), foto ? QSize(300, 300) : VentanaKiosco::crear_marcador().size());
    QCOMPARE(campo->text(), QString());  // ready for the next member

    // The viewer: the photo within 400 × 400, or a line saying it cannot be read.
    if (!nombre.endsWith(QStringLiteral(".jpg")) && !nombre.endsWith(QStringLiteral(".jpeg"))) return;
    QWidget* visor = mostrar_imagen_en_ventana(nullptr, ruta, QStringLiteral("111"));
    QVERIFY(visor);
    auto* imagen = visor->findChild<QLabel*>(QStringLiteral("imagen_foto"));
    QVERIFY(imagen);
    const bool se_lee = !imagen->pixmap().isNull();
    if (vista == Vista::Foto) QVERIFY(se_lee);
    if (vista == Vista::Marcador) {
        QVERIFY(!se_lee);
        QCOMPARE(imagen->text(), QStringLiteral("No se pudo leer la foto: el archivo no es una imagen válida."));
    }
    if (se_lee) {
        QVERIFY(imagen->pixmap().width() <= 400 && imagen->pixmap().height() <= 400);
    }
    visor->close();
}

// After every file above was read, the largest of them (1.6 GB when decoded
// whole) never was.
void TestFotosFalsas::memoria_acotada() {
    qInfo("peak memory %ld MB", memoria_maxima_mb());
    QVERIFY2(memoria_maxima_mb() < 600, qPrintable(QString::number(memoria_maxima_mb()) + QStringLiteral(" MB")));
}

QTEST_MAIN(TestFotosFalsas)
#include "test_fotos_falsas.moc"
