// A full disk, a read-only database file, a read-only base folder, a missing or
// read-only photo folder: each operation reports the engine's or the file
// system's error in its own message, nothing half-written remains, and
// everything works again once the cause is gone. The same for the copies'
// folder when it is full or cannot be written.
#include "acceso.h"
#include "base_prueba.h"
#include "cola_de_la_puerta.h"
#include "copia_base.h"
#include "copias.h"
#include "entorno_prueba.h"
#include "entrega_de_la_cola.h"
#include "fotos.h"
#include "inactivos.h"
#include "intentos.h"
#include "salida_capturada.h"
#include "sistema_archivos.h"
#include "usuarios.h"
#include "usuarios_en_memoria.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTest>
#include <memory>

namespace {
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

void sembrar(const EntornoPrueba& entorno) {
    crear_tablas();
    crear_tabla_intentos();  // as both programs' start-ups do: the door's attempts, keys and conflicts
    using base_prueba::FilaUsuario;
    base_prueba::sembrar_usuarios({FilaUsuario{"10", "Ana", "Paz", tipo_mensual, "2026-07-01", "", 0},
                                   FilaUsuario{"20", "Bea", "Sol", tipo_clases, "2026-07-01", "", 5},
                                   FilaUsuario{"30", "Ciro", "Luz", tipo_mensual, "2026-07-01", "", 0}});
    QDir().mkpath(entorno.fotos());
    QFile foto(entorno.fotos() + QStringLiteral("/30.jpg"));
    QVERIFY(foto.open(QIODevice::WriteOnly));
    foto.write("foto de Ciro");
}

QString crear_origen(const QString& carpeta) {
    const QString ruta = carpeta + QStringLiteral("/elegida.jpg");
    QFile archivo(ruta);
    archivo.open(QIODevice::WriteOnly);
    archivo.write(QByteArray(3000, 'j'));
    return ruta;
}

// Every row and every file under the base folder, so that "nothing changed" is one comparison.
QString huella(const QString& carpeta, const QString& excepto = {}) {
    QStringList partes;
    partes << base_prueba::estado_de_las_filas();
    QDirIterator archivos(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (archivos.hasNext()) {
        const QString ruta = archivos.next();
        if (ruta.endsWith(QStringLiteral("gimnasio.db")) || (!excepto.isEmpty() && ruta.endsWith(excepto))) continue;
        // The door's queue: what it keeps is looked at apart (cantidad_en_cola).
        if (QFileInfo(ruta).dir().dirName() == QLatin1String("puerta")) continue;
        QFile archivo(ruta);
        archivo.open(QIODevice::ReadOnly);
        partes << ruta + QLatin1Char('=') +
                      QString::fromLatin1(QCryptographicHash::hash(archivo.readAll(), QCryptographicHash::Md5).toHex());
    }
    partes.sort();
    return partes.join(QLatin1Char('\n'));
}

struct Esperado {
    QStringList motor;  // the engine's texts for a failed write (the one it gives, by the way the
                        // file was made read-only); none when the database still takes writes
    bool fotos_fallan;  // storing a photo fails
    bool cola = false;  // the door's queue (its own file, beside the database) still takes writes
};

// `mensaje` is `prefijo` followed by one of the engine's texts.
bool con_texto_del_motor(const QString& mensaje, const QString& prefijo, const QStringList& motor) {
    for (const QString& texto : motor) {
        if (mensaje == prefijo + texto) return true;
    }
    return false;
}

// Runs every writing operation once; checks that each failed with its own
// prefix and the engine's text (or succeeded where the cause does not touch it).
void operar_con_falla(const QString& origen, const Esperado& esperado) {
    const QStringList& motor = esperado.motor;
    const bool db_falla = !motor.isEmpty();

    const Resultado registro = registrar_usuario(QStringLiteral("40"), QStringLiteral("Dora"), QStringLiteral("Mar"),
                                                 QStringLiteral("mensual"), QString(), origen);
    QVERIFY2(!registro.exito, qPrintable(registro.mensaje));
    QVERIFY2(registro.mensaje.startsWith(QStringLiteral("Error: ")), qPrintable(registro.mensaje));
    if (db_falla)
        QVERIFY2(con_texto_del_motor(registro.mensaje, QStringLiteral("Error: "), motor), qPrintable(registro.mensaje));
    if (!db_falla) QVERIFY2(registro.mensaje.size() > 7, "the file system's text is missing");

    if (db_falla) {
        const Resultado actualizado =
            actualizar_usuario(QStringLiteral("10"), QStringLiteral("Ana"), QStringLiteral("Paz"),
                               QStringLiteral("3 veces por semana"), QStringLiteral("1"));
        QVERIFY2(con_texto_del_motor(actualizado.mensaje, QStringLiteral("Error al actualizar los datos: "), motor),
                 qPrintable(actualizado.mensaje));
        const Resultado renovado = renovar_membresia(QStringLiteral("10"), QStringLiteral("2027-01-01"));
        QVERIFY2(con_texto_del_motor(renovado.mensaje, QString(), motor), qPrintable(renovado.mensaje));
        const Resultado eliminado = eliminar_usuario_desde_lista(QStringLiteral("30"));
        QVERIFY2(con_texto_del_motor(eliminado.mensaje, QStringLiteral("Error al eliminar el usuario: "), motor),
                 qPrintable(eliminado.mensaje));
        QVERIFY(!fijar_clases_disponibles(QStringLiteral("20"), 9).exito);
        // The door: a monthly member is still let in (the entry cannot be
        // logged now). A class pack's class and entry go together: kept in the
        // door's queue to be written later, the member goes in; where the queue
        // cannot be written either, the error decision.
        const Decision mensual = verificar_acceso(QStringLiteral("10"));
        QVERIFY(mensual.admitido);
        const Decision clases = verificar_acceso(QStringLiteral("20"));
        QCOMPARE(clases.mensaje, esperado.cola ? QStringLiteral("¡Bienvenido/a! Te quedan 4 clases.") : error_generico);
        QCOMPARE(cantidad_en_cola(), esperado.cola ? 2 : 0);
        if (!esperado.cola) QVERIFY(!QFileInfo::exists(ruta_de_la_cola_de_la_puerta()));  // nothing left behind
        QCOMPARE(obtener_usuarios().size(), 3);                                           // reading still works
    }
    if (esperado.fotos_fallan) {
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_foto_cambiada(QStringLiteral("10"), origen));
        // A replacement that cannot be written leaves the old photo whole.
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_foto_cambiada(QStringLiteral("30"), origen));
    }
}

