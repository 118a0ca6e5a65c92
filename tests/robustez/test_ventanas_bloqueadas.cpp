// The windows while another process holds the database past the 5-second wait:
// each answers with the engine's "database is locked" in its own words, stays
// usable, and works once the lock is gone. The start-ups: the kiosk refuses to
// open on such a file and leaves it as it was; ADMIN only waits.
#include "arranque_admin.h"
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "hijo.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "proceso_ayudante.h"
#include "usuarios.h"
#include "ventana_kiosco.h"
#include "ventana_modificar.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// SQLite's own text for a busy database. The staff windows' messages are compared with it as their
// exact ending, so a window that drops or rewords the engine's reason fails the test.
const QString bloqueada = QStringLiteral("database is locked");
// admin_arranca_tras_esperar derives its hold time from this value, so a change here alters both
// how long a refusal takes and how long that test keeps the file locked.
constexpr std::chrono::milliseconds espera_de_bloqueo{500};

// One member whose due date has to lie ahead of the date the tests run under, since the kiosk is
// expected to welcome her once the lock is gone.
void sembrar() {
    crear_tablas();
    base_prueba::sembrar_usuario({"10", "Ana", "Paz", tipo_mensual, "2026-07-01", ""});
}

// Reads the raw bytes without going through SQLite, so that a comparison covers the whole file and
// not just the rows a query would show.
QByteArray leer(const QString& ruta) {
    QFile archivo(ruta);
    archivo.open(QIODevice::ReadOnly);
    return archivo.readAll();
}

// Types the DNI, presses Return and waits up to 20 seconds for the kiosk to decide. On a time-out
// it returns a text of its own, so the caller's comparison fails with the reason instead of
// reading a label left from before.
QString ingresar(VentanaKiosco& kiosco, const QString& dni) {
    QTest::keyClicks(hijo<QLineEdit>(&kiosco, "campo_dni"), dni);
    QTest::keyClick(hijo<QLineEdit>(&kiosco, "campo_dni"), Qt::Key_Return);
    if (!esperar_decision(kiosco, 20000)) return QStringLiteral("(sin decisión)");
    return hijo<QLabel>(&kiosco, "mensaje")->text();
}

// A modify window opened for the member as the list read it, and filled in; saved later.
QWidget* abrir_modificacion(PanelPrincipal& panel, const QString& nombre) {
    QWidget* ventana = nullptr;
    for (const Usuario& usuario : obtener_usuarios()) {
        if (usuario.dni == QLatin1String("10")) ventana = modificar_usuario(&panel, usuario);
    }
    if (ventana == nullptr) return nullptr;
    QLineEdit* campo = hijo<QLineEdit>(ventana, "campo_nombre");
    // Typing adds to what a field already holds, so without this the name saved could be the old
    // one and the new one run together.
    campo->clear();
    QTest::keyClicks(campo, nombre);
    return ventana;
}
}  // namespace

class TestVentanasBloqueadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    // The waits fixed in init outlive the test function. Qt runs cleanup after a failed test too,
    // so they are put back either way.
    void cleanup() { restablecer_esperas(); }
    void ventanas_con_la_base_bloqueada();
    void kiosco_no_arranca_con_la_base_bloqueada();
    void admin_arranca_tras_esperar();
};

// The lock wait short: each refusal below comes after one whole wait, and
// the test need not spend five real seconds on each.
void TestVentanasBloqueadas::init() {
    Esperas cortas;
    cortas.bloqueo = espera_de_bloqueo;
    fijar_esperas(cortas);
}

