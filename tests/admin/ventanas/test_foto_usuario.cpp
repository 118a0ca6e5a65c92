// "Agregar/Cambiar Foto", "Tomar foto con la cámara" and the "Foto de {dni}"
// viewer: from the list's menu, with preset dialog choices and boxes, and
// frames fed to the camera window's sink.
#include "camara.h"
#include "camara_prueba.h"
#include "casos_busqueda.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "ventana_foto.h"
#include "ventana_listado.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// A JPEG whose pixels lie on their side, with the tag that says "turn 90° clockwise".
QByteArray jpeg_con_orientacion(const QSize& tamano_guardado) {
    // The picture is saved as an ordinary JPEG first, and the tag is spliced in afterwards. The
    // size given is the stored one, so QSize(600, 200) stands for a photo that is 200 wide and 600
    // high once turned.
    QImage imagen(tamano_guardado, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPEG");
    const QByteArray exif = QByteArray::fromHex(
        "FFE10022"
        "457869660000"              // "Exif\0\0"
        "4D4D002A00000008"          // big-endian TIFF header
        "0001"                      // one entry
        "011200030000000100060000"  // Orientation = 6
        "00000000");
    // The first two bytes are the JPEG start marker, which has to stay in front; the Exif segment
    // goes right behind it and the rest of the file follows unchanged.
    return bytes.left(2) + exif + bytes.mid(2);
}

// The text must match in full, accents included. With no such entry the answer is nullptr, so a
// test checks the result before it triggers the entry.
QAction* accion(const QMenu* menu, const QString& texto) {
    for (QAction* una : menu->actions()) {
        if (una->text() == texto) return una;
    }
    return nullptr;
}
}  // namespace

// Each test starts from a new environment, a new picture folder and a new main window, built in
// init and dropped in cleanup. QVERIFY and QCOMPARE leave a function with a bare return, so they
// serve only in the void helpers; those that hand back a value wait with qWaitFor and return
// nullptr when something did not happen.
class TestFotoUsuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void png_guardado_como_jpg_y_visto_desde_el_listado();
    void foto_chica_no_se_agranda_y_reemplaza_la_anterior();
    void cancelar_no_cambia_nada();
    void error_al_guardar_la_foto();
    void visor_busca_jpg_jpeg_png_en_ese_orden();
    void sin_foto_con_cero_inicial();
    void foto_ilegible_lo_dice_en_el_visor();
    void foto_con_orientacion_se_ve_derecha();
    void foto_tomada_con_la_camara();
    void camara_cancelada_no_cambia_nada();
    void sin_camara_la_entrada_lo_dice();

private:
    // The list's menu on member 0123.
    QMenu* menu_del_listado();
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QTemporaryDir> origen_;  // where the staff's pictures come from
    std::unique_ptr<QWidget> principal_;
    QString imagen(const QString& nombre, const QSize& tamano, const char* formato);
    // Builds the path only. The photo folder may not exist yet, since a cancelled choice must
    // leave it unmade.
    QString en_fotos(const QString& archivo) const { return QDir(entorno_->fotos()).filePath(archivo); }
    void escribir_en_fotos(const QString& archivo, const QByteArray& bytes);
    // Finds the viewers by object name under the main window. Viewers from earlier steps of a test
    // are not closed, so they may still be in this list.
    QList<QWidget*> visores() { return principal_->findChildren<QWidget*>("visor_foto"); }
    // Empty while the label holds text instead of a picture.
    static QSize tamano_mostrado(QWidget* visor) { return visor->findChild<QLabel*>("imagen_foto")->pixmap().size(); }
    void comprobar_visor(QWidget* visor, const QString& dni, const QSize& imagen);
    QWidget* ver(MensajesDePrueba& mensajes, const QString& dni);
    // "Agregar/Cambiar Foto", until its box says how it went.
    void cambiar(MensajesDePrueba& mensajes, const QString& dni) {
        // The boxes pile up in mensajes during a test, so the wait is for one more than before: a
        // second call with one box shown waits for two. The choice comes from the DialogosDePrueba
        // the test keeps alive, and it must be one that ends in a box; a cancelled one shows none,
        // which is why that test calls cambiar_foto_usuario itself.
        const qsizetype antes = mensajes.mostrados().size();
        cambiar_foto_usuario(principal_.get(), dni);
        QTRY_COMPARE(mensajes.mostrados().size(), antes + 1);
    }
};

