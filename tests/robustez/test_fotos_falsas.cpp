// Photo files that lie: text named ".jpg", an empty file, a cut JPEG, a PNG
// named ".jpg", a 20000 × 20000 PNG, a JPEG whose header claims 20000 × 20000;
// and names that are no file at all: a named pipe, a folder, a device, a
// dangling symlink, a symlink loop. The kiosk shows the photo or its
// placeholder and goes on to the next member, the viewer says it cannot read
// it, nothing crashes or freezes and memory stays bounded.
#include "base_prueba.h"
#include "db.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "hijo.h"
#include "imagenes_falsas.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "tuberia_vigilada.h"
#include "usuarios.h"
#include "ventana_foto.h"
#include "ventana_kiosco.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
enum class Vista { Foto, Marcador, Cualquiera };  // what the kiosk and the viewer may show

long memoria_maxima_mb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

// The kiosk's photo fills its 300 × 300 box on one side, its proportions kept.
bool llena_la_caja_del_kiosco(const QSize& tamano) {
    return tamano.width() <= 300 && tamano.height() <= 300 && (tamano.width() == 300 || tamano.height() == 300);
}
}  // namespace

Q_DECLARE_METATYPE(Vista)

class TestFotosFalsas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void foto_que_miente_data();
    void foto_que_miente();
    void nombre_que_no_es_un_archivo_data();
    void nombre_que_no_es_un_archivo();
    void tuberia_como_foto_elegida();
    void memoria_acotada();
};

void TestFotosFalsas::foto_que_miente_data() {
    using namespace imagenes_falsas;
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<Vista>("vista");
    const QByteArray jpeg = jpeg_chico();
    QTest::newRow("texto .jpg") << "111.jpg" << QByteArray("hola, no soy una foto\n") << Vista::Marcador;
    QTest::newRow("vacio .jpg") << "111.jpg" << QByteArray() << Vista::Marcador;
    QTest::newRow("vacio .png") << "111.png" << QByteArray() << Vista::Marcador;
    QTest::newRow("jpeg cortado") << "111.jpg" << jpeg.left(jpeg.size() / 2) << Vista::Cualquiera;
    QTest::newRow("jpeg solo cabecera") << "111.jpg" << jpeg.left(20) << Vista::Marcador;
    QTest::newRow("png llamado .jpg") << "111.jpg" << png_chico() << Vista::Foto;
    QTest::newRow("jpeg llamado .png") << "111.png" << jpeg << Vista::Foto;
    // A camera's photo is decoded straight at the target size; 400 megapixels
    // are not decoded at all (seconds of a frozen window even at a small size).
    QTest::newRow("png 8000x6000") << "111.png" << png_enorme(8000, 6000) << Vista::Foto;
    const QByteArray enorme = png_enorme(20000, 20000);
    QTest::newRow("png 20000x20000") << "111.jpg" << enorme << Vista::Marcador;
    QTest::newRow("png 20000x20000 cortado") << "111.jpg" << enorme.left(enorme.size() / 3) << Vista::Marcador;
    QTest::newRow("jpeg que dice 20000x20000") << "111.jpeg" << jpeg_que_dice_ser_enorme(20000) << Vista::Marcador;
}

void TestFotosFalsas::foto_que_miente() {
    QFETCH(QString, nombre);
    QFETCH(QByteArray, contenido);
    QFETCH(Vista, vista);
    EntornoPrueba entorno;
    inicializar_db_cliente();
    QDir().mkpath(entorno.fotos());
    const QString ruta = entorno.fotos() + QLatin1Char('/') + nombre;
    imagenes_falsas::escribir(ruta, contenido);

    // The kiosk's lookup: a photo within 300 × 300 or nothing.
    const std::optional<QPixmap> foto = VentanaKiosco::mostrar_foto_usuario(QStringLiteral("111"));
    if (vista == Vista::Foto) QVERIFY(foto.has_value());
    if (vista == Vista::Marcador) QVERIFY(!foto.has_value());
    if (foto) QVERIFY2(llena_la_caja_del_kiosco(foto->size()), qPrintable(QVariant(foto->size()).toString()));

    // The kiosk window after a check: the photo, or the placeholder with "(Sin foto)".
    VentanaKiosco kiosco;
    kiosco.show();
    auto* campo = kiosco.findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    QVERIFY(campo);
    QTest::keyClicks(campo, QStringLiteral("111"));
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(esperar_decision(kiosco));
    QTRY_VERIFY(!kiosco.esperando_foto());
    auto* leyenda = kiosco.findChild<QLabel*>(QStringLiteral("leyenda_foto"));
    auto* area = kiosco.findChild<QLabel*>(QStringLiteral("foto"));
    QVERIFY(leyenda && area);
    QCOMPARE(leyenda->isVisible(), !foto.has_value());
    QCOMPARE(area->pixmap().size(), foto ? foto->size() : VentanaKiosco::crear_marcador().size());
    QCOMPARE(campo->text(), QString());  // ready for the next member

    // The viewer: the photo within 400 × 400, or a line saying it cannot be read.
    if (!nombre.endsWith(QStringLiteral(".jpg")) && !nombre.endsWith(QStringLiteral(".jpeg"))) return;
    QWidget* visor = mostrar_imagen_en_ventana(nullptr, ruta, QStringLiteral("111"));
    QVERIFY(visor);
    auto* imagen = visor->findChild<QLabel*>(QStringLiteral("imagen_foto"));
    QVERIFY(imagen);
    QTRY_VERIFY(imagen->text() != QStringLiteral("⏳ Leyendo la foto…"));
    const bool se_lee = !imagen->pixmap().isNull();
    if (vista == Vista::Foto) QVERIFY(se_lee);
    if (vista == Vista::Marcador) {
        QVERIFY(!se_lee);
        QCOMPARE(imagen->text(), QStringLiteral("No se pudo leer la foto: el archivo no es una imagen válida."));
    }
    if (se_lee) {
        QVERIFY(imagen->pixmap().width() <= 400 && imagen->pixmap().height() <= 400);
    }
    visor->close();
}

