// The registration form and the renewal window with a DNI card scanned into
// them (keys carrying the window system's times: a scanner's burst, a
// person's typing), and the form's "📷 Tomar Foto".
#include "base_prueba.h"
#include "camara.h"
#include "camara_prueba.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "precios.h"
#include "teclas_prueba.h"
#include "turnos_caja.h"
#include "ventana_renovacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
using teclas_prueba::lector_ms;
using teclas_prueba::persona_ms;
using teclas_prueba::teclear;

// Fields separated by "@". The tests rely on the second (surname), the third (names) and the fifth
// (DNI): PEREZ, JUAN CARLOS and 30123456 must reach the form as "Perez", "Juan Carlos" and
// "30123456".
const QString tarjeta_juan = QStringLiteral("00123456789@PEREZ@JUAN CARLOS@M@30123456@A@15/01/1990@01/02/2015@200");
}  // namespace

// The tests send the same kind of text at two speeds, lector_ms and persona_ms between keys,
// because the speed is what separates a scan from typing. Each test gets its own panel over a
// fresh base.
class TestTarjetaEnFormularios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void tarjeta_llena_el_formulario_data();
    void tarjeta_llena_el_formulario();
    void letra_tecleada_rechazada_data();
    void letra_tecleada_rechazada();
    void tarjeta_escaneada_se_registra();
    void renovacion_toma_el_dni_de_la_tarjeta();
    void foto_tomada_se_registra();
    void foto_elegida_reemplaza_la_tomada();
    void sin_camara_el_boton_lo_dice();

private:
    // Looks the field up by its object name inside the panel. A name that doesn't exist gives
    // nullptr, and the callers use the result without checking it.
    QLineEdit* campo(const char* nombre) const { return panel_->findChild<QLineEdit*>(QLatin1String(nombre)); }
    QPushButton* boton(const char* nombre) const { return panel_->findChild<QPushButton*>(QLatin1String(nombre)); }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<DialogosDePrueba> dialogos_;
    std::unique_ptr<PanelPrincipal> panel_;
};

void TestTarjetaEnFormularios::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    dialogos_ = std::make_unique<DialogosDePrueba>();
    crear_tablas();
    // The monthly plan's price and this desk's drawer open: a registration charges it in cash.
    QVERIFY(guardar_precios({{tipo_mensual, 0, 1250000}}).exito);
    QVERIFY(abrir_caja(nombre_de_caja(), 0).exito);
    // Built after the price and the open drawer are stored, so the panel finds both when it
    // starts.
    panel_ = std::make_unique<PanelPrincipal>();
    panel_->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    // The amount arrives after the window is shown. Waiting for it keeps a test from pressing
    // "registrar" while the form still has no amount to charge.
    QTRY_VERIFY(!campo("campo_monto")->text().isEmpty());
}

void TestTarjetaEnFormularios::cleanup() {
    // The panel goes first so it starts no more work; then the jobs left in the global pool are
    // awaited while the base and the messages still exist. Removing the environment earlier would
    // take the base from under a running job.
    panel_.reset();
    QThreadPool::globalInstance()->waitForDone();
    dialogos_.reset();
    mensajes_.reset();
    entorno_.reset();
}

void TestTarjetaEnFormularios::tarjeta_llena_el_formulario_data() {
    QTest::addColumn<QString>("escaneada_en");  // the field that has the focus
    QTest::addColumn<QString>("nombre_antes");  // typed by the staff before the scan
    QTest::addColumn<QString>("apellido_antes");
    QTest::addColumn<QString>("escaneado");
    QTest::addColumn<QStringList>("despues");  // DNI, Nombre, Apellido
    QTest::newRow("en el DNI, formulario vacío")
        << "campo_dni"
        << ""
        << "" << tarjeta_juan << QStringList{"30123456", "Juan Carlos", "Perez"};
    // A scan fills only what is empty: the surname comes from the card, but "Juancho" is not
    // replaced by "Juan Carlos".
    QTest::newRow("el nombre escrito se queda") << "campo_dni"
                                                << "Juancho"
                                                << "" << tarjeta_juan << QStringList{"30123456", "Juancho", "Perez"};
    // Two blanks count as an empty name and are replaced, while "Pérez" keeps its accent although
    // the card says PEREZ.
    QTest::newRow("blancos no son algo escrito")
        << "campo_dni"
        << "  "
        << "Pérez" << tarjeta_juan << QStringList{"30123456", "Juan Carlos", "Pérez"};
    // The scan may land in a field other than the DNI. The characters of the burst that went into
    // Nombre must be taken out again, leaving only the card's name.
    QTest::newRow("en el campo Nombre") << "campo_nombre"
                                        << ""
                                        << "" << tarjeta_juan << QStringList{"30123456", "Juan Carlos", "Perez"};
    QTest::newRow("en el campo Apellido, nombre escrito")
        << "campo_apellido"
        << "Juan"
        << "" << tarjeta_juan << QStringList{"30123456", "Juan", "Perez"};
    // Another order of fields: this card begins with "@", the DNI comes next, padded with blanks
    // that must be trimmed, and the surname stands before the names further on. Ñ must survive
    // both the keys and the change from capitals: MUÑOZ becomes "Muñoz".
    QTest::newRow("primera tarjeta, Ñ")
        << "campo_dni"
        << ""
        << ""
        << "@17400000    @A@1@MUÑOZ@JOSE MARIA@ARGENTINA@22/04/1965@M@05/10/2011@00123456789@7006 @05/10/2026@"
        << QStringList{"17400000", "Jose Maria", "Muñoz"};
    // Particles go in lower case except at the start: "Maria de los Angeles", but "De la Fuente".
    // The DNI here has seven digits and takes no leading zero.
    QTest::newRow("partículas") << "campo_dni"
                                << ""
                                << ""
                                << "00123456789@DE LA FUENTE@MARIA DE LOS ANGELES@F@5123456@A@01/01/1980@01/01/2020"
                                << QStringList{"5123456", "Maria de los Angeles", "De la Fuente"};
    // Speed alone doesn't make a card: a fast burst of digits without the card's fields stays in
    // the DNI as if typed.
    QTest::newRow("ráfaga que no es tarjeta") << "campo_dni"
                                              << ""
                                              << ""
                                              << "30123456" << QStringList{"30123456", "", ""};
    // This burst has an "@" but isn't a card, so it gets the field's ordinary treatment and none
    // of its characters remain.
    QTest::newRow("ráfaga de letras en el DNI") << "campo_dni"
                                                << ""
                                                << ""
                                                << "ab@cd" << QStringList{"", "", ""};
}