void TestFotoUsuario::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    origen_ = std::make_unique<QTemporaryDir>();
    crear_tablas();
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

// The order matters: the windows go first, then the pool finishes what it still runs, and only
// then are the folders dropped, so no job loses its files halfway.
void TestFotoUsuario::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    origen_.reset();
    entorno_.reset();
}

QString TestFotoUsuario::imagen(const QString& nombre, const QSize& tamano, const char* formato) {
    QImage dibujo(tamano, QImage::Format_RGB32);
    dibujo.fill(Qt::darkCyan);
    const QString ruta = QDir(origen_->path()).filePath(nombre);
    // The format argument, not the name's ending, decides how the file is encoded. QVERIFY cannot
    // be used in a function that returns a QString, so the failure is recorded by hand and the
    // path is returned anyway.
    if (!dibujo.save(ruta, formato)) QTest::qFail("the test picture was not written", __FILE__, __LINE__);
    return ruta;
}

void TestFotoUsuario::escribir_en_fotos(const QString& archivo, const QByteArray& bytes) {
    // A test may write here before any photo was saved, so the folder is made first.
    QVERIFY(QDir().mkpath(entorno_->fotos()));
    QFile salida(en_fotos(archivo));
    QVERIFY(salida.open(QIODevice::WriteOnly));
    QCOMPARE(salida.write(bytes), bytes.size());
}

// "Ver foto": the viewer it opens, once it shows what it read; nullptr when a box answered instead.
QWidget* TestFotoUsuario::ver(MensajesDePrueba& mensajes, const QString& dni) {
    // The viewers and boxes already there are noted before the call, so that only what this call
    // brings counts as its answer.
    const QList<QWidget*> antes = visores();
    const qsizetype avisos = mensajes.mostrados().size();
    ver_foto_usuario(principal_.get(), dni);
    QWidget* nuevo = nullptr;
    // Whichever comes first ends the wait: a viewer that was not there before, or one more box. A
    // timeout gives nullptr just as a box does, so a test that expects nullptr also checks the
    // boxes.
    const bool respondio = QTest::qWaitFor([&] {
        for (QWidget* visor : visores()) {
            if (!antes.contains(visor)) nuevo = visor;
        }
        return nuevo != nullptr || mensajes.mostrados().size() > avisos;
    });
    if (!respondio || nuevo == nullptr) return nullptr;
    auto* imagen = nuevo->findChild<QLabel*>("imagen_foto");
    // The viewer opens before its picture is read. This text must stay equal to the one the viewer
    // shows meanwhile; if they differed, the wait would end at once and the sizes would be checked
    // too early.
    if (!QTest::qWaitFor([imagen] { return imagen->text() != QStringLiteral("⏳ Leyendo la foto…"); })) return nullptr;
    return nuevo;
}

void TestFotoUsuario::comprobar_visor(QWidget* visor, const QString& dni, const QSize& imagen) {
    // Comes first because ver may hand over nullptr, and the lines below use the pointer.
    QVERIFY(visor);
    QCOMPARE(visor->windowTitle(), "Foto de " + dni);
    QCOMPARE(visor->parentWidget(), principal_.get());
    QCOMPARE(visor->palette().color(QPalette::Window), QColor("#2e2e2e"));
    QCOMPARE(tamano_mostrado(visor), imagen);
    // Not resizable; 10 px around the picture.
    QCOMPARE(visor->minimumSize(), visor->maximumSize());
    // A picture of 400 × 300 makes a window of 420 × 320.
    QCOMPARE(visor->size(), imagen + QSize(20, 20));
}

