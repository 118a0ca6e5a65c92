// The server itself failing: unreachable or refusing the password at start
// (both programs stop with the driver's text, the password hidden, nothing
// created), and stopped in the middle of the door's check (the kiosk's generic
// error, nothing half written, and the first check after its return works).
// Runs only against the test command's server (ctest robustez_servidor_postgresql).
#include "acceso.h"
#include "arranque_admin.h"
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "motor.h"
#include "usuarios.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <thread>

namespace {
const QString clave_equivocada = QStringLiteral("equivocada-s3creta");
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

// The test server's connection with another password.
QString con_clave_equivocada() {
    QString conexion = servidor_de_prueba::conexion();
    conexion.replace(QRegularExpression(QStringLiteral(R"(password=\S+)")),
                     QStringLiteral("password=") + clave_equivocada);
    return conexion;
}

void escribir_ini(const QString& carpeta, const QString& conexion) {
    QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(("[base_de_datos]\nmotor=postgresql\nconexion=" + conexion + "\n").toUtf8());
}

// Stops or starts the test server with the commands its script left in the environment.
bool servidor(const char* orden) {
    const QString comando = qEnvironmentVariable(orden);
    if (comando.isEmpty()) return false;
    return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando}) == 0;
}

int ventanas_visibles() {
    int visibles = 0;
    for (QWidget* ventana : QApplication::topLevelWidgets()) visibles += ventana->isVisible() ? 1 : 0;
    return visibles;
}
}  // namespace

class TestServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sin_servidor_al_arrancar_data();
    void sin_servidor_al_arrancar();
    void servidor_detenido_durante_una_comprobacion();
};

void TestServidor::initTestCase() {
    instalar_fuentes();
    if (!servidor_de_prueba::activo()) QSKIP("solo contra el servidor de prueba (robustez_servidor_postgresql)");
}

void TestServidor::sin_servidor_al_arrancar_data() {
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("texto_del_driver");
    QTest::newRow("nadie escucha") << QStringLiteral("host=127.0.0.1 port=1 dbname=gimnasio user=gym password=") +
                                          clave_equivocada
                                   << QStringLiteral("Connection refused");
    QTest::newRow("servidor que no existe")
        << QStringLiteral("postgresql://gym:%1@servidor-que-no-existe.invalid/gimnasio").arg(clave_equivocada)
        << QStringLiteral("servidor-que-no-existe.invalid");
    QTest::newRow("contraseña equivocada")
        << con_clave_equivocada() << QStringLiteral("password authentication failed");
}

// Both programs: one error box with the driver's text, no window, a non-zero
// status, the password nowhere, nothing created in the folder.
void TestServidor::sin_servidor_al_arrancar() {
    QFETCH(QString, conexion);
    QFETCH(QString, texto_del_driver);
    EntornoPrueba entorno;
    escribir_ini(entorno.carpeta(), conexion);
    QCOMPARE(preparar_arranque(), QString());  // the programs' first step: the file is fine
    QTimer guardia;                            // a program that starts after all must not hang the suite
    guardia.setSingleShot(true);
    connect(&guardia, &QTimer::timeout, this, [] { QApplication::exit(4); });
    for (const char* programa : {"usuario", "ADMIN"}) {
        MensajesDePrueba mensajes;
        guardia.start(20000);
        const int salida = QByteArray(programa) == "usuario" ? ejecutar_kiosco() : arrancar_admin();
        QVERIFY2(salida != 0, programa);
        QCOMPARE(mensajes.mostrados().size(), 1);
        const MensajeMostrado caja = mensajes.ultimo();
        QCOMPARE(caja.tipo, TipoMensaje::Error);
        QVERIFY2(caja.texto.startsWith(QStringLiteral("No se pudo abrir la base de datos ")), qPrintable(caja.texto));
        QVERIFY2(caja.texto.contains(texto_del_driver), qPrintable(caja.texto));
        QVERIFY2(!caja.texto.contains(clave_equivocada), qPrintable(caja.texto));
        QVERIFY2(!caja.texto.contains(QStringLiteral("gimnasio.db")), qPrintable(caja.texto));
        QCOMPARE(ventanas_visibles(), 0);
    }
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("gimnasio.ini")});
}

// The check waits on the desk's lock when the server stops (its connections
// are ended): the generic error, no entry and no class spent. The desk's
// registration then fails with what failed and leaves nothing. The server
// back, the very next check works.
void TestServidor::servidor_detenido_durante_una_comprobacion() {
    EntornoPrueba entorno;
    crear_tablas();
    base_prueba::sembrar_usuario({QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Paz"), tipo_clases,
                                  QStringLiteral("2026-07-01"), std::nullopt, QVariant(3)});
    std::future<Decision> comprobacion;
    {
        base_prueba::BloqueoDeEscritura oficina;
        comprobacion = std::async(std::launch::async, [] { return verificar_acceso(QStringLiteral("7")); });
        QVERIFY(oficina.esperar_a_quien_espera());  // the check is waiting for the lock
        QVERIFY(servidor("PG_PARAR"));
    }
    const Decision fallida = comprobacion.get();
    QVERIFY(!fallida.admitido);
    QCOMPARE(fallida.mensaje, error_generico);

    const Resultado registro =
        registrar_usuario(QStringLiteral("8"), QStringLiteral("Eva"), QStringLiteral("Sol"), tipo_mensual, QString());
    QVERIFY(!registro.exito);
    QVERIFY2(registro.mensaje.startsWith(QStringLiteral("Error: ")) && registro.mensaje.size() > 7,
             qPrintable(registro.mensaje));

    QVERIFY(servidor("PG_ARRANCAR"));
    QCOMPARE(base_prueba::contar_filas("accesos"), 0);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("7"), "clases_disponibles"), QStringLiteral("3"));
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("8"), "dni"));
    QCOMPARE(base_prueba::contar_movimientos(), 0);

    const Decision admitida = verificar_acceso(QStringLiteral("7"));
    QVERIFY2(admitida.admitido, qPrintable(admitida.mensaje));
    QCOMPARE(admitida.mensaje, QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7")), 1);
    QVERIFY(
        registrar_usuario(QStringLiteral("8"), QStringLiteral("Eva"), QStringLiteral("Sol"), tipo_mensual, QString())
            .exito);
}

QTEST_MAIN(TestServidor)
#include "test_servidor.moc"
