// ADMIN --migrar-a-postgresql: a gym's SQLite file and its photos copied into
// an empty database of the test command's server. The file side is the test's
// own folder; the server side a fresh schema, read back through the programs'
// own code path (a base folder whose gimnasio.ini names it).
#include "base_prueba.h"
#include "cobros.h"
#include "congelamientos.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "fotos_prueba.h"
#include "indices.h"
#include "intentos.h"
#include "migracion.h"
#include "motor.h"
#include "orden_migrar.h"
#include "precios.h"
#include "puerta.h"
#include "turnos_caja.h"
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

QDateTime en(const QString& fecha_hora) {
    return QDateTime::fromString(fecha_hora, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The door's attempts as stored, in id order: each column as text, no value for NULL.
using FilaDeIntento = QList<std::optional<QString>>;
QList<FilaDeIntento> intentos_guardados() {
    Conexion conexion;
    Consulta consulta =
        conexion.lectura(QStringLiteral("SELECT id, dni, fecha, admitido, motivo FROM intentos_acceso ORDER BY id"));
    QList<FilaDeIntento> filas;
    while (consulta.siguiente()) {
        FilaDeIntento fila;
        for (int i = 0; i < consulta.columnas(); ++i) fila << consulta.texto_opcional(i);
        filas << fila;
    }
    return filas;
}

// The same rows with their ids moved up by `hueco`.
QList<FilaDeIntento> con_ids_movidos(QList<FilaDeIntento> filas, qint64 hueco) {
    for (FilaDeIntento& fila : filas) fila[0] = QString::number(fila[0]->toLongLong() + hueco);
    return filas;
}

// The attempts a kiosk started on the new server before the move wrote there:
// refusals, the server having no members yet.
void anotar_intentos_en_el_servidor() {
    crear_tablas();  // ADMIN's start-up and the kiosk's
    crear_tabla_intentos();
    QVERIFY(crear_indices());  // with the table of last entries and its triggers
    registrar_intento("0042", false, "DNI no encontrado.", en("2026-06-10 08:00:00"));
    registrar_intento("7", false, "DNI no encontrado.", en("2026-06-10 08:00:30"));
}

// Each DNI's last entry as kept in its table, and as the entries say.
QStringList ultimos(const char* sql) {
    Conexion conexion;
    Consulta consulta = conexion.lectura(QString::fromLatin1(sql));
    QStringList lista;
    while (consulta.siguiente()) lista << consulta.texto(0) + u'|' + consulta.texto(1);
    return lista;
}
QStringList ultimos_guardados() { return ultimos("SELECT dni, fecha_acceso FROM ultimos_accesos ORDER BY dni"); }
QStringList ultimos_calculados() {
    return ultimos("SELECT dni, MAX(fecha_acceso) FROM accesos WHERE dni IS NOT NULL GROUP BY dni ORDER BY dni");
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
        explicit En(const Destino& destino) : anterior_(obtener_ruta_base()) {
            fijar_ruta_base(destino.carpeta_.path());
        }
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
    void copia_los_intentos_de_la_puerta();
    void sin_intentos_en_el_archivo_la_tabla_queda_vacia();
    void conserva_los_intentos_que_el_servidor_ya_tenia();
    void un_fallo_no_deja_nada_data();
    void un_fallo_no_deja_nada();

private:
    void sembrar_archivo();
    void sembrar_caja();
    void sembrar_intentos();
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
    base_prueba::sembrar_ingresos(
        {{"30111222", "2026-06-01 08:00:00"}, {"30111222", "2026-06-02 08:00:00"}, {"0042", "2026-06-09 19:30:00"}});
}

// The door's log of the same file: admitted and refused, messages with accents,
// an emoji and the characters COPY escapes, a row with NULLs, and the gaps the
// purge leaves (the first attempt gone, and the last one: the file's numbering
// is past its highest id). Ids 2 to 5 remain.
void TestMigracion::sembrar_intentos() {
    crear_tabla_intentos();
    registrar_intento("0042", true, "ya purgado", en("2025-01-09 19:30:00"));
    registrar_intento("0042", true, QStringLiteral("¡Bienvenido/a, Beto Gómez! Te quedan 3 días 💪"),
                      en("2026-06-09 19:30:00"));
    registrar_intento("30111222", false, nombre_raro, en("2026-06-09 19:30:05"));
    registrar_intento("123", false, "DNI no encontrado.", en("2026-06-09 19:30:09"));
    Conexion conexion;
    conexion.ejecutar(QStringLiteral(
        "INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES ('7', '2026-06-09 19:31:00', NULL, NULL)"));
    registrar_intento("7", true, "borrado", en("2026-06-09 19:32:00"));
    conexion.ejecutar(QStringLiteral("DELETE FROM intentos_acceso WHERE id IN (1, 6)"));
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 4);
}

// The cash desk's data on the same members: prices, a renewal charged in
// cash at an open drawer, a payment in favour by another method, a
// withdrawal, a freeze.
void TestMigracion::sembrar_caja() {
    const QString caja = QStringLiteral("Recepción");
    QVERIFY(guardar_precios({{mensual, 0, 1250000}, {QStringLiteral("clases mensuales"), 8, 900000}}).exito);
    QVERIFY(abrir_caja(caja, 50000).exito);
    QVERIFY(
        renovar_membresia(
            Renovacion{"7", "2026-07-10", QStringLiteral("clases mensuales"), 8, {900000, medio_efectivo, false, caja}})
            .exito);
    QVERIFY(cobrar_saldo("0042", 150050, QStringLiteral("Mercado Pago"), caja).exito);
    QVERIFY(retirar_de_caja(caja, 10000, QStringLiteral("Cambio")).exito);
    QVERIFY(congelar_membresia("30111222", hoy(), 10).exito);
}

void TestMigracion::copia_socios_movimientos_ingresos_y_fotos() {
    sembrar_archivo();
    sembrar_caja();
    const QByteArray antes = huella(ruta_db());
    const QStringList en_la_carpeta = QDir(entorno_->carpeta()).entryList(QDir::Files);
    Destino destino;
    QStringList avance;
    const ResultadoMigracion resultado =
        migrar_a_postgresql(destino.uri(), [&](const QString& linea) { avance << linea; });
    QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    // The trail: three registrations, a class count and a renewal; two prices, the drawer opened, a
    // renewal with its charge, a balance collected, a withdrawal and a freeze.
    const QList<std::tuple<QString, qint64>> esperados = {
        {"usuarios", 3},       {"accesos", 3},        {"historial_pagos", 7}, {"intentos_acceso", 0},
        {"cuentas_socios", 3}, {"precios", 2},        {"cobros", 2},          {"turnos_caja", 1},
        {"retiros_caja", 1},   {"congelamientos", 1}, {"personal", 0},        {"auditoria", 13},
        {"fotos", 2}};
    QCOMPARE(resultado.conteos.size(), esperados.size());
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
    QVERIFY(fotos_prueba::en_la_tabla());
    const std::unique_ptr<QIODevice> foto = abrir_foto_kiosco("30111222");
    QVERIFY(foto);
    QCOMPARE(foto->readAll(), fotos_prueba::todos_los_bytes());
    QCOMPARE(fotos_prueba::nombres(), (QStringList{"0042.png", "30111222.jpg"}));
    // The money and the freeze as they were: balances, the open drawer, the charges.
    QCOMPARE(obtener_cuenta("0042").saldo, -150050);
    QCOMPARE(obtener_cuenta("30111222").congelada_hasta, hoy().addDays(9));
    QCOMPARE(obtener_cuenta("7").clases_del_plan, 8);
    const std::optional<TurnoDeCaja> turno = leer_caja(QStringLiteral("Recepción"));
    QVERIFY(turno);
    QCOMPARE(turno->esperado(), 50000 + 900000 - 10000);
    QCOMPARE(turno->cobros.size(), 2);
    // New entries, movements and charges continue after the copied numbers.
    registrar_acceso("0042");
    QVERIFY(registrar_usuario("8", "Dani", "Sosa", mensual, "", "").exito);
    QCOMPARE(filas_de("historial_pagos"), 8);
    QCOMPARE(filas_de("accesos"), 4);
    crear_tablas();  // ADMIN's first start on the server: the audit trail's table
    const Resultado cobro = cobrar_saldo("7", 100, medio_efectivo, QStringLiteral("Recepción"));
    QVERIFY2(cobro.mensaje.contains(QStringLiteral("recibo N° 3")), qPrintable(cobro.mensaje));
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
    QTest::newRow("URI malformada")
        << "postgresql://gimnasio:clave-secreta@servidor/gimnasio?sslmodo=require"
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

// Every attempt arrives as it was, id included, and the desk reads it as it did
// on the file; the console's table of counts has its line.
void TestMigracion::copia_los_intentos_de_la_puerta() {
    sembrar_archivo();
    sembrar_intentos();
    const QList<FilaDeIntento> en_el_archivo = intentos_guardados();
    const QList<IntentoDeAcceso> del_dia_en_el_archivo = obtener_intentos_del_dia(QDate(2026, 6, 9));
    QCOMPARE(del_dia_en_el_archivo.size(), 4);
    Destino destino;
    int estado = 1;
    const QString salida = salida_de([&] { estado = migrar_a_postgresql_en_la_consola(destino.uri()); });
    QVERIFY2(estado == 0, qPrintable(salida));
    QVERIFY2(salida.contains(QStringLiteral("intentos_acceso: copiando 4 filas...\n")), qPrintable(salida));
    const QString conteo = QStringLiteral("%1 %2 %3").arg(QStringLiteral("intentos_acceso"), -16).arg(4, 12).arg(4, 12);
    QVERIFY2(salida.contains(conteo + QLatin1Char('\n')), qPrintable(salida));

    Destino::En en_el_servidor(destino);
    QCOMPARE(intentos_guardados(), en_el_archivo);
    const QList<IntentoDeAcceso> del_dia = obtener_intentos_del_dia(QDate(2026, 6, 9));
    QCOMPARE(del_dia.size(), del_dia_en_el_archivo.size());
    for (int i = 0; i < del_dia.size(); ++i) {
        QCOMPARE(del_dia[i].id, del_dia_en_el_archivo[i].id);
        QCOMPARE(del_dia[i].motivo, del_dia_en_el_archivo[i].motivo);
        QCOMPARE(del_dia[i].admitido, del_dia_en_el_archivo[i].admitido);
        QCOMPARE(del_dia[i].nombre_completo, del_dia_en_el_archivo[i].nombre_completo);
    }
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("intentos_acceso")), 1);
    // The kiosk's next attempt after the highest number the file ever gave.
    registrar_intento("0042", true, "después de la copia", en("2026-06-10 07:00:00"));
    QCOMPARE(base_prueba::entero_de(QStringLiteral("SELECT MAX(id) FROM intentos_acceso")), 7);
}

