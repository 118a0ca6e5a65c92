// Copies of the database and the photos: the round trip through a restore,
// what a restore refuses, the photos shared between copies, the second folder,
// and a copy beside a write in progress.
#include "base_prueba.h"
#include "copias.h"
#include "copias_internas.h"
#include "db.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "restauracion.h"
#include "usuarios.h"

#include <sys/stat.h>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {
// The join does not check that the file exists, and QDir::filePath returns an absolute name
// unchanged, so callers pass names relative to the folder.
QString en(const QString& carpeta, const QString& nombre) { return QDir(carpeta).filePath(nombre); }

// Every call reuses the one name elegida.jpg, so a path returned earlier then leads to the new
// bytes. Each photo must therefore be registered before the next one is made, as the tests do by
// nesting the two calls.
QString crear_foto_origen(const QString& carpeta, const QByteArray& contenido) {
    const QString ruta = en(carpeta, QStringLiteral("elegida.jpg"));
    QFile::remove(ruta);
    escribir_archivo(ruta, contenido);
    return ruta;
}

// QVERIFY2 returns from this helper alone. A failed registration marks the test as failed, but the
// test that called it runs on.
void registrar(const QString& dni, const QString& foto) {
    const Resultado r = registrar_usuario(dni, QStringLiteral("Ana"), QStringLiteral("Paz"), QStringLiteral("mensual"),
                                          QString(), foto);
    QVERIFY2(r.exito, qPrintable(r.mensaje));
}

// The inode number tells a hard link from a second file with the same bytes, which comparing
// contents cannot do. It identifies a file only within one filesystem, and 0 stands for a failed
// stat, so compare paths that exist.
ino_t inodo(const QString& ruta) {
    struct stat estado {};
    return ::stat(QFile::encodeName(ruta).constData(), &estado) == 0 ? estado.st_ino : 0;
}

// The rows and every file of the base folder but the copies: what a refused restore must leave alone.
QString estado_del_gimnasio(const QString& carpeta) {
    QStringList partes{base_prueba::estado_de_las_filas()};
    QDirIterator archivos(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (archivos.hasNext()) {
        const QString ruta = archivos.next();
        // The second test also skips the files SQLite keeps beside the database, such as
        // gimnasio.db-wal. Their bytes can change while the rows stay the same, and the rows are
        // already in the list.
        if (ruta.contains(QStringLiteral("/copias/")) || ruta.contains(QStringLiteral("gimnasio.db"))) continue;
        partes << ruta + QLatin1Char('=') + QString::fromLatin1(leer_archivo(ruta).toHex());
    }
    // QDirIterator promises no order, so without the sort two equal states could give different
    // texts.
    partes.sort();
    return partes.join(QLatin1Char('\n'));
}

// Returns the folder of a fresh copy, or an empty string after logging the reason. The caller has
// to check for the empty one, since nothing here fails the test.
QString copia_verificada(const QString& motivo = {}) {
    const ResultadoCopia r = hacer_copia();
    if (!r.exito) qWarning("%s %s", qPrintable(motivo), qPrintable(r.motivo));
    return r.exito ? r.carpeta : QString();
}
}  // namespace

// Each test builds its own EntornoPrueba, creates the tables and switches the journal mode before
// it touches any data, so no test leans on another's rows. Time comes from a pinned clock that
// moves only through fijar_reloj. Copy folders are named after that clock to the second, so tests
// that take several copies move it forward between them, and the expected names and ages are
// exact.
class TestCopias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ida_y_vuelta();
    void restauracion_rechazada_data();
    void restauracion_rechazada();
    void fotos_sin_cambios_compartidas();
    void segunda_carpeta();
    void una_copia_a_la_vez();
    void copia_junto_a_una_escritura_en_curso();
    void restauracion_interrumpida_se_completa_o_se_descarta();
    void origen_de_cada_copia();
    void copia_a_mano_dura_treinta_dias();
};

