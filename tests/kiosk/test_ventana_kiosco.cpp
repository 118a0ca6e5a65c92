// The kiosk window driven from the keyboard (and a barcode reader, which types
// into whatever has the focus) on the offscreen platform.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "fechas.h"
#include "fotos_prueba.h"
#include "intentos.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "ventana_kiosco.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include "conexion.h"

namespace {
// The expiry dates written by alta are counted from this day, while the entry seeded in init and
// the freeze dates further down are written out as text for the same days. Moving this date alone
// would break them.
const QDate hoy_fijo(2026, 6, 10);
const QColor verde(QStringLiteral("#26A69A"));
const QColor rojo(QStringLiteral("#FF6B6B"));
// The notice has a red of its own, apart from the one of the message line. The two are close to
// the eye, so envio compares the exact colours of both labels to tell them apart.
const QColor rojo_aviso(QStringLiteral("#FF5252"));
const QColor ambar(QStringLiteral("#FFCA28"));
const QColor gris(QStringLiteral("#888888"));
const QColor blanco(QStringLiteral("#FFFFFF"));

// Solid colours of the test photos, by name.
const QHash<QString, QColor> colores_foto = {{QStringLiteral("roja"), QColor(200, 30, 30)},
                                             {QStringLiteral("verde"), QColor(30, 180, 30)},
                                             {QStringLiteral("azul"), QColor(30, 30, 200)}};

// Zero or negative days are allowed: 0 expires on hoy_fijo itself and -1 on 2026-06-09. The
// surname is not set here, yet the expected messages read "Pérez", so it comes from the defaults
// of the base_prueba helpers.
void alta(const QString& dni, const QString& nombre, const QString& tipo, int dias_restantes, int clases = 0) {
    base_prueba::FilaUsuario fila{dni};
    fila.nombre = nombre;
    fila.tipo_membresia = tipo;
    fila.fecha_vencimiento = texto_fecha(hoy_fijo.addDays(dias_restantes));
    fila.clases_disponibles = clases;
    base_prueba::sembrar_usuario(fila);
}

// Stored where the engine keeps photos: the folder, or the server's database.
void guardar_foto(const QString& nombre, const QString& color, const char* formato) {
    // 60 × 80 is 3:4. Enlarged by 3.75 to fit a 300 × 300 box it becomes 225 × 300, the size
    // compara_foto expects, so a change here must be made there too.
    QImage imagen(60, 80, QImage::Format_RGB32);
    imagen.fill(colores_foto.value(color));
    QByteArray bytes;
    QBuffer bufer(&bytes);
    bufer.open(QIODevice::WriteOnly);
    // A failing QVERIFY returns from this helper only: the failure is recorded and the photo is
    // not seeded, but the calling function goes on.
    QVERIFY(imagen.save(&bufer, formato));
    fotos_prueba::sembrar(nombre, bytes);
}

// Types each character as a key press carrying its text, any script included.
void teclear(QWidget* widget, const QString& texto) {
    // The line edit inserts the text the event carries, so the key code does not matter.
    // QTest::keyClicks passes through Latin-1 and could not type the Arabic-Indic digits of one of
    // the rows in envio_data. An empty text sends nothing.
    for (const QChar c : texto) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A DNI card's code as its scanner types it (the current card's layout).
QString tarjeta(const QString& dni, const QString& apellido = QStringLiteral("PEREZ"),
                const QString& nombre = QStringLiteral("ANA")) {
    // Nine fields parted by "@", with the number in the fifth. The three values go into one arg()
    // call, which replaces them in a single pass, so a "%" inside a value would not be taken for a
    // place marker.
    return QStringLiteral("00123456789@%1@%2@F@%3@A@15/01/1990@01/02/2015@200").arg(apellido, nombre, dni);
}

// What a USB scanner does: every key of `texto`, then Return, queued at once
// a millisecond apart, before the window gets to handle the first.
void encolar_como_lector(QWidget* campo, const QString& texto, ulong desde_ms) {
    ulong momento = desde_ms;
    // The lambda takes momento by reference, so each event gets the time reached by the loop
    // below; a key's press and release share one stamp.
    auto encolar = [campo, &momento](QEvent::Type tipo, int tecla, const QString& letra) {
        // Must be on the heap and never deleted here: postEvent takes ownership, and the event
        // queue deletes it once delivered.
        auto* evento = new QKeyEvent(tipo, tecla, Qt::NoModifier, letra);
        evento->setTimestamp(momento);
        QCoreApplication::postEvent(campo, evento);
    };
    for (const QChar c : texto) {
        encolar(QEvent::KeyPress, Qt::Key_unknown, QString(c));
        encolar(QEvent::KeyRelease, Qt::Key_unknown, QString(c));
        ++momento;
    }
    // Return is stamped one millisecond after the last character: a text of 60 characters starting
    // at 1000 has its last one at 1059 and Return at 1060.
    encolar(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    encolar(QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
}

// The DNIs of today's kept attempts, sorted (the pinned clock gives them all one time).
QStringList dnis_de_intentos() {
    QStringList dnis;
    // Repeated DNIs are kept, so comparing with a list that names each number once also proves
    // that no scan was recorded twice.
    for (const IntentoDeAcceso& intento : obtener_intentos_del_dia(hoy_fijo)) dnis.append(intento.dni);
    dnis.sort();
    return dnis;
}

// JPEG is lossy, so the decoded colours are only near the ones painted. Any two of the test
// photos' colours differ by at least 150 in two channels, so a margin under 24 cannot take one for
// another.
bool parecido(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// A JPEG whose stored pixels lie on their side, left half red and right half
// blue, with the tag that says "turn 90° clockwise to show".
QByteArray jpeg_de_costado() {
    QImage imagen(80, 40, QImage::Format_RGB32);
    imagen.fill(colores_foto.value(QStringLiteral("azul")));
    // The image was filled with blue above; only the columns 0 to 39 of the 80 are painted red,
    // which leaves the right half blue.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) imagen.setPixelColor(x, y, colores_foto.value(QStringLiteral("roja")));
    QByteArray jpeg;
    QBuffer bufer(&jpeg);
    bufer.open(QIODevice::WriteOnly);
    imagen.save(&bufer, "JPG", 95);
    const QByteArray tiff = QByteArray::fromHex(
        "4d4d002a00000008"
        "0001"
        "011200030000000100060000"
        "00000000");
    // The two zero bytes are added by count, because a string literal given as a plain char
    // pointer would end at the first of them.
    QByteArray app1 = QByteArray("Exif") + QByteArray(2, '\0') + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker before it. Here 4 + 2 +
    // 26 bytes make 32, so the length written is 34.
    const int largo = app1.size() + 2;
    // Built from back to front, since each prepend goes before the last: low byte, high byte, then
    // the marker. In the file they read marker, high byte, low byte, the big-endian order JPEG
    // asks for.
    app1.prepend(static_cast<char>(largo & 0xff));
    app1.prepend(static_cast<char>(largo >> 8));
    app1.prepend(QByteArray::fromHex("ffe1"));
    return jpeg.left(2) + app1 + jpeg.mid(2);  // right after the start-of-image marker
}
}  // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each case has a
// fresh window and freshly seeded members, and nothing passes from one to the next. A slot ending
// in _data supplies the rows for the slot of the same name. Most tests scan a number, wait for the
// decision and then read the labels by object name.
class TestVentanaKiosco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void estado_inicial();
    void marcador();
    void envio_data();
    void envio();
    void entrada_invalida_conserva_el_ultimo_control_data();
    void entrada_invalida_conserva_el_ultimo_control();
    void boton_igual_que_enter();
    void lector_de_codigos_seguidos();
    void tarjeta_como_dni_tecleado();
    void tarjetas_a_velocidad_de_lector();
    void foto_girada_se_muestra_derecha();
    void foto_pequena_se_agranda_sin_deformarse();
    void nombre_largo_no_cambia_la_ventana_data();
    void nombre_largo_no_cambia_la_ventana();
    void f11_alterna_pantalla_completa();
    void escape_cierra();
    void saldo_pendiente_en_su_linea_y_congelada();

private:
    // Widgets are found by object name and type, so the names set in the window are part of what
    // these tests rely on. A renamed widget gives a null pointer here, not a failed comparison.
    QLineEdit* campo() const { return ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni")); }
    QLabel* etiqueta(const char* nombre) const { return ventana_->findChild<QLabel*>(QLatin1String(nombre)); }
    // Reads the text colour from the label's palette, not from drawn pixels, so it can be compared
    // exactly, with no margin for smoothed letters.
    static QColor color(const QLabel* etiqueta) { return etiqueta->palette().color(QPalette::WindowText); }
    // What a barcode reader does: types into the focused widget, then Return.
    void escanear(const QString& texto);
    // The check runs away from the window: its decision shows a moment later.
    void esperar_decision() { QVERIFY(::esperar_decision(*ventana_)); }
    void compara_foto(const QString& esperada);

    // Declared in the order init fills them. Members are destroyed in reverse, so even without
    // cleanup the window goes first and the environment last.
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<VentanaKiosco> ventana_;
};

namespace {
// Holds the handler that was in place before the filter below, so that every other message still
// reaches it and is reported as usual.
QtMessageHandler manejador_previo = nullptr;
// The offscreen platform says on every resize that it cannot pass size hints on.
void sin_avisos_de_plataforma(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints"))) return;
    manejador_previo(tipo, contexto, texto);
}
}  // namespace

void TestVentanaKiosco::initTestCase() {
    instalar_fuentes();
    // Belongs in initTestCase, which runs once. Installed again for each test, the filter would be
    // given itself as the previous handler and would call itself without end on the first message
    // it passes on.
    manejador_previo = qInstallMessageHandler(sin_avisos_de_plataforma);
}

// The environment comes first, because the window and the seeded rows depend on it. Each member
// stands for one case of the door's checks, and the tests refer to them by number, so changing one
// here changes the expected texts of several tests.
void TestVentanaKiosco::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    ventana_ = abrir_kiosco();
    QVERIFY(ventana_);
    alta(QStringLiteral("30111222"), QStringLiteral("Ana"), tipo_mensual, 20);
    guardar_foto(QStringLiteral("30111222.jpg"), QStringLiteral("roja"), "JPG");
    // Beto has both a reason to be refused (an entry today) and a notice (three days left), so one
    // scan fills the message and the notice. His seeded entry is also the single row escape_cierra
    // expects to count.
    alta(QStringLiteral("30111223"), QStringLiteral("Beto"), tipo_tres_veces, 3);
    base_prueba::sembrar_ingreso(QStringLiteral("30111223"), QStringLiteral("2026-06-10 08:00:00"));
    // Carla and Dario stand on either side of the limit: with 0 days left the member is still
    // admitted, with a red notice; with -1 the entry is refused.
    alta(QStringLiteral("30111224"), QStringLiteral("Carla"), tipo_mensual, 0);
    alta(QStringLiteral("30111225"), QStringLiteral("Dario"), tipo_mensual, -1);
    alta(QStringLiteral("30111226"), QStringLiteral("Eva"), tipo_mensual, 20);
    // Two photos under one number, in different colours, so that the colour on screen tells which
    // of the files was chosen.
    guardar_foto(QStringLiteral("30111226.png"), QStringLiteral("azul"), "PNG");
    guardar_foto(QStringLiteral("30111226.jpg"), QStringLiteral("verde"), "JPG");
    alta(QStringLiteral("30111227"), QStringLiteral("Fede"), tipo_mensual, 20);
    // The photo exists but its bytes are no image, which is a different case from having none;
    // both must end in the placeholder.
    fotos_prueba::sembrar(QStringLiteral("30111227.jpg"), "no es una imagen");
    alta(QStringLiteral("30111228"), QStringLiteral("Gabi"), QStringLiteral("anual"), 20);
    // One class left: admission takes it, so the message and the stored row must both say 0
    // afterwards.
    alta(QStringLiteral("30111229"), QStringLiteral("Hugo"), tipo_clases, 20, 1);
    guardar_foto(QStringLiteral("99999999.png"), QStringLiteral("azul"), "PNG");  // member deleted, photo kept

    ventana_->show();
    // Scans go to QApplication::focusWidget(), which is null while no window of the program is
    // active. Hence the activation and the wait before any test types.
    QApplication::setActiveWindow(ventana_.get());
    QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
}

void TestVentanaKiosco::cleanup() {
    // The window goes first, while the environment it works on still exists. The messages are
    // looked at after that, so one shown during closing also fails the test.
    ventana_.reset();
    if (mensajes_) QVERIFY(mensajes_->mostrados().isEmpty());
    mensajes_.reset();
    entorno_.reset();
}

// Types into whatever has the focus, not into the field by name, so a test also fails if an
// earlier step left the focus elsewhere.
void TestVentanaKiosco::escanear(const QString& texto) {
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco != nullptr);
    teclear(foco, texto);
    // The focus is asked for again, because Return must go to the widget that has it after the
    // text, as with a real reader.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    esperar_decision();
}

// "marcador": the placeholder with its caption; "inicial": the placeholder as
// at start, without it; otherwise the name of the photo's colour (the test
// photos are 3:4, shown 225 × 300 in the placeholder's place).
void TestVentanaKiosco::compara_foto(const QString& esperada) {
    // The photo may arrive after the decision's text. Without this wait the label could still hold
    // the picture of the previous check.
    QTRY_VERIFY(!ventana_->esperando_foto());
    const QImage imagen = etiqueta("foto")->pixmap().toImage();
    const bool es_marcador = esperada == QLatin1String("marcador") || esperada == QLatin1String("inicial");
    // The caption is visible in the "marcador" case alone: it tells a check that found no usable
    // photo from a window that has not checked anyone yet.
    QCOMPARE(etiqueta("leyenda_foto")->isVisible(), esperada == QLatin1String("marcador"));
    if (es_marcador) {
        QCOMPARE(imagen, VentanaKiosco::crear_marcador().toImage());
        QCOMPARE(etiqueta("leyenda_foto")->text(), QStringLiteral("(Sin foto)"));
        QCOMPARE(color(etiqueta("leyenda_foto")), QColor(QStringLiteral("#AAAAAA")));
        return;
    }
    QCOMPARE(imagen.size(), QSize(225, 300));
    // First pixel, centre and last pixel: the colour must reach both corners, so a photo drawn
    // smaller or off centre inside its pixmap would not pass.
    for (const QPoint punto : {QPoint(0, 0), QPoint(112, 150), QPoint(224, 299)}) {
        QVERIFY2(parecido(imagen.pixelColor(punto), colores_foto.value(esperada)),
                 qPrintable(imagen.pixelColor(punto).name()));
    }
    // The label keeps the placeholder's 310 × 310 even with a narrower photo in it, so the layout
    // does not move from one member to the next.
    QCOMPARE(etiqueta("foto")->size(), VentanaKiosco::crear_marcador().size());
}

void TestVentanaKiosco::estado_inicial() {
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("Control de Acceso - Gimnasio"));
    QCOMPARE(etiqueta("encabezado")->text(), QStringLiteral("Control de Acceso - Gimnasio"));
    QCOMPARE(etiqueta("indicacion")->text(), QStringLiteral("Ingrese su DNI:"));
    QCOMPARE(ventana_->findChild<QPushButton*>(QStringLiteral("boton_ingresar"))->text(), QStringLiteral("Ingresar"));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Esperando DNI..."));
    QCOMPARE(color(etiqueta("mensaje")), gris);
    QCOMPARE(etiqueta("aviso")->text(), QString());
    // An empty notice still takes up its height, so that its text can appear later without pushing
    // the other lines.
    QVERIFY(etiqueta("aviso")->height() > 0);
    compara_foto(QStringLiteral("inicial"));
    QVERIFY(campo()->hasFocus());
    QVERIFY(!ventana_->isFullScreen());
    QCOMPARE(ventana_->palette().color(QPalette::Window), QColor(QStringLiteral("#121212")));
    QCOMPARE(etiqueta("mensaje")->font().pointSize(), 30);
    QCOMPARE(etiqueta("aviso")->font().pointSize(), 28);
    QVERIFY(etiqueta("encabezado")->font().bold());
}

