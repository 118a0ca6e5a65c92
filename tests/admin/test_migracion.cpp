// ADMIN --migrar-a-postgresql: a gym's SQLite file and its photos copied into
// an empty database of the test command's server. The file side is the test's
// own folder; the server side a fresh schema, read back through the programs'
// own code path (a base folder whose gimnasio.ini names it).
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_prueba.h"
#include "migracion.h"
#include "motor.h"
#include "orden_migrar.h"
#include "puerta.h"
#include "usuarios.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace {
const QString mensual = QStringLiteral("mensual");
const QString nombre_raro = QStringLiteral("O'Brien; DROP TABLE usuarios; -- \\N\t\"😀\"\nfin");

qint64 filas_de(const QString& tabla) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
    return consulta.ejecutar().siguiente() ? consulta.entero(0) : -1;
}

QByteArray huella(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(archivo.readAll(), QCryptographicHash::Sha256);
}

// The destination: a schema of its own on the test server, and a base folder
// whose gimnasio.ini names it, to read it back as the programs would.
class Destino {
public:
    Destino() {
        esquema_ = servidor_de_prueba::esquema_nuevo();
        QVERIFY(servidor_de_prueba::escribir_configuracion(carpeta_.path(), esquema_));
        En en(*this);
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("CREATE SCHEMA ") + esquema_);
    }
    ~Destino() {
        En en(*this);
        try {
            Conexion conexion;
            conexion.ejecutar(QStringLiteral("DROP SCHEMA IF EXISTS ") + esquema_ + QStringLiteral(" CASCADE"));
        } catch (const std::exception&) {
        }
    }
    QString uri() const { return servidor_de_prueba::conexion_con_esquema(esquema_); }

    // While it lives, the store works on the destination.
    class En {
    public:
        explicit En(const Destino& destino) : anterior_(obtener_ruta_base()) { fijar_ruta_base(destino.carpeta_.path()); }
        ~En() { fijar_ruta_base(anterior_); }

    private:
        QString anterior_;
    };

private:
    QTemporaryDir carpeta_;
    QString esquema_;
};

// Standard output and standard error while `hacer` runs.
template <typename Hacer>
QString salida_de(Hacer hacer) {
    std::ostringstream salida;
    std::streambuf* salida_anterior = std::cout.rdbuf(salida.rdbuf());
    std::streambuf* error_anterior = std::cerr.rdbuf(salida.rdbuf());
    hacer();
    std::cout.rdbuf(salida_anterior);
    std::cerr.rdbuf(error_anterior);
    return QString::fromStdString(salida.str());
}
}  // namespace

class TestMigracion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copia_socios_movimientos_ingresos_y_fotos();
    void rechaza_una_base_con_socios();
    void conexion_que_no_sirve_data();
    void conexion_que_no_sirve();
    void sin_archivo_no_hay_nada_que_copiar();

private:
    void sembrar_archivo();
    std::unique_ptr<EntornoPrueba> entorno_;
    QByteArray configuracion_;  // the folder's gimnasio.ini in the variant on the server
};

// The copy needs a server to copy to. Without one, the plain run is skipped;
// the variant on the server (which insists on one) runs it.
void TestMigracion::initTestCase() {
    if (servidor_de_prueba::conexion().isEmpty()) QSKIP("sin servidor PostgreSQL (GYM_PRUEBA_SERVIDOR)");
}

// The copy always starts from the SQLite file: in the variant on the server
// the test's folder is put back on the file while the test runs.
void TestMigracion::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    QFile ini(ruta_configuracion());
    if (ini.open(QIODevice::ReadOnly)) {
        configuracion_ = ini.readAll();
        ini.close();
        QVERIFY(ini.remove());
        QCOMPARE(problema_de_configuracion(), QString());
    }
    crear_tablas();
}