void TestCopias::ida_y_vuelta() {
    // The seconds matter: 09:12:05 becomes the folder name 2026-06-10_091205 checked below, while
    // the restore's message shows only 09:12.
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(9, 12, 5)));
    crear_tablas();
    QVERIFY(activar_registro_anticipado().isEmpty());
    const QByteArray bytes_foto = QByteArray(5000, 'f');
    registrar(QStringLiteral("30111222"), crear_foto_origen(entorno.carpeta(), bytes_foto));
    registrar(QStringLiteral("30111333"), QString());
    base_prueba::sembrar_ingreso(QStringLiteral("30111222"), QStringLiteral("2026-06-10 08:00:00"));

    const ResultadoCopia copia = hacer_copia();
    QVERIFY2(copia.exito, qPrintable(copia.motivo));
    QCOMPARE(copia.carpeta, en(entorno.carpeta(), QStringLiteral("copias/2026-06-10_091205")));
    QCOMPARE(leer_archivo(en(copia.carpeta, QStringLiteral("fotos/30111222.jpg"))), bytes_foto);
    const QList<CopiaListada> lista = listar_copias();
    QCOMPARE(lista.size(), 1);
    // Two members and one entry. After the deletion the later copy reads 1, 1, 2: only the member
    // count falls, so the entry outlives its member.
    QCOMPARE(lista[0].filas, (FilasDeLaBase{2, 1, 2}));
    QCOMPARE(lista[0].fotos, 1);
    // The size must exceed the photo's 5000 bytes, which shows that the database file is counted
    // as well.
    QVERIFY(lista[0].bytes > bytes_foto.size());
    // The copy is one plain file: no log beside it, and it opens in the old mode.
    QVERIFY(!QFile::exists(en(copia.carpeta, QStringLiteral("gimnasio.db-wal"))));

    // The new time gives the copy that the restore takes first its own name, 2026-06-11_180000,
    // which the message and the checks below expect.
    fijar_reloj(QDateTime(QDate(2026, 6, 11), QTime(18, 0)));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("30111222")).exito);
    QVERIFY(!QFile::exists(en(entorno.fotos(), QStringLiteral("30111222.jpg"))));

    const Resultado restaurado = restaurar_copia(copia.carpeta);
    QVERIFY2(restaurado.exito, qPrintable(restaurado.mensaje));
    QCOMPARE(restaurado.mensaje,
             QStringLiteral("Se restauró la copia del 10/06/2026 09:12 (2 socios, 1 fotos). El estado "
                            "anterior quedó guardado en la copia 2026-06-11_180000."));
    QCOMPARE(base_prueba::dnis_de_usuarios(), (QStringList{QStringLiteral("30111222"), QStringLiteral("30111333")}));
    QCOMPARE(leer_archivo(en(entorno.fotos(), QStringLiteral("30111222.jpg"))), bytes_foto);
    QCOMPARE(base_prueba::contar_filas("accesos"), 1);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
    QVERIFY(!QFileInfo::exists(en(entorno.carpeta(), QStringLiteral(".restauracion"))));
    // Hidden files are listed too, so a working file such as .restaurada left among the photos
    // would fail the comparison.
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("30111222.jpg")});

    // The copy taken before the restore holds the state it replaced, and undoes it.
    const QString previa = en(entorno.carpeta(), QStringLiteral("copias/2026-06-11_180000"));
    const std::optional<CopiaListada> anterior = leer_copia(previa);
    QVERIFY(anterior.has_value());
    QCOMPARE(anterior->filas, (FilasDeLaBase{1, 1, 2}));
    QCOMPARE(anterior->fotos, 0);
    // This restore takes a copy of its own as well. Five minutes later, its name differs from
    // 2026-06-11_180000, the very copy being restored.
    fijar_reloj(QDateTime(QDate(2026, 6, 11), QTime(18, 5)));
    QVERIFY(restaurar_copia(previa).exito);
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("30111333")});
    QVERIFY(!QFile::exists(en(entorno.fotos(), QStringLiteral("30111222.jpg"))));
}

