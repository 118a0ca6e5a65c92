/*
 * Drives the registration panel with key presses and mouse clicks and checks what comes out: the
 * state of the widgets, the message boxes and the rows in the database. Each test gets a new
 * Escena, with its own folder, tables, prices and open drawer. A registration answers later, so
 * tests read its box through unico_mensaje(), which first waits for the button to be enabled again
 * and then empties the record of boxes. cleanup() relies on that: a box nobody took, or a preset
 * answer nobody used, fails the test. Tests that change the shared waits leave it to cleanup() to
 * restore them.
 */
#include "base_prueba.h"
#include "cobros.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "precios.h"
#include "puerta.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "validadores.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace {
const QString foto_prueba = QStringLiteral("foto.png");

// Types the text key by key; letters outside ASCII arrive as a key event carrying the letter.
void teclear(QWidget* widget, const QString& texto) {
    for (const QChar letra : texto) {
        // keyClick() takes a plain char, which holds only the ASCII letters faithfully; "ñ" has to
        // travel as the text of the event.
        if (letra.unicode() < 128) {
            QTest::keyClick(widget, letra.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letra), Qt::NoModifier);
        }
    }
}

// The gym's prices: the monthly, three times a week, and a pack of 8 classes.
const QList<Precio> precios_de_prueba = {
    {tipo_mensual, 0, 1250000}, {tipo_tres_veces, 0, 900000}, {tipo_clases, 8, 700000}};

// A fresh folder with the full tables, the prices set and this desk's drawer
// open, the panel on screen with the prices read, and every box and dialog
// answered in advance.
struct Escena {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // panel goes while the preset dialogs, the boxes and the folder still exist.
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    DialogosDePrueba dialogos;
    std::unique_ptr<PanelPrincipal> panel;

    Escena() {
        crear_tablas();
        // Prices and drawer come before the panel, which reads the prices once it is up. Amounts
        // are in cents: 1250000 appears in the form as 12.500,00. Without them no registration
        // test would mean anything, so a failure here ends the whole run.
        if (!guardar_precios(precios_de_prueba).exito || !abrir_caja(nombre_de_caja(), 0).exito)
            qFatal("no prices or no drawer");
        panel = std::make_unique<PanelPrincipal>();
        panel->show();
        panel->activateWindow();
        if (!QTest::qWaitForWindowActive(panel.get())) qWarning("the panel did not become active");
        // The prices reach the form some time after show(). Monthly is the plan chosen at the
        // start and it has a price, so a filled amount shows that they have arrived; a test that
        // began earlier could find the field empty.
        if (!QTest::qWaitFor([this] { return !hijo("campo_monto")->text().isEmpty(); }))
            qWarning("the prices did not reach the form");
    }
    // Finds a widget by its object name, a QLineEdit unless told otherwise. A missing name ends
    // the run, so callers use the result without a null check. It needs a live panel: after
    // panel.reset(), neither this nor the helpers built on it may be called.
    template <typename T = QLineEdit>
    T* hijo(const char* nombre) const {
        T* widget = panel->findChild<T*>(QString::fromLatin1(nombre));
        if (widget == nullptr) qFatal("no widget %s", nombre);
        return widget;
    }
    // Adds to what the field already holds, since nothing is cleared first: "8" and later "0" in
    // the classes field make "80". The text goes in as keys, so the field's validator judges each
    // one.
    void escribir(const char* campo, const QString& texto) const {
        hijo(campo)->setFocus();
        teclear(hijo(campo), texto);
    }
    // A real click, so a disabled button ignores it; the test of a second press depends on this.
    void pulsar(const char* boton) const { QTest::mouseClick(hijo<QPushButton>(boton), Qt::LeftButton); }
    void elegir_tipo(const char* radio) const { QTest::mouseClick(hijo<QRadioButton>(radio), Qt::LeftButton); }
    // An amount typed over the one proposed.
    void escribir_monto(const QString& texto) const {
        // An empty text leaves the field empty, which is how a test gets a form without an amount.
        hijo("campo_monto")->clear();
        escribir("campo_monto", texto);
    }
    // Fills just the three fields a registration requires. The plan, the amount and the way of
    // paying stay as they were.
    void llenar(const QString& dni, const QString& nombre, const QString& apellido) const {
        escribir("campo_dni", dni);
        escribir("campo_nombre", nombre);
        escribir("campo_apellido", apellido);
    }
    // The file holds three bytes and is no real image; it serves to see whether a chosen file gets
    // copied, not whether it can be shown. It lives in the scene's own folder.
    QString crear_foto() const {
        const QString ruta = QDir(entorno.carpeta()).filePath(foto_prueba);
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly)) qFatal("cannot write the photo");
        archivo.write("png");
        return ruta;
    }
    // A registered photo is expected in the photos folder under the member's DNI, so the one for
    // 55 is "55.png".
    bool hay_foto(const QString& dni) const { return QFile::exists(QDir(entorno.fotos()).filePath(dni + ".png")); }
    // Until a registration on its way has answered (its button waits disabled meanwhile).
    bool esperar_registro() const {
        // True at once when no registration is on its way. The event loop runs while it waits, and
        // it gives up after qWaitFor()'s default of five seconds.
        return QTest::qWaitFor([this] { return hijo<QPushButton>("boton_registrar")->isEnabled(); });
    }
    // The one box shown since the last look, as "kind|title|text".
    QString unico_mensaje() {
        // Trouble comes back as a text in place of the box, so the QCOMPARE in the test fails and
        // prints the reason.
        if (!esperar_registro()) return QStringLiteral("the registration did not answer");
        // tomar() empties the record, so the next call sees only newer boxes. Two boxes at once
        // give "2 boxes", which matches no expected text; a test that does not care about an
        // earlier box has to take it first.
        const QList<MensajeMostrado> mostrados = mensajes.tomar();
        if (mostrados.size() != 1) return QStringLiteral("%1 boxes").arg(mostrados.size());
        const MensajeMostrado& m = mostrados.first();
        // Indexed by the numeric value of the box's kind, so the words must stay in the order of
        // that enumeration.
        const char* tipos[] = {"informacion", "advertencia", "error", "pregunta"};
        if (m.dueno != panel.get()) return QStringLiteral("box not owned by the panel");
        return QString::fromLatin1(tipos[static_cast<int>(m.tipo)]) + "|" + m.titulo + "|" + m.texto;
    }
};