void operar_sin_falla(const QString& origen) {
    // The door's background round writes what its queue kept meanwhile: one
    // entry of the class pack already that day, which the next check counts.
    const int en_espera = static_cast<int>(cantidad_en_cola());
    const bool en_cola = en_espera > 0;
    QCOMPARE(entregar_cola(), en_espera);
    QCOMPARE(cantidad_en_cola(), 0);
    QCOMPARE(registrar_usuario(QStringLiteral("40"), QStringLiteral("Dora"), QStringLiteral("Mar"),
                               QStringLiteral("mensual"), QString(), origen)
                 .mensaje,
             QStringLiteral("Usuario registrado exitosamente."));
    QVERIFY(actualizar_usuario(QStringLiteral("10"), QStringLiteral("Ana"), QStringLiteral("Paz"),
                               QStringLiteral("3 veces por semana"), QStringLiteral("1"))
                .exito);
    QVERIFY(renovar_membresia(QStringLiteral("10"), QStringLiteral("2027-01-01")).exito);
    QCOMPARE(eliminar_usuario_desde_lista(QStringLiteral("30")).mensaje,
             QStringLiteral("Usuario con DNI 30 eliminado correctamente."));
    QCOMPARE(verificar_acceso(QStringLiteral("20")).admitido, !en_cola);
    guardar_foto_cambiada(QStringLiteral("10"), origen);
    QVERIFY(QFile::exists(QDir(ruta_fotos()).filePath(QStringLiteral("40.jpg"))));
    QVERIFY(QFile::exists(QDir(ruta_fotos()).filePath(QStringLiteral("10.jpg"))));
    QVERIFY(!QFile::exists(QDir(ruta_fotos()).filePath(QStringLiteral("30.jpg"))));
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}
}  // namespace

