// gimnasio.ini: which database the programs use, read so that any connection
// text survives; a file that cannot be used stops the start-up with a Spanish
// reason that names the file and the key, creates nothing and never shows the
// password.
#include "base.h"
#include "entorno_prueba.h"
#include "motor.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Every case builds its own EntornoPrueba, puts a gimnasio.ini in its folder as raw bytes (or
// removes it) and asks the configuration functions what they make of it. The usable rows are
// compared with the engine and connection text read back; the unusable ones go through the
// start-up, and its reason is searched for what it must and must not hold. The masking of
// passwords is checked apart, on plain strings with no file. The secret below is shared by the
// rows that plant it and the checks that look for it, so the two cannot drift apart.
const QString clave_secreta = QStringLiteral("s3cr;e,ta");

// Writes the bytes as they are, not through an INI writer, so that the quotes, line ends and
// comments of a row reach the reader unescaped. The file is closed when `ini` goes out of scope,
// so its content is on disk before the caller reads it.
void escribir_ini(const QString& carpeta, const QByteArray& contenido) {
    QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(contenido);
}
}  // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sin_archivo_es_el_archivo_sqlite();
    void archivo_utilizable_data();
    void archivo_utilizable();
    void archivo_inutilizable_data();
    void archivo_inutilizable();
    void clave_oculta_data();
    void clave_oculta();
};

void TestConfiguracion::sin_archivo_es_el_archivo_sqlite() {
    EntornoPrueba entorno;
    // The folder may already hold a configuration; the result is ignored because a missing file is
    // just the state wanted.
    QFile::remove(ruta_configuracion());
    QCOMPARE(problema_de_configuracion(), QString());
    QCOMPARE(configuracion().motor, Motor::sqlite);
    QCOMPARE(nombre_de_la_base(), ruta_db());
}

// The connection exactly as written: commas, ';', backslashes, '#' and '=' included.
void TestConfiguracion::archivo_utilizable_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<bool>("en_servidor");
    QTest::addColumn<QString>("conexion");
    // The commas, the ';', the '&' and the '=' are the risk here: a usual INI reader takes some of
    // them for list separators or the start of a comment and would cut the text.
    const QString uri = QStringLiteral("postgresql://gym:%1@db.local:5432/gimnasio?application_name=a,b&sslmode=prefer")
                            .arg(clave_secreta);
    QTest::newRow("sqlite") << QByteArray("[base_de_datos]\nmotor=sqlite\n") << false << QString();
    QTest::newRow("SQLite en mayúsculas") << QByteArray("[base_de_datos]\nmotor=SQLite\n") << false << QString();
    // Only [base_de_datos] counts: an unknown engine under another section is no error and leaves
    // the SQLite default.
    QTest::newRow("otra sección sola") << QByteArray("[otra]\nmotor=oracle\n") << false << QString();
    QTest::newRow("URI con comas y ;") << ("[base_de_datos]\nmotor=postgresql\nconexion=" + uri.toUtf8() + "\n") << true
                                       << uri;
    // CRLF line ends, blanks round '=' and after the value, and the outer quotes belong to the
    // file, so the bare URI is expected back.
    QTest::newRow("URI entre comillas, con blancos")
        << ("[base_de_datos]\r\nmotor = postgresql\r\nconexion = \"" + uri.toUtf8() + "\"  \r\n") << true << uri;
    // In libpq's syntax \' inside quotes is a literal quote, so this password is a b'c#;x. The
    // reader must not resolve that itself: the backslash and the inner quotes are expected back
    // untouched.
    const QString pares =
        QStringLiteral(R"(host=/tmp/pg port=5433 dbname=gimnasio user=gym password='a b\'c#;x' options='-cx=1')");
    QTest::newRow("clave=valor") << ("[base_de_datos]\nmotor=postgresql\nconexion=" + pares.toUtf8() + "\n") << true
                                 << pares;
    // Two decoys: a `conexion` in another section and a commented-out `motor`. Taking either would
    // give the wrong text or the wrong engine.
    QTest::newRow("comentarios y otras secciones")
        << ("; comentario\n[otra]\nconexion=nada\n[base_de_datos]\n# motor=sqlite\nmotor=postgresql\nconexion=" +
            uri.toUtf8() + "\n")
        << true << uri;
    // The password stands for p@ss/w?#% and must stay encoded. The bare '@' in sslrootcert comes
    // after the '?', so it must not be taken for the one that ends the password.
    const QString codificada = QStringLiteral("postgresql://gym:p%40ss%2Fw%3F%23%25@h/g?sslrootcert=/etc/a@b.crt");
    QTest::newRow("URI con la contraseña codificada")
        << ("[base_de_datos]\nmotor=postgresql\nconexion=" + codificada.toUtf8() + "\n") << true << codificada;
}

