// The door's camera path: frames fed to the sink a camera feeds, read off the
// window's thread, each code told once while it stays in view.
#include "codigos_prueba.h"
#include "cuadros_prueba.h"
#include "lector_de_puerta.h"

#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

namespace {
using codigos_prueba::codigo;
using codigos_prueba::cuadro_con;
using codigos_prueba::Tipo;

const QString tarjeta = QStringLiteral("00123456789@MUÑOZ@JOSÉ MARÍA@M@30123456@A@15/01/1990@01/02/2015@200");
}  // namespace

class TestLectorDePuerta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void un_codigo_una_vez();
    void el_mismo_codigo_otra_vez_tras_quitarlo();
    void otro_codigo_enseguida();
    void tarjeta_en_cuadros_yuv();

private:
    // Feeds one frame and waits until it has been read.
    void mostrar(const QImage& imagen);
    void mostrar(const QVideoFrame& cuadro);
    QImage qr(const QString& texto) { return cuadro_con(codigo(Tipo::qr, texto, 4.0f)); }

    std::unique_ptr<QVideoSink> sumidero_;
    std::unique_ptr<LectorDePuerta> lector_;
    std::unique_ptr<QSignalSpy> leidos_;
};

void TestLectorDePuerta::init() {
    sumidero_ = std::make_unique<QVideoSink>();
    lector_ = std::make_unique<LectorDePuerta>(sumidero_.get());
    leidos_ = std::make_unique<QSignalSpy>(lector_.get(), &LectorDePuerta::codigo_leido);
}

void TestLectorDePuerta::cleanup() {
    leidos_.reset();
    lector_.reset();
    sumidero_.reset();
}

void TestLectorDePuerta::mostrar(const QImage& imagen) { mostrar(cuadro_bgra(imagen)); }

void TestLectorDePuerta::mostrar(const QVideoFrame& cuadro) {
    QVERIFY(cuadro.isValid());
    sumidero_->setVideoFrame(cuadro);
    QVERIFY(lector_->leyendo());
    QTRY_VERIFY(!lector_->leyendo());
}

void TestLectorDePuerta::un_codigo_una_vez() {
    for (int i = 0; i < 5; ++i) mostrar(qr(QStringLiteral("30123456")));
    QCOMPARE(leidos_->count(), 1);
    QCOMPARE(leidos_->front().front().toString(), QStringLiteral("30123456"));
    // A frame that arrives while one is read is skipped, not queued.
    sumidero_->setVideoFrame(cuadro_bgra(qr(QStringLiteral("1"))));
    sumidero_->setVideoFrame(cuadro_bgra(qr(QStringLiteral("2"))));
    QTRY_VERIFY(!lector_->leyendo());
    QCOMPARE(leidos_->count(), 2);
    QCOMPARE(leidos_->back().front().toString(), QStringLiteral("1"));
}

void TestLectorDePuerta::el_mismo_codigo_otra_vez_tras_quitarlo() {
    const QImage con_codigo = qr(QStringLiteral("30123456"));
    const QImage sin_codigo = cuadro_con(QImage());
    mostrar(con_codigo);
    // Lost for a moment (a blurred frame): still the same showing.
    for (int i = 0; i < LectorDePuerta::lecturas_para_olvidar - 1; ++i) mostrar(sin_codigo);
    mostrar(con_codigo);
    QCOMPARE(leidos_->count(), 1);
    // Taken away, then shown again.
    for (int i = 0; i < LectorDePuerta::lecturas_para_olvidar; ++i) mostrar(sin_codigo);
    mostrar(con_codigo);
    QCOMPARE(leidos_->count(), 2);
}

void TestLectorDePuerta::otro_codigo_enseguida() {
    mostrar(qr(QStringLiteral("30123456")));
    mostrar(cuadro_con(codigo(Tipo::code128, QStringLiteral("7123456"), 2.0f)));
    QCOMPARE(leidos_->count(), 2);
    QCOMPARE(leidos_->at(1).front().toString(), QStringLiteral("7123456"));
}

// The DNI card as a webcam sends it (YUV): the card's whole text, to be read
// as the scanner's.
void TestLectorDePuerta::tarjeta_en_cuadros_yuv() {
    mostrar(cuadro_nv12_gris(cuadro_con(codigo(Tipo::pdf417, tarjeta, 1.5f))));
    QCOMPARE(leidos_->count(), 1);
    QCOMPARE(leidos_->front().front().toString(), tarjeta);
}

QTEST_MAIN(TestLectorDePuerta)
#include "test_lector_de_puerta.moc"