// The registration's box, with its charge's line.
QString caja_exito(const QString& monto = QStringLiteral("$ 12.500,00"), const QString& medio = medio_efectivo,
                   int recibo = 1) {
    // The two texts go in together, then the number takes the place left, %3. The defaults fit the
    // commonest case: monthly plan, cash, and the first receipt of a new database.
    return QStringLiteral("informacion|Éxito|Usuario registrado exitosamente.\nCobro: %1 en %2 (recibo N° %3).")
        .arg(monto, medio)
        .arg(recibo);
}
const QString caja_obligatorios = QStringLiteral("error|Error|Por favor complete todos los campos obligatorios.");
const QString caja_clases = QStringLiteral("error|Error|Debe ingresar un número válido de clases disponibles.");
}  // namespace

// Qt Test runs init() and cleanup() around each row of a _data table as well as around each plain
// test, so rows share no member, receipt or setting.
class TestPanelPrincipal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reglas_de_validacion_data();
    void reglas_de_validacion();
    void validadores_al_teclear_y_pegar_data();
    void validadores_al_teclear_y_pegar();
    void ventana_y_formulario();
    void campos_obligatorios_data();
    void campos_obligatorios();
    void registro_exitoso_vacia_el_formulario();
    void cantidad_de_clases_data();
    void cantidad_de_clases();
    void fila_de_clases_se_muestra_y_se_oculta();
    void clases_que_no_se_pueden_guardar();
    void foto_elegida();
    void foto_conservada_tras_rechazo_del_formulario();
    void foto_descartada_tras_registro_fallido();
    void tabulador_recorre_el_formulario();
    void escape_desde_un_campo_cierra();
    void f11_alterna_pantalla_completa();
    void teclas_no_actuan_en_ventanas_hijas();
    void rueda_desplaza_un_decimo();
    void contador_sigue_al_kiosco();
    void contador_sobre_archivo_que_no_es_base();
    void registro_que_espera_a_la_base();
    void registro_con_el_panel_cerrado();
    void monto_propuesto_por_el_precio_del_plan();
    void monto_que_no_se_lee_no_registra_data();
    void monto_que_no_se_lee_no_registra();
    void queda_debiendo();
    void efectivo_con_la_caja_cerrada();

private:
    std::unique_ptr<Escena> escena_;
};

// Once for the whole run, before the first panel is built.
void TestPanelPrincipal::initTestCase() { instalar_fuentes(); }

void TestPanelPrincipal::init() { escena_ = std::make_unique<Escena>(); }

// Every preset answer used, every box looked at.
void TestPanelPrincipal::cleanup() {
    QThreadPool::globalInstance()->waitForDone();  // work of a panel closed while it waited
    // Before the checks, because a failing QVERIFY leaves the function at once and would otherwise
    // hand this test's waits to the next one.
    restablecer_esperas();
    QVERIFY(!escena_->dialogos.quedan_elecciones());
    QVERIFY(!escena_->mensajes.quedan_respuestas());
    // Counts the questions the panel asked that the test had prepared no answer for.
    QCOMPARE(escena_->mensajes.preguntas_sin_respuesta(), 0);
    QCOMPARE(escena_->mensajes.tomar().size(), 0);
    escena_.reset();
    restablecer_esperas();
}

// Each text goes through both rules. "numeros" is the answer expected from solo_numeros() and
// "clases" the one from solo_limite_clases(), which also limits the length to two digits.
void TestPanelPrincipal::reglas_de_validacion_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numeros");
    QTest::addColumn<bool>("clases");
    // Empty has to pass both rules, or the last digit of a field could not be deleted. That a
    // field must be filled is checked on registering.
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("one digit") << "7" << true << true;
    QTest::newRow("two digits") << "99" << true << true;
    // Zero is fine while typing, since it may be the start of "08"; the registration is what
    // refuses a count of 0.
    QTest::newRow("zero") << "0" << true << true;
    QTest::newRow("three digits") << "100" << true << false;
    // The rule for a DNI sets no limit on the number of digits.
    QTest::newRow("long DNI") << QString(1000, '5') << true << false;
    QTest::newRow("letter") << "1a" << false << false;
    QTest::newRow("blank") << "1 " << false << false;
    QTest::newRow("sign") << "-1" << false << false;
    // Unicode classes this one and the Arabic-Indic one as decimal digits, so QChar::isDigit()
    // would let them through. The rules take only 0 to 9.
    QTest::newRow("full-width digit") << QString::fromUtf8("１") << false << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("٣") << false << false;
    QTest::newRow("superscript two") << QString::fromUtf8("²") << false << false;
}

void TestPanelPrincipal::reglas_de_validacion() {
    QFETCH(QString, texto);
    QFETCH(bool, numeros);
    QFETCH(bool, clases);
    QCOMPARE(solo_numeros(texto), numeros);
    QCOMPARE(solo_limite_clases(texto), clases);
}