// An older file, or one whose kiosk never started: the server gets the table,
// with its index, empty, and the kiosk and the desk work on it at once.
void TestMigracion::sin_intentos_en_el_archivo_la_tabla_queda_vacia() {
    sembrar_archivo();
    QVERIFY(!base_prueba::existe_tabla("intentos_acceso"));
    Destino destino;
    QStringList avance;
    const ResultadoMigracion resultado =
        migrar_a_postgresql(destino.uri(), [&](const QString& linea) { avance << linea; });
    QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    QVERIFY2(avance.contains(QStringLiteral("intentos_acceso: el archivo no tiene esta tabla; queda vacía.")),
             qPrintable(avance.join(u'\n')));
    Destino::En en_el_servidor(destino);
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 0);
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("intentos_acceso")), 1);
    registrar_intento("0042", true, "primero", en("2026-06-10 07:00:00"));
    const QList<IntentoDeAcceso> del_dia = obtener_intentos_del_dia(QDate(2026, 6, 10));
    QCOMPARE(del_dia.size(), 1);
    QCOMPARE(del_dia[0].id, qint64(1));
    QCOMPARE(del_dia[0].nombre_completo, std::optional<QString>(QStringLiteral("Beto Gómez")));
}

// The server's own attempts stay as they were; the file's follow them, in
// their order, numbered after them; the counts are the file's rows.
void TestMigracion::conserva_los_intentos_que_el_servidor_ya_tenia() {
    sembrar_archivo();
    sembrar_intentos();
    const QList<FilaDeIntento> en_el_archivo = intentos_guardados();
    Destino destino;
    QList<FilaDeIntento> del_servidor;
    {
        Destino::En en_el_servidor(destino);
        anotar_intentos_en_el_servidor();
        del_servidor = intentos_guardados();
    }
    QCOMPARE(del_servidor.size(), 2);
    QStringList avance;
    const ResultadoMigracion resultado =
        migrar_a_postgresql(destino.uri(), [&](const QString& linea) { avance << linea; });
    QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    QVERIFY2(avance.contains(QStringLiteral(
                 "intentos_acceso: el servidor ya tiene 2 filas; se conservan y las del archivo van después.")),
             qPrintable(avance.join(u'\n')));
    QCOMPARE(resultado.conteos[3].tabla, QStringLiteral("intentos_acceso"));
    QCOMPARE(resultado.conteos[3].en_el_archivo, qint64(4));
    QCOMPARE(resultado.conteos[3].en_el_servidor, qint64(4));

    Destino::En en_el_servidor(destino);
    QCOMPARE(intentos_guardados(), del_servidor + con_ids_movidos(en_el_archivo, 2));
    // The server's table of last entries was set aside for the copy and made
    // again from the copied entries, its triggers with it.
    QVERIFY(!ultimos_guardados().isEmpty());
    QCOMPARE(ultimos_guardados(), ultimos_calculados());
    QVERIFY(!faltan_indices());
    registrar_acceso("0042");
    QCOMPARE(ultimos_guardados(), ultimos_calculados());
    registrar_intento("0042", true, "después de la copia", en("2026-06-10 07:00:00"));
    QCOMPARE(base_prueba::entero_de(QStringLiteral("SELECT MAX(id) FROM intentos_acceso")), 9);
}