void TestConfiguracion::archivo_utilizable() {
    QFETCH(QByteArray, contenido);
    QFETCH(bool, en_servidor);
    QFETCH(QString, conexion);
    EntornoPrueba entorno;
    escribir_ini(entorno.carpeta(), contenido);
    QCOMPARE(problema_de_configuracion(), QString());
    const Configuracion leida = configuracion();
    QCOMPARE(leida.motor == Motor::postgresql, en_servidor);
    QCOMPARE(leida.conexion, conexion);
    if (en_servidor) QVERIFY2(!nombre_de_la_base().contains(clave_secreta), qPrintable(nombre_de_la_base()));
}

// The reason names the file and the key; the password never shows; the start-up creates nothing.
void TestConfiguracion::archivo_inutilizable_data() {
    QTest::addColumn<QByteArray>("contenido");
    // The INI key the reason must name, not a password; the local `clave` below is the secret's
    // bytes.
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("texto");  // a part of the reason
    const QByteArray clave = clave_secreta.toUtf8();
    QTest::newRow("motor desconocido") << QByteArray("[base_de_datos]\nmotor=oracle\nconexion=x\n")
                                       << QStringLiteral("motor") << QStringLiteral("«oracle»");
    QTest::newRow("motor vacío") << QByteArray("[base_de_datos]\nmotor=\n") << QStringLiteral("motor")
                                 << QStringLiteral("«sqlite» o «postgresql»");
    QTest::newRow("conexión sin motor") << ("[base_de_datos]\nconexion=postgresql://u:" + clave + "@h/g\n")
                                        << QStringLiteral("motor") << QStringLiteral("falta");
    QTest::newRow("postgresql sin conexión")
        << QByteArray("[base_de_datos]\nmotor=postgresql\n") << QStringLiteral("conexion") << QStringLiteral("falta");
    // The bracket of the IPv6 host is never closed.
    QTest::newRow("URI mal formada") << ("[base_de_datos]\nmotor=postgresql\nconexion=postgresql://u:" + clave +
                                         "@[::1/gimnasio\n")
                                     << QStringLiteral("conexion") << QStringLiteral("no es una conexión");
    // A '%' must be followed by two hexadecimal digits, and zz is not.
    QTest::newRow("URI con %mal") << ("[base_de_datos]\nmotor=postgresql\nconexion=postgresql://u:" + clave +
                                      "@h/g?sslmode=%zz\n")
                                  << QStringLiteral("conexion") << QStringLiteral("no es una conexión");
    QTest::newRow("clave=valor sin =") << ("[base_de_datos]\nmotor=postgresql\nconexion=host=h password=" + clave +
                                           " dbname\n")
                                       << QStringLiteral("conexion") << QStringLiteral("no es una conexión");
    // Each character breaks a URI when written bare in the password. With '@' the text reads
    // u:s3cr;e,ta@x@h/g, where the password could end at either '@', so the reason has to explain
    // the encoding.
    for (const char* caracter : {"@", "/", "?", "#", "%"}) {
        QTest::addRow("contraseña con %s sin codificar", caracter)
            << ("[base_de_datos]\nmotor=postgresql\nconexion=postgresql://u:" + clave + caracter + "x@h/g\n")
            << QStringLiteral("conexion") << QStringLiteral("codificados: @ como %40");
    }
    // Well formed as key=value, but libpq has no such option; the reason must quote the key
    // without the password beside it.
    QTest::newRow("opción desconocida") << ("[base_de_datos]\nmotor=postgresql\nconexion=hots=h password='" + clave +
                                            "'\n")
                                        << QStringLiteral("conexion") << QStringLiteral("hots");
}

