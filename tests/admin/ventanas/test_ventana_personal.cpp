// "👥 Personal": an administrator adds an account, disables and enables it,
// resets its password; mistakes are said and change nothing.
#include "base_prueba.h"
#include "cuentas.h"
#include "dialogo_cuenta.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "ventana_personal.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
// Differs from clave_nueva, which lets one test type a mismatched pair and the other prove that a
// reset replaced the old password.
const QString clave_ana = QStringLiteral("Clave-De-Ana-3310");
const QString clave_nueva = QStringLiteral("Clave-Nueva-5577");
}  // namespace

// Qt Test runs init() and cleanup() around each test slot, so both tests start from a fresh
// environment with ana as the one account, logged in, and the window already loaded. The helpers
// find widgets by object name, so renaming one in the window or dialog breaks them at run time,
// not at compile time.
class TestVentanaPersonal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void agrega_deshabilita_y_restablece();
    void contrasenas_distintas_no_guardan_nada();

private:
    QTableView* tabla() const { return ventana_->findChild<QTableView*>(QStringLiteral("tabla_personal")); }
    // Column 0 holds the account, 1 its role and 2 its state; the model must already have the row.
    QString celda(int fila, int columna) const { return tabla()->model()->index(fila, columna).data().toString(); }
    void pulsar(const char* boton) {
        QTest::mouseClick(ventana_->findChild<QPushButton*>(QLatin1String(boton)), Qt::LeftButton);
    }
    // Looked up on each call, since the dialog comes and goes during a test; null while the window
    // has none.
    DialogoCuenta* dialogo() const { return ventana_->findChild<DialogoCuenta*>(); }
    // Keystrokes add to what the field already holds, and an empty text types nothing.
    void escribir(const char* campo, const QString& texto) {
        QTest::keyClicks(dialogo()->findChild<QLineEdit*>(QLatin1String(campo)), texto);
    }
    // Keeps the event loop running while it waits, so the window's read can finish and deliver its
    // rows.
    void esperar() { QTRY_VERIFY(!ventana_->leyendo()); }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    QWidget principal_;
    // Opened by init() and deleted by cleanup(), before its parent principal_ is destroyed.
    VentanaPersonal* ventana_ = nullptr;
};

void TestVentanaPersonal::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    // One prepared answer, yes: the test that disables an account uses it for that question.
    mensajes_ = std::make_unique<MensajesDePrueba>(QList<bool>{true});
    crear_tablas();
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_ana).exito);
    // The session comes before the window, which then opens with an administrator logged in.
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_ana).exito);
    ventana_ = abrir_personal(&principal_);
    esperar();
}

void TestVentanaPersonal::cleanup() {
    // The window goes first, while the session, the messages and the database it was opened on
    // still exist.
    delete ventana_;
    cerrar_sesion_de_personal();
    mensajes_.reset();
    entorno_.reset();
}