void TestVentanaKiosco::marcador() {
    const QImage imagen = VentanaKiosco::crear_marcador().toImage();
    QCOMPARE(imagen.size(), QSize(310, 310));
    QVERIFY(!imagen.hasAlphaChannel());
    // The points sit on both sides of each limit: the border covers pixels 0 to 4 and 305 to 309,
    // and the inside runs from 5 to 304. That leaves 300 × 300 within the 310, the box photos are
    // fitted to.
    const QColor borde(QStringLiteral("#26A69A")), fondo(QStringLiteral("#2C2C2C"));
    QCOMPARE(imagen.pixelColor(0, 0), borde);
    QCOMPARE(imagen.pixelColor(4, 150), borde);
    QCOMPARE(imagen.pixelColor(5, 5), fondo);
    QCOMPARE(imagen.pixelColor(304, 304), fondo);
    QCOMPARE(imagen.pixelColor(305, 150), borde);
    QCOMPARE(imagen.pixelColor(150, 309), borde);
}

// Each row is one submission in a new window: what is typed, then what every part of the window
// must show. A photo of "inicial" means that no check got as far as touching the picture;
// "marcador" means that one did and found nothing to show.
void TestVentanaKiosco::envio_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QColor>("color_mensaje");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QColor>("color_aviso");  // invalid: not looked at
    QTest::addColumn<QString>("foto");
    QTest::addColumn<QString>("campo_despues");

    const QString bienvenida_ana = QStringLiteral("¡Bienvenido/a, Ana Pérez!");
    QTest::newRow("admitida con foto") << "30111222" << bienvenida_ana << verde << QString() << QColor() << "roja"
                                       << QString();
    // The tab goes as text under an unknown key code, so it does not move the focus as the Tab key
    // would.
    QTest::newRow("blancos alrededor") << "  30111222 \t" << bienvenida_ana << verde << QString() << QColor() << "roja"
                                       << QString();
    QTest::newRow("rechazo con aviso ámbar")
        << "30111223" << QStringLiteral("Beto Pérez\nYa ingresó hoy. No puede ingresar nuevamente.") << rojo
        << QStringLiteral("A usted le quedan 3 días para que venza la membresía.") << ambar << "marcador" << QString();
    QTest::newRow("vence hoy, aviso rojo")
        << "30111224" << QStringLiteral("¡Bienvenido/a, Carla Pérez!") << verde
        << QStringLiteral("Carla Pérez \n Su membresía ha expirado. ¡Hoy debe Renovar!") << rojo_aviso << "marcador"
        << QString();
    QTest::newRow("vencida") << "30111225" << QStringLiteral("Dario Pérez \n Membresía vencida. No se puede ingresar.")
                             << rojo << QString() << QColor() << "marcador" << QString();
    QTest::newRow("jpg antes que png") << "30111226" << QStringLiteral("¡Bienvenido/a, Eva Pérez!") << verde
                                       << QString() << QColor() << "verde" << QString();
    QTest::newRow("foto ilegible") << "30111227" << QStringLiteral("¡Bienvenido/a, Fede Pérez!") << verde << QString()
                                   << QColor() << "marcador" << QString();
    QTest::newRow("tipo desconocido") << "30111228"
                                      << QStringLiteral(
                                             "Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.")
                                      << rojo << QString() << QColor() << "marcador" << QString();
    QTest::newRow("última clase") << "30111229" << QStringLiteral("¡Bienvenido/a! Te quedan 0 clases.") << verde
                                  << QString() << QColor() << "marcador" << QString();
    // The photo is looked up by the number alone: it shows even though the member is not found.
    QTest::newRow("socio borrado, foto guardada")
        << "99999999" << QStringLiteral("DNI no encontrado.") << rojo << QString() << QColor() << "azul" << QString();
    QTest::newRow("vacío") << "" << QStringLiteral("Por favor, ingrese un DNI.") << ambar << QString() << QColor()
                           << "inicial" << QString();
    // The one row whose field is not emptied: the blanks typed stay where they are, while wrong
    // input such as letters is cleared.
    QTest::newRow("solo blancos") << "   " << QStringLiteral("Por favor, ingrese un DNI.") << ambar << QString()
                                  << QColor() << "inicial"
                                  << "   ";
    QTest::newRow("con una letra") << "3011a222" << QStringLiteral("El DNI debe contener solo números.") << rojo
                                   << QString() << QColor() << "inicial" << QString();
    QTest::newRow("con signo") << "-30111222" << QStringLiteral("El DNI debe contener solo números.") << rojo
                               << QString() << QColor() << "inicial" << QString();
    QTest::newRow("blanco en medio") << "3011 1222" << QStringLiteral("El DNI debe contener solo números.") << rojo
                                     << QString() << QColor() << "inicial" << QString();
    // QChar::isDigit accepts these digits, so a check built on it would let them through. Only 0
    // to 9 may count as numbers.
    QTest::newRow("cifras no latinas") << QString::fromUtf8("٣٠١١١٢٢٢")
                                       << QStringLiteral("El DNI debe contener solo números.") << rojo << QString()
                                       << QColor() << "inicial" << QString();

    // The DNI card's scanned text is checked as its number typed.
    QTest::newRow("tarjeta actual") << tarjeta(QStringLiteral("30111222")) << bienvenida_ana << verde << QString()
                                    << QColor() << "roja" << QString();
    QTest::newRow("tarjeta, blancos y Enter del lector")
        << QStringLiteral(" ") + tarjeta(QStringLiteral("30111222")) + QStringLiteral("\t") << bienvenida_ana << verde
        << QString() << QColor() << "roja" << QString();
    // In this layout the text opens with "@" and the number comes straight after it, padded with
    // four blanks that must be dropped before the lookup.
    QTest::newRow("primera tarjeta")
        << QStringLiteral("@30111226    @A@1@PEREZ@EVA@ARGENTINA@22/04/1965@F@05/10/2011@00123456789@7006 @05/10/2026@")
        << QStringLiteral("¡Bienvenido/a, Eva Pérez!") << verde << QString() << QColor() << "verde" << QString();
    // The dots go before the number is used: 30.111.223 is checked as 30111223 and gets Beto's
    // usual refusal and notice.
    QTest::newRow("tarjeta con puntos en el número")
        << tarjeta(QStringLiteral("30.111.223"))
        << QStringLiteral("Beto Pérez\nYa ingresó hoy. No puede ingresar nuevamente.") << rojo
        << QStringLiteral("A usted le quedan 3 días para que venza la membresía.") << ambar << "marcador" << QString();
    // The reader sends key positions, so under another keyboard layout "@" arrives as a double
    // quote and "/" as a hyphen. The same card must still be understood.
    QTest::newRow("tarjeta por teclado de EE. UU.")
        << tarjeta(QStringLiteral("30111222")).replace(u'@', u'"').replace(u'/', u'-') << bienvenida_ana << verde
        << QString() << QColor() << "roja" << QString();
    QTest::newRow("tarjeta de un DNI desconocido")
        << tarjeta(QStringLiteral("41000000")) << QStringLiteral("DNI no encontrado.") << rojo << QString() << QColor()
        << "marcador" << QString();
    // The card's layout is right but its number is not, so it is answered like mistyped input and
    // no check is made: the picture stays as at the start.
    QTest::newRow("tarjeta con letras en el número")
        << tarjeta(QStringLiteral("3011A222")) << QStringLiteral("El DNI debe contener solo números.") << rojo
        << QString() << QColor() << "inicial" << QString();
    // Seven fields where tarjeta writes nine. The text is not taken for a card, so the rule for
    // typed input applies and the "@" signs make it invalid.
    QTest::newRow("tarjeta sin un campo") << QStringLiteral("00123456789@PEREZ@ANA@F@30111222@A@15/01/1990")
                                          << QStringLiteral("El DNI debe contener solo números.") << rojo << QString()
                                          << QColor() << "inicial" << QString();
}

