// The photo folder's lookups, and the rule that only a DNI of decimal digits
// names a photo file.
#include "conexion.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_con_conexion.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>

namespace {
// Builds photo folders in a throwaway base folder and checks which file each lookup picks and
// which DNIs are turned away. One table plants files and other entries for DNI 123, then compares
// the kiosk's and the viewer's answers as bare file names. The other plants the very file a
// malformed DNI would name, runs the lookups, deletions, photo change and registration with it,
// and then compares both folders' listings with the expected sets. Rows rely on a fresh
// environment each, because leftovers would change those listings.
QString en_fotos(const QString& nombre) { return QDir(ruta_fotos()).filePath(nombre); }

// Creates the parent folders first, since opening a file for writing does not make them. The
// default content, "contenido", is what the malformed DNI test later looks for to show that a
// planted file was not overwritten.
void crear_archivo(const QString& ruta, const QByteArray& contenido = QByteArray("contenido")) {
    QVERIFY(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

// Hidden files are listed too, because the empty DNI's row plants ".jpg". A set makes the
// comparison independent of listing order.
QSet<QString> archivos_en(const QString& carpeta) {
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    return {nombres.cbegin(), nombres.cend()};
}

// "kind:name" makes something other than a regular file under that name:
// carpeta, fifo, roto (a dangling symlink), bucle (a symlink to itself),
// dispositivo (a symlink to /dev/zero), enlace (a symlink to the regular file
// "otra.png"); a bare name makes a regular file.
void crear_en_fotos(const QString& especificacion) {
    const qsizetype dos_puntos = especificacion.indexOf(QLatin1Char(':'));
    const QString clase = dos_puntos < 0 ? QString() : especificacion.left(dos_puntos);
    // Without a colon indexOf gives -1, so mid(0) keeps the whole name. For "fifo:123.jpg" the
    // colon is at 4, giving the kind "fifo" and the name from position 5, "123.jpg".
    const QString ruta = en_fotos(especificacion.mid(dos_puntos + 1));
    QVERIFY(QDir().mkpath(ruta_fotos()));
    const QByteArray nativa = QFile::encodeName(ruta);
    if (clase.isEmpty()) crear_archivo(ruta);
    if (clase == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(ruta));
    if (clase == QLatin1String("fifo")) QCOMPARE(::mkfifo(nativa.constData(), 0644), 0);
    if (clase == QLatin1String("roto")) QCOMPARE(::symlink("no-existe.jpg", nativa.constData()), 0);
    // The link's target is its own path, so following it never reaches a file and the system
    // reports an error instead.
    if (clase == QLatin1String("bucle")) QCOMPARE(::symlink(nativa.constData(), nativa.constData()), 0);
    if (clase == QLatin1String("dispositivo")) QCOMPARE(::symlink("/dev/zero", nativa.constData()), 0);
    // The target is relative, so it resolves inside the photo folder; the row has to create
    // "otra.png" there as well.
    if (clase == QLatin1String("enlace")) QCOMPARE(::symlink("otra.png", nativa.constData()), 0);
}

// Reduces a path to its file name so that the tables need no temporary folder; "-" stands for no
// result.
QString nombre_de(const std::optional<QString>& ruta) {
    return ruta ? QFileInfo(*ruta).fileName() : QStringLiteral("-");
}
}  // namespace

class TestFotos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    // Destroys the environment here because init builds the new one before its assignment would
    // release the old one, and two would then overlap.
    void cleanup() { entorno_.reset(); }

    void orden_de_busqueda_data();
    void orden_de_busqueda();
    void busqueda_no_crea_la_carpeta();
    void dni_que_no_nombra_foto_data();
    void dni_que_no_nombra_foto();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestFotos::orden_de_busqueda_data() {
    QTest::addColumn<QStringList>("archivos");
    QTest::addColumn<QString>("kiosco");
    QTest::addColumn<QString>("visor");
    QTest::addColumn<QString>("nombre_visor");  // what the viewer names when no regular file is there
    QTest::newRow("ninguno") << QStringList() << "-"
                             << "-"
                             << "-";
    QTest::newRow("solo png") << QStringList{"123.png"} << "123.png"
                              << "123.png"
                              << "123.png";
    QTest::newRow("solo jpeg") << QStringList{"123.jpeg"} << "123.jpeg"
                               << "123.jpeg"
                               << "123.jpeg";
    QTest::newRow("jpg tapa png") << QStringList{"123.png", "123.jpg"} << "123.jpg"
                                  << "123.jpg"
                                  << "123.jpg";
    QTest::newRow("jpg tapa todo") << QStringList{"123.jpeg", "123.png", "123.jpg"} << "123.jpg"
                                   << "123.jpg"
                                   << "123.jpg";
    // The readers differ only after jpg: the kiosk tries png before jpeg, the viewer jpeg before
    // png.
    QTest::newRow("png y jpeg: cada uno su orden") << QStringList{"123.jpeg", "123.png"} << "123.png"
                                                   << "123.jpeg"
                                                   << "123.jpeg";
    QTest::newRow("bmp nunca") << QStringList{"123.bmp"} << "-"
                               << "-"
                               << "-";
    QTest::newRow("sin extensión nunca") << QStringList{"123"} << "-"
                                         << "-"
                                         << "-";
    // Extensions match in lower case only, which this row can expect only where the file system
    // distinguishes case.
    QTest::newRow("mayúsculas no en este sistema") << QStringList{"123.JPG", "123.PNG"} << "-"
                                                   << "-"
                                                   << "-";
    // The DNI must match the whole base name: neither a longer number, a shorter one nor one with
    // a leading zero counts as 123.
    QTest::newRow("otro DNI no") << QStringList{"1234.jpg", "12.jpg", "0123.jpg"} << "-"
                                 << "-"
                                 << "-";
    QTest::newRow("ilegible igual se encuentra") << QStringList{"123.jpg"} << "123.jpg"
                                                 << "123.jpg"
                                                 << "123.jpg";
    // Only regular files are photos; the order holds among them.
    QTest::newRow("fifo no es foto") << QStringList{"fifo:123.jpg"} << "-"
                                     << "-"
                                     << "123.jpg";
    // A fifo under the preferred name does not end the search; the next extension with a regular
    // file wins.
    QTest::newRow("fifo cede al png") << QStringList{"fifo:123.jpg", "123.png"} << "123.png"
                                      << "123.png"
                                      << "123.png";
    QTest::newRow("carpeta cede al jpeg") << QStringList{"carpeta:123.jpg", "123.jpeg"} << "123.jpeg"
                                          << "123.jpeg"
                                          << "123.jpeg";
    QTest::newRow("dispositivo no es foto") << QStringList{"dispositivo:123.jpg"} << "-"
                                            << "-"
                                            << "123.jpg";
    // Unlike a fifo or a device, a dangling link gives not even a name, since nothing exists at
    // its end.
    QTest::newRow("enlace roto") << QStringList{"roto:123.jpg"} << "-"
                                 << "-"
                                 << "-";
    QTest::newRow("enlace en bucle") << QStringList{"bucle:123.jpg"} << "-"
                                     << "-"
                                     << "-";
    // Links are followed, and the answer keeps the link's own name, 123.jpg, not its target's.
    QTest::newRow("enlace a foto") << QStringList{"otra.png", "enlace:123.jpg"} << "123.jpg"
                                   << "123.jpg"
                                   << "123.jpg";
}

void TestFotos::orden_de_busqueda() {
    QFETCH(QStringList, archivos);
    QFETCH(QString, kiosco);
    QFETCH(QString, visor);
    QFETCH(QString, nombre_visor);
    for (const QString& archivo : archivos) crear_en_fotos(archivo);
    QCOMPARE(nombre_de(buscar_foto_kiosco(QStringLiteral("123"))), kiosco);
    QCOMPARE(nombre_de(buscar_foto_visor(QStringLiteral("123"))), visor);
    const std::optional<QString> cualquiera = buscar_foto_visor(QStringLiteral("123"));
    // The name lookup is consulted only when no regular file was found. With "fifo:123.jpg" the
    // photo lookup gives nothing and the name lookup still answers "123.jpg".
    QCOMPARE(nombre_de(cualquiera ? cualquiera : buscar_nombre_de_foto_visor(QStringLiteral("123"))), nombre_visor);
    // The names already matched above, so the result holds a value here; this compares the full
    // path, which nombre_de had cut away.
    if (kiosco != QLatin1String("-")) QCOMPARE(*buscar_foto_kiosco(QStringLiteral("123")), en_fotos(kiosco));
}

// Nothing is planted first, so the folder must still be missing after both lookups: searching may
// not create it.
void TestFotos::busqueda_no_crea_la_carpeta() {
    QCOMPARE(buscar_foto_kiosco(QStringLiteral("123")), std::nullopt);
    QCOMPARE(buscar_foto_visor(QStringLiteral("123")), std::nullopt);
    QVERIFY(!QFileInfo::exists(ruta_fotos()));
}

// DNIs may come from the database, where another writer may have put
// anything: such a DNI finds, writes and removes nothing, even where a file of
// that name exists.
void TestFotos::dni_que_no_nombra_foto_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("archivo");  // a file the DNI would name, relative to the base folder
    // From fotos/, "../x" plus ".jpg" lands on x.jpg in the base folder, where the test plants a
    // real file.
    QTest::newRow("sube de carpeta") << "../x"
                                     << "x.jpg";
    // An empty second column plants nothing, because this path would lie outside the base folder.
    QTest::newRow("sube dos carpetas") << "../../etc/x"
                                       << "";
    QTest::newRow("con letra") << "12a"
                               << "fotos/12a.jpg";
    QTest::newRow("ruta absoluta") << "/tmp/x"
                                   << "";
    QTest::newRow("vacío") << ""
                           << "fotos/.jpg";
    QTest::newRow("blanco delante") << " 123"
                                    << "fotos/ 123.jpg";
    QTest::newRow("blanco detrás") << "123 "
                                   << "fotos/123 .jpg";
    // The planted file is literally named "*.jpg"; if the DNI were used as a pattern it would also
    // match the otra.jpg that the test adds.
    QTest::newRow("comodín") << "*"
                             << "fotos/*.jpg";
    // These are digits to Unicode, and QChar::isDigit accepts them, but a DNI for a photo takes
    // only 0 to 9.
    QTest::newRow("cifras de ancho completo") << QString::fromUtf8("１２３") << QString::fromUtf8("fotos/１２３.jpg");
    QTest::newRow("cifras árabes") << QString::fromUtf8("١٢٣") << QString::fromUtf8("fotos/١٢٣.jpg");
    QTest::newRow("signo") << "-123"
                           << "fotos/-123.jpg";
}

void TestFotos::dni_que_no_nombra_foto() {
    QFETCH(QString, dni);
    QFETCH(QString, archivo);
    QVERIFY(!dni_apto_para_foto(dni));
    const QString ruta = QDir(entorno_->carpeta()).filePath(archivo);
    if (!archivo.isEmpty()) crear_archivo(ruta);
    crear_archivo(en_fotos(QStringLiteral("otra.jpg")));
    const QString origen = QDir(entorno_->carpeta()).filePath(QStringLiteral("origen.png"));
    // The source's content differs from the planted file's, so any overwrite shows up when that
    // file is read back.
    crear_archivo(origen, "foto nueva");

    QCOMPARE(buscar_foto_kiosco(dni), std::nullopt);
    QCOMPARE(buscar_foto_visor(dni), std::nullopt);
    {
        std::ostringstream salida;
        std::streambuf* anterior = std::cout.rdbuf(salida.rdbuf());
        eliminar_foto_usuario(dni);
        eliminar_foto_jpg(dni);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave std::cout pointing at a destroyed buffer.
        std::cout.rdbuf(anterior);
        // Two deletions, one message: eliminar_foto_usuario reports that it found nothing, while
        // eliminar_foto_jpg stays silent.
        QCOMPARE(QString::fromStdString(salida.str()), QStringLiteral("No se encontró una foto para eliminar.\n"));
    }
    // Changing a photo refuses such a DNI with an exception, whereas the registration below goes
    // through without one and places no file.
    QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_foto_cambiada(dni, origen));
    {
        Conexion conexion;
        // Declared after the connection it was given, so it is destroyed before it; both are gone
        // when the folders are listed.
        FotoEnEspera espera = preparar_foto_registro(conexion, dni, origen);
        espera.colocar();
    }

    if (!archivo.isEmpty()) {
        QFile intacto(ruta);
        QVERIFY(intacto.open(QIODevice::ReadOnly));
        QCOMPARE(intacto.readAll(), QByteArray("contenido"));
    }
    const bool en_la_carpeta = archivo.startsWith(QLatin1String("fotos/"));
    QSet<QString> en_fotos_esperados{QStringLiteral("otra.jpg")};
    // gimnasio.db: the registration's connection made it.
    QSet<QString> en_base_esperados{QStringLiteral("origen.png"), QStringLiteral("gimnasio.db")};
    // "fotos/" is six characters long, so "fotos/12a.jpg" is expected in the photo folder as
    // "12a.jpg".
    if (en_la_carpeta) en_fotos_esperados << archivo.mid(6);
    if (!en_la_carpeta && !archivo.isEmpty()) en_base_esperados << archivo;
    // Whole listings are compared, so both a file removed and a stray one added under any name
    // would fail.
    QCOMPARE(archivos_en(ruta_fotos()), en_fotos_esperados);
    QCOMPARE(archivos_en(entorno_->carpeta()), en_base_esperados);
}

QTEST_GUILESS_MAIN(TestFotos)
#include "test_fotos.moc"
