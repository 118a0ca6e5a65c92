// Photos through the store's operations on either engine: registration,
// "Agregar/Cambiar Foto", deletion, the purge and the two readers. With the
// SQLite file they are files of the photo folder, on a server rows of the
// database; names, orders and texts are the same.
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_prueba.h"
#include "inactivos.h"
#include "usuarios.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

namespace {
// Runs the store's photo operations and checks the result through the stored names, the stored
// bytes and what the kiosk and the viewer read. Each test starts with an empty environment and new
// tables, then registers members or seeds photos directly, performs one operation, and compares
// what is left. Source photos are written to a folder apart from the stored ones. The helpers from
// fotos_prueba keep the checks free of where photos are kept, so the same expectations serve files
// and rows.
const QString mensual = QStringLiteral("mensual");

QString escribir_origen(const QString& carpeta, const QString& nombre, const QByteArray& bytes) {
    const QString ruta = QDir(carpeta).filePath(nombre);
    // The name may carry a folder of its own, as "mis.fotos/retrato.Final.PNG" does, so the path
    // is created before opening.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    // An empty path reports the failure to the caller.
    if (!archivo.open(QIODevice::WriteOnly)) return {};
    archivo.write(bytes);
    return ruta;
}

// What the kiosk reads for the DNI, or "-" for nothing.
QByteArray lectura_kiosco(const QString& dni) {
    // The kiosk finds and opens in one call; the returned device is owned here and closed when the
    // function ends.
    const std::unique_ptr<QIODevice> foto = abrir_foto_kiosco(dni);
    return foto ? foto->readAll() : QByteArray("-");
}

// The viewer works in two steps, finding a name and then opening it. A photo that was found but
// could not be opened yields "motivo: " and the reason, so it cannot be mistaken for "-", no photo
// at all.
QByteArray lectura_visor(const QString& dni) {
    const std::optional<QString> nombre = buscar_foto_para_visor(dni);
    if (!nombre) return "-";
    const FotoAbierta abierta = abrir_foto(*nombre);
    return abierta.datos ? abierta.datos->readAll() : QByteArray("motivo: ") + abierta.motivo.toUtf8();
}

// Standard output while `hacer` runs.
template <typename Hacer>
QString salida_de(Hacer hacer) {
    std::ostringstream salida;
    // Redirects std::cout at its buffer, so text printed anywhere below `hacer` is caught; the old
    // buffer goes back before the text is returned.
    std::streambuf* anterior = std::cout.rdbuf(salida.rdbuf());
    hacer();
    std::cout.rdbuf(anterior);
    return QString::fromStdString(salida.str());
}
}  // namespace

class TestFotosGuardadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        // The tables come after the environment, so that they are made in this test's own
        // database.
        crear_tablas();
    }
    void cleanup() { entorno_.reset(); }

    void registro_guarda_los_bytes_exactos_data();
    void registro_guarda_los_bytes_exactos();
    void orden_de_cada_lector_data();
    void orden_de_cada_lector();
    void registro_fallido_no_deja_foto_data();
    void registro_fallido_no_deja_foto();
    void cambiar_foto_reemplaza_solo_la_jpg();
    void eliminar_usuario_quita_la_primera_foto();
    void purga_quita_solo_la_jpg_de_los_purgados();

private:
    QString origen(const QString& nombre, const QByteArray& bytes) {
        // Keeps chosen photos in "elegidas", away from the stored ones, so a source never counts
        // as a saved photo.
        return escribir_origen(entorno_->carpeta() + QStringLiteral("/elegidas"), nombre, bytes);
    }
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestFotosGuardadas::registro_guarda_los_bytes_exactos_data() {
    QTest::addColumn<QString>("elegida");
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<bool>("la_ven_los_lectores");
    QTest::newRow("jpg") << "retrato.jpg"
                         << "777.jpg" << true;
    QTest::newRow("png") << "retrato.png"
                         << "777.png" << true;
    // Only what follows the last dot of the file name is the extension, and its case is kept: the
    // result is 777.PNG, which the readers, looking for lower case, do not find.
    QTest::newRow("extensión en mayúsculas, puntos en la carpeta") << "mis.fotos/retrato.Final.PNG"
                                                                   << "777.PNG" << false;
    // With no extension the photo is stored under the bare DNI, and neither reader looks for that
    // name.
    QTest::newRow("sin extensión") << "retrato"
                                   << "777" << false;
}