void TestVentanaKiosco::envio() {
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    QFETCH(QColor, color_mensaje);
    QFETCH(QString, aviso);
    QFETCH(QColor, color_aviso);
    QFETCH(QString, foto);
    QFETCH(QString, campo_despues);

    teclear(campo(), tecleado);
    QTest::keyClick(campo(), Qt::Key_Return);
    esperar_decision();
    QCOMPARE(etiqueta("mensaje")->text(), mensaje);
    QCOMPARE(color(etiqueta("mensaje")), color_mensaje);
    QCOMPARE(etiqueta("aviso")->text(), aviso);
    if (color_aviso.isValid()) QCOMPARE(color(etiqueta("aviso")), color_aviso);
    compara_foto(foto);
    QCOMPARE(campo()->text(), campo_despues);
    QVERIFY(campo()->hasFocus());
}

// Only the message line answers bad input; the last check's notice and photo stay.
void TestVentanaKiosco::entrada_invalida_conserva_el_ultimo_control_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("foto");
    QTest::newRow("rechazo con aviso, sin foto")
        << "30111223" << QStringLiteral("A usted le quedan 3 días para que venza la membresía.") << "marcador";
    QTest::newRow("admisión con foto") << "30111226" << QString() << "verde";
}

void TestVentanaKiosco::entrada_invalida_conserva_el_ultimo_control() {
    QFETCH(QString, control);
    QFETCH(QString, aviso);
    QFETCH(QString, foto);
    escanear(control);
    // Recorded instead of written out, since what matters is that bad input does not change it,
    // whatever colour the check left.
    const QColor color_aviso = color(etiqueta("aviso"));
    const QList<std::tuple<QString, QString, QColor>> entradas = {
        {QString(), QStringLiteral("Por favor, ingrese un DNI."), ambar},
        {QStringLiteral("abc"), QStringLiteral("El DNI debe contener solo números."), rojo},
        {QStringLiteral("  "), QStringLiteral("Por favor, ingrese un DNI."), ambar},
    };
    for (const auto& [texto, mensaje, color_mensaje] : entradas) {
        // Input made only of blanks stays in the field, so without this the next text would be
        // added to it. Clearing first keeps the entries independent of their order.
        campo()->clear();
        escanear(texto);
        QCOMPARE(etiqueta("mensaje")->text(), mensaje);
        QCOMPARE(color(etiqueta("mensaje")), color_mensaje);
        QCOMPARE(etiqueta("aviso")->text(), aviso);
        QCOMPARE(color(etiqueta("aviso")), color_aviso);
        compara_foto(foto);
    }
}