void TestFotoUsuario::png_guardado_como_jpg_y_visto_desde_el_listado() {
    const QString png = imagen("retrato.png", QSize(800, 600), "PNG");
    DialogosDePrueba dialogos({png});
    MensajesDePrueba mensajes;
    QPointer<QWidget> lista = mostrar_usuarios(principal_.get());
    QVERIFY(QTest::qWaitForWindowExposed(lista));
    QTRY_VERIFY(!qobject_cast<VentanaListado*>(lista.data())->buscando());
    auto* tabla = lista->findChild<QTableView*>("tabla_usuarios");
    // The rectangle is in the viewport's coordinates, so the events below go to the viewport and
    // not to the table.
    const QPoint fila_0123 = tabla->visualRect(tabla->model()->index(0, 0)).center();

    // Right click on 0123, "Agregar/Cambiar Foto".
    QContextMenuEvent clic(QContextMenuEvent::Mouse, fila_0123, tabla->viewport()->mapToGlobal(fila_0123));
    // sendEvent returns after the event is handled, so the menu can be looked up on the next line.
    QApplication::sendEvent(tabla->viewport(), &clic);
    auto* menu = lista->findChild<QMenu*>("menu_usuario");
    QVERIFY(menu);
    QAction* entrada = accion(menu, "Agregar/Cambiar Foto");
    QVERIFY(entrada);
    entrada->trigger();
    menu->close();

    // The dialog has been asked for by the time trigger returns, while the box comes later and
    // needs a wait.
    QCOMPARE(dialogos.abiertos().size(), 1);
    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(dialogos.abiertos().first().titulo, QString("Seleccionar foto"));
    QCOMPARE(dialogos.abiertos().first().filtro, QString("Archivos de imagen (*.jpg *.jpeg *.png)"));
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes.ultimo().titulo, QString("Foto guardada"));
    QCOMPARE(mensajes.ultimo().texto, QString("La foto del usuario 0123 se ha actualizado correctamente."));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QFile guardada(en_fotos("0123.jpg"));
    QVERIFY(guardada.open(QIODevice::ReadOnly));
    QFile original(png);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The file is copied without conversion, so the viewer has to tell the format by the contents
    // and not by the name.
    QCOMPARE(guardada.readAll(), original.readAll());  // the PNG's bytes, under ".jpg"
    QVERIFY(!QFileInfo::exists(en_fotos("0123.png")));

    // Select the row, then "Ver foto": shrunk to 400 × 300.
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, fila_0123);
    QApplication::sendEvent(tabla->viewport(), &clic);
    menu = lista->findChild<QMenu*>("menu_usuario");
    QVERIFY(menu);
    entrada = accion(menu, "Ver foto");
    QVERIFY(entrada);
    entrada->trigger();
    menu->close();
    QTRY_COMPARE(visores().size(), 1);
    // This path does not go through ver, so it waits by itself for the label to hold a picture.
    QTRY_VERIFY(!tamano_mostrado(visores().first()).isEmpty());
    comprobar_visor(visores().first(), "0123", QSize(400, 300));
    QVERIFY(mensajes.mostrados().size() == 1);
    QVERIFY(!dialogos.quedan_elecciones());
}

void TestFotoUsuario::foto_chica_no_se_agranda_y_reemplaza_la_anterior() {
    MensajesDePrueba mensajes;
    // The choices are used in the order given: the tall picture for the first change, the small
    // one for the second.
    DialogosDePrueba dialogos(
        {imagen("alta.jpg", QSize(300, 900), "JPEG"), imagen("chica.png", QSize(120, 80), "PNG")});
    cambiar(mensajes, "25");
    // The longer side is brought to 400: 300 × 900 becomes 300 · 400 / 900 = 133 by 400.
    comprobar_visor(ver(mensajes, "25"), "25", QSize(133, 400));
    cambiar(mensajes, "25");
    comprobar_visor(ver(mensajes, "25"), "25", QSize(120, 80));
    // Both pictures went to the same name, so the second replaced the first and nothing else is
    // left in the folder.
    QCOMPARE(QDir(entorno_->fotos()).entryList(QDir::Files), QStringList{"25.jpg"});
    QCOMPARE(mensajes.mostrados().size(), 2);
    QVERIFY(!dialogos.quedan_elecciones());
}

void TestFotoUsuario::cancelar_no_cambia_nada() {
    MensajesDePrueba mensajes;
    // An empty path is what a cancelled file dialog returns.
    DialogosDePrueba dialogos({QString()});
    cambiar_foto_usuario(principal_.get(), "25");
    QCOMPARE(dialogos.abiertos().size(), 1);
    // There is no event to wait for when nothing should happen. Emptying the pool and then
    // delivering the pending events gives a late box its chance to appear before the checks.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(mensajes.mostrados().isEmpty());
    QVERIFY(!QFileInfo::exists(entorno_->fotos()));
    QVERIFY(!dialogos.quedan_elecciones());
}