class TestDisco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void disco_lleno();
    void archivos_que_no_pueden_crecer();
    void base_de_datos_de_solo_lectura();
    void carpeta_base_de_solo_lectura();
    void carpeta_fotos_de_solo_lectura();
    void carpeta_fotos_ausente_en_base_de_solo_lectura();
    void carpeta_de_copias_llena_o_de_solo_lectura_data();
    void carpeta_de_copias_llena_o_de_solo_lectura();
    void pagina_danada_a_mitad_de_la_lectura();
};

void TestDisco::disco_lleno() {
    EntornoPrueba entorno;
    DiscoChico disco(entorno.carpeta(), QStringLiteral("1m"));
    if (!disco.montado()) QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
    sembrar(entorno);
    QTemporaryDir afuera;
    const QString origen = crear_origen(afuera.path());
    disco.llenar();
    const QString antes = huella(entorno.carpeta(), QStringLiteral("relleno"));
    operar_con_falla(origen, {{QStringLiteral("database or disk is full")}, true});
    QCOMPARE(huella(entorno.carpeta(), QStringLiteral("relleno")), antes);
    disco.vaciar();
    operar_sin_falla(origen);
}

// The same without root: every file of the process is capped at 1 KB, so the
// journal and the photo copy fall short as on a full disk (the engine calls it
// an I/O error).
void TestDisco::archivos_que_no_pueden_crecer() {
    EntornoPrueba entorno;
    sembrar(entorno);
    QTemporaryDir afuera;
    const QString origen = crear_origen(afuera.path());
    const QString antes = huella(entorno.carpeta());
    LimiteDeArchivo limite(1024);
    QVERIFY(limite.activo());
    operar_con_falla(origen, {{QStringLiteral("disk I/O error")}, true});
    limite.quitar();
    QCOMPARE(huella(entorno.carpeta()), antes);
    operar_sin_falla(origen);
}

void TestDisco::base_de_datos_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    const QString origen = crear_origen(entorno.carpeta());
    const QString antes = huella(entorno.carpeta());
    QFile db(ruta_db());
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray bytes = db.readAll();
    db.close();
    SoloLectura solo_lectura(ruta_db());
    if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
    qInfo("read-only database by %s", qPrintable(solo_lectura.como()));
    operar_con_falla(origen, {{QStringLiteral("attempt to write a readonly database")}, false, true});
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), bytes);
    db.close();
    solo_lectura.deshacer();
    QCOMPARE(huella(entorno.carpeta()), antes);
    operar_sin_falla(origen);
}

void TestDisco::carpeta_base_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    const QString origen = crear_origen(entorno.carpeta());
    const QString antes = huella(entorno.carpeta());
    SoloLectura solo_lectura(entorno.carpeta());
    if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
    qInfo("read-only base folder by %s", qPrintable(solo_lectura.como()));
    operar_con_falla(origen, {{QStringLiteral("unable to open database file"),
                               QStringLiteral("attempt to write a readonly database")},
                              false});
    solo_lectura.deshacer();
    QCOMPARE(huella(entorno.carpeta()), antes);
    operar_sin_falla(origen);
}

void TestDisco::carpeta_fotos_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    const QString origen = crear_origen(entorno.carpeta());
    const QString antes = huella(entorno.carpeta());
    SoloLectura solo_lectura(entorno.fotos());
    if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
    operar_con_falla(origen, {{}, true});
    // Deleting a member whose photo cannot be removed: the member goes, the
    // message says the photo stayed.
    const Resultado borrado = eliminar_usuario_desde_lista(QStringLiteral("30"));
    QVERIFY(borrado.exito);
    QVERIFY2(borrado.mensaje.startsWith(
                 QStringLiteral("Usuario con DNI 30 eliminado correctamente.\nNo se pudo eliminar su foto: ")),
             qPrintable(borrado.mensaje));
    QVERIFY(QFile::exists(entorno.fotos() + QStringLiteral("/30.jpg")));
    QCOMPARE(buscar_foto_kiosco(QStringLiteral("30")), entorno.fotos() + QStringLiteral("/30.jpg"));
    solo_lectura.deshacer();
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("40"), "dni") &&
            !base_prueba::dato_de_usuario(QStringLiteral("30"), "dni"));
    QVERIFY(huella(entorno.carpeta()) != antes);  // only member 30's row is gone
    QVERIFY(registrar_usuario(QStringLiteral("30"), QStringLiteral("Ciro"), QStringLiteral("Luz"),
                              QStringLiteral("mensual"), QString())
                .exito);
    operar_sin_falla(origen);
}