void TestMigracion::un_fallo_no_deja_nada_data() {
    QTest::addColumn<bool>("con_intentos_del_servidor");
    QTest::newRow("base vacía") << false;
    QTest::newRow("base con intentos de la puerta") << true;
}

// An attempt the server cannot take (a value written by hand into the file)
// after the members, entries and movements went in: none of them stays, nor
// the tables made for them, and the server's own attempts are as they were.
void TestMigracion::un_fallo_no_deja_nada() {
    QFETCH(bool, con_intentos_del_servidor);
    sembrar_archivo();
    sembrar_intentos();
    {
        Conexion conexion;
        conexion.ejecutar(
            QStringLiteral("INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) "
                           "VALUES ('7', '2026-06-09 20:00:00', 'sí', 'a mano')"));
    }
    Destino destino;
    QStringList tablas_antes;
    QList<FilaDeIntento> del_servidor;
    if (con_intentos_del_servidor) {
        Destino::En en_el_servidor(destino);
        anotar_intentos_en_el_servidor();
        del_servidor = intentos_guardados();
        tablas_antes = base_prueba::tablas();
    }
    const ResultadoMigracion resultado = migrar_a_postgresql(destino.uri());
    QVERIFY(!resultado.exito);
    QVERIFY2(resultado.mensaje.contains(QStringLiteral("intentos_acceso")), qPrintable(resultado.mensaje));
    Destino::En en_el_servidor(destino);
    QCOMPARE(base_prueba::tablas(), tablas_antes);
    if (!con_intentos_del_servidor) return;
    QCOMPARE(intentos_guardados(), del_servidor);
    for (const char* tabla : {"usuarios", "accesos", "historial_pagos", "fotos"}) {
        QVERIFY2(base_prueba::contar_filas(tabla) == 0, tabla);
    }
}

QTEST_GUILESS_MAIN(TestMigracion)
#include "test_migracion.moc"