// Each row is played in order: "previo" is typed, then "tecleado", then "pegado" is pasted if it
// is not empty, and "esperado" is what the field must hold at the end.
void TestPanelPrincipal::validadores_al_teclear_y_pegar_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("esperado");
    // Typed keys are judged one at a time, so only the two letters are lost and the digits around
    // them stay.
    QTest::newRow("DNI: letters typed are refused") << "campo_dni"
                                                    << ""
                                                    << "12a3b"
                                                    << ""
                                                    << "123";
    QTest::newRow("DNI: digits pasted") << "campo_dni"
                                        << "9"
                                        << ""
                                        << "4567"
                                        << "94567";
    // A paste is judged as one piece: the field keeps its 9 and does not become 94567 with the
    // letter dropped.
    QTest::newRow("DNI: paste with one letter refused whole") << "campo_dni"
                                                              << "9"
                                                              << ""
                                                              << "45x67"
                                                              << "9";
    QTest::newRow("DNI: paste with a blank refused whole") << "campo_dni"
                                                           << ""
                                                           << ""
                                                           << " 4567"
                                                           << "";
    QTest::newRow("classes: third digit refused") << "campo_clases"
                                                  << ""
                                                  << "123"
                                                  << ""
                                                  << "12";
    QTest::newRow("classes: letter refused") << "campo_clases"
                                             << ""
                                             << "x5"
                                             << ""
                                             << "5";
    QTest::newRow("classes: zero accepted") << "campo_clases"
                                            << ""
                                            << "0"
                                            << ""
                                            << "0";
    QTest::newRow("classes: paste of three digits refused") << "campo_clases"
                                                            << ""
                                                            << ""
                                                            << "123"
                                                            << "";
    // The limit applies to the text that would result, not to the piece pasted: "56" alone is
    // fine, but "4" and "56" make three digits.
    QTest::newRow("classes: paste making three digits refused") << "campo_clases"
                                                                << "4"
                                                                << ""
                                                                << "56"
                                                                << "4";
    // Quotes, dashes and letters outside ASCII must arrive as typed; Ñ and ñ take the second
    // branch of teclear().
    QTest::newRow("name: anything goes") << "campo_nombre"
                                         << ""
                                         << "Ñoño 3'; --"
                                         << ""
                                         << "Ñoño 3'; --";
}

void TestPanelPrincipal::validadores_al_teclear_y_pegar() {
    QFETCH(QString, campo);
    QFETCH(QString, previo);
    QFETCH(QString, tecleado);
    QFETCH(QString, pegado);
    QFETCH(QString, esperado);
    Escena& escena = *escena_;
    // The classes field is hidden under the other plans and could not take the focus. For the rows
    // about other fields this changes nothing.
    escena.elegir_tipo("radio_clases");
    QLineEdit* entrada = escena.panel->findChild<QLineEdit*>(campo);
    QVERIFY(entrada);
    entrada->setFocus();
    teclear(entrada, previo);
    teclear(entrada, tecleado);
    if (!pegado.isEmpty()) {
        QApplication::clipboard()->setText(pegado);
        // The system clipboard may take a moment to hand the text back, so the paste waits until
        // it can be read.
        QTRY_COMPARE(QApplication::clipboard()->text(), pegado);
        // Pasting by key goes through the validator; setText() would bypass it and prove nothing.
        QTest::keyClick(entrada, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(entrada->text(), esperado);
}

// The state of a panel nobody has touched: title, size, plan chosen, hidden classes row, colours
// and places of the buttons. At the end three buttons are pressed to see that their windows open.
void TestPanelPrincipal::ventana_y_formulario() {
    Escena& escena = *escena_;
    PanelPrincipal& panel = *escena.panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Administración de Gimnasio - Panel de Control"));
    QCOMPARE(panel.size(), QSize(850, 750));
    QCOMPARE(escena.hijo<QLabel>("titulo")->text(), QStringLiteral("Gestión de Gimnasio 🏋️"));
    QCOMPARE(panel.tipo_membresia_seleccionado(), tipo_mensual);
    QVERIFY(escena.hijo<QRadioButton>("radio_mensual")->isChecked());
    QVERIFY(!escena.hijo("campo_clases")->isVisible());
    QVERIFY(!escena.hijo<QLabel>("etiqueta_clases")->isVisible());
    QVERIFY(panel.ruta_foto_seleccionada().isEmpty());
    const QList<std::pair<const char*, QString>> botones = {{"boton_foto", "#007acc"},
                                                            {"boton_registrar", "#28a745"},
                                                            {"boton_renovar", "#17a2b8"},
                                                            {"boton_usuarios", "#795b02"},
                                                            {"boton_caja", "#6f42c1"},
                                                            {"boton_inactivos", "#dc3545"},
                                                            // The cash desk's, in the rows after the existing ones.
                                                            {"boton_precios", "#ad1457"},
                                                            {"boton_caja_del_dia", "#2e7d32"},
                                                            {"boton_recaudacion", "#6d4c41"}};
    for (const auto& [nombre, color] : botones) {
        auto* boton = escena.hijo<QPushButton>(nombre);
        // QVERIFY2 prints the button's name; inside a loop the line alone would not tell which one
        // failed.
        QVERIFY2(boton->styleSheet().contains("background-color: " + color), nombre);
        QVERIFY2(boton->styleSheet().contains(":pressed { background-color: #444"), nombre);
    }
    QCOMPARE(escena.hijo<QPushButton>("boton_precios")->text(), QStringLiteral("💲 Precios"));
    QCOMPARE(escena.hijo<QPushButton>("boton_caja_del_dia")->text(), QStringLiteral("🧾 Caja"));
    QCOMPARE(escena.hijo<QPushButton>("boton_recaudacion")->text(), QStringLiteral("💵 Recaudación"));
    // Two columns: "💲 Precios" beside "💾 Copias de seguridad", then "🧾 Caja" and "💵 Recaudación".
    const auto lugar = [&escena](const char* nombre) {
        // Corners are turned into panel coordinates, because a position relative to a parent
        // cannot be compared between buttons in different containers.
        return escena.hijo<QPushButton>(nombre)->mapTo(escena.panel.get(), QPoint(0, 0));
    };
    QCOMPARE(lugar("boton_precios").y(), lugar("boton_copias").y());
    QVERIFY(lugar("boton_precios").x() > lugar("boton_copias").x());
    QCOMPARE(lugar("boton_caja_del_dia").x(), lugar("boton_copias").x());
    QVERIFY(lugar("boton_caja_del_dia").y() > lugar("boton_copias").y());
    QCOMPARE(lugar("boton_recaudacion").y(), lugar("boton_caja_del_dia").y());
    // The windows are searched by object name among the panel's descendants, so they also go away
    // with it when the scene is taken down.
    for (const auto& [boton, ventana] : {std::pair{"boton_precios", "ventana_precios"},
                                         {"boton_caja_del_dia", "ventana_caja"},
                                         {"boton_recaudacion", "ventana_recaudacion"}}) {
        escena.pulsar(boton);
        QTRY_VERIFY2(panel.findChild<QWidget*>(QString::fromLatin1(ventana)), ventana);
    }
    // The form sits on the scrolling area, the counter beside it.
    auto* area = escena.hijo<QScrollArea>("area_desplazable");
    QVERIFY(area->widget()->isAncestorOf(escena.hijo("campo_dni")));
    QVERIFY(!area->isAncestorOf(escena.hijo<QLabel>("etiqueta_ingresos")));
}

// One required field is missing at a time, so a check that forgot one of them shows up in its own
// row.
void TestPanelPrincipal::campos_obligatorios_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("apellido");
    QTest::addColumn<bool>("registrado");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << false;
    QTest::newRow("DNI missing") << ""
                                 << "Ana"
                                 << "Paz" << false;
    QTest::newRow("Nombre missing") << "1"
                                    << ""
                                    << "Paz" << false;
    QTest::newRow("Apellido missing") << "1"
                                      << "Ana"
                                      << "" << false;
    // Only an empty field counts as missing. The blanks are not trimmed, and the test reads the
    // same three back from the database.
    QTest::newRow("a Nombre of blanks passes") << "1"
                                               << "   "
                                               << "Paz" << true;
}

void TestPanelPrincipal::campos_obligatorios() {
    QFETCH(QString, dni);
    QFETCH(QString, nombre);
    QFETCH(QString, apellido);
    QFETCH(bool, registrado);
    Escena& escena = *escena_;
    escena.llenar(dni, nombre, apellido);
    escena.pulsar("boton_registrar");
    // The plan and the amount are untouched, so a success is the monthly price in cash with
    // receipt 1, the defaults of caja_exito().
    QCOMPARE(escena.unico_mensaje(), registrado ? caja_exito() : caja_obligatorios);
    QCOMPARE(base_prueba::contar_filas("usuarios"), registrado ? 1 : 0);
    if (registrado) {
        // The DNI is read from the table instead of being repeated; value(0) yields an empty text
        // if the table is empty, where at(0) would not be allowed.
        QCOMPARE(base_prueba::dato_de_usuario(base_prueba::dnis_de_usuarios().value(0), "nombre"), nombre);
    } else {
        QCOMPARE(escena.hijo("campo_nombre")->text(), nombre);  // the fields keep what was typed
    }
}

void TestPanelPrincipal::registro_exitoso_vacia_el_formulario() {
    Escena& escena = *escena_;
    escena.elegir_tipo("radio_tres_veces");
    // The leading zeros and the blank after "Ana" are there on purpose: both must come back
    // unchanged, since the DNI and the names are kept as text.
    escena.llenar("0042", "Ana ", "Núñez");
    escena.escribir("campo_emergencia", "11 5555-0000");
    // Registers from the keyboard: Space on a button acts as a click.
    QTest::keyClick(escena.hijo<QPushButton>("boton_registrar"), Qt::Key_Space);
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 9.000,00")));
    // The last value is the count of classes, 0 for a plan that does not sell them by number.
    QCOMPARE(base_prueba::fila_de_usuario(
                 "0042", {"nombre", "apellido", "tipo_membresia", "numero_emergencia", "clases_disponibles"}),
             QStringLiteral("Ana |Núñez|3 veces por semana|11 5555-0000|0"));
    for (const char* campo : {"campo_dni", "campo_nombre", "campo_apellido", "campo_emergencia", "campo_clases"}) {
        QVERIFY2(escena.hijo(campo)->text().isEmpty(), campo);
    }
    // The plan is the one choice that survives a registration, which is why the amount goes back
    // to 9.000,00 and not to the monthly 12.500,00.
    QCOMPARE(escena.panel->tipo_membresia_seleccionado(), tipo_tres_veces);
    // The charge's fields back to the plan's price, in cash.
    QCOMPARE(escena.hijo("campo_monto")->text(), QStringLiteral("9.000,00"));
    QCOMPARE(escena.hijo<QComboBox>("combo_medio")->currentText(), medio_efectivo);
    QVERIFY(!escena.hijo<QCheckBox>("casilla_debiendo")->isChecked());

    // The same DNI again: the database refuses it, and unlike after a success the fields keep what
    // was typed.
    escena.llenar("0042", "Otra", "Vez");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), QStringLiteral("error|Error|El DNI ya existe."));
    QCOMPARE(escena.hijo("campo_nombre")->text(), QStringLiteral("Otra"));
}