// At scanner speed, ending in Enter: the form filled, the burst's own text gone.
void TestTarjetaEnFormularios::tarjeta_llena_el_formulario() {
    QFETCH(QString, escaneada_en);
    QFETCH(QString, nombre_antes);
    QFETCH(QString, apellido_antes);
    QFETCH(QString, escaneado);
    QFETCH(QStringList, despues);
    // setText puts the earlier text in without key events, so it can't be taken for part of the
    // burst.
    campo("campo_nombre")->setText(nombre_antes);
    campo("campo_apellido")->setText(apellido_antes);
    QLineEdit* destino = campo(escaneada_en.toLatin1().constData());
    destino->setFocus();
    teclear(destino, escaneado, lector_ms, true);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into several macro arguments.
    QCOMPARE((QStringList{campo("campo_dni")->text(), campo("campo_nombre")->text(), campo("campo_apellido")->text()}),
             despues);
    // The Enter that ends the burst must neither move the focus nor submit the form; a
    // registration attempt would have left a message.
    QVERIFY(destino->hasFocus());
    QVERIFY(mensajes_->mostrados().isEmpty());
}

void TestTarjetaEnFormularios::letra_tecleada_rechazada_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("dni");
    QTest::newRow("3a") << "3a"
                        << "3";
    // Typed by hand, the whole card leaves just its digits, run together: 00123456789, 30123456,
    // 15011990, 01022015 and 200.
    QTest::newRow("una tarjeta tecleada a mano") << tarjeta_juan << "00123456789301234561501199001022015200";
}

// A person's typing, Enter included, is never a scan: the DNI field's
// validator refuses each letter and nothing else is filled.
void TestTarjetaEnFormularios::letra_tecleada_rechazada() {
    QFETCH(QString, tecleado);
    QFETCH(QString, dni);
    campo("campo_dni")->setFocus();
    teclear(campo("campo_dni"), tecleado, persona_ms, true);
    QCOMPARE(campo("campo_dni")->text(), dni);
    QCOMPARE(campo("campo_nombre")->text(), QString());
    QCOMPARE(campo("campo_apellido")->text(), QString());
}

// The scan followed by the button, with nothing typed: the fields filled from the card must be
// enough to register, and the stored row must hold the name as the form showed it.
void TestTarjetaEnFormularios::tarjeta_escaneada_se_registra() {
    campo("campo_dni")->setFocus();
    teclear(campo("campo_dni"), tarjeta_juan, lector_ms, true);
    QTest::mouseClick(boton("boton_registrar"), Qt::LeftButton);
    // Registering ends in the background, so the message is awaited. Exactly one is expected,
    // which also shows that the scan's Enter had not registered anything already.
    QTRY_COMPARE(mensajes_->mostrados().size(), 1);
    QCOMPARE(mensajes_->ultimo().titulo, QStringLiteral("Éxito"));
    // The two columns come back joined by "|". A missing row becomes an empty string, so the
    // comparison fails with a readable difference.
    QCOMPARE(base_prueba::fila_de_usuario(QStringLiteral("30123456"), {"nombre", "apellido"}).value_or(QString()),
             QStringLiteral("Juan Carlos|Perez"));
}