void TestFotosGuardadas::registro_guarda_los_bytes_exactos() {
    QFETCH(QString, elegida);
    QFETCH(QString, guardada);
    QFETCH(bool, la_ven_los_lectores);
    const QByteArray bytes = fotos_prueba::todos_los_bytes();
    const Resultado resultado = registrar_usuario("777", "Ana", "Pérez", mensual, "", origen(elegida, bytes));
    QCOMPARE(resultado.mensaje, QStringLiteral("Usuario registrado exitosamente."));
    // The full list of names is compared, so a second copy under another name would fail too.
    QCOMPARE(fotos_prueba::nombres(), QStringList{guardada});
    QCOMPARE(fotos_prueba::leer(guardada), std::optional<QByteArray>(bytes));
    const QByteArray esperada = la_ven_los_lectores ? bytes : QByteArray("-");
    QCOMPARE(lectura_kiosco("777"), esperada);
    QCOMPARE(lectura_visor("777"), esperada);
    // The kiosk reads from a worker thread: on a server, that thread's own connection.
    QByteArray desde_otro_hilo;
    // The join comes before the comparison, so the captured bytes are complete and no longer
    // shared when they are read.
    std::thread([&] { desde_otro_hilo = lectura_kiosco("777"); }).join();
    QCOMPARE(desde_otro_hilo, esperada);
}

void TestFotosGuardadas::orden_de_cada_lector_data() {
    QTest::addColumn<QStringList>("guardadas");
    QTest::addColumn<QString>("kiosco");
    QTest::addColumn<QString>("visor");
    QTest::newRow("ninguna") << QStringList() << "-"
                             << "-";
    // With no jpg the two readers disagree: the kiosk prefers png and the viewer jpeg.
    QTest::newRow("png y jpeg: cada uno su orden") << QStringList{"5.jpeg", "5.png"} << "5.png"
                                                   << "5.jpeg";
    QTest::newRow("jpg tapa todo") << QStringList{"5.png", "5.jpeg", "5.jpg"} << "5.jpg"
                                   << "5.jpg";
    QTest::newRow("solo jpeg") << QStringList{"5.jpeg"} << "5.jpeg"
                               << "5.jpeg";
    QTest::newRow("mayúsculas y bmp no") << QStringList{"5.JPG", "5.bmp", "5"} << "-"
                                         << "-";
    // "5.jpg.png" begins with a valid photo name but is not one; names must match from start to
    // end.
    QTest::newRow("otros DNI no") << QStringList{"55.jpg", "05.jpg", "5.jpg.png"} << "-"
                                  << "-";
}

void TestFotosGuardadas::orden_de_cada_lector() {
    QFETCH(QStringList, guardadas);
    QFETCH(QString, kiosco);
    QFETCH(QString, visor);
    // Each photo's content is its own name, so the bytes read tell which one the reader chose.
    for (const QString& nombre : guardadas) fotos_prueba::sembrar(nombre, nombre.toUtf8());
    QCOMPARE(QString::fromUtf8(lectura_kiosco("5")), kiosco);
    QCOMPARE(QString::fromUtf8(lectura_visor("5")), visor);
}

// A registration is all or nothing with its photo: refused or failed, it
// leaves neither member nor photo, and a photo already there untouched.
void TestFotosGuardadas::registro_fallido_no_deja_foto_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("inicio_del_mensaje");
    QTest::newRow("DNI existente") << "existente"
                                   << "El DNI ya existe.";
    QTest::newRow("la elegida ya no existe") << "borrada"
                                             << "Error: ";
    QTest::newRow("la elegida es una carpeta") << "carpeta"
                                               << "Error: ";
}

void TestFotosGuardadas::registro_fallido_no_deja_foto() {
    QFETCH(QString, caso);
    QFETCH(QString, inicio_del_mensaje);
    // Every case starts from member 42 with the photo 42.jpg, the state that must survive the
    // failed registration.
    QVERIFY(registrar_usuario("42", "Ana", "Pérez", mensual, "", origen("vieja.jpg", "original")).exito);
    QString elegida = origen("nueva.jpg", "nueva");
    QString dni = QStringLiteral("42");
    if (caso == QLatin1String("borrada")) {
        // A free DNI leaves the missing photo as the only cause of failure; in the "existente"
        // case the photo is good and the DNI 42 is the cause.
        dni = QStringLiteral("43");
        QVERIFY(QFile::remove(elegida));
    } else if (caso == QLatin1String("carpeta")) {
        dni = QStringLiteral("43");
        // A folder exists as a path but cannot be read as a photo, so this fails differently from
        // a missing file.
        elegida = entorno_->carpeta();
    }
    const Resultado resultado = registrar_usuario(dni, "Beto", "Gómez", mensual, "", elegida);
    QVERIFY(!resultado.exito);
    // Only the beginning is compared, since what follows "Error: " depends on the failure.
    QVERIFY2(resultado.mensaje.startsWith(inicio_del_mensaje), qPrintable(resultado.mensaje));
    QCOMPARE(fotos_prueba::nombres(), QStringList{"42.jpg"});
    QCOMPARE(fotos_prueba::leer("42.jpg"), std::optional<QByteArray>("original"));
    // The single member is 42; a second one would mean that 43 was kept without its photo.
    QCOMPARE(obtener_usuarios().size(), 1);
}

