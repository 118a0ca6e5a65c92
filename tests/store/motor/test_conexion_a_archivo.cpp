// A connection of its own to a SQLite file named by its path (the copies'):
// each way of opening creates, writes and refuses what it says, whatever
// characters the path holds; it is never kept, and none opens once the
// program's owner has closed the connections.
#include "base_prueba.h"
#include "conexion.h"
#include "entorno_prueba.h"
#include "propietario_conexiones.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTest>

namespace {
// A file with one row in table `t`, made through a connection of its own.
void crear_con_una_fila(const QString& ruta) {
    QVERIFY(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    Conexion conexion(ruta, AperturaDeArchivo::creacion);
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
}

qint64 filas_en(Conexion& conexion) {
    Consulta consulta = conexion.lectura(QStringLiteral("SELECT COUNT(*) FROM t"));
    return consulta.siguiente() ? consulta.entero(0) : -1;
}
}  // namespace

class TestConexionAArchivo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }

    void cada_apertura_data();
    void cada_apertura();
    void rutas_con_caracteres_de_uri_data();
    void rutas_con_caracteres_de_uri();
    void no_queda_guardada_ni_toca_la_del_hilo();
    void rechazada_cuando_el_programa_cierra();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestConexionAArchivo::cada_apertura_data() {
    QTest::addColumn<AperturaDeArchivo>("apertura");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("abre");  // and, when it opens, whether it may write
    QTest::addColumn<bool>("escribe");
    QTest::newRow("lectura de un archivo") << AperturaDeArchivo::lectura << true << true << false;
    QTest::newRow("lectura de ninguno") << AperturaDeArchivo::lectura << false << false << false;
    QTest::newRow("escritura de un archivo") << AperturaDeArchivo::escritura << true << true << true;
    QTest::newRow("escritura de ninguno") << AperturaDeArchivo::escritura << false << false << false;
    QTest::newRow("creación de un archivo") << AperturaDeArchivo::creacion << true << true << true;
    QTest::newRow("creación de ninguno") << AperturaDeArchivo::creacion << false << true << true;
}

void TestConexionAArchivo::cada_apertura() {
    QFETCH(AperturaDeArchivo, apertura);
    QFETCH(bool, existe);
    QFETCH(bool, abre);
    QFETCH(bool, escribe);
    const QString ruta = QDir(entorno_->carpeta()).filePath(QStringLiteral("copia.db"));
    if (existe) crear_con_una_fila(ruta);
    try {
        Conexion conexion(ruta, apertura);
        QVERIFY2(abre, "opened a file that is not there");
        if (existe) QCOMPARE(filas_en(conexion), 1);
        try {
            conexion.ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)"));
            conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (2)"));
            QVERIFY2(escribe, "wrote through a connection that only reads");
        } catch (const ErrorBase& e) {
            QVERIFY2(!escribe, qPrintable(e.texto()));
        }
    } catch (const ErrorBase& e) {
        QVERIFY2(!abre, qPrintable(e.texto()));
        QVERIFY(e.clase() == ErrorBase::Clase::sin_conexion);
        QVERIFY(!QFile::exists(ruta));  // a refused open leaves nothing behind
    }
    QCOMPARE(QFile::exists(ruta), abre);
}

// A base folder's name is the gym's to choose: a URI's own characters in it
// must name the same file, not another one or none.
void TestConexionAArchivo::rutas_con_caracteres_de_uri_data() {
    QTest::addColumn<QString>("nombre");
    QTest::newRow("blancos") << "Gimnasio Centro/gimnasio.db";
    QTest::newRow("numeral") << "Sede #2/gimnasio.db";
    QTest::newRow("interrogación") << "¿copia?/gimnasio.db";
    QTest::newRow("porcentaje") << "100%/gim%20nasio.db";
    QTest::newRow("eñes y acentos") << "Ñandú/gimnásio.db";
    QTest::newRow("signos de URI") << "a&b=c;d+e/f@g:h.db";
}

void TestConexionAArchivo::rutas_con_caracteres_de_uri() {
    QFETCH(QString, nombre);
    const QString ruta = QDir(entorno_->carpeta()).filePath(nombre);
    crear_con_una_fila(ruta);
    {
        Conexion escritura(ruta, AperturaDeArchivo::escritura);
        escritura.ejecutar(QStringLiteral("INSERT INTO t VALUES (2)"));
    }
    Conexion lectura(ruta, AperturaDeArchivo::lectura);
    QCOMPARE(filas_en(lectura), 2);
    const QDir carpeta = QFileInfo(ruta).absoluteDir();
    QCOMPARE(carpeta.entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(ruta).fileName()});
}

// The copies open their own connections beside an operation of the thread's
// kept one: each sees only what was committed, and none stays open after it ends.
void TestConexionAArchivo::no_queda_guardada_ni_toca_la_del_hilo() {
    crear_tablas();
    base_prueba::sembrar_usuario({QStringLiteral("1")});
    Conexion del_hilo;
    const QStringList abiertas = QSqlDatabase::connectionNames();
    Transaccion transaccion(del_hilo, Transaccion::Tipo::escritura);
    del_hilo.ejecutar(QStringLiteral("DELETE FROM usuarios"));
    {
        Conexion propia(ruta_db(), AperturaDeArchivo::lectura);
        Consulta socios = propia.lectura(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
        QVERIFY(socios.siguiente());
        QCOMPARE(socios.entero(0), 1);
        QCOMPARE(QSqlDatabase::connectionNames().size(), abiertas.size() + 1);
    }
    QCOMPARE(QSqlDatabase::connectionNames(), abiertas);
    transaccion.deshacer();
    QCOMPARE(base_prueba::contar_filas("usuarios"), 1);
}

void TestConexionAArchivo::rechazada_cuando_el_programa_cierra() {
    const QString ruta = QDir(entorno_->carpeta()).filePath(QStringLiteral("copia.db"));
    { PropietarioDeConexiones propietario; }
    try {
        Conexion conexion(ruta, AperturaDeArchivo::creacion);
        QFAIL("a connection opened after the program's owner was closed");
    } catch (const ErrorBase& e) {
        QVERIFY(e.clase() == ErrorBase::Clase::sin_conexion);
    }
    QVERIFY(!QFile::exists(ruta));
    PropietarioDeConexiones siguiente{PropietarioDeConexiones::Despues::admitir};
    Conexion conexion(ruta, AperturaDeArchivo::creacion);
    QVERIFY(QFile::exists(ruta));
}

QTEST_GUILESS_MAIN(TestConexionAArchivo)
#include "test_conexion_a_archivo.moc"
