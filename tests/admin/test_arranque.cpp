/*
 * Drives ADMIN's start-up inside the test process against a base that cannot be opened, one that
 * does not exist yet, one whose tables the kiosk made and one locked for a while. Each test sets
 * up its base folder first and then the object that records the message boxes. Two tests go
 * through arrancar_admin(), which blocks while the panel is open, so the closing of the panel must
 * be queued beforehand. The other two call preparar_base_admin() directly and look at the tables
 * it leaves.
 */
#include "arranque_admin.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "esquema_prueba.h"
#include "estilo.h"
#include "mensajes.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <thread>

namespace {
QByteArray leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

bool tiene_columna(const char* tabla, const char* columna) { return base_prueba::tiene_columna(tabla, columna); }

// Closes the main window once the event loop runs, so that the start-up returns.
void cerrar_panel_al_arrancar() {
    // The zero timer is held until an event loop runs, so this must be called before
    // arrancar_admin(); placed after, it would never be reached, as that call blocks while the
    // panel is open.
    QTimer::singleShot(0, [] {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (qobject_cast<PanelPrincipal*>(ventana) != nullptr) ventana->close();
        }
    });
}
}  // namespace

class TestArranque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void archivo_inutilizable_data();
    void archivo_inutilizable();
    void carpeta_nueva();
    void base_creada_por_el_kiosco();
    void base_bloqueada_solo_demora();
};

void TestArranque::initTestCase() { instalar_fuentes(); }

void TestArranque::archivo_inutilizable_data() {
    QTest::addColumn<QByteArray>("contenido");  // empty: a folder stands where the file should be
    QTest::addColumn<QString>("error_del_motor");
    QTest::newRow("text file") << QByteArray("DNI;Nombre\n123;Ana\n").repeated(100) << "file is not a database";
    // The 15 letters and the zero byte are SQLite's 16-byte signature; with 4080 more bytes the
    // file is 4096 long. The signature is right and the rest is not, so the refusal has to come
    // from reading beyond it.
    QTest::newRow("damaged header") << QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x7f'))
                                    << "";
    QTest::newRow("a folder") << QByteArray() << "unable to open database file";
}

void TestArranque::archivo_inutilizable() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, error_del_motor);
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    if (contenido.isEmpty()) {
        QVERIFY(QDir().mkdir(ruta_db()));
    } else {
        QFile archivo(ruta_db());
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
    }
    QVERIFY(arrancar_admin() != 0);
    QCOMPARE(mensajes.mostrados().size(), 1);
    const MensajeMostrado caja = mensajes.ultimo();
    QCOMPARE(caja.tipo, TipoMensaje::Error);
    QCOMPARE(caja.titulo, QStringLiteral("Error"));
    const QString prefijo = QStringLiteral("No se pudo abrir la base de datos %1: ").arg(ruta_db());
    QVERIFY2(caja.texto.startsWith(prefijo) && caja.texto.size() > prefijo.size(), qPrintable(caja.texto));
    QVERIFY2(caja.texto.endsWith(error_del_motor), qPrintable(caja.texto));
    if (!contenido.isEmpty()) QCOMPARE(leer(ruta_db()), contenido);
    // Counts files only: the folder case gives 0, the others 1, the bad file itself. A journal or
    // log left beside it would raise the count.
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::Files | QDir::Hidden).size(), contenido.isEmpty() ? 0 : 1);
    for (QWidget* ventana : QApplication::topLevelWidgets()) QVERIFY(!ventana->isVisible());
}

void TestArranque::carpeta_nueva() {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    cerrar_panel_al_arrancar();
    QCOMPARE(arrancar_admin(), 0);
    QCOMPARE(mensajes.mostrados().size(), 0);
    for (const char* tabla : {"usuarios", "accesos", "historial_pagos"}) {
        QVERIFY2(base_prueba::existe_tabla(tabla), tabla);
    }
    QVERIFY(tiene_columna("usuarios", "numero_emergencia"));
    QVERIFY(tiene_columna("usuarios", "fecha_registro"));
    // The log the copies need, switched on once the indexes were built.
    QCOMPARE(ajustes_de_conexion().diario, QStringLiteral("wal"));
}

void TestArranque::base_creada_por_el_kiosco() {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    inicializar_db_cliente();
    base_prueba::sembrar_usuario({"1", "Ana", "Paz", tipo_mensual, "2026-07-01"});
    QVERIFY(!tiene_columna("usuarios", "fecha_registro"));
    QVERIFY(preparar_base_admin());
    QVERIFY(tiene_columna("usuarios", "fecha_registro"));
    QVERIFY(tiene_columna("usuarios", "numero_emergencia"));
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("1"), "fecha_registro"));
    QVERIFY(preparar_base_admin());  // a second start changes nothing

    const std::unique_ptr<PanelPrincipal> panel = abrir_panel_principal();
    QVERIFY(panel->isVisible());
    QTRY_COMPARE(panel->findChild<QLabel*>("etiqueta_ingresos")->text(), QStringLiteral("Ingresos hoy: 0"));
    for (const auto& [campo, texto] :
         {std::pair{"campo_dni", "2"}, {"campo_nombre", "Eva"}, {"campo_apellido", "Sol"}, {"campo_monto", "0"}}) {
        QTest::keyClicks(panel->findChild<QLineEdit*>(campo), texto);
    }
    QTest::mouseClick(panel->findChild<QPushButton*>("boton_registrar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().texto,
                 QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo (recibo N° 1)."));
    // The clock of the test stands at 10 June 2026, 10:00, so a monthly member expires on 10 July.
    // A charge of 0 still counts as a movement, with receipt 1.
    QCOMPARE(base_prueba::fila_de_usuario("2", {"fecha_registro", "fecha_vencimiento"}),
             QStringLiteral("2026-06-10 10:00:00|2026-07-10"));
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("2")), 1);
}

void TestArranque::base_bloqueada_solo_demora() {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    crear_tablas();
    // Another program holds the file longer than one operation waits (a short
    // wait, so that the test spends little real time on it).
    Esperas cortas;
    cortas.bloqueo = std::chrono::milliseconds(500);
    fijar_esperas(cortas);
    std::promise<void> tomada;
    // Holds the lock for 4 x 500 = 2000 ms, four times one operation's wait, so the preparation
    // has to carry on after a first wait has run out.
    std::thread otro_programa([&tomada, retenida = 4 * cortas.bloqueo] {
        base_prueba::BloqueoExclusivo bloqueo;
        tomada.set_value();
        std::this_thread::sleep_for(retenida);
    });
    // Until the promise is set the lock may not be held yet, and the preparation could slip
    // through before it.
    tomada.get_future().wait();
    const bool preparada = preparar_base_admin();
    // The thread is joined and the waits are restored before any check, because a failing QVERIFY
    // returns at once: a thread still joinable would end the program when destroyed, and the short
    // waits would reach other tests.
    otro_programa.join();
    restablecer_esperas();
    QVERIFY(preparada);
    QCOMPARE(mensajes.mostrados().size(), 0);
    QVERIFY(tiene_columna("usuarios", "fecha_registro"));
}

QTEST_MAIN(TestArranque)
#include "test_arranque.moc"
