// The door leaves nothing of a member for the next person in the queue: ten
// seconds (a short wait here) after the last thing it said it waits for a DNI
// again; and started full screen, it closes and leaves full screen only after
// a staff password, once the gym has accounts.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "cuentas.h"
#include "dialogo_clave_personal.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "fechas.h"
#include "fotos_prueba.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "salida_protegida.h"
#include "ventana_kiosco.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
const QString clave = QStringLiteral("Clave-De-Puerta-2281");
// The colour en_espera expects for the text of the waiting message.
const QColor gris(QStringLiteral("#888888"));

// The expiry is counted from hoy(), not from a fixed date, so the member is admitted on whatever
// day the environment gives. The photo is named after her DNI and is a single dark red, so it
// cannot be mistaken for the placeholder picture.
void sembrar() {
    base_prueba::FilaUsuario ana{"30111222"};
    ana.fecha_vencimiento = texto_fecha(hoy().addDays(3));  // a notice that names her expiry
    base_prueba::sembrar_usuario(ana);
    QImage imagen(60, 80, QImage::Format_RGB32);
    imagen.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer bufer(&bytes);
    bufer.open(QIODevice::WriteOnly);
    imagen.save(&bufer, "JPG");
    fotos_prueba::sembrar(QStringLiteral("30111222.jpg"), bytes);
}

// Filled in by initTestCase with the handler that was in place before; the filter below passes on
// to it whatever it does not drop.
QtMessageHandler manejador_previo = nullptr;
void sin_avisos_de_plataforma(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints"))) return;
    manejador_previo(tipo, contexto, texto);
}
}  // namespace

// Each test gets a kiosk opened on a database with one member and no staff accounts; a test that
// needs an account creates it. Two things are followed from there: the screen going back to its
// waiting state, judged as a whole by en_espera, and the staff dialog, found as a child of the
// window.
class TestKioscoSinRastro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void vuelve_a_esperar_tras_el_ultimo_control();
    void cada_mensaje_vuelve_a_contar();
    void protegido_pide_contrasena_data();
    void protegido_pide_contrasena();
    void sin_cuentas_o_en_ventana_como_siempre_data();
    void sin_cuentas_o_en_ventana_como_siempre();

private:
    QLabel* etiqueta(const char* nombre) const { return ventana_->findChild<QLabel*>(QLatin1String(nombre)); }
    QLineEdit* campo() const { return ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni")); }
    // Real key presses add to what the field already holds, so a second call works only if the
    // field was emptied after the first. It does not wait for the decision; callers do that
    // themselves.
    void ingresar(const QString& dni) {
        QTest::keyClicks(campo(), dni);
        QTest::keyClick(campo(), Qt::Key_Return);
    }
    bool en_espera() const;
    // A hidden dialog would still be found, so null means it has been destroyed or was never made.
    DialogoClavePersonal* dialogo() const { return ventana_->findChild<DialogoClavePersonal*>(); }
    void escribir_en_dialogo(const QString& cuenta, const QString& contrasena);

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<VentanaKiosco> ventana_;
};

void TestKioscoSinRastro::initTestCase() {
    instalar_fuentes();
    manejador_previo = qInstallMessageHandler(sin_avisos_de_plataforma);
}

void TestKioscoSinRastro::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    Esperas cortas;
    // Long enough for a test to look at the answer before it is wiped, and well under the 5
    // seconds allowed for the return to waiting. It is set before the window opens, and the other
    // waits keep their defaults.
    cortas.vuelta_a_la_espera = std::chrono::milliseconds(1500);
    fijar_esperas(cortas);
    crear_tablas();
    sembrar();
    ventana_ = abrir_kiosco();
    QVERIFY(ventana_);
}

void TestKioscoSinRastro::cleanup() {
    ventana_.reset();
    restablecer_esperas();
    mensajes_.reset();
    entorno_.reset();
}

