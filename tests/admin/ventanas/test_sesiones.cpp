// ADMIN with staff accounts: "Iniciar sesión" before the panel, the panel
// saying who is signed in, "Cerrar sesión" back to it, and each role seeing
// what it may do (a button it may not use disabled with the reason); without
// accounts the panel at once, as always.
#include "auditoria.h"
#include "base_prueba.h"
#include "copias_automaticas.h"
#include "cuentas.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "sesiones_admin.h"
#include "ventana_copias.h"
#include "ventana_inicio_sesion.h"
#include "ventana_listado.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
const QString clave_ana = QStringLiteral("Clave-De-Ana-3310");
const QString clave_beto = QStringLiteral("Clave-De-Beto-8842");

// Carried through the data table as an int and cast back in the test, so the column's type and the
// QFETCH must both stay int.
enum class Quien { nadie, administrador, recepcion };

// Builds the reason expected on a disabled control: motivo("ver la auditoría") gives "Solo un
// administrador puede ver la auditoría." The text goes through fromUtf8 because the reasons carry
// accents.
QString motivo(const char* que) {
    return QStringLiteral("Solo un administrador puede %1.").arg(QString::fromUtf8(que));
}

// The list's menu on its first row.
QMenu* menu_del_listado(QWidget* panel) {
    // Returns nullptr when the window is of another class or the search doesn't end in time; the
    // caller checks the menu with QVERIFY before using it.
    auto* listado = qobject_cast<VentanaListado*>(mostrar_usuarios(panel));
    if (listado == nullptr) return nullptr;
    // The list fills in the background. Asking for row 0 before the search ends would give an
    // invalid index and an empty rectangle, so the menu would be requested off the row.
    if (!QTest::qWaitFor([listado] { return !listado->buscando(); })) return nullptr;
    auto* tabla = listado->findChild<QTableView*>();
    // The centre of the first cell, in the coordinates of the table's viewport. The row exists
    // because init() stores one member.
    listado->mostrar_menu(tabla->visualRect(tabla->model()->index(0, 0)).center());
    return listado->findChild<QMenu*>(QStringLiteral("menu_usuario"));
}
}  // namespace

// sesiones_ starts empty in each test: the test creates its accounts first and then builds
// SesionesAdmin, whose argument says whether there are staff accounts and so which window comes
// first.
class TestSesiones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void sin_cuentas_el_panel_enseguida();
    void iniciar_y_cerrar_sesion();
    void cada_rol_ve_lo_suyo_data();
    void cada_rol_ve_lo_suyo();

private:
    // Types the account and password into the sign-in window, presses Enter and waits for the
    // check to end, whether it succeeds or not.
    void entrar(const QString& cuenta, const QString& contrasena);

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<SesionesAdmin> sesiones_;
};

void TestSesiones::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    crear_tablas();
    // The only member in the base; it gives menu_del_listado() its first row.
    base_prueba::sembrar_usuario({"30111222"});
}

void TestSesiones::cleanup() {
    // The windows go first, while the messages and the environment they work with still exist; the
    // environment goes last.
    sesiones_.reset();
    // The staff session is reached through free functions and not through sesiones_, so it is
    // closed here by hand. Otherwise a test that ends signed in could pass its account on to the
    // next one.
    cerrar_sesion_de_personal();
    mensajes_.reset();
    entorno_.reset();
}

// The keys are added to whatever the fields already hold, so a second call needs the account field
// cleared before it. A failed QVERIFY in here only leaves this helper; the calling test goes on to
// its next line.
void TestSesiones::entrar(const QString& cuenta, const QString& contrasena) {
    VentanaInicioSesion* inicio = sesiones_->inicio();
    QVERIFY(inicio->isVisible());
    QTest::keyClicks(inicio->findChild<QLineEdit*>(QStringLiteral("campo_cuenta")), cuenta);
    auto* campo = inicio->findChild<QLineEdit*>(QStringLiteral("campo_contrasena"));
    QTest::keyClicks(campo, contrasena);
    QTest::keyClick(campo, Qt::Key_Return);
    // The password is checked in the background. This only waits for the answer; the panel may
    // appear a little later, which is why callers wait for panel() with QTRY_VERIFY.
    QTRY_VERIFY(!inicio->verificando());
}

