// The door's camera named in gimnasio.ini: the codes shown to it (a member
// card's QR or Code 128, the DNI card's PDF417) are checked as typed DNIs,
// its frames fed to the sink the camera feeds; a camera that is not there is
// said once and looked for again, and the keyboard goes on.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "camara_de_puerta.h"
#include "codigos_prueba.h"
#include "cuadros_prueba.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "fechas.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "motor.h"
#include "salida_capturada.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
using codigos_prueba::codigo;
using codigos_prueba::cuadro_con;
using codigos_prueba::Tipo;

const QDate hoy_fijo(2026, 6, 10);
const QString camara_inexistente = QStringLiteral("Cámara de la entrada que nadie conectó");

// [puerta] camara= added to the folder's gimnasio.ini (which may name the test's server), read afresh.
bool nombrar_camara(const EntornoPrueba& entorno, const QString& nombre) {
    QFile ini(QDir(entorno.carpeta()).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    ini.write(QStringLiteral("\n[puerta]\ncamara=%1\n").arg(nombre).toUtf8());
    ini.close();
    return problema_de_configuracion().isEmpty();
}
}  // namespace

Q_DECLARE_METATYPE(Tipo)

class TestCamaraDePuerta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sin_camara_nombrada_no_hay_lector();
    void codigo_mostrado_data();
    void codigo_mostrado();
    void lo_tecleado_queda_en_el_campo();
    void camara_ausente_se_dice_una_vez();

private:
    // The kiosk opened with gimnasio.ini naming `camara`, and a member.
    void abrir(const QString& camara);
    void mostrar(const QImage& cuadro);
    QLabel* mensaje() const { return ventana_->findChild<QLabel*>(QStringLiteral("mensaje")); }
    QLineEdit* campo() const { return ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni")); }
    CamaraDePuerta* camara() const { return ventana_->findChild<CamaraDePuerta*>(); }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<VentanaKiosco> ventana_;
};

void TestCamaraDePuerta::initTestCase() { instalar_fuentes(); }

void TestCamaraDePuerta::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
}

void TestCamaraDePuerta::cleanup() {
    ventana_.reset();
    if (mensajes_) QVERIFY(mensajes_->mostrados().isEmpty());
    mensajes_.reset();
    entorno_.reset();
    restablecer_esperas();
}

void TestCamaraDePuerta::abrir(const QString& nombre) {
    if (!nombre.isEmpty()) QVERIFY(nombrar_camara(*entorno_, nombre));
    ventana_ = abrir_kiosco();
    QVERIFY(ventana_);
    base_prueba::FilaUsuario ana{QStringLiteral("30111222")};
    ana.nombre = QStringLiteral("Ana");
    ana.tipo_membresia = tipo_mensual;
    ana.fecha_vencimiento = texto_fecha(hoy_fijo.addDays(20));
    base_prueba::sembrar_usuario(ana);
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
}

void TestCamaraDePuerta::mostrar(const QImage& cuadro) {
    QVERIFY(camara() != nullptr);
    camara()->sumidero()->setVideoFrame(cuadro_bgra(cuadro));
}

void TestCamaraDePuerta::sin_camara_nombrada_no_hay_lector() {
    abrir(QString());
    QCOMPARE(camara(), nullptr);
}

void TestCamaraDePuerta::codigo_mostrado_data() {
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("respuesta");
    const QString bienvenida = QStringLiteral("¡Bienvenido/a, Ana Pérez!");
    QTest::newRow("QR del carnet") << Tipo::qr << "30111222" << bienvenida;
    QTest::newRow("Code 128 del carnet") << Tipo::code128 << "30111222" << bienvenida;
    QTest::newRow("PDF417 del DNI") << Tipo::pdf417 << "00123456789@PEREZ@ANA@F@30111222@A@15/01/1990@01/02/2015@200"
                                    << bienvenida;
    QTest::newRow("QR de otra cosa") << Tipo::qr << "https://gimnasio.example/promo"
                                     << QStringLiteral("El DNI debe contener solo números.");
}

// Held still for many frames, a code is checked once.
void TestCamaraDePuerta::codigo_mostrado() {
    QFETCH(Tipo, tipo);
    QFETCH(QString, texto);
    QFETCH(QString, respuesta);
    abrir(camara_inexistente);
    const QImage cuadro = cuadro_con(codigo(tipo, texto, tipo == Tipo::pdf417 ? 2.0f : 4.0f));
    QVERIFY(!cuadro.isNull());
    for (int i = 0; i < 5; ++i) {
        mostrar(cuadro);
        QTRY_COMPARE(mensaje()->text(), respuesta);
        QVERIFY(esperar_decision(*ventana_));
    }
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("30111222")), respuesta.startsWith(u'¡') ? 1 : 0);
}

// A card shown while a member types leaves the typing alone.
void TestCamaraDePuerta::lo_tecleado_queda_en_el_campo() {
    abrir(camara_inexistente);
    QTest::keyClicks(campo(), QStringLiteral("301"));
    mostrar(cuadro_con(codigo(Tipo::qr, QStringLiteral("30111222"), 4.0f)));
    QTRY_COMPARE(mensaje()->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    QCOMPARE(campo()->text(), QStringLiteral("301"));
    QVERIFY(campo()->hasFocus());
}

// Looked for again and again, its absence is written once; the door works meanwhile.
void TestCamaraDePuerta::camara_ausente_se_dice_una_vez() {
    Esperas cortas = esperas();
    cortas.reintento_de_camara = std::chrono::milliseconds(10);
    fijar_esperas(cortas);
    SalidaCapturada salida;
    abrir(camara_inexistente);
    QVERIFY(!camara()->encendida());
    QSignalSpy intentos(camara(), &CamaraDePuerta::sin_camara);
    QTRY_VERIFY(intentos.count() >= 3);
    QCOMPARE(salida.texto().count(QStringLiteral("Cámara de la puerta: ")), 1);
    QVERIFY2(salida.texto().contains(camara_inexistente), qPrintable(salida.texto()));
    QTest::keyClicks(campo(), QStringLiteral("30111222"));
    QTest::keyClick(campo(), Qt::Key_Return);
    QVERIFY(esperar_decision(*ventana_));
    QCOMPARE(mensaje()->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
}

QTEST_MAIN(TestCamaraDePuerta)
#include "test_camara_de_puerta.moc"