void TestConfiguracion::archivo_inutilizable() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, clave);
    QFETCH(QString, texto);
    EntornoPrueba entorno;
    escribir_ini(entorno.carpeta(), contenido);
    const QString problema = preparar_arranque();
    QVERIFY2(problema.contains(ruta_configuracion()), qPrintable(problema));
    QVERIFY2(problema.contains(QStringLiteral("«%1»").arg(clave)), qPrintable(problema));
    QVERIFY2(problema.contains(texto), qPrintable(problema));
    // The pieces on either side of the ';' are looked for too: a text cut there would show s3cr
    // and still pass a search for the whole secret.
    for (const QString& parte : {clave_secreta, QStringLiteral("s3cr"), QStringLiteral("e,ta")}) {
        QVERIFY2(!problema.contains(parte), qPrintable(problema));
    }
    QVERIFY_THROWS_EXCEPTION(ErrorDeConfiguracion, configuracion());
    // With no usable configuration there is no database to name, so the file at fault is named
    // instead.
    QCOMPARE(nombre_de_la_base(), ruta_configuracion());
    // Listed after all the calls above, hidden entries included, so that a database or folder made
    // by any of them would show.
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("gimnasio.ini")});
}

void TestConfiguracion::clave_oculta_data() {
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("oculta");
    QTest::newRow("URI") << QStringLiteral("postgresql://gym:s3creta@h:5432/g")
                         << QStringLiteral("postgresql://gym:****@h:5432/g");
    QTest::newRow("URI postgres://") << QStringLiteral("postgres://gym:s3creta@h/g")
                                     << QStringLiteral("postgres://gym:****@h/g");
    // The encoded %40 is part of the password; the mask runs up to the literal '@'.
    QTest::newRow("URI con @ codificada")
        << QStringLiteral("postgresql://gym:s3%40creta@h/g") << QStringLiteral("postgresql://gym:****@h/g");
    QTest::newRow("URI sin clave") << QStringLiteral("postgresql://gym@h/g") << QStringLiteral("postgresql://gym@h/g");
    QTest::newRow("clave=valor") << QStringLiteral("host=h password=s3creta user=gym")
                                 << QStringLiteral("host=h password=**** user=gym");
    // The mask must pass over the escaped quote and end at the closing one, or reta' would be left
    // showing. The blanks round '=' stay and the quotes go with the value.
    QTest::newRow("clave=valor entre comillas") << QStringLiteral(R"(host=h password = 's3 c\'reta' user=gym)")
                                                << QStringLiteral("host=h password = **** user=gym");
}

// Hidden in the connection itself and wherever a driver's text echoes it.
void TestConfiguracion::clave_oculta() {
    QFETCH(QString, conexion);
    QFETCH(QString, oculta);
    QCOMPARE(ocultar_clave(conexion), oculta);
    // Imitates a driver's message that quotes the whole connection; the words round it must come
    // through unchanged.
    const QString eco = QStringLiteral("invalid URI \"%1\": fallo").arg(conexion);
    const QString limpio = ocultar_clave_en(eco, conexion);
    QCOMPARE(limpio, QStringLiteral("invalid URI \"%1\": fallo").arg(oculta));
}

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "test_configuracion.moc"