// The field accepts these texts while typing; what is tested is the check made on registering,
// where the number has to be 1 or more.
void TestPanelPrincipal::cantidad_de_clases_data() {
    QTest::addColumn<QString>("clases");
    QTest::addColumn<int>("guardadas");  // -1: refused
    QTest::newRow("0 refused") << "0" << -1;
    QTest::newRow("00 refused") << "00" << -1;
    QTest::newRow("empty refused") << "" << -1;
    QTest::newRow("1 accepted") << "1" << 1;
    // Read in base ten, so "08" is stored as 8.
    QTest::newRow("leading zero") << "08" << 8;
    QTest::newRow("99 accepted") << "99" << 99;
}

void TestPanelPrincipal::cantidad_de_clases() {
    QFETCH(QString, clases);
    QFETCH(int, guardadas);
    Escena& escena = *escena_;
    escena.elegir_tipo("radio_clases");
    escena.llenar("7", "Ana", "Paz");
    escena.escribir("campo_clases", clases);
    // Only the pack of 8 has a price, so for other counts the form would propose nothing. A typed
    // amount lets each accepted row succeed, and leaves the count as the only reason to refuse the
    // others.
    escena.escribir_monto(QStringLiteral("5000"));
    escena.pulsar("boton_registrar");
    if (guardadas < 0) {
        QCOMPARE(escena.unico_mensaje(), caja_clases);
        QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
        return;
    }
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 5.000,00")));
    // If there is no value to read, the empty text turns into 0, which no accepted row expects, so
    // the comparison still fails.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("7"), "clases_disponibles").value_or(QString()).toInt(),
             guardadas);
    QVERIFY(escena.hijo("campo_clases")->isVisible());  // the row stays, emptied
    QVERIFY(escena.hijo("campo_clases")->text().isEmpty());
}