void TestSesiones::sin_cuentas_el_panel_enseguida() {
    // init() creates no account, so hay_personal() is false here: no sign-in window is built and
    // the panel is there without waiting.
    sesiones_ = std::make_unique<SesionesAdmin>(hay_personal());
    QVERIFY(sesiones_->inicio() == nullptr);
    QVERIFY(sesiones_->panel()->isVisible());
    // The session label and the sign-out button exist in the panel even without accounts; they are
    // hidden, not missing, so findChild still finds them.
    QVERIFY(!sesiones_->panel()->findChild<QLabel*>(QStringLiteral("etiqueta_sesion"))->isVisible());
    QVERIFY(!sesiones_->panel()->findChild<QPushButton*>(QStringLiteral("boton_cerrar_sesion"))->isVisible());
    for (const char* boton : {"boton_inactivos", "boton_personal", "boton_auditoria"}) {
        auto* encontrado = sesiones_->panel()->findChild<QPushButton*>(QLatin1String(boton));
        QVERIFY2(encontrado->isEnabled() && encontrado->toolTip().isEmpty(), boton);
    }
}

void TestSesiones::iniciar_y_cerrar_sesion() {
    // The account must exist before the next line, where hay_personal() is read once to choose the
    // sign-in window.
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_ana).exito);
    sesiones_ = std::make_unique<SesionesAdmin>(hay_personal());
    QVERIFY(sesiones_->panel() == nullptr);
    // This pointer is used until the end of the test: signing out shows the same sign-in window
    // again rather than a new one.
    VentanaInicioSesion* inicio = sesiones_->inicio();
    QCOMPARE(inicio->windowTitle(), QStringLiteral("Iniciar sesión"));
    QCOMPARE(inicio->findChild<QLineEdit*>(QStringLiteral("campo_contrasena"))->echoMode(), QLineEdit::Password);

    entrar(QStringLiteral("ana"), QStringLiteral("otra-cosa-99"));
    auto* mensaje = inicio->findChild<QLabel*>(QStringLiteral("etiqueta_mensaje"));
    // One text covers both a wrong account and a wrong password, so the message doesn't tell which
    // of them failed.
    QCOMPARE(mensaje->text(), QStringLiteral("Cuenta o contraseña incorrecta."));
    QVERIFY(mensaje->isVisible());
    // A refused attempt empties the password but leaves the account. The next attempt therefore
    // clears the account first, or the keys would make "anaana".
    QVERIFY(inicio->findChild<QLineEdit*>(QStringLiteral("campo_contrasena"))->text().isEmpty());
    QVERIFY(sesiones_->panel() == nullptr);

    inicio->findChild<QLineEdit*>(QStringLiteral("campo_cuenta"))->clear();
    entrar(QStringLiteral("ana"), clave_ana);
    QTRY_VERIFY(sesiones_->panel() != nullptr);
    PanelPrincipal* panel = sesiones_->panel();
    QVERIFY(panel->isVisible());
    QVERIFY(!inicio->isVisible());
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("etiqueta_sesion"))->text(),
             QStringLiteral("Sesión: ana (Administrador)"));

    // A window left open goes with the session.
    QWidget* listado = mostrar_usuarios(panel);
    QVERIFY(listado->isVisible());
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("boton_cerrar_sesion")), Qt::LeftButton);
    QTRY_VERIFY(inicio->isVisible());
    QTRY_VERIFY(!panel->isVisible());
    QVERIFY(!sesion_de_personal());
    // Signing out also leaves the sign-in window blank for the next person: no account name and no
    // old error message.
    QVERIFY(inicio->findChild<QLineEdit*>(QStringLiteral("campo_cuenta"))->text().isEmpty());
    QVERIFY(!inicio->findChild<QLabel*>(QStringLiteral("etiqueta_mensaje"))->isVisible());
    // An empty filter returns the whole log, oldest first, so last() is the newest entry. It must
    // still name ana although her session is already over.
    const QList<FilaDeAuditoria> filas = obtener_auditoria({});
    QCOMPARE(filas.last().accion, QStringLiteral("CIERRE DE SESION"));
    QCOMPARE(filas.last().personal, QStringLiteral("ana"));
}