void TestFotoUsuario::error_al_guardar_la_foto() {
    MensajesDePrueba mensajes;
    // This path is never written, so the copy fails at its source.
    const QString desaparecida = QDir(origen_->path()).filePath("borrada.png");
    DialogosDePrueba dialogos({desaparecida, imagen("buena.png", QSize(10, 10), "PNG")});
    cambiar(mensajes, "25");  // the picked file is gone
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Error);
    QCOMPARE(mensajes.ultimo().titulo, QString("Error"));
    QVERIFY2(mensajes.ultimo().texto.startsWith("No se pudo guardar la foto: "), qPrintable(mensajes.ultimo().texto));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QVERIFY(!QFileInfo::exists(en_fotos("25.jpg")));

    // A file where the photo folder should be: the folder cannot be made.
    QVERIFY(QDir(entorno_->fotos()).removeRecursively());
    // The second choice is a good picture, so this time the error can only come from the
    // destination.
    QFile estorbo(entorno_->fotos());
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    cambiar(mensajes, "25");
    QCOMPARE(mensajes.mostrados().size(), 2);
    QCOMPARE(mensajes.ultimo().titulo, QString("Error"));
    QVERIFY(mensajes.ultimo().texto.startsWith("No se pudo guardar la foto: "));
    QVERIFY(!dialogos.quedan_elecciones());
}

void TestFotoUsuario::visor_busca_jpg_jpeg_png_en_ese_orden() {
    MensajesDePrueba mensajes;
    QImage png(QSize(30, 10), QImage::Format_RGB32);
    png.fill(Qt::red);
    QVERIFY(QDir().mkpath(entorno_->fotos()));
    // The three files differ in width, 30, 20 and 10, so the size shown tells which one was
    // opened. They are added from the last in the order to the first, and each new one must win
    // over those already there.
    QVERIFY(png.save(en_fotos("100.png"), "PNG"));
    comprobar_visor(ver(mensajes, "100"), "100", QSize(30, 10));
    QVERIFY(png.scaled(20, 10).save(en_fotos("100.jpeg"), "PNG"));
    comprobar_visor(ver(mensajes, "100"), "100", QSize(20, 10));
    QVERIFY(png.scaled(10, 10).save(en_fotos("100.jpg"), "PNG"));
    comprobar_visor(ver(mensajes, "100"), "100", QSize(10, 10));
    QVERIFY(mensajes.mostrados().isEmpty());
}

void TestFotoUsuario::sin_foto_con_cero_inicial() {
    MensajesDePrueba mensajes;
    // The leading zero must survive up to the box's text, so the DNI is handled as text and not as
    // a number.
    QVERIFY(ver(mensajes, "0123") == nullptr);
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes.ultimo().titulo, QString("Foto no encontrada"));
    QCOMPARE(mensajes.ultimo().texto, QString("No se encontró una foto para el DNI 0123."));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QVERIFY(visores().isEmpty());
}

void TestFotoUsuario::foto_ilegible_lo_dice_en_el_visor() {
    MensajesDePrueba mensajes;
    escribir_en_fotos("25.jpg", "esto no es una imagen");
    QImage buena(QSize(10, 10), QImage::Format_RGB32);
    buena.fill(Qt::green);
    QVERIFY(buena.save(en_fotos("25.png"), "PNG"));  // hidden by the unreadable ".jpg"
    // The error text replaces the reading text in the label, so ver returns the viewer here too.
    // The good ".png" is not tried: the first name found decides.
    QWidget* visor = ver(mensajes, "25");
    QVERIFY(visor);
    QCOMPARE(visor->windowTitle(), QString("Foto de 25"));
    auto* texto = visor->findChild<QLabel*>("imagen_foto");
    QVERIFY(texto->pixmap().isNull());
    QCOMPARE(texto->text(), QString("No se pudo leer la foto: el archivo no es una imagen válida."));
    QVERIFY(visor->isVisible());
    QCOMPARE(visor->minimumSize(), visor->maximumSize());
    QVERIFY(mensajes.mostrados().isEmpty());
}

void TestFotoUsuario::foto_con_orientacion_se_ve_derecha() {
    MensajesDePrueba mensajes;
    escribir_en_fotos("30111222.jpg", jpeg_con_orientacion(QSize(600, 200)));
    // Turned, the stored 600 × 200 is 200 × 600, which shrinks to 133 × 400. With the tag ignored
    // it would show as 400 × 133.
    comprobar_visor(ver(mensajes, "30111222"), "30111222", QSize(133, 400));
    QVERIFY(mensajes.mostrados().isEmpty());
}