void TestMigracion::cleanup() {
    if (!configuracion_.isEmpty()) {
        QFile ini(ruta_configuracion());
        if (ini.open(QIODevice::WriteOnly)) ini.write(configuracion_);
        ini.close();
        configuracion_.clear();
        problema_de_configuracion();  // read again: the schema is dropped on the server
    }
    entorno_.reset();
}

// Three members with movements and entries, photos of each kind, and a file
// in the photo folder that is no member's photo.
void TestMigracion::sembrar_archivo() {
    const QString origen = QDir(entorno_->carpeta()).filePath(QStringLiteral("elegida.jpg"));
    QVERIFY(escribir_archivo(origen, fotos_prueba::todos_los_bytes()));
    QVERIFY(registrar_usuario("30111222", nombre_raro, "Pérez", mensual, "11 4444-5555", origen).exito);
    QVERIFY(registrar_usuario("0042", "Beto", "Gómez", mensual, "", "").exito);
    QVERIFY(registrar_usuario("7", "Carla", "Ruiz", QStringLiteral("clases mensuales"), "", "").exito);
    QVERIFY(fijar_clases_disponibles("7", 8).exito);
    QVERIFY(renovar_membresia("0042", "2026-09-01").exito);
    fotos_prueba::sembrar("0042.png", "png");
    fotos_prueba::sembrar("leeme.txt", "no es una foto");
    base_prueba::sembrar_ingresos({{"30111222", "2026-06-01 08:00:00"}, {"30111222", "2026-06-02 08:00:00"},
                                   {"0042", "2026-06-09 19:30:00"}});
}

void TestMigracion::copia_socios_movimientos_ingresos_y_fotos() {
    sembrar_archivo();
    const QByteArray antes = huella(ruta_db());
    const QStringList en_la_carpeta = QDir(entorno_->carpeta()).entryList(QDir::Files);
    Destino destino;
    QStringList avance;
    const ResultadoMigracion resultado =
        migrar_a_postgresql(destino.uri(), [&](const QString& linea) { avance << linea; });
    QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    QCOMPARE(resultado.conteos.size(), 4);
    const QList<std::tuple<QString, qint64>> esperados = {
        {"usuarios", 3}, {"accesos", 3}, {"historial_pagos", 4}, {"fotos", 2}};
    for (int i = 0; i < esperados.size(); ++i) {
        QCOMPARE(resultado.conteos[i].tabla, std::get<0>(esperados[i]));
        QCOMPARE(resultado.conteos[i].en_el_archivo, std::get<1>(esperados[i]));
        QCOMPARE(resultado.conteos[i].en_el_servidor, std::get<1>(esperados[i]));
    }
    QCOMPARE(resultado.omitidas, QStringList{"leeme.txt: no es la foto de un DNI"});
    QVERIFY(!avance.isEmpty());
    // The file untouched, and nothing new beside it (no journal, no lock file).
    QCOMPARE(huella(ruta_db()), antes);
    QCOMPARE(QDir(entorno_->carpeta()).entryList(QDir::Files), en_la_carpeta);

    const QList<Usuario> en_el_archivo = obtener_usuarios();
    Destino::En en(destino);
    const QList<Usuario> en_el_servidor = obtener_usuarios();
    QCOMPARE(en_el_servidor.size(), en_el_archivo.size());
    for (int i = 0; i < en_el_archivo.size(); ++i) {
        QCOMPARE(en_el_servidor[i].dni, en_el_archivo[i].dni);
        QCOMPARE(en_el_servidor[i].nombre, en_el_archivo[i].nombre);
        QCOMPARE(en_el_servidor[i].fecha_vencimiento, en_el_archivo[i].fecha_vencimiento);
        QCOMPARE(en_el_servidor[i].numero_emergencia, en_el_archivo[i].numero_emergencia);
        QCOMPARE(en_el_servidor[i].ultimo_ingreso, en_el_archivo[i].ultimo_ingreso);
    }
    QVERIFY(fotos_en_la_base());
    const std::unique_ptr<QIODevice> foto = abrir_foto_kiosco("30111222");
    QVERIFY(foto);
    QCOMPARE(foto->readAll(), fotos_prueba::todos_los_bytes());
    QCOMPARE(fotos_prueba::nombres(), (QStringList{"0042.png", "30111222.jpg"}));
    // New entries and movements continue after the copied numbers.
    registrar_acceso("0042");
    QVERIFY(registrar_usuario("8", "Dani", "Sosa", mensual, "", "").exito);
    QCOMPARE(filas_de("historial_pagos"), 5);
    QCOMPARE(filas_de("accesos"), 4);
}