void TestVentanaKiosco::boton_igual_que_enter() {
    auto* boton = ventana_->findChild<QPushButton*>(QStringLiteral("boton_ingresar"));
    QTest::keyClicks(campo(), QStringLiteral("30111222"));
    QTest::mouseClick(boton, Qt::LeftButton);
    esperar_decision();
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    compara_foto(QStringLiteral("roja"));
    QCOMPARE(campo()->text(), QString());
    // The click leaves the focus where the next scan must land.
    QCOMPARE(QApplication::focusWidget(), campo());
    // A second click with the field already empty. The answer is compared with no wait, because an
    // empty field is answered within the click itself.
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Por favor, ingrese un DNI."));
    QCOMPARE(QApplication::focusWidget(), campo());
}

// Scans one after another, as fast as the reader types, each into the field
// the previous check left empty.
void TestVentanaKiosco::lector_de_codigos_seguidos() {
    escanear(QStringLiteral("30111222"));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    escanear(QStringLiteral("30111226"));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Eva Pérez!"));
    compara_foto(QStringLiteral("verde"));
    // Readers that end with the keypad's Enter key.
    teclear(QApplication::focusWidget(), QStringLiteral("30111222"));
    // The keypad's Enter is a different key code from Return and carries a modifier, so a window
    // that listened for Return alone would miss it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    esperar_decision();
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    // Ana's monthly membership lets her in twice on the same day, so both scans count. Beto, on
    // another type of membership, is refused his second entry.
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("30111222")), 2);
    QCOMPARE(campo()->text(), QString());
}