void TestVentanaPersonal::agrega_deshabilita_y_restablece() {
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("👥 Personal"));
    QCOMPARE(tabla()->model()->rowCount(), 1);
    QCOMPARE(celda(0, 0), QStringLiteral("ana"));
    QCOMPARE(celda(0, 1), QStringLiteral("Administrador"));
    QCOMPARE(celda(0, 2), QStringLiteral("Habilitada"));

    pulsar("boton_agregar");
    QTRY_VERIFY(dialogo() != nullptr);
    escribir("campo_cuenta", QStringLiteral("Beto"));
    auto* roles = dialogo()->findChild<QComboBox*>(QStringLiteral("combo_rol"));
    QCOMPARE(roles->currentText(), QStringLiteral("Recepción"));
    escribir("campo_contrasena", clave_nueva);
    escribir("campo_repeticion", clave_nueva);
    QTest::mouseClick(dialogo()->findChild<QPushButton*>(QStringLiteral("boton_guardar")), Qt::LeftButton);
    QTRY_COMPARE(mensajes_->mostrados().size(), 1);
    // "Beto" was typed, but the account is kept in lower case; the role is the combo's untouched
    // default.
    QCOMPARE(mensajes_->ultimo().texto, QStringLiteral("Cuenta «beto» creada (Recepción)."));
    QTRY_COMPARE(tabla()->model()->rowCount(), 2);
    QCOMPARE(celda(1, 0), QStringLiteral("beto"));

    tabla()->selectRow(1);
    QCOMPARE(ventana_->findChild<QPushButton*>(QStringLiteral("boton_habilitar"))->text(),
             QStringLiteral("Deshabilitar"));
    pulsar("boton_habilitar");  // the question answered yes
    esperar();
    // Retried even after esperar(), so the check does not depend on the reload having begun by
    // then.
    QTRY_COMPARE(celda(1, 2), QStringLiteral("Deshabilitada"));
    QVERIFY(!iniciar_sesion(QStringLiteral("beto"), clave_nueva).exito);
    // Puts ana back in session after beto's refused login, before the window is used again.
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_ana).exito);
    // Chosen again after the reload, so the button's text does not rely on the old selection
    // surviving.
    tabla()->selectRow(1);
    QCOMPARE(ventana_->findChild<QPushButton*>(QStringLiteral("boton_habilitar"))->text(), QStringLiteral("Habilitar"));
    pulsar("boton_habilitar");  // enabling asks nothing
    esperar();
    QTRY_COMPARE(celda(1, 2), QStringLiteral("Habilitada"));

    tabla()->selectRow(1);
    pulsar("boton_restablecer");
    QTRY_VERIFY(dialogo() != nullptr);
    QCOMPARE(dialogo()->windowTitle(), QStringLiteral("Restablecer contraseña de beto"));
    // A password beto has not had, so the login at the end succeeds only if the reset was stored.
    escribir("campo_contrasena", clave_ana);
    escribir("campo_repeticion", clave_ana);
    QTest::mouseClick(dialogo()->findChild<QPushButton*>(QStringLiteral("boton_guardar")), Qt::LeftButton);
    QTRY_COMPARE(mensajes_->ultimo().texto, QStringLiteral("Contraseña de «beto» restablecida."));
    QVERIFY(iniciar_sesion(QStringLiteral("beto"), clave_ana).exito);
}

void TestVentanaPersonal::contrasenas_distintas_no_guardan_nada() {
    pulsar("boton_agregar");
    QTRY_VERIFY(dialogo() != nullptr);
    escribir("campo_cuenta", QStringLiteral("beto"));
    escribir("campo_contrasena", clave_nueva);
    escribir("campo_repeticion", clave_ana);
    QTest::mouseClick(dialogo()->findChild<QPushButton*>(QStringLiteral("boton_guardar")), Qt::LeftButton);
    // Compared without waiting: the mismatch must be reported within the click itself.
    QCOMPARE(mensajes_->ultimo().texto, QStringLiteral("Las contraseñas no coinciden."));
    QVERIFY(dialogo()->isVisible());
    escribir("campo_repeticion", QStringLiteral("corta"));
    escribir("campo_contrasena", QString());
    auto* contrasena = dialogo()->findChild<QLineEdit*>(QStringLiteral("campo_contrasena"));
    // setText replaces the whole content, leaving exactly 5 characters, below the minimum of 8.
    contrasena->setText(QStringLiteral("corta"));
    QTest::mouseClick(dialogo()->findChild<QPushButton*>(QStringLiteral("boton_guardar")), Qt::LeftButton);
    QTRY_COMPARE(mensajes_->ultimo().texto, QStringLiteral("La contraseña debe tener al menos 8 caracteres."));
    // Still just ana: neither failed save stored beto.
    QCOMPARE(obtener_cuentas().size(), 1);
    // Without a row chosen, the buttons that act on one say so.
    tabla()->clearSelection();
    pulsar("boton_restablecer");
    QCOMPARE(mensajes_->ultimo().texto, QStringLiteral("Seleccioná una cuenta."));
}

// Creates the QApplication before the test object, as its QWidget member principal_ requires.
QTEST_MAIN(TestVentanaPersonal)
#include "test_ventana_personal.moc"