// Its DNI field gives the card's number; a person's letter is refused there too.
void TestTarjetaEnFormularios::renovacion_toma_el_dni_de_la_tarjeta() {
    QWidget* ventana = renovar_membresia_gui(panel_.get());
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
    // Looked up from the renewal window and not with campo(), which searches from the panel, where
    // the form has a field with the same object name.
    auto* dni = ventana->findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    QVERIFY(dni->hasFocus());
    teclear(dni, tarjeta_juan, lector_ms, true);
    QCOMPARE(dni->text(), QStringLiteral("30123456"));
    // Emptied first, or the typed "3" would be added after the scanned number.
    dni->clear();
    teclear(dni, QStringLiteral("3a"), persona_ms, true);
    QCOMPARE(dni->text(), QStringLiteral("3"));
    QVERIFY(mensajes_->mostrados().isEmpty());
    ventana->close();
}

// The photo kept in the camera window is the pending photo, stored at
// registration as a chosen file is; its temporary file goes afterwards.
void TestTarjetaEnFormularios::foto_tomada_se_registra() {
    // A named object, so that it lasts until the end of the test; an unnamed one would be
    // destroyed on this same line.
    const CamarasDePrueba con_camara(true);
    // The panel was built in init(), before this camera was set up, so its button has to be
    // brought up to date by hand.
    panel_->actualizar_boton_camara();
    QVERIFY(boton("boton_tomar_foto")->isEnabled());
    QCOMPARE(boton("boton_tomar_foto")->text(), QStringLiteral("📷 Tomar Foto"));
    // Arranged before the click, because the photo is already pending when mouseClick returns: the
    // following lines read it without waiting.
    camara_prueba::usar_la_camara(true);
    QTest::mouseClick(boton("boton_tomar_foto"), Qt::LeftButton);
    // tomar() also empties the list of messages, so that the registration's message further on is
    // counted as the only one.
    QCOMPARE(mensajes_->tomar().value(0).texto, QStringLiteral("Foto tomada correctamente."));
    const QString tomada = panel_->ruta_foto_seleccionada();
    QVERIFY(QFileInfo::exists(tomada));
    // Taking a photo must not open the file dialog.
    QVERIFY(dialogos_->abiertos().isEmpty());

    campo("campo_dni")->setFocus();
    teclear(campo("campo_dni"), tarjeta_juan, lector_ms, true);
    QTest::mouseClick(boton("boton_registrar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes_->mostrados().size(), 1);
    QCOMPARE(mensajes_->ultimo().titulo, QStringLiteral("Éxito"));
    // The stored photo is named after the DNI, inside the environment's photo folder, and must be
    // readable at 360 by 480.
    QImageReader guardada(QDir(entorno_->fotos()).filePath(QStringLiteral("30123456.jpg")));
    QCOMPARE(guardada.read().size(), QSize(360, 480));
    QCOMPARE(panel_->ruta_foto_seleccionada(), QString());
    // The path is already cleared here, but the file itself may go slightly later, hence the wait.
    QTRY_VERIFY(!QFileInfo::exists(tomada));
}

void TestTarjetaEnFormularios::foto_elegida_reemplaza_la_tomada() {
    const CamarasDePrueba con_camara(true);
    panel_->actualizar_boton_camara();
    camara_prueba::usar_la_camara(true);
    QTest::mouseClick(boton("boton_tomar_foto"), Qt::LeftButton);
    const QString tomada = panel_->ruta_foto_seleccionada();
    QVERIFY(QFileInfo::exists(tomada));
    // A real image is written to the test's own folder, so the panel has a readable file to
    // accept.
    const QString elegida = QDir(entorno_->carpeta()).filePath(QStringLiteral("elegida.png"));
    QImage imagen(30, 40, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    QVERIFY(imagen.save(elegida));
    // The dialog's answer is set before the click that opens it.
    dialogos_->elegir(elegida);
    QTest::mouseClick(boton("boton_foto"), Qt::LeftButton);
    QCOMPARE(panel_->ruta_foto_seleccionada(), elegida);
    // The replaced photo's temporary file must be gone by the time the choice is made; unlike
    // after a registration, there is no wait.
    QVERIFY(!QFileInfo::exists(tomada));
    // Taken again, then the camera cancelled: the chosen file stays the pending photo.
    camara_prueba::usar_la_camara(false);
    QTest::mouseClick(boton("boton_tomar_foto"), Qt::LeftButton);
    QCOMPARE(panel_->ruta_foto_seleccionada(), elegida);
    // The cancelled attempt adds no message, so one for the photo taken and one for the file
    // chosen are all there is.
    QCOMPARE(mensajes_->tomar().size(), 2);  // "Foto Tomada", "Foto Seleccionada"
}

void TestTarjetaEnFormularios::sin_camara_el_boton_lo_dice() {
    const CamarasDePrueba sin_camara(false);
    panel_->actualizar_boton_camara();
    QVERIFY(!boton("boton_tomar_foto")->isEnabled());
    QCOMPARE(boton("boton_tomar_foto")->toolTip(), motivo_sin_camara());
    QVERIFY(boton("boton_tomar_foto")->toolTip().startsWith(QStringLiteral("No se encontró ninguna cámara")));
    // Without a camera, choosing a file must remain possible.
    QVERIFY(boton("boton_foto")->isEnabled());
}

QTEST_MAIN(TestTarjetaEnFormularios)
#include "test_tarjeta_en_formularios.moc"