// The attempt kept, the entry written and the class taken are the number's,
// as if it had been typed; the card's other fields are kept nowhere.
void TestVentanaKiosco::tarjeta_como_dni_tecleado() {
    escanear(tarjeta(QStringLiteral("30111223"), QStringLiteral("PEREZ"), QStringLiteral("BETO")));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Beto Pérez\nYa ingresó hoy. No puede ingresar nuevamente."));
    // Retried, as the attempt may be written a moment after the decision is on screen.
    QTRY_COMPARE(dnis_de_intentos(), QStringList{QStringLiteral("30111223")});
    escanear(tarjeta(QStringLiteral("30111229"), QStringLiteral("PEREZ"), QStringLiteral("HUGO")));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a! Te quedan 0 clases."));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("30111229")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("30111229"), "clases_disponibles"), QStringLiteral("0"));
    QTRY_COMPARE(dnis_de_intentos(), (QStringList{QStringLiteral("30111223"), QStringLiteral("30111229")}));
    // An "@" in a reason would mean that text from the card had been kept along with the number.
    // On failure the reason itself is printed.
    for (const IntentoDeAcceso& intento : obtener_intentos_del_dia(hoy_fijo))
        QVERIFY2(!intento.motivo.contains(QLatin1String("@")), qPrintable(intento.motivo));
}

