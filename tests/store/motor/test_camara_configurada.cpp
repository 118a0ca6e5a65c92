// gimnasio.ini's [puerta] camara: the camera the kiosk reads codes from,
// beside the database's section or alone.
#include "entorno_prueba.h"
#include "motor.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Writes a gimnasio.ini for each row, or none, and checks the camera name that the configuration
// reports, where a missing file, section, key or value all come out as an empty string.
class TestCamaraConfigurada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
};

void TestCamaraConfigurada::lectura_data() {
    QTest::addColumn<QByteArray>("contenido");  // empty: no file
    QTest::addColumn<QString>("camara");
    QTest::newRow("no file") << QByteArray() << "";
    QTest::newRow("no [puerta]") << QByteArray("[base_de_datos]\nmotor=sqlite\n") << "";
    QTest::newRow("default camera") << QByteArray("[puerta]\ncamara=predeterminada\n") << "predeterminada";
    // Blanks around the value are dropped, while those inside the name are kept.
    QTest::newRow("a name, blanks around it")
        << QByteArray("[puerta]\ncamara =  HD Pro Webcam C920  \n") << "HD Pro Webcam C920";
    QTest::newRow("a device, beside the database")
        << QByteArray("[base_de_datos]\nmotor=sqlite\n\n[puerta]\ncamara=/dev/video2\n") << "/dev/video2";
    QTest::newRow("empty value") << QByteArray("[puerta]\ncamara=\n") << "";
    QTest::newRow("commented out") << QByteArray("[puerta]\n;camara=/dev/video0\n") << "";
    // The key counts only under [puerta]; the same key in another section is ignored.
    QTest::newRow("another section's key") << QByteArray("[otra]\ncamara=/dev/video0\n") << "";
}

void TestCamaraConfigurada::lectura() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, camara);
    SOLO_EN_ARCHIVO("the server's variant writes its own gimnasio.ini");
    EntornoPrueba entorno;
    // Clears any file already there, so that the "no file" row really runs without one.
    QFile::remove(ruta_configuracion());
    if (!contenido.isEmpty()) {
        QFile ini(ruta_configuracion());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(contenido);
    }
    // Leaving the camera out is valid, so no row may report a configuration problem.
    QCOMPARE(problema_de_configuracion(), QString());
    QCOMPARE(configuracion().camara_puerta, camara);
}

QTEST_GUILESS_MAIN(TestCamaraConfigurada)
#include "test_camara_configurada.moc"