// The text, its colour, the notice, the photo and its caption must all be back, so one leftover of
// a member is enough to fail. isVisible is also false while the window itself is hidden, so the
// caption is only really tested once the window is shown.
bool TestKioscoSinRastro::en_espera() const {
    const QLabel* mensaje = etiqueta("mensaje");
    const QImage foto = etiqueta("foto")->pixmap().toImage();
    return mensaje->text() == QLatin1String("Esperando DNI...") &&
           mensaje->palette().color(QPalette::WindowText) == gris && etiqueta("aviso")->text().isEmpty() &&
           foto == VentanaKiosco::crear_marcador().toImage() && !etiqueta("leyenda_foto")->isVisible();
}

void TestKioscoSinRastro::vuelve_a_esperar_tras_el_ultimo_control() {
    ventana_->show();
    QVERIFY(en_espera());
    ingresar(QStringLiteral("30111222"));
    QVERIFY(esperar_decision(*ventana_));
    // The photo arrives separately from the decision, so esperar_decision alone does not mean that
    // it is on screen.
    QTRY_VERIFY(!ventana_->esperando_foto());
    // The member's name, notice and photo are on screen ...
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    QVERIFY(!etiqueta("aviso")->text().isEmpty());
    QVERIFY(etiqueta("foto")->pixmap().toImage() != VentanaKiosco::crear_marcador().toImage());
    // ... and gone a moment later, with no new check.
    QTRY_VERIFY_WITH_TIMEOUT(en_espera(), 5000);
    // An unknown DNI's answer goes the same way; the field stayed ready throughout.
    ingresar(QStringLiteral("777"));
    QVERIFY(esperar_decision(*ventana_));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("DNI no encontrado."));
    QTRY_VERIFY_WITH_TIMEOUT(en_espera(), 5000);
    QVERIFY(campo()->hasFocus());
}

// Each thing the door says shows its whole wait: an empty submission after a
// check starts the count again (with the wait set then: a short one here,
// where the check's own would last an hour).
void TestKioscoSinRastro::cada_mensaje_vuelve_a_contar() {
    Esperas larga;
    // With an hour here, a return to waiting within the 5 seconds allowed below can only come from
    // the second message's 100 ms.
    larga.vuelta_a_la_espera = std::chrono::hours(1);
    fijar_esperas(larga);
    ventana_->show();
    ingresar(QStringLiteral("777"));
    QVERIFY(esperar_decision(*ventana_));
    Esperas corta;
    corta.vuelta_a_la_espera = std::chrono::milliseconds(100);
    fijar_esperas(corta);
    QTest::keyClick(campo(), Qt::Key_Return);  // empty
    // Compared at once, with no wait for a decision: an empty field is answered during the key
    // press itself.
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Por favor, ingrese un DNI."));
    QTRY_VERIFY_WITH_TIMEOUT(en_espera(), 5000);
}

// The keys add to what the fields hold, so an empty cuenta keeps the account typed earlier. The
// dialog must already be open.
void TestKioscoSinRastro::escribir_en_dialogo(const QString& cuenta, const QString& contrasena) {
    QTest::keyClicks(dialogo()->findChild<QLineEdit*>(QStringLiteral("campo_cuenta")), cuenta);
    auto* campo_contrasena = dialogo()->findChild<QLineEdit*>(QStringLiteral("campo_contrasena"));
    QCOMPARE(campo_contrasena->echoMode(), QLineEdit::Password);
    QTest::keyClicks(campo_contrasena, contrasena);
    QTest::keyClick(campo_contrasena, Qt::Key_Return);
}

void TestKioscoSinRastro::protegido_pide_contrasena_data() {
    QTest::addColumn<int>("tecla");
    QTest::newRow("Escape cierra") << static_cast<int>(Qt::Key_Escape);
    QTest::newRow("F11 sale de la pantalla completa") << static_cast<int>(Qt::Key_F11);
}