void TestCopias::restauracion_rechazada_data() {
    // The first column picks the damage done in the test and the second is a piece of the expected
    // message. A name that matches no branch there would leave the copy whole, the restore would
    // succeed and the row would fail.
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("folder missing") << "carpeta_ausente"
                                    << "la carpeta no existe";
    QTest::newRow("a file, not a folder") << "archivo"
                                          << "no es una carpeta";
    QTest::newRow("no description") << "sin_descripcion"
                                    << "no es una copia verificada";
    QTest::newRow("not a database") << "no_es_base"
                                    << "no es una base de datos del gimnasio";
    QTest::newRow("another program's database") << "base_ajena"
                                                << "le faltan las tablas";
    QTest::newRow("damaged pages") << "paginas_danadas"
                                   << "";
    QTest::newRow("rows missing") << "filas_de_menos"
                                  << "no tiene las filas";
    QTest::newRow("photo missing") << "foto_de_menos"
                                   << "le faltan fotos";
    QTest::newRow("database a named pipe") << "base_tuberia"
                                           << "no es un archivo común";
}

void TestCopias::restauracion_rechazada() {
    QFETCH(QString, dano);
    QFETCH(QString, motivo);
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    // These 300 members and the one registered next make the 301 that the rows-missing case looks
    // for in the description. Changing the number here means changing it there.
    base_prueba::sembrar_muchos_usuarios(300, 1000, QStringLiteral("2026-07-01"));
    registrar(QStringLiteral("555"), crear_foto_origen(entorno.carpeta(), "foto"));
    QString copia = copia_verificada();
    QVERIFY(!copia.isEmpty());
    const QString db = en(copia, QStringLiteral("gimnasio.db"));
    if (dano == QLatin1String("carpeta_ausente")) QVERIFY(QDir(copia).removeRecursively());
    // The path handed to the restore is now the database file inside a good copy, so only the kind
    // of path is wrong.
    if (dano == QLatin1String("archivo")) copia = db;
    if (dano == QLatin1String("sin_descripcion")) QVERIFY(QFile::remove(en(copia, QStringLiteral("copia.ini"))));
    if (dano == QLatin1String("no_es_base")) {
        QFile::remove(db);
        escribir_archivo(db, QByteArray(8192, 'x'));
    }
    if (dano == QLatin1String("base_ajena")) {
        QFile::remove(db);
        // The helper creates its table in whatever database the current path names. The path is
        // pointed at the copy's folder for that one call and then put back, or the rest of the
        // test would work on the copy instead of the live database.
        const QString real = obtener_ruta_base();
        fijar_ruta_base(copia);
        base_prueba::crear_tabla_ajena("otra");
        fijar_ruta_base(real);
    }
    if (dano == QLatin1String("paginas_danadas")) {
        QFile archivo(db);
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        archivo.seek(archivo.size() / 2);  // inside the tables' pages, past the header
        archivo.write(QByteArray(8192, '\x55'));
    }
    if (dano == QLatin1String("filas_de_menos")) {
        // A text of the same length, with the same modification time: a reader
        // that trusts a cache while both look unchanged would read the old count.
        const QString manifiesto = en(copia, QStringLiteral("copia.ini"));
        // Reading the copy once beforehand gives a cache the chance to hold the true count of 301
        // before the text changes.
        QVERIFY(leer_copia(copia).has_value());
        const QDateTime modificado = QFileInfo(manifiesto).lastModified();
        QByteArray ini = leer_archivo(manifiesto);
        // The description now claims 302 members while the database holds 301, so the refusal has
        // to come from comparing the two.
        ini.replace("socios=301", "socios=302");
        QFile::remove(manifiesto);
        escribir_archivo(manifiesto, ini);
        QFile reescrito(manifiesto);
        // The rewrite gave the file a new modification time. QFile can set it only on an open
        // file, hence the open first.
        QVERIFY(reescrito.open(QIODevice::ReadWrite) &&
                reescrito.setFileTime(modificado, QFileDevice::FileModificationTime));
    }
    if (dano == QLatin1String("foto_de_menos")) QVERIFY(QFile::remove(en(copia, QStringLiteral("fotos/555.jpg"))));
    if (dano == QLatin1String("base_tuberia")) {
        QFile::remove(db);
        // Opening a pipe for reading blocks until somebody writes to it, so the restore has to
        // look at the kind of file before opening it, or this row would hang rather than fail.
        QVERIFY(::mkfifo(QFile::encodeName(db).constData(), 0600) == 0);
    }
    fijar_reloj(ahora().addDays(1));
    // Deleting a member makes the live state differ from the copy. Otherwise a restore that
    // replaced the rows in spite of its refusal could pass unnoticed.
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("1000")).exito);
    const QString antes = estado_del_gimnasio(entorno.carpeta());
    // Counted after the damage, because a damaged copy may no longer be listed; only a change made
    // by the restore itself can alter the number.
    const qsizetype copias_antes = listar_copias().size();

    const Resultado r = restaurar_copia(copia);
    QVERIFY(!r.exito);
    QVERIFY2(r.mensaje.startsWith(QStringLiteral("No se restauró nada: ") + copia), qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.contains(motivo), qPrintable(r.mensaje));
    QCOMPARE(estado_del_gimnasio(entorno.carpeta()), antes);
    QCOMPARE(listar_copias().size(), copias_antes);  // not even the copy of the current state
    QVERIFY(!QFileInfo::exists(en(entorno.carpeta(), QStringLiteral(".restauracion"))));
}