// Follows the classes row through the three plans, with a "5" left in the field while it is
// hidden.
void TestPanelPrincipal::fila_de_clases_se_muestra_y_se_oculta() {
    Escena& escena = *escena_;
    QLineEdit* clases = escena.hijo("campo_clases");
    escena.elegir_tipo("radio_clases");
    QVERIFY(clases->isVisible());
    QVERIFY(escena.hijo<QLabel>("etiqueta_clases")->isVisible());
    escena.escribir("campo_clases", "5");
    escena.elegir_tipo("radio_tres_veces");
    QVERIFY(!clases->isVisible());
    QVERIFY(!escena.hijo<QLabel>("etiqueta_clases")->isVisible());
    QCOMPARE(clases->text(), QStringLiteral("5"));  // a hidden entry keeps its text
    escena.elegir_tipo("radio_mensual");
    QVERIFY(!clases->isVisible());
    escena.llenar("8", "Ana", "Paz");
    // The hidden field still holds "5", but the plan is monthly: the member must be stored with 0
    // classes, so the plan decides and not the text left behind.
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito());
    QCOMPARE(base_prueba::fila_de_usuario(base_prueba::dnis_de_usuarios().value(0),
                                          {"tipo_membresia", "clases_disponibles"}),
             QStringLiteral("mensual|0"));
    escena.elegir_tipo("radio_clases");
    QVERIFY(clases->isVisible());
}

// The member, the classes and the charge are one write: a charge that cannot
// be kept leaves no member, no movement, and the form as typed.
void TestPanelPrincipal::clases_que_no_se_pueden_guardar() {
    Escena& escena = *escena_;
    // From here until quitar(), adding a row to the charges table fails with this text. It acts on
    // tables that the scene has already created.
    base_prueba::FallaDeEscritura sin_cobros("cobros", base_prueba::Escritura::Alta, QStringLiteral("disco lleno"));
    escena.elegir_tipo("radio_clases");
    escena.llenar("9", "Ana", "Paz");
    escena.escribir("campo_clases", "8");
    QCOMPARE(escena.hijo("campo_monto")->text(), QStringLiteral("7.000,00"));  // the pack's price
    escena.pulsar("boton_registrar");
    const QString mensaje = escena.unico_mensaje();
    // The failure as the engine says it (the file counts the trigger that makes it as a broken constraint).
    QVERIFY2(mensaje.startsWith(QStringLiteral("error|Error|")), qPrintable(mensaje));
    // The member does not fail by itself; it has to be undone along with its charge. The payment
    // history is checked for the same reason.
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    QCOMPARE(base_prueba::contar_filas("historial_pagos"), 0);
    QCOMPARE(escena.hijo("campo_clases")->text(), QStringLiteral("8"));
    // The second press comes without typing anything again, so it can only succeed if the form
    // kept its contents. The box names receipt 1: the failed attempt used up no number.
    sin_cobros.quitar();
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 7.000,00")));
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("9"), "clases_disponibles"), QStringLiteral("8"));
}

void TestPanelPrincipal::foto_elegida() {
    Escena& escena = *escena_;
    const QString foto = escena.crear_foto();
    // Prepares one answer for the file dialog. The first press uses it; the second finds none and
    // gets a cancelled dialog.
    escena.dialogos.elegir(foto);
    escena.pulsar("boton_foto");
    QCOMPARE(escena.unico_mensaje(), QStringLiteral("informacion|Foto Seleccionada|Foto seleccionada correctamente."));
    QCOMPARE(escena.panel->ruta_foto_seleccionada(), foto);
    // Checked after the first press only, so one dialog is on record and its title and filter
    // belong to that press.
    QCOMPARE(escena.dialogos.abiertos().size(), 1);
    QCOMPARE(escena.dialogos.abiertos()[0].titulo, QStringLiteral("Seleccionar Foto"));
    QCOMPARE(escena.dialogos.abiertos()[0].filtro, QStringLiteral("Imágenes (*.jpg *.jpeg *.png *.bmp)"));
    escena.pulsar("boton_foto");  // cancelled: the choice stays, no box
    QCOMPARE(escena.panel->ruta_foto_seleccionada(), foto);
    QCOMPARE(escena.mensajes.tomar().size(), 0);
}

// Two refusals in a row, both decided by the form before anything is written, and then a success.
// The photo has to outlive the refusals and be stored with the member.
void TestPanelPrincipal::foto_conservada_tras_rechazo_del_formulario() {
    Escena& escena = *escena_;
    escena.dialogos.elegir(escena.crear_foto());
    escena.pulsar("boton_foto");
    // Takes the box about the chosen photo; otherwise unico_mensaje() would count two after the
    // next press.
    escena.mensajes.tomar();
    escena.llenar("55", "", "Paz");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_obligatorios);
    escena.elegir_tipo("radio_clases");
    // The DNI and the surname are still there from the first attempt, so only what was missing is
    // added.
    escena.escribir("campo_nombre", "Ana");
    escena.escribir("campo_clases", "0");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_clases);
    QVERIFY(!escena.panel->ruta_foto_seleccionada().isEmpty());
    // Deletes the refused "0", so the next key leaves "4" and not "04".
    QTest::keyClick(escena.hijo("campo_clases"), Qt::Key_Backspace);
    escena.escribir("campo_clases", "4");
    escena.escribir_monto(QStringLiteral("3.000"));  // a pack without a price of its own
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 3.000,00")));
    QVERIFY(escena.hay_foto("55"));
    // Once stored, the choice is forgotten, so the next member does not inherit this photo.
    QVERIFY(escena.panel->ruta_foto_seleccionada().isEmpty());
}

// The other side of the previous test: when the refusal comes from the database and not from the
// form, the chosen photo is dropped.
void TestPanelPrincipal::foto_descartada_tras_registro_fallido() {
    Escena& escena = *escena_;
    // Registered without the panel: no box is shown and no receipt is used, as the later success
    // still names receipt 1.
    QVERIFY(registrar_usuario("60", "Ana", "Paz", tipo_mensual, "").exito);
    escena.dialogos.elegir(escena.crear_foto());
    escena.pulsar("boton_foto");
    escena.mensajes.tomar();
    escena.llenar("60", "Eva", "Sol");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), QStringLiteral("error|Error|El DNI ya existe."));
    QVERIFY(escena.panel->ruta_foto_seleccionada().isEmpty());
    QVERIFY(!escena.hay_foto("60"));
    // The refused form keeps its text, so one more key turns 60 into 601, a DNI nobody has.
    QTest::keyClick(escena.hijo("campo_dni"), Qt::Key_1);  // DNI 601
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito());
    // The dropped photo must not come back with the next registration, even though the staff never
    // chose another.
    QVERIFY(!escena.hay_foto("601"));
}