// Two cards scanned one right after the other, every key of both queued before
// the window handles the first (a scan takes well under 100 ms): no character
// is lost, and each card is checked once.
void TestVentanaKiosco::tarjetas_a_velocidad_de_lector() {
    const QString ana = tarjeta(QStringLiteral("30111222"));
    const QString eva = tarjeta(QStringLiteral("30111226"), QStringLiteral("PEREZ"), QStringLiteral("EVA"));
    QVERIFY(ana.size() + eva.size() < 200);
    encolar_como_lector(campo(), ana, 1000);
    // Each card here has 60 characters, so the first one's Return is stamped 1060 and the second
    // starts at 1061, with no gap for the window to catch up.
    encolar_como_lector(campo(), eva, 1000 + ana.size() + 1);
    // Waiting for the second card's entry is enough for both: cards are checked in the order
    // scanned, so by then the first has been decided and its count can be compared directly.
    QTRY_COMPARE(base_prueba::contar_ingresos(QStringLiteral("30111226")), 1);
    esperar_decision();
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("30111222")), 1);
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Eva Pérez!"));
    compara_foto(QStringLiteral("verde"));
    QCOMPARE(campo()->text(), QString());
    // A scan that comes while the previous check is still on its way.
    escanear(QStringLiteral("30111224"));
    // The stamps lie a second apart, but both scans are queued at once, so the second really comes
    // during the first one's check. That first check ends in an error (Gabi's type is unknown) and
    // must not stop the next.
    encolar_como_lector(campo(), tarjeta(QStringLiteral("30111228")), 5000);
    encolar_como_lector(campo(), tarjeta(QStringLiteral("30111222")), 6000);
    // Two, because Ana already has the entry from the first pair of cards.
    QTRY_COMPARE(base_prueba::contar_ingresos(QStringLiteral("30111222")), 2);
    esperar_decision();
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
}