// Two photos are copied on two days and only that of member 20 changes in between. The second copy
// must share the file of member 10 with the first through a hard link and hold a new file for
// member 20, leaving the first copy's old photo as it was.
void TestCopias::fotos_sin_cambios_compartidas() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    registrar(QStringLiteral("10"), crear_foto_origen(entorno.carpeta(), "primera"));
    registrar(QStringLiteral("20"), crear_foto_origen(entorno.carpeta(), "segunda"));
    const QString primera = copia_verificada();
    fijar_reloj(ahora().addDays(1));  // the next day: rotation keeps both
    guardar_foto_cambiada(QStringLiteral("20"), crear_foto_origen(entorno.carpeta(), "otra cara"));
    const QString segunda = copia_verificada();
    QVERIFY(!primera.isEmpty() && !segunda.isEmpty());
    QCOMPARE(inodo(en(segunda, QStringLiteral("fotos/10.jpg"))), inodo(en(primera, QStringLiteral("fotos/10.jpg"))));
    QVERIFY(inodo(en(segunda, QStringLiteral("fotos/20.jpg"))) != inodo(en(primera, QStringLiteral("fotos/20.jpg"))));
    QCOMPARE(leer_archivo(en(segunda, QStringLiteral("fotos/20.jpg"))), QByteArray("otra cara"));
    QCOMPARE(leer_archivo(en(primera, QStringLiteral("fotos/20.jpg"))), QByteArray("segunda"));
    // Never a link into the live folder: a photo changed there cannot reach a copy.
    QVERIFY(inodo(en(primera, QStringLiteral("fotos/10.jpg"))) != inodo(en(entorno.fotos(), QStringLiteral("10.jpg"))));
}

