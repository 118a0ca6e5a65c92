// Every wait a connection gets: the lock wait and, on a server, the connect,
// keepalive and unacknowledged-data bounds and the server's own bound on a
// statement; what a connection text sets itself is kept as written.
#include "base_prueba.h"
#include "conexion.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "motor.h"

#include <libpq-fe.h>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
QString mostrar(const char* ajuste) {
    Conexion conexion;
    Consulta consulta = conexion.lectura(QStringLiteral("SHOW %1").arg(QLatin1String(ajuste)));
    return consulta.siguiente() ? consulta.texto(0) : QString();
}

// The value libpq connected with for one of its keys.
QString opcion_de_libpq(const char* clave) {
    Conexion conexion;
    const QVariant manija = conexion.manija();
    // The QVariant holds a PGconn*, so constData() points to that pointer and is dereferenced
    // once. The connection still belongs to `conexion` and must not be closed here.
    PGconn* pg = *static_cast<PGconn* const*>(manija.constData());
    PQconninfoOption* opciones = PQconninfo(pg);
    QString valor;
    // The array ends at an entry with a null keyword. An option without a value has a null `val`,
    // which leaves the result empty.
    for (PQconninfoOption* o = opciones; o != nullptr && o->keyword != nullptr; ++o) {
        if (qstrcmp(o->keyword, clave) == 0 && o->val != nullptr) valor = QString::fromUtf8(o->val);
    }
    // PQconninfo allocates the array for the caller; `valor` already has its own copy of the text.
    PQconninfoFree(opciones);
    return valor;
}

// The folder's configuration with `extra` added to the test server's connection text.
void conexion_con(const EntornoPrueba& entorno, const QString& extra) {
    QFile ini(QDir(entorno.carpeta()).filePath(QStringLiteral("gimnasio.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // `extra` goes after the server's own text because libpq keeps the last value of a repeated
    // key. The search_path is given along with the timeouts so that the connection works in this
    // test's schema.
    const QString conexion =
        servidor_de_prueba::conexion() + u' ' + extra +
        QStringLiteral(" options='-csearch_path=%1 -cstatement_timeout=7s -clock_timeout=2s'").arg(entorno.esquema());
    ini.write(("[base_de_datos]\nmotor=postgresql\nconexion=" + conexion + "\n").toUtf8());
    // Closed before the check below, which reads the file: buffered bytes would otherwise be
    // missing.
    ini.close();
    QCOMPARE(problema_de_configuracion(), QString());
}
}  // namespace

class TestEsperas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { restablecer_esperas(); }
    void esperas_por_defecto();
    void esperas_fijadas_por_una_prueba();
    void las_de_la_conexion_se_respetan();
};

void TestEsperas::esperas_por_defecto() {
    EntornoPrueba entorno;
    if (!base_prueba::en_servidor()) {
        Conexion conexion;
        Consulta espera = conexion.lectura(QStringLiteral("PRAGMA busy_timeout"));
        QVERIFY(espera.siguiente());
        QCOMPARE(espera.entero(0), 5000);
        return;
    }
    QCOMPARE(mostrar("lock_timeout"), QStringLiteral("5s"));
    QCOMPARE(mostrar("statement_timeout"), QStringLiteral("10s"));
    QCOMPARE(opcion_de_libpq("connect_timeout"), QStringLiteral("2"));
    QCOMPARE(opcion_de_libpq("keepalives"), QStringLiteral("1"));
    QCOMPARE(opcion_de_libpq("keepalives_idle"), QStringLiteral("5"));
    QCOMPARE(opcion_de_libpq("keepalives_interval"), QStringLiteral("1"));
    QCOMPARE(opcion_de_libpq("keepalives_count"), QStringLiteral("3"));
    QCOMPARE(opcion_de_libpq("tcp_user_timeout"), QStringLiteral("3000"));
}

void TestEsperas::esperas_fijadas_por_una_prueba() {
    Esperas cortas;
    // Three different numbers, so that a wait applied to the wrong setting shows: 700 for the
    // lock, 1500 for the statement and 1200 for tcp_user_timeout.
    cortas.bloqueo = std::chrono::milliseconds(700);
    cortas.respuesta_del_servidor = std::chrono::milliseconds(1500);
    cortas.respuesta_de_puerta = std::chrono::milliseconds(1200);
    // Fixed before any connection of this test is opened, since the waits are given to a
    // connection as it opens.
    fijar_esperas(cortas);
    EntornoPrueba entorno;
    if (!base_prueba::en_servidor()) {
        Conexion conexion;
        Consulta espera = conexion.lectura(QStringLiteral("PRAGMA busy_timeout"));
        QVERIFY(espera.siguiente());
        QCOMPARE(espera.entero(0), 700);
        return;
    }
    // PostgreSQL shows a time in the largest unit that divides it exactly: 5000 ms reads 5s, but
    // 700 and 1500 stay in ms.
    QCOMPARE(mostrar("lock_timeout"), QStringLiteral("700ms"));
    QCOMPARE(mostrar("statement_timeout"), QStringLiteral("1500ms"));
    QCOMPARE(opcion_de_libpq("tcp_user_timeout"), QStringLiteral("1200"));
}

void TestEsperas::las_de_la_conexion_se_respetan() {
    if (!servidor_de_prueba::activo()) QSKIP("solo en un servidor: el archivo no tiene texto de conexión");
    EntornoPrueba entorno;
    conexion_con(entorno, QStringLiteral("connect_timeout=7 keepalives_idle=30 tcp_user_timeout=9000"));
    QCOMPARE(mostrar("lock_timeout"), QStringLiteral("2s"));
    QCOMPARE(mostrar("statement_timeout"), QStringLiteral("7s"));
    QCOMPARE(opcion_de_libpq("connect_timeout"), QStringLiteral("7"));
    QCOMPARE(opcion_de_libpq("keepalives_idle"), QStringLiteral("30"));
    QCOMPARE(opcion_de_libpq("tcp_user_timeout"), QStringLiteral("9000"));
    QCOMPARE(opcion_de_libpq("keepalives_interval"), QStringLiteral("1"));  // what it left unset
}

QTEST_MAIN(TestEsperas)
#include "test_esperas.moc"