void TestPanelPrincipal::tabulador_recorre_el_formulario() {
    Escena& escena = *escena_;
    // Under this plan the classes field is visible; a hidden field takes no part in the tab order
    // and the list would have one stop less.
    escena.elegir_tipo("radio_clases");
    escena.hijo("campo_dni")->setFocus();
    QStringList recorrido;
    for (int i = 0; i < 9; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, as from a real keyboard.
        // The three plans make a single stop, because Tab enters a group of exclusive radio
        // buttons at the checked one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        recorrido << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(recorrido, (QStringList{"campo_nombre", "campo_apellido", "radio_clases", "campo_emergencia",
                                     "campo_clases", "campo_monto", "combo_medio", "casilla_debiendo", "boton_foto"}));
}

// The key is sent to the field and not to the panel: a line edit makes no use of Escape, and the
// panel has to react all the same.
void TestPanelPrincipal::escape_desde_un_campo_cierra() {
    Escena& escena = *escena_;
    escena.escribir("campo_nombre", "An");
    QVERIFY(escena.hijo("campo_nombre")->hasFocus());
    QTest::keyClick(escena.hijo("campo_nombre"), Qt::Key_Escape);
    QTRY_VERIFY(!escena.panel->isVisible());
}

// The key goes to a field here too. The window system may change the state a little later, so both
// changes are waited for, and at the end the panel must still be open.
void TestPanelPrincipal::f11_alterna_pantalla_completa() {
    Escena& escena = *escena_;
    escena.hijo("campo_dni")->setFocus();
    QTest::keyClick(escena.hijo("campo_dni"), Qt::Key_F11);
    QTRY_VERIFY(escena.panel->isFullScreen());
    QTest::keyClick(escena.hijo("campo_dni"), Qt::Key_F11);
    QTRY_VERIFY(!escena.panel->isFullScreen());
    QVERIFY(escena.panel->isVisible());
}

void TestPanelPrincipal::teclas_no_actuan_en_ventanas_hijas() {
    Escena& escena = *escena_;
    // A child in the object tree but a window of its own, as the panel's other windows are. Being
    // a descendant must not be enough for F11 and Escape to reach the panel.
    auto* hija = new QWidget(escena.panel.get(), Qt::Window);
    hija->setAttribute(Qt::WA_DeleteOnClose);
    auto* campo = new QLineEdit(hija);
    hija->show();
    hija->windowHandle()->requestActivate();
    // The keys would prove little if the panel were still the active window.
    QTRY_COMPARE(QApplication::activeWindow(), hija);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_F11);
    QTest::keyClick(campo, Qt::Key_Escape);
    // Something that must not happen cannot be waited for, so a late reaction gets 50 ms to show
    // itself before the checks.
    QTest::qWait(50);
    QVERIFY(escena.panel->isVisible());
    QVERIFY(!escena.panel->isFullScreen());
    QVERIFY(hija->isVisible());
}

// The wheel moves the form by a tenth of the visible height per notch, whatever the widget's usual
// step. Pieces of a notch add up until they make a whole one.
void TestPanelPrincipal::rueda_desplaza_un_decimo() {
    Escena& escena = *escena_;
    escena.panel->resize(850, 300);
    auto* area = escena.hijo<QScrollArea>("area_desplazable");
    // Room to scroll is needed, or the bar would cut the steps short. At a height of 300 a tenth
    // is at most 30, so the furthest point reached, three units, is at most 90.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 100);
    const int unidad = area->viewport()->height() / 10;
    // Builds a wheel event with an angle only, no pixel distance. Qt counts 120 to a notch, and a
    // negative value turns the wheel down, which raises the scroll bar.
    auto rodar = [&](int delta) {
        const QPointF punto(area->viewport()->rect().center());
        QWheelEvent evento(punto, area->viewport()->mapToGlobal(punto), QPoint(), QPoint(0, delta), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &evento);
    };
    rodar(-120);  // one notch down
    QCOMPARE(area->verticalScrollBar()->value(), unidad);
    // Two notches in a single event must count as two: from one unit to three. The notch back up
    // then leaves two.
    rodar(-240);
    QCOMPARE(area->verticalScrollBar()->value(), 3 * unidad);
    rodar(120);
    QCOMPARE(area->verticalScrollBar()->value(), 2 * unidad);
    // Seven times 15 is 105, short of the 120 of a notch, so the bar stays.
    for (int i = 0; i < 7; ++i) rodar(-15);  // a touchpad: seven eighths of a notch do nothing yet
    QCOMPARE(area->verticalScrollBar()->value(), 2 * unidad);
    // The eighth piece completes 120 and moves one unit. This only works if the remainder is kept
    // from one event to the next.
    rodar(-15);
    QCOMPARE(area->verticalScrollBar()->value(), 3 * unidad);
}

namespace {
// The counter's refresh, short: the test waits for no real time it does not need.
void refresco_corto() {
    // Starts from the default waits and changes one, since fijar_esperas() takes the whole set. It
    // needs no undoing in the test, as cleanup() does that.
    Esperas cortas;
    cortas.refresco_de_ingresos = std::chrono::milliseconds(50);
    fijar_esperas(cortas);
}
}  // namespace