void TestCopias::segunda_carpeta() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    registrar(QStringLiteral("10"), crear_foto_origen(entorno.carpeta(), "cara"));
    QTemporaryDir afuera;
    const QString usb = en(afuera.path(), QStringLiteral("usb/gimnasio"));  // missing: made
    escribir_archivo(en(entorno.carpeta(), QStringLiteral("gimnasio.ini")),
                     QStringLiteral("[base_de_datos]\nmotor=sqlite\n\n[copias]\ncarpeta=%1\n").arg(usb).toUtf8());
    // The setting was written after the environment was built and is expected at once, so it has
    // to be read from the file as it stands now.
    QCOMPARE(carpeta_copias_adicional(), usb);
    const ResultadoCopia r = hacer_copia();
    // Success alone speaks for the copy in the main folder; the empty notice is what shows that
    // the second folder got its copy too.
    QVERIFY2(r.exito && r.aviso.isEmpty(), qPrintable(r.motivo + r.aviso));
    const QList<CopiaListada> alla = listar_copias(usb);
    QCOMPARE(alla.size(), 1);
    QCOMPARE(QFileInfo(alla[0].carpeta).fileName(), QFileInfo(r.carpeta).fileName());
    QCOMPARE(alla[0].filas, listar_copias()[0].filas);
    QCOMPARE(leer_archivo(en(alla[0].carpeta, QStringLiteral("fotos/10.jpg"))), QByteArray("cara"));
    // A copy there restores like any other.
    fijar_reloj(ahora().addSecs(60));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("10")).exito);
    QVERIFY(restaurar_copia(alla[0].carpeta).exito);
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("10")});

    // A second folder that cannot be written: the copy here still stands, with the reason.
    escribir_archivo(en(afuera.path(), QStringLiteral("no_es_carpeta")), "x");
    escribir_archivo(en(entorno.carpeta(), QStringLiteral("gimnasio.ini")),
                     QStringLiteral("[copias]\ncarpeta=%1/no_es_carpeta/copias\n").arg(afuera.path()).toUtf8());
    fijar_reloj(ahora().addSecs(60));
    const ResultadoCopia sin_usb = hacer_copia();
    QVERIFY(sin_usb.exito);
    QVERIFY2(sin_usb.aviso.startsWith(QStringLiteral("no se pudo copiar a la segunda carpeta")),
             qPrintable(sin_usb.aviso));
    // The list runs from newest to oldest, so the copy just made comes first.
    QCOMPARE(listar_copias().first().carpeta, sin_usb.carpeta);
}

void TestCopias::una_copia_a_la_vez() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    {
        // The lock lasts as long as this object. The closing brace releases it, and the copy after
        // the block shows that it can be taken again.
        BloqueoDeCopias otro_admin;
        const ResultadoCopia r = hacer_copia();
        QVERIFY(!r.exito);
        QVERIFY2(r.motivo.startsWith(QStringLiteral("ya se está haciendo otra copia")), qPrintable(r.motivo));
        // The folder given is not a copy at all, yet the message expected is about the lock: being
        // busy is reported whatever the folder holds.
        const Resultado restauracion = restaurar_copia(entorno.carpeta());
        QVERIFY2(restauracion.mensaje.contains(QStringLiteral("ya se está haciendo otra copia")),
                 qPrintable(restauracion.mensaje));
        QVERIFY(listar_copias().isEmpty());
    }
    QVERIFY(hacer_copia().exito);
}

void TestCopias::copia_junto_a_una_escritura_en_curso() {
    EntornoPrueba entorno;
    crear_tablas();
    QVERIFY(activar_registro_anticipado().isEmpty());
    base_prueba::sembrar_muchos_ingresos(2000, 50, QStringLiteral("2026-06-09 10:00:00"));
    // Another program is in the middle of a write: the copy neither waits for it
    // nor takes its uncommitted entry.
    base_prueba::EscrituraEnCurso escritura;
    const ResultadoCopia r = hacer_copia();
    QVERIFY2(r.exito, qPrintable(r.motivo));
    QCOMPARE(listar_copias()[0].filas.accesos, 2000);
}