void TestSesiones::cada_rol_ve_lo_suyo_data() {
    QTest::addColumn<int>("quien");
    QTest::newRow("administrador") << static_cast<int>(Quien::administrador);
    QTest::newRow("recepción") << static_cast<int>(Quien::recepcion);
}

// Roles × the controls that an administrator only may use: the panel's
// buttons, the copies' "Restaurar…" and the list's "Eliminar".
void TestSesiones::cada_rol_ve_lo_suyo() {
    QFETCH(int, quien);
    const bool recepcion = static_cast<Quien>(quien) == Quien::recepcion;
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_beto).exito);
    // Both accounts were just created, so true is given directly instead of asking hay_personal().
    sesiones_ = std::make_unique<SesionesAdmin>(true);
    entrar(recepcion ? QStringLiteral("beto") : QStringLiteral("ana"), recepcion ? clave_beto : clave_ana);
    QTRY_VERIFY(sesiones_->panel() != nullptr);
    PanelPrincipal* panel = sesiones_->panel();
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("etiqueta_sesion"))->text(),
             recepcion ? QStringLiteral("Sesión: beto (Recepción)") : QStringLiteral("Sesión: ana (Administrador)"));
    // Each button's object name with the reason it must show when the role may not use it.
    const std::pair<const char*, QString> solo_administradores[] = {
        {"boton_inactivos", motivo("eliminar a los inactivos")},
        {"boton_personal", motivo("administrar las cuentas del personal")},
        {"boton_auditoria", motivo("ver la auditoría")}};
    for (const auto& [nombre, razon] : solo_administradores) {
        auto* boton = panel->findChild<QPushButton*>(QLatin1String(nombre));
        QCOMPARE(boton->isEnabled(), !recepcion);
        // The administrator must see no tooltip at all. Checking it together with isEnabled()
        // catches a button that is enabled but still explains why it isn't.
        QCOMPARE(boton->toolTip(), recepcion ? razon : QString());
    }
    // What reception does stays on.
    for (const char* nombre : {"boton_registrar", "boton_renovar", "boton_usuarios", "boton_caja", "boton_puerta",
                               "boton_asistencia", "boton_copias"}) {
        QVERIFY2(panel->findChild<QPushButton*>(QLatin1String(nombre))->isEnabled(), nombre);
    }
    if (!servidor_de_prueba::activo()) {  // a server's copies are its own tools' (both buttons off)
        // Built directly and never shown, since the enabled state and the tooltip can be read from
        // a hidden window.
        auto* copias = new VentanaCopias(panel, panel->copias());
        auto* restaurar = copias->findChild<QPushButton*>(QStringLiteral("boton_restaurar"));
        QCOMPARE(restaurar->isEnabled(), !recepcion);
        QCOMPARE(restaurar->toolTip(), recepcion ? motivo("restaurar una copia") : QString());
        QVERIFY(copias->findChild<QPushButton*>(QStringLiteral("boton_copiar_ahora"))->isEnabled());
    }
    QMenu* menu = menu_del_listado(panel);
    QVERIFY(menu);
    // Actions with other texts, separators included, match neither branch and are passed over.
    for (QAction* accion : menu->actions()) {
        const QString texto = accion->text();
        if (texto == QLatin1String("Eliminar")) {
            QCOMPARE(accion->isEnabled(), !recepcion);
            if (recepcion) QCOMPARE(accion->toolTip(), motivo("eliminar socios"));
        } else if (texto == QLatin1String("Modificar") || texto == QLatin1String("Agregar/Cambiar Foto") ||
                   texto == QLatin1String("Datos del socio")) {
            QVERIFY2(accion->isEnabled(), qPrintable(texto));
        }
    }
}

QTEST_MAIN(TestSesiones)
#include "test_sesiones.moc"