QMenu* TestFotoUsuario::menu_del_listado() {
    QWidget* lista = mostrar_usuarios(principal_.get());
    auto* tabla = lista->findChild<QTableView*>("tabla_usuarios");
    // The list fills after the window opens, and before that the row has no place to click. The
    // four must follow the number of members that init registers.
    if (!QTest::qWaitFor([tabla] { return tabla->model()->rowCount() == 4; })) return nullptr;
    const QPoint fila_0123 = tabla->visualRect(tabla->model()->index(0, 1)).center();
    QContextMenuEvent clic(QContextMenuEvent::Mouse, fila_0123, tabla->viewport()->mapToGlobal(fila_0123));
    QApplication::sendEvent(tabla->viewport(), &clic);
    return lista->findChild<QMenu*>("menu_usuario");
}

// The photo kept in the camera window goes where a chosen file goes: "{dni}.jpg", 3:4.
void TestFotoUsuario::foto_tomada_con_la_camara() {
    // In force before the list's menu is built, since the entry's state depends on whether there
    // is a camera.
    const CamarasDePrueba con_camara(true);
    MensajesDePrueba mensajes;
    // Given no choices; it is here to show that no file dialog was opened.
    DialogosDePrueba dialogos;
    QMenu* menu = menu_del_listado();
    QVERIFY(menu);
    QAction* entrada = accion(menu, "Tomar foto con la cámara");
    QVERIFY(entrada);
    QVERIFY(entrada->isEnabled());
    // Set before the entry is triggered: true ends with the photo kept, false, in the next test,
    // with the window cancelled.
    camara_prueba::usar_la_camara(true);
    entrada->trigger();
    menu->close();
    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().titulo, QString("Foto guardada"));
    QCOMPARE(mensajes.ultimo().texto, QString("La foto del usuario 0123 se ha actualizado correctamente."));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QVERIFY(dialogos.abiertos().isEmpty());  // no file was asked for
    QImageReader guardada(en_fotos("0123.jpg"));
    QCOMPARE(guardada.format(), QByteArray("jpeg"));
    const QImage foto = guardada.read();
    QCOMPARE(foto.size(), QSize(360, 480));
    // The middle pixel of 360 × 480. JPEG loses some precision, so a blue from 177 to 223 is
    // accepted.
    QVERIFY(qAbs(foto.pixelColor(180, 240).blue() - 200) < 24);
    // Seen from the list as any photo is.
    QWidget* visor = ver(mensajes, "0123");
    // Shrunk from 360 × 480 by 400 / 480, which gives 300 × 400.
    comprobar_visor(visor, "0123", QSize(300, 400));
}

void TestFotoUsuario::camara_cancelada_no_cambia_nada() {
    const CamarasDePrueba con_camara(true);
    MensajesDePrueba mensajes;
    camara_prueba::usar_la_camara(false);
    tomar_foto_usuario(principal_.get(), "0123");
    // As with the cancelled file dialog, the pool is emptied and the events are run before
    // checking that nothing came.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(0);
    QVERIFY(mensajes.mostrados().isEmpty());
    QVERIFY(!QFileInfo::exists(en_fotos("0123.jpg")));
}

// No camera: the entry stays in its place, disabled, and says why; the file's entry works.
void TestFotoUsuario::sin_camara_la_entrada_lo_dice() {
    const CamarasDePrueba sin_camara(false);
    QMenu* menu = menu_del_listado();
    QVERIFY(menu);
    QAction* camara = accion(menu, "Tomar foto con la cámara");
    QVERIFY(camara);
    QVERIFY(!camara->isEnabled());
    QCOMPARE(camara->toolTip(), motivo_sin_camara());
    // The line above would accept any wording as long as both agree; this one fixes how the reason
    // begins.
    QVERIFY(camara->toolTip().startsWith(QStringLiteral("No se encontró ninguna cámara")));
    // A QMenu does not show its entries' tooltips unless told to, and without that the reason
    // would stay unseen.
    QVERIFY(menu->toolTipsVisible());
    QVERIFY(accion(menu, "Agregar/Cambiar Foto")->isEnabled());
    menu->close();
}

QTEST_MAIN(TestFotoUsuario)
#include "test_foto_usuario.moc"