// Plays the start after a restore that was cut short. The number in pendiente.ini is compared with
// the mark inside the live database: if they differ, the database was never replaced and the
// preparation is thrown away; if they agree, the rows are already in place and the photos must
// follow. The copy holds only member 10 and the live state only member 20, so the one member left
// tells which state won.
void TestCopias::restauracion_interrumpida_se_completa_o_se_descarta() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    registrar(QStringLiteral("10"), crear_foto_origen(entorno.carpeta(), "diez"));
    const QString copia = copia_verificada();
    fijar_reloj(ahora().addSecs(60));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("10")).exito);
    registrar(QStringLiteral("20"), crear_foto_origen(entorno.carpeta(), "veinte"));
    // Nothing was prepared: nothing to do.
    QCOMPARE(completar_restauracion_interrumpida(), QString());
    // A preparation left without its mark in the database: discarded, the state stays.
    const QString preparacion = en(entorno.carpeta(), QStringLiteral(".restauracion"));
    QVERIFY(QDir().mkpath(en(preparacion, QStringLiteral("fotos"))));
    escribir_archivo(en(preparacion, QStringLiteral("fotos/.restaurada")), "");
    // The file names mark 77, which the live database does not carry, so this preparation counts
    // as one that never reached the database.
    escribir_archivo(en(preparacion, QStringLiteral("pendiente.ini")), "[restauracion]\nmarca=77\nanterior=0\n");
    QVERIFY(!completar_restauracion_interrumpida().isEmpty());
    QVERIFY(!QFileInfo::exists(preparacion));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("20")});
    QVERIFY(QFile::exists(en(entorno.fotos(), QStringLiteral("20.jpg"))));
    // The database restored and the photos not yet: they follow at the next start.
    QVERIFY(QDir().mkpath(preparacion));
    QVERIFY(QFile::copy(en(copia, QStringLiteral("fotos")), en(preparacion, QStringLiteral("fotos"))) ||
            QDir().mkpath(en(preparacion, QStringLiteral("fotos"))));
    QVERIFY(QFile::copy(en(copia, QStringLiteral("fotos/10.jpg")), en(preparacion, QStringLiteral("fotos/10.jpg"))));
    escribir_archivo(en(preparacion, QStringLiteral("fotos/.restaurada")), "");
    escribir_archivo(en(preparacion, QStringLiteral("pendiente.ini")), "[restauracion]\nmarca=77\nanterior=0\n");
    QVERIFY(QFile::copy(en(copia, QStringLiteral("gimnasio.db")), en(preparacion, QStringLiteral("gimnasio.db"))));
    // The mark goes into the prepared database before it is restored, so it reaches the live one
    // together with the rows. Setting it afterwards would leave a gap in which the rows were new
    // but looked unrestored.
    fijar_marca_de_la_base(en(preparacion, QStringLiteral("gimnasio.db")), 77);
    restaurar_base(en(preparacion, QStringLiteral("gimnasio.db")), {});
    QCOMPARE(completar_restauracion_interrumpida(),
             QStringLiteral("Se terminó de restaurar una copia que había quedado a medias."));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("10")});
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("10.jpg")});
    // Finishing also clears the mark back to 0, so a later start does not take the database for
    // one still waiting for its photos.
    QCOMPARE(marca_de_la_base(ruta_db()), 0);
    QVERIFY(!QFileInfo::exists(preparacion));
}