void TestMigracion::rechaza_una_base_con_socios() {
    sembrar_archivo();
    Destino destino;
    QVERIFY(migrar_a_postgresql(destino.uri()).exito);
    QVERIFY(registrar_usuario("9", "Eva", "Paz", mensual, "", "").exito);  // only in the file
    int estado = 0;
    const QString salida = salida_de([&] { estado = migrar_a_postgresql_en_la_consola(destino.uri()); });
    QCOMPARE(estado, 1);
    const ResultadoMigracion otra = migrar_a_postgresql(destino.uri());
    QVERIFY(!otra.exito);
    QCOMPARE(otra.mensaje, QStringLiteral("La base de datos del servidor ya tiene 3 socios: la copia se hace solo a "
                                          "una base vacía. No se copió nada."));
    Destino::En en(destino);
    QCOMPARE(obtener_usuarios().size(), 3);
    QVERIFY(!salida.contains(servidor_de_prueba::conexion()));
}

void TestMigracion::conexion_que_no_sirve_data() {
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("inicio_del_mensaje");
    QTest::newRow("URI malformada") << "postgresql://gimnasio:clave-secreta@servidor/gimnasio?sslmodo=require"
                                    << "«postgresql://gimnasio:****@servidor/gimnasio?sslmodo=require» no es una conexión";
    QTest::newRow("clave=valor malformado") << "host=servidor password=clave-secreta dbname"
                                            << "«host=servidor password=**** dbname» no es una conexión";
    QTest::newRow("servidor inalcanzable")
        << "postgresql://gimnasio:clave-secreta@127.0.0.1:1/gimnasio?connect_timeout=5"
        << "No se pudo conectar con el servidor postgresql://gimnasio:****@127.0.0.1:1/gimnasio";
}

void TestMigracion::conexion_que_no_sirve() {
    QFETCH(QString, conexion);
    QFETCH(QString, inicio_del_mensaje);
    const QString secreto = QStringLiteral("clave-secreta");
    sembrar_archivo();
    const QByteArray antes = huella(ruta_db());
    int estado = 0;
    const QString salida = salida_de([&] { estado = migrar_a_postgresql_en_la_consola(conexion); });
    QCOMPARE(estado, 1);
    QVERIFY2(!salida.contains(secreto), qPrintable(salida));
    const ResultadoMigracion resultado = migrar_a_postgresql(conexion);
    QVERIFY(!resultado.exito);
    QVERIFY2(resultado.mensaje.startsWith(inicio_del_mensaje), qPrintable(resultado.mensaje));
    QVERIFY2(!resultado.mensaje.contains(secreto), qPrintable(resultado.mensaje));
    QVERIFY(resultado.conteos.isEmpty());
    QCOMPARE(huella(ruta_db()), antes);
}

void TestMigracion::sin_archivo_no_hay_nada_que_copiar() {
    QVERIFY(QFile::remove(ruta_db()));
    Destino destino;
    const ResultadoMigracion resultado = migrar_a_postgresql(destino.uri());
    QVERIFY(!resultado.exito);
    QCOMPARE(resultado.mensaje, QStringLiteral("No hay un archivo %1: no hay nada que copiar.").arg(ruta_db()));
    QVERIFY(!QFileInfo::exists(ruta_db()));
}

QTEST_GUILESS_MAIN(TestMigracion)
#include "test_migracion.moc"