void TestFotosGuardadas::cambiar_foto_reemplaza_solo_la_jpg() {
    fotos_prueba::sembrar("5.jpg", "vieja");
    fotos_prueba::sembrar("5.png", "png");
    const QByteArray bytes = fotos_prueba::todos_los_bytes();
    // The source is a png, yet its bytes go unchanged into 5.jpg: a changed photo takes the jpg
    // name whatever was chosen. The existing 5.png stays but is hidden from the kiosk, which tries
    // jpg first.
    guardar_foto_cambiada("5", origen("elegida.png", bytes));
    QCOMPARE(fotos_prueba::leer("5.jpg"), std::optional<QByteArray>(bytes));
    QCOMPARE(fotos_prueba::leer("5.png"), std::optional<QByteArray>("png"));
    QCOMPARE(lectura_kiosco("5"), bytes);
    // A first photo for a member that had none.
    guardar_foto_cambiada("6", origen("otra.jpeg", "seis"));
    QCOMPARE(fotos_prueba::nombres(), (QStringList{"5.jpg", "5.png", "6.jpg"}));
    // A source that cannot be read changes nothing.
    QVERIFY_THROWS_EXCEPTION(std::exception, guardar_foto_cambiada("5", entorno_->carpeta() + "/no-existe.jpg"));
    QCOMPARE(fotos_prueba::leer("5.jpg"), std::optional<QByteArray>(bytes));
}

void TestFotosGuardadas::eliminar_usuario_quita_la_primera_foto() {
    // An empty photo path registers the member without a photo, so the photos seeded next are the
    // only ones.
    QVERIFY(registrar_usuario("32", "Ana", "Pérez", mensual, "", "").exito);
    fotos_prueba::sembrar("32.jpeg", "jpeg");
    fotos_prueba::sembrar("32.png", "png");
    fotos_prueba::sembrar("33.jpg", "de otro");
    Resultado resultado;
    // salida_de returns just the printed text, so the operation's result leaves the lambda through
    // a captured variable.
    const QString salida = salida_de([&] { resultado = eliminar_usuario_desde_lista("32"); });
    QCOMPARE(resultado.mensaje, QStringLiteral("Usuario con DNI 32 eliminado correctamente."));
    // Deletion follows the kiosk's order and stops at the first match: 32.png goes and 32.jpeg
    // remains. Only the start and end of the text are fixed, leaving open what precedes the file
    // name.
    QVERIFY2(salida.startsWith("Foto eliminada: ") && salida.endsWith("32.png\n"), qPrintable(salida));
    QCOMPARE(fotos_prueba::nombres(), (QStringList{"32.jpeg", "33.jpg"}));
    QCOMPARE(salida_de([] { eliminar_foto_usuario("34"); }),
             QStringLiteral("No se encontró una foto para eliminar.\n"));
}

void TestFotosGuardadas::purga_quita_solo_la_jpg_de_los_purgados() {
    for (const char* dni : {"10", "20", "30"}) QVERIFY(registrar_usuario(dni, "Ana", "Pérez", mensual, "", "").exito);
    QVERIFY(renovar_membresia("10", "2026-01-01").exito);  // 160 days before the pinned today
    // 31 days later than member 10's date, so 129 days before the pinned today, and still
    // inactive.
    QVERIFY(renovar_membresia("30", "2026-02-01").exito);
    for (const char* nombre : {"10.jpg", "10.png", "20.jpg", "30.jpg"}) fotos_prueba::sembrar(nombre, "x");
    const QList<Usuario> candidatos = buscar_inactivos();
    // Members 10 and 30 are the two candidates; 20, registered but never renewed, is not one.
    QCOMPARE(candidatos.size(), 2);
    // Renewed after the preview: kept, with its photo.
    QVERIFY(renovar_membresia("30", "2026-12-01").exito);
    // The list is out of date by now, so the purge must check each candidate again: of the two,
    // only 10 is deleted.
    const ResultadoPurga resultado = eliminar_inactivos(candidatos);
    QCOMPARE(resultado.mensaje, QStringLiteral("Se eliminaron 1 usuarios inactivos."));
    // Only 10.jpg is gone. 10.png stays because the purge removes just the jpg, unlike the
    // deletion of a single member, which takes the first photo found.
    QCOMPARE(fotos_prueba::nombres(), (QStringList{"10.png", "20.jpg", "30.jpg"}));
}

QTEST_GUILESS_MAIN(TestFotosGuardadas)
#include "test_fotos_guardadas.moc"