// The counter is taken through its three states: a count, a table that cannot be read, and a count
// again. After the first request the panel has to notice each change by its own refresh.
void TestPanelPrincipal::contador_sigue_al_kiosco() {
    refresco_corto();
    Escena& escena = *escena_;
    QLabel* contador = escena.hijo<QLabel>("etiqueta_ingresos");
    // The same member on two consecutive days; only one of the two entries is of today.
    base_prueba::sembrar_ingresos({{"1", "2026-06-10 08:00:00"}, {"1", "2026-06-09 08:00:00"}});
    escena.panel->actualizar_ingresos();
    QTRY_COMPARE(contador->text(), QStringLiteral("Ingresos hoy: 1"));
    // Nobody asks for a count after this, so the 2 has to come from the timed refresh.
    registrar_acceso("2");
    QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: 2"), 6000);
    // A count that cannot be read says so, in amber, and the refresh goes on.
    base_prueba::borrar_tabla("accesos");
    QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: no se pudo leer"), 6000);
    QCOMPARE(contador->palette().color(QPalette::WindowText), QColor(QStringLiteral("#FFCA28")));
    QVERIFY(contador->toolTip().startsWith(QStringLiteral("No se pudieron contar los ingresos de hoy: ")));
    // Creates the missing table again, empty. With one entry added the count is 1, and the earlier
    // ones are gone.
    inicializar_db_cliente();
    registrar_acceso("3");
    QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: 1"), 6000);
    // The amber must go as well, or a good count would still look like a failure.
    QCOMPARE(contador->palette().color(QPalette::WindowText), QColor(QStringLiteral("gray")));
}

// A harsher failure than a missing table: the whole file is replaced by text. The count must
// report it, and recover when a real database is back, with no need to open the panel again.
void TestPanelPrincipal::contador_sobre_archivo_que_no_es_base() {
    refresco_corto();
    Escena& escena = *escena_;
    QLabel* contador = escena.hijo<QLabel>("etiqueta_ingresos");
    registrar_acceso("1");
    escena.panel->actualizar_ingresos();
    QTRY_COMPARE(contador->text(), QStringLiteral("Ingresos hoy: 1"));
    // No count may be under way while the file is replaced: it could hold the file open, or answer
    // late with the old number. The same wait comes before the second removal.
    QTRY_VERIFY(!escena.panel->contando_ingresos());
    QVERIFY(QFile::remove(ruta_db()));
    QFile basura(ruta_db());
    QVERIFY(basura.open(QIODevice::WriteOnly));
    // 24 characters repeated 50 times, 1200 bytes of plain text.
    basura.write(QByteArray("no es una base de datos ").repeated(50));
    // Closing writes out what is still buffered, so the count meets the whole text and not an
    // empty file.
    basura.close();
    escena.panel->actualizar_ingresos();  // does not throw
    QTRY_COMPARE(contador->text(), QStringLiteral("Ingresos hoy: no se pudo leer"));
    QTRY_VERIFY(!escena.panel->contando_ingresos());
    QVERIFY(QFile::remove(ruta_db()));
    // A new database in the place of the text. The entry of member 1 went with the first file, so
    // only the two added here count.
    inicializar_db_cliente();
    registrar_acceso("2");
    registrar_acceso("3");
    QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: 2"), 6000);
}

// Another program holds the database while a member is registered: the
// button waits disabled, the panel answers keys, a second press starts
// nothing, and the member, its movement and its box come once.
void TestPanelPrincipal::registro_que_espera_a_la_base() {
    Escena& escena = *escena_;
    escena.llenar("70", "Ana", "Paz");
    Esperas larga;
    // Longer than the test needs, so the registration keeps waiting and does not give up while the
    // database is held.
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    // Held in an optional so that reset() can release the database at a chosen point, and not only
    // at the end of the test.
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    escena.pulsar("boton_registrar");
    auto* boton = escena.hijo<QPushButton>("boton_registrar");
    // No wait before these checks: the button, its text and the cursor must have changed by the
    // time the click returns.
    QVERIFY(!boton->isEnabled());
    QCOMPARE(boton->text(), QStringLiteral("Registrando…"));
    QCOMPARE(escena.panel->cursor().shape(), Qt::BusyCursor);
    QElapsedTimer reloj;
    reloj.start();
    // Two keys typed while the database is still held. If the panel waited on its own thread, they
    // would not be handled in time.
    escena.escribir("campo_emergencia", "11");
    QVERIFY2(reloj.elapsed() < 500, qPrintable(QString::number(reloj.elapsed()) + " ms"));  // not blocked
    QCOMPARE(escena.hijo("campo_emergencia")->text(), QStringLiteral("11"));
    escena.pulsar("boton_registrar");
    // The click above stops at the disabled button; this call goes past it, so the function itself
    // has to refuse a second start.
    escena.panel->registrar_usuario_gui();
    // mostrados() only looks, while tomar() would empty the record.
    QCOMPARE(escena.mensajes.mostrados().size(), 0);

    bloqueo.reset();
    // The wait for the button inside unico_mensaje() lets the answer in. The box, the single DNI
    // and the single movement show that three attempts made one registration.
    QCOMPARE(escena.unico_mensaje(), caja_exito());
    QCOMPARE(boton->text(), QStringLiteral("✅ Registrar Usuario"));
    QCOMPARE(escena.panel->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{"70"});
    QCOMPARE(base_prueba::contar_movimientos(QStringLiteral("REGISTRO")), 1);
    QVERIFY(escena.hijo("campo_dni")->text().isEmpty());
    // A second registration could still be running, or have its answer in the queue. Both are let
    // through before checking that no box follows.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(escena.mensajes.mostrados().size(), 0);  // nothing more came
}

// The panel closed while a registration waits: the registration still ends,
// once, and its answer goes with the panel.
void TestPanelPrincipal::registro_con_el_panel_cerrado() {
    Escena& escena = *escena_;
    escena.llenar("71", "Eva", "Sol");
    Esperas larga;
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    escena.pulsar("boton_registrar");
    // The order is the point: the panel goes while the registration still waits, and the database
    // is released afterwards, so the writing happens with no panel left. The scene's helpers
    // cannot be used from here on.
    escena.panel.reset();
    bloqueo.reset();
    QThreadPool::globalInstance()->waitForDone();
    // Delivers any answer still queued. It must find no panel to reach and show no box.
    QCoreApplication::processEvents();
    QCOMPARE(escena.mensajes.mostrados().size(), 0);
    // Closing the panel does not cancel the registration: the member and its movement are in the
    // database, once.
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{"71"});
    QCOMPARE(base_prueba::contar_movimientos(QStringLiteral("REGISTRO")), 1);
}