void TestVentanaKiosco::foto_girada_se_muestra_derecha() {
    // Takes the place of the red photo that init stored for Ana under the same name.
    fotos_prueba::sembrar(QStringLiteral("30111222.jpg"), jpeg_de_costado());
    escanear(QStringLiteral("30111222"));
    QTRY_VERIFY(!ventana_->esperando_foto());
    const QImage imagen = etiqueta("foto")->pixmap().toImage();
    // Turned upright it is twice as high as wide, the stored left half on top.
    QCOMPARE(imagen.size(), QSize(150, 300));
    // The halves meet at half the height, y = 150. Both points lie far from there, where JPEG and
    // the scaling blend the colours.
    QVERIFY(parecido(imagen.pixelColor(75, 40), colores_foto.value(QStringLiteral("roja"))));
    QVERIFY(parecido(imagen.pixelColor(75, 260), colores_foto.value(QStringLiteral("azul"))));
}

// A face must stay recognisable: a photo is shown as large as the 300 × 300
// box allows, never stretched out of its proportions, a wide one as wide.
void TestVentanaKiosco::foto_pequena_se_agranda_sin_deformarse() {
    // Twice as wide as high: the width reaches the limit first, so it grows 7.5 times, to 300 ×
    // 150. Seeded for Gabi, who has no photo of her own; her check ends in an error and the photo
    // shows all the same.
    QImage apaisada(40, 20, QImage::Format_RGB32);
    apaisada.fill(colores_foto.value(QStringLiteral("verde")));
    QByteArray png;
    QBuffer bufer(&png);
    bufer.open(QIODevice::WriteOnly);
    QVERIFY(apaisada.save(&bufer, "PNG"));
    fotos_prueba::sembrar(QStringLiteral("30111228.png"), png);
    escanear(QStringLiteral("30111228"));
    QTRY_VERIFY(!ventana_->esperando_foto());
    QCOMPARE(etiqueta("foto")->pixmap().size(), QSize(300, 150));
    QCOMPARE(etiqueta("foto")->size(), VentanaKiosco::crear_marcador().size());
}

void TestVentanaKiosco::nombre_largo_no_cambia_la_ventana_data() {
    QTest::addColumn<bool>("pantalla_completa");
    QTest::newRow("en una ventana") << false;
    QTest::newRow("a pantalla completa") << true;
}

// A 60-letter name neither widens the window nor takes it out of full screen:
// the message wraps (and shrinks when it must), whole, within the window; no
// decision changes the window's size.
void TestVentanaKiosco::nombre_largo_no_cambia_la_ventana() {
    QFETCH(bool, pantalla_completa);
    const QString nombre_largo = QStringLiteral("María de los Ángeles Guadalupe Victoria Concepción Esperanza");
    QCOMPARE(nombre_largo.size(), 60);
    // The same long name twice, once admitted and once expired, so that both a one-line message
    // and a longer one with a line break are tried.
    alta(QStringLiteral("40111222"), nombre_largo, tipo_mensual, 20);
    alta(QStringLiteral("40111223"), nombre_largo, tipo_mensual, -1);
    if (pantalla_completa) {
        QTest::keyClick(campo(), Qt::Key_F11);
        QTRY_VERIFY(ventana_->isFullScreen());
    }
    // Lets pending resize and layout events run first; the sizes taken next are what every later
    // decision is compared with.
    QTest::qWait(0);
    const QSize tamano = ventana_->size();
    const int alto_del_mensaje = etiqueta("mensaje")->height();
    // Measures the text in the label's present font, wrapped at the label's width with almost
    // unlimited height, then asks whether the result fits. The width is checked too, because a
    // single word wider than the line cannot be wrapped.
    auto se_ve_entero = [this] {
        const QLabel* mensaje = etiqueta("mensaje");
        const QRect espacio = mensaje->contentsRect();
        const QRect ocupado = QFontMetrics(mensaje->font())
                                  .boundingRect(QRect(0, 0, espacio.width(), 100000),
                                                Qt::AlignHCenter | Qt::TextWordWrap, mensaje->text());
        return ocupado.width() <= espacio.width() && ocupado.height() <= espacio.height() &&
               mensaje->geometry().right() < ventana_->width();
    };
    const QStringList esperados = {
        QStringLiteral("¡Bienvenido/a, ") + nombre_largo + QStringLiteral(" Pérez!"),
        nombre_largo + QStringLiteral(" Pérez \n Membresía vencida. No se puede ingresar."),
        QStringLiteral("¡Bienvenido/a, Ana Pérez!"),
    };
    // Goes in step with esperados by index. Ana's short message comes last on purpose: it shows
    // that the letters grow back after a long name shrank them.
    const QStringList dnis = {QStringLiteral("40111222"), QStringLiteral("40111223"), QStringLiteral("30111222")};
    for (int i = 0; i < dnis.size(); ++i) {
        escanear(dnis[i]);
        QTest::qWait(0);
        QCOMPARE(etiqueta("mensaje")->text(), esperados[i]);
        QVERIFY2(se_ve_entero(), qPrintable(esperados[i]));
        QCOMPARE(ventana_->size(), tamano);
        QCOMPARE(ventana_->isFullScreen(), pantalla_completa);
        QCOMPARE(etiqueta("mensaje")->height(), alto_del_mensaje);
    }
    // Once it fits again, the message is in its own letters.
    QCOMPARE(etiqueta("mensaje")->font().pointSize(), 30);
}