void TestDisco::carpeta_fotos_ausente_en_base_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    QVERIFY(QDir(entorno.fotos()).removeRecursively());
    const QString origen = crear_origen(entorno.carpeta());
    SoloLectura solo_lectura(entorno.carpeta());
    if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
    QVERIFY(!buscar_foto_kiosco(QStringLiteral("10")).has_value());
    QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_foto_cambiada(QStringLiteral("10"), origen));
    solo_lectura.deshacer();
    QVERIFY(!QFileInfo::exists(entorno.fotos()));
    // A missing photo folder is made by the first photo stored.
    QVERIFY(registrar_usuario(QStringLiteral("40"), QStringLiteral("Dora"), QStringLiteral("Mar"),
                              QStringLiteral("mensual"), QString(), origen)
                .exito);
    QVERIFY(QFile::exists(entorno.fotos() + QStringLiteral("/40.jpg")));
}

void TestDisco::carpeta_de_copias_llena_o_de_solo_lectura_data() {
    QTest::addColumn<bool>("llena");
    QTest::newRow("full") << true;
    QTest::newRow("read-only") << false;
}

// The copy fails with the file system's reason, leaves nothing in the copies'
// folder and nothing else changed; the next attempt, the cause gone, stands.
void TestDisco::carpeta_de_copias_llena_o_de_solo_lectura() {
    QFETCH(bool, llena);
    EntornoPrueba entorno;
    crear_tablas();
    QCOMPARE(activar_registro_anticipado(), QString());
    base_prueba::sembrar_muchos_usuarios(3000, 1000, QStringLiteral("2026-07-01"));
    QVERIFY(QDir().mkpath(carpeta_copias()));
    std::unique_ptr<DiscoChico> disco;
    std::unique_ptr<SoloLectura> solo_lectura;
    if (llena) {
        disco = std::make_unique<DiscoChico>(carpeta_copias(), QStringLiteral("64k"));
        if (!disco->montado()) QSKIP("cannot mount a small tmpfs here (needs root and mount rights)");
    } else {
        solo_lectura = std::make_unique<SoloLectura>(carpeta_copias());
        if (!solo_lectura->activo()) QSKIP("cannot make a folder read-only here");
    }
    const QString antes = base_prueba::estado_de_las_filas();
    const ResultadoCopia fallida = hacer_copia();
    QVERIFY(!fallida.exito);
    QVERIFY2(!fallida.motivo.isEmpty(), "no reason given");
    qInfo("%s", qPrintable(fallida.motivo));
    if (solo_lectura) solo_lectura->deshacer();
    QCOMPARE(QDir(carpeta_copias()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    QCOMPARE(base_prueba::estado_de_las_filas(), antes);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
    disco.reset();
    const ResultadoCopia siguiente = hacer_copia();
    QVERIFY2(siguiente.exito, qPrintable(siguiente.motivo));
    QCOMPARE(listar_copias().size(), 1);
}

QTEST_GUILESS_MAIN(TestDisco)
#include "test_disco.moc"

// A page of the members' table spoilt on disk, met halfway through a read:
// the read fails and says so; it never ends there and passes for the whole
// list, nor leaves half the candidates to a purge.
void TestDisco::pagina_danada_a_mitad_de_la_lectura() {
    EntornoPrueba entorno;
    crear_tablas();
    base_prueba::sembrar_muchos_usuarios(3000, 100000, QStringLiteral("2020-01-01"));
    QVERIFY(base_prueba::danar_pagina_de_en_medio("usuarios"));
    olvidar_usuarios_leidos();
    SalidaCapturada salida;
    QVERIFY_THROWS_EXCEPTION(ErrorBase, base_prueba::filas_leidas_de_corrido("usuarios"));
    QCOMPARE(obtener_usuarios().size(), 0);
    QVERIFY2(salida.texto().contains(QStringLiteral("Error al obtener usuarios: ")), qPrintable(salida.texto()));
    QVERIFY_THROWS_EXCEPTION(std::exception, buscar_inactivos());
}