// Each copy says how it came to be, in both folders; a copy made before copies
// said it reads as automatic.
void TestCopias::origen_de_cada_copia() {
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    crear_tablas();
    activar_registro_anticipado();
    QTemporaryDir afuera;
    const QString usb = en(afuera.path(), QStringLiteral("usb"));
    escribir_archivo(en(entorno.carpeta(), QStringLiteral("gimnasio.ini")),
                     QStringLiteral("[copias]\ncarpeta=%1\n").arg(usb).toUtf8());
    const ResultadoCopia automatica = hacer_copia();
    fijar_reloj(ahora().addSecs(60));
    // The copy before this one names no origin and must come out as automatic; this one states its
    // origin outright.
    const ResultadoCopia a_mano = hacer_copia({}, OrigenDeCopia::a_mano);
    fijar_reloj(ahora().addSecs(60));
    // The restore adds the third copy itself, of the state it is about to replace, which is why
    // three origins are expected after two calls to hacer_copia.
    QVERIFY(restaurar_copia(automatica.carpeta).exito);
    const auto origenes = [](const QString& carpeta) {
        QList<OrigenDeCopia> dichos;
        // Prepending turns the newest-first list round, so the origins come out in the order the
        // copies were made.
        for (const CopiaListada& copia : listar_copias(carpeta)) dichos.prepend(copia.origen);
        return dichos;
    };
    const QList<OrigenDeCopia> esperados{OrigenDeCopia::automatica, OrigenDeCopia::a_mano,
                                         OrigenDeCopia::antes_de_restaurar};
    QCOMPARE(origenes(carpeta_copias()), esperados);
    QCOMPARE(origenes(usb), esperados);
    // The line breaks on both sides make this match a whole line, not a part of a longer key or
    // value.
    QVERIFY(leer_archivo(en(a_mano.carpeta, QStringLiteral("copia.ini"))).contains("\norigen=a_mano\n"));

    const QString manifiesto = en(a_mano.carpeta, QStringLiteral("copia.ini"));
    QByteArray antiguo = leer_archivo(manifiesto);
    // The line goes together with its line break, leaving the rest of the description as a copy
    // without that key would have it.
    antiguo.replace("origen=a_mano\n", "");
    QFile::remove(manifiesto);
    escribir_archivo(manifiesto, antiguo);
    QCOMPARE(leer_copia(a_mano.carpeta)->origen, OrigenDeCopia::automatica);
}

// "Copiar ahora" at noon, between the day's automatic copies, then an automatic
// copy every morning: the copy by hand outlives the others of its day by the
// rotation, up to its 30 days.
void TestCopias::copia_a_mano_dura_treinta_dias() {
    const QDateTime manana(QDate(2026, 6, 10), QTime(9, 0));
    EntornoPrueba entorno(manana);
    crear_tablas();
    activar_registro_anticipado();
    QVERIFY(hacer_copia().exito);
    fijar_reloj(manana.addSecs(3 * 3600));
    const QString a_mano = hacer_copia({}, OrigenDeCopia::a_mano).carpeta;
    // The 18:00 copy becomes the newest of 10 June, which takes the daily place from the copies of
    // 09:00 and 12:00. Past 48 hours only its being made by hand can keep the noon one.
    fijar_reloj(manana.addSecs(9 * 3600));
    QVERIFY(hacer_copia().exito);
    const auto hay = [](const QString& nombre) { return QFileInfo::exists(en(carpeta_copias(), nombre)); };
    for (int dia = 1; dia <= 31; ++dia) {
        fijar_reloj(manana.addDays(dia));
        QVERIFY(hacer_copia().exito);
        QCOMPARE(hay(QStringLiteral("2026-06-10_090000")), dia <= 2);  // 48 h to the minute, then not the day's newest
        // On day 30 at 09:00 the noon copy is 29 days and 21 hours old and stays; on day 31 it is
        // 30 days and 21 hours old and goes.
        QCOMPARE(hay(QFileInfo(a_mano).fileName()), dia <= 30);
        // On day 6 the last seven days run from 10 to 16 June and still include it; on day 7 they
        // start on 11 June. Newer copies have by then taken the places of its week and month.
        QCOMPARE(hay(QStringLiteral("2026-06-10_180000")), dia <= 6);  // the day's newest while one of the last 7
    }
}

// Runs the tests without a graphical session. The include after it brings in the code moc
// generates, needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCopias)
#include "test_copias.moc"