namespace {
// "{dni}.jpg" made into something that is not a regular file.
void crear_no_archivo(const QString& clase, const QString& ruta) {
    const QByteArray nativa = QFile::encodeName(ruta);
    if (clase == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(ruta));
    if (clase == QLatin1String("/dev/zero")) QCOMPARE(::symlink("/dev/zero", nativa.constData()), 0);
    if (clase == QLatin1String("/dev/urandom")) QCOMPARE(::symlink("/dev/urandom", nativa.constData()), 0);
    if (clase == QLatin1String("enlace roto")) QCOMPARE(::symlink("nada.jpg", nativa.constData()), 0);
    if (clase == QLatin1String("enlace en bucle")) QCOMPARE(::symlink(nativa.constData(), nativa.constData()), 0);
}

void alta(const QString& dni, const QString& nombre, const QString& tipo, int clases = 0) {
    const Resultado alta = registrar_usuario(dni, nombre, QStringLiteral("Prueba"), tipo, QString());
    QVERIFY2(alta.exito, qPrintable(alta.mensaje));
    if (clases > 0) QVERIFY(fijar_clases_disponibles(dni, clases).exito);
}

void escanear(VentanaKiosco& kiosco, const QString& dni) {
    auto* campo = hijo<QLineEdit>(&kiosco, "campo_dni");
    QTest::keyClicks(campo, dni);
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(esperar_decision(kiosco));
}
}  // namespace

// A class-pack member whose "{dni}.jpg" is a named pipe nobody writes to (or a
// folder, a device, a broken link): the decision shows at once, the class and
// the entry are taken once, the placeholder follows, the next member is
// admitted with a photo, and the viewer says why it cannot show the file.
void TestFotosFalsas::nombre_que_no_es_un_archivo_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("en_el_visor");  // the viewer's line; empty: "no photo found"
    QTest::newRow("tubería") << "tubería"
                             << "No se pudo leer la foto: es una tubería con nombre (FIFO).";
    QTest::newRow("carpeta") << "carpeta"
                             << "No se pudo leer la foto: es una carpeta.";
    QTest::newRow("enlace a /dev/zero") << "/dev/zero"
                                        << "No se pudo leer la foto: es un dispositivo.";
    QTest::newRow("enlace a /dev/urandom") << "/dev/urandom"
                                           << "No se pudo leer la foto: es un dispositivo.";
    QTest::newRow("enlace roto") << "enlace roto"
                                 << "";
    QTest::newRow("enlace en bucle") << "enlace en bucle"
                                     << "";
}

