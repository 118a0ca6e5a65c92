// A connection to a server encrypted and the server verified
// (sslmode=verify-full with the server's CA), on a server of this test's own
// whose certificate is made for it: the right CA connects, a wrong CA or a
// wrong host name fails cleanly, with the reason and without the password.
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "servidores_propios.h"
#include "usuarios.h"

#include <QTest>
#include <memory>

class TestConexionCifrada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }

    void con_la_ca_del_servidor();
    void rechazada_data();
    void rechazada();

private:
    std::unique_ptr<ServidoresPropios> servidor_;
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestConexionCifrada::initTestCase() {
    if (qEnvironmentVariable("GYM_SIN_POSTGRESQL") == QLatin1String("1"))
        QSKIP("sin PostgreSQL (GYM_SIN_POSTGRESQL=1)");
    servidor_ = std::make_unique<ServidoresPropios>(ServidoresPropios::Forma::con_tls);
    QVERIFY2(servidor_->listos(), qPrintable(servidor_->error()));
}

void TestConexionCifrada::con_la_ca_del_servidor() {
    QVERIFY(ServidoresPropios::usar(entorno_->carpeta(), servidor_->dato("PG_CONNINFO_TLS")));
    QCOMPARE(comprobar_db().estado, EstadoDeLaBase::Usable);
    crear_tablas();
    QVERIFY(registrar_usuario("30111222", "Ana", "Pérez", tipo_mensual, "", "").exito);
    QCOMPARE(obtener_usuarios().size(), 1);
    QCOMPARE(base_prueba::valor_de(QStringLiteral("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
             std::optional<QString>(QStringLiteral("true")));
}

void TestConexionCifrada::rechazada_data() {
    QTest::addColumn<QString>("cambio");  // what is changed in the right connection
    QTest::addColumn<QString>("motivo");  // in the engine's words
    QTest::newRow("otra CA") << "ajena"
                             << "certificate verify failed";
    QTest::newRow("otro nombre") << "nombre"
                                 << "does not match host name";
    QTest::newRow("sin cifrar") << "sin_tls"
                                << "no encryption";
}

void TestConexionCifrada::rechazada() {
    QFETCH(QString, cambio);
    QFETCH(QString, motivo);
    QString conexion = servidor_->dato("PG_CONNINFO_TLS");
    if (cambio == QLatin1String("ajena")) conexion.replace(servidor_->dato("PG_CA"), servidor_->dato("PG_CA_AJENA"));
    if (cambio == QLatin1String("nombre"))
        conexion.replace(QStringLiteral("host=localhost"), QStringLiteral("host=otro.nombre hostaddr=127.0.0.1"));
    if (cambio == QLatin1String("sin_tls"))
        conexion.replace(QStringLiteral("sslmode=verify-full"), QStringLiteral("sslmode=disable"));
    QVERIFY(ServidoresPropios::usar(entorno_->carpeta(), conexion));
    const EstadoDeLaBase estado = comprobar_db();
    QCOMPARE(estado.estado, EstadoDeLaBase::Inutilizable);
    QVERIFY2(estado.error.contains(motivo), qPrintable(estado.error));
    QVERIFY(!estado.error.contains(servidor_->dato("PG_PASSWORD")));
}

QTEST_GUILESS_MAIN(TestConexionCifrada)
#include "test_conexion_cifrada.moc"