void TestVentanaKiosco::f11_alterna_pantalla_completa() {
    QTest::keyClick(campo(), Qt::Key_F11);
    // Retried, since the window system may apply the change of state after the key press has been
    // handled.
    QTRY_VERIFY(ventana_->isFullScreen());
    escanear(QStringLiteral("30111222"));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
    QVERIFY(ventana_->isFullScreen());
    QTest::keyClick(campo(), Qt::Key_F11);
    QTRY_VERIFY(!ventana_->isFullScreen());
}

void TestVentanaKiosco::escape_cierra() {
    // Leaves a half-typed number in the field: closing must drop it, not submit it.
    QTest::keyClicks(campo(), QStringLiteral("301"));
    QTest::keyClick(campo(), Qt::Key_Escape);
    QTRY_VERIFY(!ventana_->isVisible());
    QCOMPARE(base_prueba::contar_filas("accesos"), 1);  // only the seeded one
}

// What the desk wrote in the member's account: a balance owed shows in amber
// on a line of its own, below the expiry notice (whose colours stay its own);
// a frozen membership is refused; bad input after them leaves the line as it
// was, as it leaves the notice.
void TestVentanaKiosco::saldo_pendiente_en_su_linea_y_congelada() {
    {
        // The connection lives only in this block, so it is closed before the kiosk makes its
        // first check.
        Conexion conexion;
        // The balance is stored in hundredths: 1250000 must read "$ 12.500,00".
        conexion.ejecutar(
            QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, deuda_desde) VALUES ('30111223', "
                           "1250000, '2026-06-01')"));
        // The freeze runs from five days before hoy_fijo to ten days after. Eva's membership has
        // 20 days left and she owes nothing, so the freeze is the only reason to refuse her.
        conexion.ejecutar(
            QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, congelada_desde, congelada_hasta) "
                           "VALUES ('30111226', 0, '2026-06-05', '2026-06-20')"));
    }
    QLabel* deuda = etiqueta("deuda");
    QCOMPARE(deuda->text(), QString());
    QCOMPARE(deuda->font().pointSize(), 24);
    QVERIFY(deuda->y() > etiqueta("aviso")->y());
    escanear(QStringLiteral("30111223"));  // refused, already in today, three days left, owes
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Beto Pérez\nYa ingresó hoy. No puede ingresar nuevamente."));
    QCOMPARE(etiqueta("aviso")->text(), QStringLiteral("A usted le quedan 3 días para que venza la membresía."));
    QCOMPARE(color(etiqueta("aviso")), ambar);
    QCOMPARE(deuda->text(), QStringLiteral("Tiene un saldo pendiente de $ 12.500,00."));
    QCOMPARE(color(deuda), ambar);
    campo()->clear();
    escanear(QStringLiteral("abc"));
    QCOMPARE(deuda->text(), QStringLiteral("Tiene un saldo pendiente de $ 12.500,00."));
    campo()->clear();
    escanear(QStringLiteral("30111226"));
    QCOMPARE(etiqueta("mensaje")->text(), QStringLiteral("Membresía congelada hasta 2026-06-20."));
    QCOMPARE(color(etiqueta("mensaje")), rojo);
    // A new check replaces the debt line, unlike bad input: Beto's balance must not stay on screen
    // for Eva.
    QCOMPARE(deuda->text(), QString());
    QCOMPARE(base_prueba::entero_de(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = '30111226'")), 0);
    // The refusal is kept as any refusal.
    QTRY_COMPARE(base_prueba::entero_de(QStringLiteral("SELECT COUNT(*) FROM intentos_acceso WHERE dni = '30111226' "
                                                       "AND admitido = 0")),
                 1);
}

// Supplies a main() that creates the QApplication widgets need and runs the slots. The .moc file
// is included after it because the Q_OBJECT class is declared in this source file, not in a
// header.
QTEST_MAIN(TestVentanaKiosco)
#include "test_ventana_kiosco.moc"