// Runs the same four actions twice: register, enter, save a change and count the entries, first
// under the lock and then without it. The environment is declared first so that it is destroyed
// last, after the windows that use its database.
void TestVentanasBloqueadas::ventanas_con_la_base_bloqueada() {
    EntornoPrueba entorno;
    sembrar();
    MensajesDePrueba mensajes;
    PanelPrincipal panel;
    panel.show();
    VentanaKiosco kiosco;
    kiosco.show();
    // Only the first element names std::pair; the list's type is taken from it and the other
    // braces convert to it.
    for (const auto& [campo, texto] :
         {std::pair{"campo_dni", "20"}, {"campo_nombre", "Eva"}, {"campo_apellido", "Sol"}, {"campo_monto", "0"}}) {
        QTest::keyClicks(hijo<QLineEdit>(&panel, campo), QString::fromLatin1(texto));
    }

    // Opened before the lock is taken because it reads the member list from the database. Only the
    // save further down is meant to meet the lock.
    QWidget* modificacion = abrir_modificacion(panel, QStringLiteral("Anabel"));
    QVERIFY(modificacion);

    // The helper holds the lock for up to 120000 ms, well beyond the refusals below, and is killed
    // once they are done. Waiting for its line matters: a button pressed earlier could still find
    // the file free.
    ProcesoAyudante bloqueo({QStringLiteral("bloquear"), entorno.carpeta(), QStringLiteral("120000")});
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("bloqueado")));
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Error: ") + bloqueada);
    QCOMPARE(hijo<QLineEdit>(&panel, "campo_nombre")->text(), QStringLiteral("Eva"));  // kept for another try
    // The door shows members a general text without the engine's reason, unlike the staff windows.
    QCOMPARE(ingresar(kiosco, QStringLiteral("10")),
             QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente."));
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(modificacion, "boton_guardar")));
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Resultado"));
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Error al actualizar los datos: ") + bloqueada);
    panel.actualizar_ingresos();
    // The count arrives after the call has returned, so the label is polled instead of read once.
    QTRY_COMPARE_WITH_TIMEOUT(hijo<QLabel>(&panel, "etiqueta_ingresos")->text(),
                              QStringLiteral("Ingresos hoy: no se pudo leer"), 20000);
    // Killing the process is enough: the system drops the file locks of a process that ends.
    bloqueo.matar();

    // The same windows, once the lock is gone.
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
    QVERIFY2(mensajes.ultimo().texto.startsWith(
                 QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
             qPrintable(mensajes.ultimo().texto));
    QCOMPARE(ingresar(kiosco, QStringLiteral("10")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    modificacion = abrir_modificacion(panel, QStringLiteral("Anabel"));
    QVERIFY(modificacion);
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(modificacion, "boton_guardar")));
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Datos actualizados exitosamente."));
    // A count may still be running from the steps above. The new one is asked for after it ends,
    // so that the label checked next comes from a read that includes Ana's entry.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.contando_ingresos(), 20000);
    panel.actualizar_ingresos();
    QTRY_COMPARE_WITH_TIMEOUT(hijo<QLabel>(&panel, "etiqueta_ingresos")->text(), QStringLiteral("Ingresos hoy: 1"),
                              20000);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("10"), "nombre"), QStringLiteral("Anabel"));
    // One movement for Eva: the refused registration left none behind and the second attempt wrote
    // its own once.
    QCOMPARE(base_prueba::contar_filas("historial_pagos"), 1);
}

void TestVentanasBloqueadas::kiosco_no_arranca_con_la_base_bloqueada() {
    EntornoPrueba entorno;
    sembrar();
    const QByteArray antes = leer(ruta_db());
    MensajesDePrueba mensajes;
    ProcesoAyudante bloqueo({QStringLiteral("bloquear"), entorno.carpeta(), QStringLiteral("120000")});
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("bloqueado")));
    QCOMPARE(ejecutar_kiosco(), 1);
    bloqueo.matar();
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Error);
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("No se pudo abrir la base de datos")) &&
                 mensajes.ultimo().texto.endsWith(bloqueada),
             qPrintable(mensajes.ultimo().texto));
    QCOMPARE(leer(ruta_db()), antes);
    // A rollback journal beside the file would mean that a write had begun and not finished.
    QVERIFY(!QFile::exists(ruta_db() + QStringLiteral("-journal")));
    for (QWidget* ventana : QApplication::topLevelWidgets()) QVERIFY(!ventana->isVisible());
    QVERIFY(abrir_kiosco());  // and it opens once the lock is gone
}

void TestVentanasBloqueadas::admin_arranca_tras_esperar() {
    EntornoPrueba entorno;
    sembrar();
    MensajesDePrueba mensajes;
    // Held for several of ADMIN's lock waits.
    const QString retenido = QString::number(4 * espera_de_bloqueo.count());
    ProcesoAyudante bloqueo({QStringLiteral("bloquear"), entorno.carpeta(), retenido});
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("bloqueado")));
    // Nobody kills the helper before this call: its hold is 4 × 500 = 2000 ms, so the preparation
    // has to outlast several waits of 500 ms and still succeed.
    QVERIFY(preparar_base_admin());
    QVERIFY(bloqueo.terminar());
    // The waiting is silent: no box was shown to the staff.
    QCOMPARE(mensajes.mostrados().size(), 0);
    const std::unique_ptr<PanelPrincipal> panel = abrir_panel_principal();
    QVERIFY(panel->isVisible());
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

QTEST_MAIN(TestVentanasBloqueadas)
#include "test_ventanas_bloqueadas.moc"
