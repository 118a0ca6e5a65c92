// The kiosk's start-up on good and unusable database files.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esquema_prueba.h"
#include "estilo.h"
#include "mensajes.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Runs the kiosk's start-up against a database path that is new, unusable or locked, and checks
// the window, the message boxes and the file left behind. Two entry points are exercised:
// abrir_kiosco, which yields a hidden window or null, and ejecutar_kiosco, which runs the event
// loop and yields an exit status. Each test works in its own EntornoPrueba, and a MensajesDePrueba
// declared before the start-up call collects the messages to be checked. The failure tests share
// this prefix, which must come before the engine's own text.
const QString prefijo_error = QStringLiteral("No se pudo abrir la base de datos gimnasio.db: ");

QByteArray leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// QVERIFY expands to a plain return, so this helper must return void, and a failed open leaves
// only the helper. The file closes on return, so the bytes are written out before the kiosk opens
// it.
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes);
}

QStringList tablas() { return base_prueba::tablas(); }

int ventanas_visibles() {
    int visibles = 0;
    for (QWidget* ventana : QApplication::topLevelWidgets()) visibles += ventana->isVisible() ? 1 : 0;
    return visibles;
}
}  // namespace

class TestArranque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    // Qt Test calls init and cleanup around every data row too, so each row of base_inutilizable
    // starts with a new environment.
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }

    void carpeta_nueva_crea_las_tablas_del_kiosco();
    void corre_hasta_escape();
    void base_inutilizable_data();
    void base_inutilizable();
    void base_bloqueada_mas_de_cinco_segundos();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestArranque::carpeta_nueva_crea_las_tablas_del_kiosco() {
    MensajesDePrueba mensajes;
    const std::unique_ptr<VentanaKiosco> ventana = abrir_kiosco();
    QVERIFY(ventana);
    QVERIFY(!ventana->isVisible());
    // With the members' accounts, which the door reads with the member.
    QCOMPARE(tablas(), QStringList({"accesos", "claves_de_puerta", "conflictos_de_puerta", "cuentas_socios",
                                    "intentos_acceso", "sqlite_sequence", "ultimos_accesos", "usuarios"}));
    QVERIFY(mensajes.mostrados().isEmpty());
    // The log the staff's copies need, switched on once the indexes were built.
    QCOMPARE(ajustes_de_conexion().diario, QStringLiteral("wal"));
}

// The whole program: the window shows, and Escape ends the loop with status 0.
void TestArranque::corre_hasta_escape() {
    MensajesDePrueba mensajes;
    bool visto = false;
    // Queued now, but run by the event loop that ejecutar_kiosco starts below. Each way to fail
    // has its own status: 2 for no visible window, 3 for a window that never became active, 4 for
    // the timeout.
    QTimer::singleShot(0, this, [&visto] {
        VentanaKiosco* ventana = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* kiosco = qobject_cast<VentanaKiosco*>(w); kiosco != nullptr && kiosco->isVisible())
                ventana = kiosco;
        }
        if (ventana == nullptr) return QApplication::exit(2);
        visto = true;
        QApplication::setActiveWindow(ventana);
        if (!QTest::qWaitForWindowActive(ventana)) return QApplication::exit(3);
        // The key goes to the focus widget, which is null while no window of the application is
        // active, hence the wait before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTimer guardia;  // never hang the suite
    guardia.setSingleShot(true);
    connect(&guardia, &QTimer::timeout, this, [] { QApplication::exit(4); });
    guardia.start(20000);
    QCOMPARE(ejecutar_kiosco(), 0);
    QVERIFY(visto);
    QCOMPARE(ventanas_visibles(), 0);
    QVERIFY(mensajes.mostrados().isEmpty());
}

// The error box carries the engine's text; no window, status 1, the file as it was.
void TestArranque::base_inutilizable_data() {
    QTest::addColumn<QByteArray>("contenido");  // empty: gimnasio.db is a folder
    QTest::addColumn<QString>("texto_del_motor");
    QTest::newRow("no es una base de datos")
        << QByteArray("Planilla de socios 2024\n").repeated(100) << QStringLiteral("file is not a database");
    // The 15 characters plus the appended zero byte make SQLite's 16-byte signature; with 4080
    // bytes of filler the file is 4096 bytes long. The zero is appended separately because
    // building from a literal stops at the first one.
    QByteArray cabecera_rota("SQLite format 3");
    cabecera_rota.append('\0');
    cabecera_rota.append(QByteArray(4080, '\x7f'));
    // The empty engine text makes the test skip the wording check for this row.
    QTest::newRow("cabecera de SQLite con basura") << cabecera_rota << QString();
    QTest::newRow("es una carpeta") << QByteArray() << QStringLiteral("unable to open database file");
}

void TestArranque::base_inutilizable() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, texto_del_motor);
    if (contenido.isEmpty()) {
        QVERIFY(QDir().mkpath(ruta_db()));
    } else {
        escribir(ruta_db(), contenido);
    }
    MensajesDePrueba mensajes;
    QCOMPARE(ejecutar_kiosco(), 1);
    QCOMPARE(mensajes.mostrados().size(), 1);
    const MensajeMostrado mostrado = mensajes.ultimo();
    QCOMPARE(mostrado.tipo, TipoMensaje::Error);
    QCOMPARE(mostrado.titulo, QStringLiteral("Error"));
    QVERIFY2(mostrado.texto.startsWith(prefijo_error), qPrintable(mostrado.texto));
    // Proves that some reason follows the prefix, even in the row that names no engine text.
    QVERIFY2(mostrado.texto.size() > prefijo_error.size(), qPrintable(mostrado.texto));
    if (!texto_del_motor.isEmpty()) QVERIFY2(mostrado.texto.contains(texto_del_motor), qPrintable(mostrado.texto));
    QCOMPARE(ventanas_visibles(), 0);
    if (!contenido.isEmpty()) QCOMPARE(leer(ruta_db()), contenido);
    // A leftover rollback journal would be a trace of an attempted write.
    QVERIFY(!QFile::exists(ruta_db() + QStringLiteral("-journal")));
}

// Another program holding the file past the five-second wait stops the start-up.
void TestArranque::base_bloqueada_mas_de_cinco_segundos() {
    // The table comes before the lock, so that a real database file exists to be held.
    base_prueba::crear_tabla_ajena("otra");
    base_prueba::BloqueoExclusivo bloqueo;
    const QByteArray antes = leer(ruta_db());
    MensajesDePrueba mensajes;
    QVERIFY(!abrir_kiosco());
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().texto, prefijo_error + QStringLiteral("database is locked"));
    bloqueo.liberar();
    QCOMPARE(leer(ruta_db()), antes);
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestArranque)
#include "test_arranque.moc"