// "Monto:" follows the plan chosen (a pack's by its count) until the staff
// type an amount of their own, which stays until the next registration.
void TestPanelPrincipal::monto_propuesto_por_el_precio_del_plan() {
    // One field is followed through each source of its value: the plan's price, a pack's price, an
    // amount typed by hand, and a price changed elsewhere.
    Escena& escena = *escena_;
    QLineEdit* monto = escena.hijo("campo_monto");
    QCOMPARE(monto->text(), QStringLiteral("12.500,00"));
    escena.elegir_tipo("radio_tres_veces");
    QCOMPARE(monto->text(), QStringLiteral("9.000,00"));
    escena.elegir_tipo("radio_clases");
    QCOMPARE(monto->text(), QString());  // no count yet: no pack
    escena.escribir("campo_clases", "8");
    QCOMPARE(monto->text(), QStringLiteral("7.000,00"));
    escena.escribir("campo_clases", "0");  // 80 classes: no such pack
    QCOMPARE(monto->text(), QString());
    // Choosing a plan with a price first shows that what survives the next change is the typed
    // amount, not an empty field.
    escena.elegir_tipo("radio_mensual");
    escena.escribir_monto(QStringLiteral("11000"));
    escena.elegir_tipo("radio_tres_veces");
    QCOMPARE(monto->text(), QStringLiteral("11000"));  // typed by hand: kept
    escena.llenar("5", "Ana", "Paz");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 11.000,00")));
    // The registration ends the rule of the typed amount, and the field follows the plan again,
    // still three times a week.
    QCOMPARE(monto->text(), QStringLiteral("9.000,00"));
    // A price changed at another desk reaches the form when the panel is activated again.
    QVERIFY(guardar_precios({{tipo_mensual, 0, 1300000}, {tipo_tres_veces, 0, 950000}}).exito);
    // A second window takes the activation away, so the panel can get it back. Without that,
    // activateWindow() would change nothing and no prices would be read.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra));
    escena.panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(escena.panel.get()));
    QTRY_COMPARE(monto->text(), QStringLiteral("9.500,00"));
}

// Three amounts that can be in the field but cannot be charged, each with a message of its own.
void TestPanelPrincipal::monto_que_no_se_lee_no_registra_data() {
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("vacío") << ""
                           << "Ingresá un monto.";
    // The dot separates thousands here and needs three digits after it, so 12.5 is neither 12500
    // nor twelve and a half.
    QTest::newRow("punto decimal") << "12.5"
                                   << "El monto «12.5» no es un número: escribilo como 12500 o 12.500,50.";
    QTest::newRow("absurdo") << "99.999.999"
                             << "El monto supera el máximo de $ 10.000.000,00.";
}

void TestPanelPrincipal::monto_que_no_se_lee_no_registra() {
    QFETCH(QString, monto);
    QFETCH(QString, mensaje);
    Escena& escena = *escena_;
    escena.llenar("5", "Ana", "Paz");
    escena.escribir_monto(monto);
    // What cannot be an amount is not even typed: a letter, a minus, a third decimal.
    escena.escribir("campo_monto", "a-,505");
    QCOMPARE(escena.hijo("campo_monto")->text(), monto + (monto.contains(u',') ? "" : ",50"));
    // Puts the row's own amount back, as the keys just tried have changed it.
    escena.hijo("campo_monto")->setText(monto);
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), QStringLiteral("error|Error|") + mensaje);
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    // Neither a member nor a charge: the amount is read before anything is written.
    QCOMPARE(base_prueba::contar_filas("cobros"), 0);
    QCOMPARE(escena.hijo("campo_dni")->text(), QStringLiteral("5"));
}

void TestPanelPrincipal::queda_debiendo() {
    Escena& escena = *escena_;
    QComboBox* medio = escena.hijo<QComboBox>("combo_medio");
    // The list offers as many ways of paying as the program knows.
    QCOMPARE(medio->count(), medios_de_pago.size());
    QTest::mouseClick(escena.hijo<QCheckBox>("casilla_debiendo"), Qt::LeftButton);
    QVERIFY(!medio->isEnabled());  // nothing is paid: no way of paying
    escena.llenar("5", "Ana", "Paz");
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(),
             QStringLiteral("informacion|Éxito|Usuario registrado exitosamente.\nQueda debiendo $ 12.500,00 (recibo "
                            "N° 1)."));
    // The balance is in cents, and a debt is a positive number: the whole monthly price is owed.
    QCOMPARE(obtener_cuenta("5").saldo, 1250000);
    // After the registration the box is unticked and the way of paying can be chosen again, so the
    // next member does not start in debt by accident.
    QVERIFY(medio->isEnabled());
    QVERIFY(!escena.hijo<QCheckBox>("casilla_debiendo")->isChecked());
}

// Cash needs this desk's drawer open; another way of paying does not.
void TestPanelPrincipal::efectivo_con_la_caja_cerrada() {
    Escena& escena = *escena_;
    // Undoes the opening made by the scene. The drawer was opened with 0 and nothing was charged,
    // so it is closed with 0.
    QVERIFY(cerrar_caja(nombre_de_caja(), 0).resultado.exito);
    escena.llenar("5", "Ana", "Paz");
    escena.pulsar("boton_registrar");
    const QString mensaje = escena.unico_mensaje();
    // Only the start of the text is compared, enough to see that the message names this desk's
    // drawer.
    QVERIFY2(mensaje.startsWith(QStringLiteral("error|Error|La caja «%1» está cerrada").arg(nombre_de_caja())),
             qPrintable(mensaje));
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    // Nothing else is changed, so the second attempt depends on the form having kept its fields.
    // Receipt 1 shows that the refused attempt used no number.
    escena.hijo<QComboBox>("combo_medio")->setCurrentText(QStringLiteral("Débito"));
    escena.pulsar("boton_registrar");
    QCOMPARE(escena.unico_mensaje(), caja_exito(QStringLiteral("$ 12.500,00"), QStringLiteral("Débito"), 1));
}

// Provides a QApplication, which the widgets need, and runs the slots. The moc file included next
// is required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestPanelPrincipal)
#include "test_panel_principal.moc"