void TestKioscoSinRastro::protegido_pide_contrasena() {
    QFETCH(int, tecla);
    // The account has to exist for the question to be asked; without one the keys act at once, as
    // sin_cuentas_o_en_ventana_como_siempre checks.
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::recepcion, clave).exito);
    ventana_->proteger_salida(personal_definido_en_puerta());
    ventana_->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    QTest::keyClick(ventana_.get(), static_cast<Qt::Key>(tecla));
    QTRY_VERIFY(dialogo() != nullptr);
    QCOMPARE(dialogo()->windowTitle(), QStringLiteral("Contraseña del personal"));
    QVERIFY(ventana_->isVisible());
    QVERIFY(ventana_->isFullScreen());
    // A second key while it asks does not stack another question.
    QTest::keyClick(ventana_.get(), static_cast<Qt::Key>(tecla));
    QCOMPARE(ventana_->findChildren<DialogoClavePersonal*>().size(), 1);

    escribir_en_dialogo(QStringLiteral("ana"), QStringLiteral("no-es-la-clave"));
    // The password check runs while the window stays alive, so the answer is read only after
    // comprobando() turns false.
    QTRY_VERIFY(!dialogo()->comprobando());
    QCOMPARE(dialogo()->findChild<QLabel*>(QStringLiteral("etiqueta_mensaje"))->text(),
             QStringLiteral("Cuenta o contraseña incorrecta."));
    QVERIFY(ventana_->isVisible());
    QVERIFY(ventana_->isFullScreen());

    escribir_en_dialogo({}, clave);  // the account is still typed
    // The same password leads to different ends: Escape closes the window, while F11 only leaves
    // full screen and the window stays visible.
    if (tecla == Qt::Key_Escape) {
        QTRY_VERIFY(!ventana_->isVisible());
    } else {
        QTRY_VERIFY(!ventana_->isFullScreen());
        QVERIFY(ventana_->isVisible());
        QTRY_VERIFY(dialogo() == nullptr);
        // The dialog had the keyboard; the window is made active again before it is sent another
        // key.
        QApplication::setActiveWindow(ventana_.get());
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        QTest::keyClick(ventana_.get(), Qt::Key_F11);  // back to full screen needs nothing
        QTRY_VERIFY(ventana_->isFullScreen());
    }
    QTRY_VERIFY(dialogo() == nullptr);
    QVERIFY(mensajes_->mostrados().isEmpty());
}

// The remaining pairing that matters, full screen with accounts, is the one
// protegido_pide_contrasena covers.
void TestKioscoSinRastro::sin_cuentas_o_en_ventana_como_siempre_data() {
    QTest::addColumn<bool>("con_cuentas");
    QTest::addColumn<bool>("pantalla_completa");
    QTest::newRow("a pantalla completa, sin cuentas") << false << true;
    QTest::newRow("en ventana, con cuentas") << true << false;
}

void TestKioscoSinRastro::sin_cuentas_o_en_ventana_como_siempre() {
    QFETCH(bool, con_cuentas);
    QFETCH(bool, pantalla_completa);
    if (con_cuentas) QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::recepcion, clave).exito);
    if (pantalla_completa) {
        // The protection is set here too, so what lets the keys through is the absence of
        // accounts.
        ventana_->proteger_salida(personal_definido_en_puerta());
        ventana_->showFullScreen();
    } else {
        ventana_->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    QTest::keyClick(ventana_.get(), Qt::Key_F11);
    // F11 must act at once. Started full screen, the first press gives false and the second true
    // again; in a window it is the other way round. A question in between would leave the state
    // unchanged and fail here.
    QCOMPARE(ventana_->isFullScreen(), !pantalla_completa);
    QTest::keyClick(ventana_.get(), Qt::Key_F11);
    QCOMPARE(ventana_->isFullScreen(), pantalla_completa);
    QTest::keyClick(ventana_.get(), Qt::Key_Escape);
    QVERIFY(!ventana_->isVisible());
    QVERIFY(dialogo() == nullptr);
}

QTEST_MAIN(TestKioscoSinRastro)
#include "test_kiosco_sin_rastro.moc"