void TestFotosFalsas::nombre_que_no_es_un_archivo() {
    QFETCH(QString, clase);
    QFETCH(QString, en_el_visor);
    EntornoPrueba entorno;
    crear_tablas();
    alta(QStringLiteral("111"), QStringLiteral("Clara"), tipo_clases, 5);
    alta(QStringLiteral("222"), QStringLiteral("Beto"), tipo_mensual);
    QDir().mkpath(entorno.fotos());
    imagenes_falsas::escribir(entorno.fotos() + QStringLiteral("/222.png"), imagenes_falsas::png_chico());
    const QString ruta = entorno.fotos() + QStringLiteral("/111.jpg");
    std::optional<TuberiaVigilada> tuberia;
    if (clase == QStringLiteral("tubería")) {
        tuberia.emplace(ruta);
        QVERIFY(tuberia->creada());
    } else {
        crear_no_archivo(clase, ruta);
    }

    VentanaKiosco kiosco;
    kiosco.show();
    escanear(kiosco, QStringLiteral("111"));
    QCOMPARE(hijo<QLabel>(&kiosco, "mensaje")->text(), QStringLiteral("¡Bienvenido/a! Te quedan 4 clases."));
    QCOMPARE(hijo<QLineEdit>(&kiosco, "campo_dni")->text(), QString());
    QTRY_VERIFY(!kiosco.esperando_foto());
    QVERIFY(hijo<QLabel>(&kiosco, "leyenda_foto")->isVisible());
    QCOMPARE(hijo<QLabel>(&kiosco, "foto")->pixmap().toImage(), VentanaKiosco::crear_marcador().toImage());
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("111"), "clases_disponibles"), QStringLiteral("4"));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("111")), 1);

    escanear(kiosco, QStringLiteral("222"));
    QCOMPARE(hijo<QLabel>(&kiosco, "mensaje")->text(), QStringLiteral("¡Bienvenido/a, Beto Prueba!"));
    QTRY_VERIFY(!kiosco.esperando_foto());
    QVERIFY(!hijo<QLabel>(&kiosco, "leyenda_foto")->isVisible());
    QVERIFY(llena_la_caja_del_kiosco(hijo<QLabel>(&kiosco, "foto")->pixmap().size()));

    // The viewer: a window that says why, or the box that says there is none.
    MensajesDePrueba mensajes;
    QWidget principal;
    principal.show();
    ver_foto_usuario(&principal, QStringLiteral("111"));
    QTRY_VERIFY(principal.findChild<QWidget*>(QStringLiteral("visor_foto")) || !mensajes.mostrados().isEmpty());
    QWidget* visor = principal.findChild<QWidget*>(QStringLiteral("visor_foto"));
    if (en_el_visor.isEmpty()) {
        QVERIFY(!visor);
        QCOMPARE(mensajes.tomar().size(), 1);
    } else {
        QVERIFY(visor);
        auto* imagen = hijo<QLabel>(visor, "imagen_foto");
        QTRY_VERIFY(imagen->text() != QStringLiteral("⏳ Leyendo la foto…"));
        QVERIFY(imagen->pixmap().isNull());
        QCOMPARE(imagen->text(), en_el_visor);
        visor->close();
    }
    QVERIFY(mensajes.mostrados().isEmpty());
    if (tuberia) QVERIFY2(!tuberia->hubo_que_destrabar(), "la tubería quedó abierta esperando datos");
}

// A named pipe chosen as the photo, at registration and for "Agregar/Cambiar
// Foto": refused with its reason, nothing registered, the old photo kept.
void TestFotosFalsas::tuberia_como_foto_elegida() {
    EntornoPrueba entorno;
    crear_tablas();
    alta(QStringLiteral("222"), QStringLiteral("Beto"), tipo_mensual);
    QDir().mkpath(entorno.fotos());
    const QByteArray vieja = imagenes_falsas::jpeg_chico();
    imagenes_falsas::escribir(entorno.fotos() + QStringLiteral("/222.jpg"), vieja);
    TuberiaVigilada tuberia(entorno.carpeta() + QStringLiteral("/camara.jpg"));
    QVERIFY(tuberia.creada());
    const QString elegida = entorno.carpeta() + QStringLiteral("/camara.jpg");
    MensajesDePrueba mensajes;
    DialogosDePrueba dialogos({elegida, elegida});

    PanelPrincipal panel;
    panel.show();
    QTest::mouseClick(hijo<QPushButton>(&panel, "boton_foto"), Qt::LeftButton);
    QCOMPARE(mensajes.tomar().size(), 1);  // "Foto seleccionada correctamente."
    QTest::keyClicks(hijo<QLineEdit>(&panel, "campo_dni"), QStringLiteral("333"));
    QTest::keyClicks(hijo<QLineEdit>(&panel, "campo_nombre"), QStringLiteral("Caro"));
    QTest::keyClicks(hijo<QLineEdit>(&panel, "campo_apellido"), QStringLiteral("Prueba"));
    QTest::keyClicks(hijo<QLineEdit>(&panel, "campo_monto"), QStringLiteral("0"));
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("Error: ")) &&
                 mensajes.ultimo().texto.contains(QStringLiteral("tubería con nombre")),
             qPrintable(mensajes.ultimo().texto));
    mensajes.tomar();
    QVERIFY(!base_prueba::dnis_de_usuarios().contains(QStringLiteral("333")));
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("333")), 0);

    cambiar_foto_usuario(&panel, QStringLiteral("222"));
    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("No se pudo guardar la foto: ")) &&
                 mensajes.ultimo().texto.contains(QStringLiteral("tubería con nombre")),
             qPrintable(mensajes.ultimo().texto));
    mensajes.tomar();
    QFile foto(entorno.fotos() + QStringLiteral("/222.jpg"));
    QVERIFY(foto.open(QIODevice::ReadOnly));
    QCOMPARE(foto.readAll(), vieja);
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"222.jpg"});
    QVERIFY(!dialogos.quedan_elecciones());
    QVERIFY2(!tuberia.hubo_que_destrabar(), "la tubería quedó abierta esperando datos");
}

// After every file above was read, the largest of them (1.6 GB when decoded
// whole) never was.
void TestFotosFalsas::memoria_acotada() {
    qInfo("peak memory %ld MB", memoria_maxima_mb());
    QVERIFY2(memoria_maxima_mb() < 600, qPrintable(QString::number(memoria_maxima_mb()) + QStringLiteral(" MB")));
}

QTEST_MAIN(TestFotosFalsas)
#include "test_fotos_falsas.moc"
