// `ADMIN --crear-personal NOMBRE --rol R` and `--listar-personal`, run as the
// program itself from its base folder, the password fed on standard input as
// a script does: never on the command line, never in what the program prints.
#include "base_prueba.h"
#include "cuentas.h"
#include "entorno_prueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {
// crear() searches both outputs of the program for this text, so it must be one that no message
// could hold by chance.
const QString clave = QStringLiteral("Clave-Por-Entrada-4471");

struct Salida {
    int codigo = -1;
    QString texto;
    QString errores;
};
}  // namespace

// Qt Test calls init() and cleanup() around every data row too, so each row of crear() starts in a
// new base folder with no accounts left by the row before.
class TestOrdenesPersonal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { entorno_.reset(); }

    void crear_data();
    void crear();
    void listar_y_entrar();
    void permisos_con_el_archivo();

private:
    Salida ejecutar(const QStringList& argumentos, const QByteArray& entrada = {});

    std::unique_ptr<EntornoPrueba> entorno_;
    QString programa_;
};

void TestOrdenesPersonal::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    programa_ = QDir(entorno_->carpeta()).filePath(QStringLiteral("ADMIN"));
    // Qt's copy does not overwrite, so this relies on the folder being new. The program is run
    // from its own copy so that it works on this folder's base and not on one beside the built
    // binary.
    QVERIFY(QFile::copy(QStringLiteral(RUTA_ADMIN), programa_));
    QVERIFY(QFile::setPermissions(programa_, QFile::permissions(programa_) | QFileDevice::ExeOwner));
}

Salida TestOrdenesPersonal::ejecutar(const QStringList& argumentos, const QByteArray& entrada) {
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // With no display and no platform plugin named, a verb that needed a window would fail here;
    // the variables of a desktop session would hide that.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(variable));
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa_, argumentos);
    proceso.write(entrada);
    // Ends the program's input once the queued bytes are written. Without it the row that sends a
    // single password could leave the program waiting for the second line until the time limit.
    proceso.closeWriteChannel();
    // Also the way out when the program could not be started; the -1 or the empty text then fails
    // the caller's comparison.
    if (!proceso.waitForFinished(60000)) return {-1, {}, QStringLiteral("no terminó")};
    return {proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError())};
}

void TestOrdenesPersonal::crear_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("dice");  // on standard output when it worked, else on the error output
    const QByteArray dos_veces = (clave + u'\n' + clave + u'\n').toUtf8();
    QTest::newRow("administradora") << QStringList{"--crear-personal", "Ana", "--rol", "administrador"} << dos_veces
                                    << 0 << "Cuenta «ana» creada (Administrador).";
    QTest::newRow("recepción, de Windows")
        << QStringList{"--crear-personal", "beto", "--rol", "recepcion"} << (clave + "\r\n" + clave + "\r\n").toUtf8()
        << 0 << "Cuenta «beto» creada (Recepción).";
    QTest::newRow("distintas") << QStringList{"--crear-personal", "ana", "--rol", "administrador"}
                               << (clave + "\notra-cosa-123\n").toUtf8() << 1
                               << "Las contraseñas no coinciden: no se creó la cuenta.";
    QTest::newRow("una sola vez") << QStringList{"--crear-personal", "ana", "--rol", "administrador"}
                                  << (clave + u'\n').toUtf8() << 1
                                  << "Faltó la contraseña: se lee dos veces de la entrada estándar.";
    // Five characters, sent twice alike, so that the length is the only thing to refuse.
    QTest::newRow("corta") << QStringList{"--crear-personal", "ana", "--rol", "administrador"}
                           << QByteArray("corta\ncorta\n") << 1 << "La contraseña debe tener al menos 8 caracteres.";
    // Code 2 marks a command written wrongly, while 1 marks a well-formed one that was refused,
    // such as the short password above.
    QTest::newRow("otro rol") << QStringList{"--crear-personal", "ana", "--rol", "jefe"} << dos_veces << 2
                              << "Uso: --crear-personal NOMBRE --rol administrador|recepcion";
    // Four arguments as in the good rows, and a valid role, so only the missing --rol can cause
    // the refusal.
    QTest::newRow("sin --rol") << QStringList{"--crear-personal", "ana", "-r", "recepcion"} << dos_veces << 2
                               << "Uso: --crear-personal NOMBRE --rol administrador|recepcion";
    QTest::newRow("nombre con blanco") << QStringList{"--crear-personal", "ana paz", "--rol", "recepcion"} << dos_veces
                                       << 1
                                       << "El nombre de la cuenta debe tener de 1 a 32 letras sin acentos, números, "
                                          "puntos, guiones o guiones bajos.";
}

void TestOrdenesPersonal::crear() {
    QFETCH(QStringList, argumentos);
    QFETCH(QByteArray, entrada);
    QFETCH(int, codigo);
    QFETCH(QString, dice);
    const Salida salida = ejecutar(argumentos, entrada);
    QCOMPARE(salida.codigo, codigo);
    QVERIFY2((codigo == 0 ? salida.texto : salida.errores).contains(dice), qPrintable(salida.texto + salida.errores));
    QVERIFY(!salida.texto.contains(clave));
    QVERIFY(!salida.errores.contains(clave));
    // Asked from the test's own process, in the same base: an account must exist exactly when the
    // code is 0, so a refused order may leave nothing behind.
    QCOMPARE(hay_personal(), codigo == 0);
}

void TestOrdenesPersonal::listar_y_entrar() {
    QCOMPARE(ejecutar({"--listar-personal"}).texto,
             QStringLiteral("No hay cuentas del personal: nadie inicia sesión.\n"));
    QCOMPARE(ejecutar({"--crear-personal", "ana", "--rol", "administrador"}, (clave + u'\n' + clave + u'\n').toUtf8())
                 .codigo,
             0);
    const Salida lista = ejecutar({"--listar-personal"});
    QCOMPARE(lista.codigo, 0);
    // The creation time between the two checked ends changes from run to run, so only the start
    // and the end of the text are compared.
    QVERIFY2(lista.texto.startsWith(QStringLiteral("ana\tAdministrador\thabilitada\tcreada ")),
             qPrintable(lista.texto));
    QVERIFY(lista.texto.endsWith(QStringLiteral("\tnunca inició sesión\n")));
    // The account made by the verb signs in with the password it read.
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave).exito);
    cerrar_sesion_de_personal();
}

void TestOrdenesPersonal::permisos_con_el_archivo() {
    SOLO_EN_ARCHIVO("con un servidor el rol existe o no: kiosk_roles_del_servidor");
    const Salida salida = ejecutar({"--permisos-puerta", "puerta"});
    QCOMPARE(salida.codigo, 1);
    QVERIFY2(salida.errores.contains(QStringLiteral("Los permisos por rol son de un servidor PostgreSQL")),
             qPrintable(salida.errores));
}

// A core application is enough, since ADMIN runs as a separate process.
QTEST_GUILESS_MAIN(TestOrdenesPersonal)
#include "test_ordenes_personal.moc"
