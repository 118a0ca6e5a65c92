// The renewal window and its finder, driven by keys and clicks with preset answers.
#include "base_prueba.h"
#include "casos_busqueda.h"
#include "cobros.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "mensajes.h"
#include "precios.h"
#include "usuarios.h"
#include "ventana_buscador.h"
#include "ventana_renovacion.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <optional>

// init() opens a renewal window with no member chosen, over the same small set of members, and
// each test drives it with keys and clicks. MensajesDePrueba stands in for the message boxes: it
// answers questions from the preset list and records what was shown, so the tests check both the
// texts and how many answers were used. Results are then read back from the database, mainly as
// the member's expiry and the number of RENOVACION movements.
class TestRenovacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void ventana_modal_con_la_fecha_de_hoy();
    void dni_tecleado_renueva_sin_el_buscador();
    void campo_dni_solo_acepta_digitos();
    void buscador_lista_todos_y_doble_click_con_cero_inicial();
    void buscador_filtra_en_cada_tecla_data() { casos_busqueda(); }
    void buscador_filtra_en_cada_tecla();
    void enter_en_el_buscador_no_elige();
    void fecha_anterior_a_hoy_se_acepta();
    void dni_vacio_avisa_sin_preguntar();
    void responder_no_deja_todo_como_estaba();
    void socio_borrado_da_usuario_no_encontrado();
    void paquete_de_clases_se_carga_de_nuevo();
    void confirmar_mientras_espera_no_renueva_dos_veces();
    void buscador_que_no_puede_leer_lo_dice();
    void la_ficha_muestra_al_socio_y_propone_el_vencimiento_data();
    void la_ficha_muestra_al_socio_y_propone_el_vencimiento();
    void fecha_que_acorta_pregunta_cuantos_dias();
    void cambio_de_plan_con_su_precio();
    void renovacion_que_queda_debiendo();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    // The window closes and deletes itself after a successful renewal. The pointer then turns
    // null, which some tests wait for.
    QPointer<QWidget> ventana_;
    QLineEdit* campo_dni() { return ventana_->findChild<QLineEdit*>("campo_dni"); }
    QDateEdit* selector() { return ventana_->findChild<QDateEdit*>("selector_fecha"); }
    QPushButton* boton(const char* nombre) { return ventana_->findChild<QPushButton*>(nombre); }
    QWidget* abrir_buscador();
    // Until the finder's search asked for last has been answered and shown.
    static void esperar(QWidget* buscador) { QTRY_VERIFY(!qobject_cast<BuscadorUsuarios*>(buscador)->buscando()); }
    // A real double click: a click, then the second press that the system reports as a double click.
    static void doble_click(QTableView* tabla, const QPoint& punto) {
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(tabla->viewport(), Qt::LeftButton, {}, punto);
    }
    // Where no expiry is found it gives "-", which matches none of the dates expected.
    QString vencimiento(const QString& dni) {
        return base_prueba::dato_de_usuario(dni, "fecha_vencimiento").value_or("-");
    }
    // Counts the renewals left in the movements, of whatever member: 0 proves that nothing was
    // written, 1 that it was written once.
    int renovaciones() { return base_prueba::contar_movimientos(QStringLiteral("RENOVACION")); }
    VentanaRenovacion* renovacion() { return qobject_cast<VentanaRenovacion*>(ventana_.data()); }
    QString ficha() { return ventana_->findChild<QLabel*>("ficha_socio")->text(); }
    QLineEdit* monto() { return ventana_->findChild<QLineEdit*>("campo_monto"); }
    // The DNI typed and its member read, then the charge's amount typed over the proposed one.
    void elegir_socio(const QString& dni, const QString& importe = QStringLiteral("0")) {
        // The keys add to what the field holds, so it must be empty beforehand. The amount waits
        // for the member's read because that read may propose one, which would mix with the typed
        // digits.
        QTest::keyClicks(campo_dni(), dni);
        QTRY_VERIFY(!renovacion()->leyendo());
        monto()->clear();
        QTest::keyClicks(monto(), importe);
    }
    // Picks the date in the field as the staff type it: year, month and day sections.
    void teclear_fecha(const QString& fecha) {
        // Home takes the cursor to the first section, the year. Typed from there, "2026-07-15"
        // fills the three sections in order; from another section the digits would land in the
        // wrong place.
        selector()->setFocus();
        QTest::keyClick(selector(), Qt::Key_Home);
        QTest::keyClicks(selector(), fecha);
    }
};

void TestRenovacion::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    // These members are the ones the finder's tests expect to list, all of them when the filter is
    // empty.
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
    ventana_ = renovar_membresia_gui(principal_.get());
    QVERIFY(ventana_);
    QVERIFY(QTest::qWaitForWindowExposed(ventana_));
    // The helpers use these children by name without checking them, so a missing one has to stop
    // the test here.
    QVERIFY(campo_dni() && selector() && boton("boton_buscar") && boton("boton_confirmar"));
}

// Also runs after a test that failed halfway, so it undoes whatever any of them may have changed.
void TestRenovacion::cleanup() {
    // Does nothing when the window has already closed itself after a renewal.
    delete ventana_;
    principal_.reset();
    // Reads and renewals run in the thread pool; they must finish before the environment with
    // their database goes away.
    QThreadPool::globalInstance()->waitForDone();
    // Some tests change how long the database waits for a lock, and that setting outlives the
    // window.
    restablecer_esperas();
    entorno_.reset();
}

// Presses the search button as the staff do and returns once the first list has been read, so the
// rows can be checked at once. It gives null if the finder does not appear, and callers check for
// that before using it.
QWidget* TestRenovacion::abrir_buscador() {
    QTest::mouseClick(boton("boton_buscar"), Qt::LeftButton);
    auto* buscador = ventana_->findChild<QWidget*>("buscador_clientes");
    if (buscador == nullptr || !QTest::qWaitForWindowExposed(buscador)) return nullptr;
    esperar(buscador);
    return buscador;
}

// Larger than the Part's 600 × 520: it holds the member's card, the plan and the charge.
void TestRenovacion::ventana_modal_con_la_fecha_de_hoy() {
    QCOMPARE(ventana_->windowTitle(), QString("Gestión de Renovaciones"));
    QCOMPARE(ventana_->size(), QSize(640, 740));
    QCOMPARE(ventana_->windowModality(), Qt::ApplicationModal);
    QCOMPARE(ventana_->parentWidget(), principal_.get());
    // No member yet: a month from today.
    QCOMPARE(selector()->date(), QDate(2026, 7, 10));
    QCOMPARE(selector()->text(), QString("2026-07-10"));
    QCOMPARE(ficha(), QString("Escribí o buscá el DNI del socio."));
    QVERIFY(selector()->calendarPopup());
    QCOMPARE(selector()->calendarWidget()->locale(), QLocale(QLocale::Spanish, QLocale::Spain));
    QCOMPARE(selector()->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(boton("boton_confirmar")->text(), QString("💾 CONFIRMAR RENOVACIÓN"));
    // Two text lines tall.
    QVERIFY(boton("boton_confirmar")->height() >= 2 * boton("boton_confirmar")->fontMetrics().lineSpacing());

    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    QCOMPARE(buscador->windowTitle(), QString("Seleccionar Cliente"));
    QCOMPARE(buscador->size(), QSize(550, 420));
    QCOMPARE(buscador->windowModality(), Qt::ApplicationModal);
    // Focus arrives through the event loop after the window is shown, so it is retried and not
    // compared at once.
    QTRY_COMPARE(QApplication::focusWidget(), buscador->findChild<QLineEdit*>("campo_filtro"));
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    QCOMPARE(tabla->model()->columnCount(), 3);
    for (int columna = 0; columna < 3; ++columna) QCOMPARE(tabla->columnWidth(columna), 160);
    QCOMPARE(tabla->model()->headerData(2, Qt::Horizontal).toString(), QString("Apellido"));
    QCOMPARE(tabla->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!tabla->verticalScrollBar()->isVisible());
    // The list holds only four members, so the room for ten rows is measured by height instead of
    // by counting rows.
    QVERIFY(tabla->height() >= tabla->horizontalHeader()->height() + 10 * tabla->rowHeight(0));
}

void TestRenovacion::dni_tecleado_renueva_sin_el_buscador() {
    // One yes for the confirmation question. The box that reports success uses up no answer.
    MensajesDePrueba mensajes({true});
    elegir_socio("25");
    teclear_fecha("2026-07-15");
    QCOMPARE(selector()->date(), QDate(2026, 7, 15));
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);

    // The question appears during the click, but the renewal is done in the background and its box
    // comes later.
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    const QList<MensajeMostrado> mostrados = mensajes.mostrados();
    QCOMPARE(mostrados[0].tipo, TipoMensaje::Pregunta);
    QCOMPARE(mostrados[0].titulo, QString("Confirmar Renovación"));
    QCOMPARE(mostrados[0].texto, QString("¿Renovar DNI 25 hasta 2026-07-15?"));
    QCOMPARE(mostrados[1].tipo, TipoMensaje::Informacion);
    QCOMPARE(mostrados[1].titulo, QString("Éxito"));
    // A charge of zero is still a charge: it gets a receipt with its number.
    QCOMPARE(mostrados[1].texto,
             QString("Membresía renovada correctamente.\nCobro: $ 0,00 en Efectivo (recibo N° 1)."));
    // Each box must belong to the renewal window, not to the main one behind it.
    for (const MensajeMostrado& mostrado : mostrados) QCOMPARE(mostrado.dueno.data(), ventana_.data());
    QCOMPARE(vencimiento("25"), QString("2026-07-15"));
    QCOMPARE(renovaciones(), 1);
    QTRY_VERIFY(!ventana_);  // closed after success
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestRenovacion::campo_dni_solo_acepta_digitos() {
    // The letter, the point, the space and the dash are dropped one by one as they are typed, and
    // the digits around them stay.
    QTest::keyClicks(campo_dni(), "12a.3 4-");
    QCOMPARE(campo_dni()->text(), QString("1234"));
}

void TestRenovacion::buscador_lista_todos_y_doble_click_con_cero_inicial() {
    MensajesDePrueba mensajes({true});
    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    // The DNIs are ordered as text, which puts "100" before "25" and keeps the zero of "0123".
    QCOMPARE(dnis_de(tabla->model()), (QStringList{"0123", "100", "25", "30111222"}));
    QCOMPARE(tabla->model()->index(0, 1).data().toString(), QString("Ñoño"));
    QCOMPARE(tabla->model()->index(0, 2).data().toString(), QString("Ávila"));

    // A click on empty space picks nothing and leaves the finder open.
    doble_click(tabla, QPoint(20, tabla->viewport()->height() - 5));
    QVERIFY(campo_dni()->text().isEmpty());
    QVERIFY(buscador->isVisible());

    // The finder deletes itself once a member is picked, so its raw pointer cannot be used to find
    // out when.
    QPointer<QWidget> vigilado(buscador);
    const QRect celda = tabla->visualRect(tabla->model()->index(0, 1));
    doble_click(tabla, celda.center());
    QCOMPARE(campo_dni()->text(), QString("0123"));
    QTRY_VERIFY(!vigilado);
    // Picking a member starts the same read as typing the DNI; the card is only filled when it
    // ends.
    QTRY_VERIFY(!renovacion()->leyendo());
    QVERIFY(ficha().startsWith(QString("Ñoño Ávila\n")));
    QTest::keyClicks(monto(), "0");

    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    // No date was typed, so this is the proposed one: a month after the member's expiry of 10
    // July.
    QCOMPARE(vencimiento("0123"), QString("2026-08-10"));
    QCOMPARE(renovaciones(), 1);
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestRenovacion::buscador_filtra_en_cada_tecla() {
    QFETCH(QString, texto);
    QFETCH(QStringList, dnis);
    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    auto* filtro = buscador->findChild<QLineEdit*>("campo_filtro");
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    teclear(filtro, texto);
    // Each key starts a search. The list is compared only after the last one asked for has
    // answered, not after one for a shorter text.
    esperar(buscador);
    QCOMPARE(dnis_de(tabla->model()), dnis);
    // Erasing with the keyboard widens the list again, key by key.
    for (qsizetype i = 0; i < texto.size(); ++i) QTest::keyClick(filtro, Qt::Key_Backspace);
    esperar(buscador);
    // With the filter empty again, all the members are back.
    QCOMPARE(tabla->model()->rowCount(), socios_busqueda.size());
}

void TestRenovacion::enter_en_el_buscador_no_elige() {
    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    auto* filtro = buscador->findChild<QLineEdit*>("campo_filtro");
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    QTest::keyClicks(filtro, "juan");
    esperar(buscador);
    // The lower-case text finds "Juan". With a single match left, Enter would have an obvious row
    // to pick, which makes the check below a strict one.
    QCOMPARE(dnis_de(tabla->model()), QStringList{"25"});
    QTest::keyClick(filtro, Qt::Key_Return);
    // Enter is tried on the table as well, with a row selected and the focus on it. Return and the
    // keypad's Enter are different keys in Qt, so both are sent.
    tabla->selectRow(0);
    tabla->setFocus();
    QTest::keyClick(tabla, Qt::Key_Return);
    QTest::keyClick(tabla, Qt::Key_Enter);
    QVERIFY(buscador->isVisible());
    QVERIFY(campo_dni()->text().isEmpty());
}

// Earlier than today is accepted, once the shortening is confirmed.
void TestRenovacion::fecha_anterior_a_hoy_se_acepta() {
    // Two answers, because this date asks twice: first whether to shorten the membership, then
    // whether to renew.
    MensajesDePrueba mensajes({true, true});
    elegir_socio("30111222");
    teclear_fecha("2026-05-01");
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    // Both questions come up within the click, one after the other, so the second can be read
    // without waiting.
    QCOMPARE(mensajes.mostrados().at(1).texto, QString("¿Renovar DNI 30111222 hasta 2026-05-01?"));
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    QCOMPARE(vencimiento("30111222"), QString("2026-05-01"));
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestRenovacion::dni_vacio_avisa_sin_preguntar() {
    MensajesDePrueba mensajes({true});
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Advertencia);
    QCOMPARE(mensajes.ultimo().titulo, QString("Faltan datos"));
    QCOMPARE(mensajes.ultimo().texto, QString("Seleccioná un usuario primero."));
    QCOMPARE(mensajes.ultimo().dueno.data(), ventana_.data());
    // The preset yes is still there, so the warning came before any question.
    QVERIFY(mensajes.quedan_respuestas());  // no question was asked
    QVERIFY(ventana_ && ventana_->isVisible());
    QCOMPARE(renovaciones(), 0);
}

void TestRenovacion::responder_no_deja_todo_como_estaba() {
    MensajesDePrueba mensajes({false});
    elegir_socio("25");
    teclear_fecha("2027-01-31");
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Pregunta);
    QVERIFY(!mensajes.quedan_respuestas());
    // Gives the event loop a moment: a window closing late or a renewal started in spite of the no
    // would show up in the checks below.
    QTest::qWait(20);
    QVERIFY(ventana_ && ventana_->isVisible());
    QCOMPARE(campo_dni()->text(), QString("25"));
    // The expiry the member was registered with, not the January date left typed in the window.
    QCOMPARE(vencimiento("25"), QString("2026-07-10"));
    QCOMPARE(renovaciones(), 0);
}

void TestRenovacion::socio_borrado_da_usuario_no_encontrado() {
    // One yes for the renewal that fails and one for the second try.
    MensajesDePrueba mensajes({true, true});
    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    // Row 2 of the list, ordered as text, is DNI 25.
    const QRect celda = tabla->visualRect(tabla->model()->index(2, 0));
    doble_click(tabla, celda.center());
    QCOMPARE(campo_dni()->text(), QString("25"));
    QTRY_VERIFY(!renovacion()->leyendo());
    QTest::keyClicks(monto(), "0");
    // Deleted from the list while the renewal window was open.
    QVERIFY(eliminar_usuario_desde_lista("25").exito);

    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    // Whether the member exists is found out when the renewal is carried out, after the question
    // was answered. The error therefore comes later and needs the retry.
    QTRY_COMPARE(mensajes.ultimo().tipo, TipoMensaje::Error);
    QCOMPARE(mensajes.ultimo().titulo, QString("Error"));
    QCOMPARE(mensajes.ultimo().texto, QString("Usuario no encontrado."));
    QCOMPARE(mensajes.ultimo().dueno.data(), ventana_.data());
    QTest::qWait(20);
    QVERIFY(ventana_ && ventana_->isVisible());  // stays for another try

    // One key for each digit of "25", leaving the field empty for the next DNI.
    QTest::keyClick(campo_dni(), Qt::Key_Backspace);
    QTest::keyClick(campo_dni(), Qt::Key_Backspace);
    QTest::keyClicks(campo_dni(), "100");
    QTRY_VERIFY(!renovacion()->leyendo());
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    // Only the renewal of DNI 100 was written; the failed one left no movement.
    QCOMPARE(renovaciones(), 1);
    QVERIFY(!mensajes.quedan_respuestas());
}

// A class pack's renewal sets its classes anew: the count typed (the pack's
// own, once known), not the classes left.
void TestRenovacion::paquete_de_clases_se_carga_de_nuevo() {
    // A single yes is enough for two confirmations, since the first is turned down before its
    // question.
    MensajesDePrueba mensajes({true});
    registrar_socios({{"777", "Clara", "Sosa", tipo_clases}});
    // Three classes left, a number different from the twelve typed later, so the two cannot be
    // confused in the result.
    QVERIFY(fijar_clases_disponibles("777", 3).exito);
    elegir_socio("777");
    QCOMPARE(ficha(),
             QString("Clara Sosa\nclases mensuales · vence el 2026-07-10 · 3 clases disponibles\nSaldo: $ 0,00"));
    QCOMPARE(ventana_->findChild<QComboBox*>("combo_plan")->currentText(), QString("Clases Mensuales"));
    auto* clases = ventana_->findChild<QLineEdit*>("campo_clases");
    QVERIFY(clases->isVisible());
    QVERIFY(clases->text().isEmpty());  // the pack it bought is not known yet
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    // Without a count nothing is asked and nothing is written.
    QCOMPARE(mensajes.ultimo().texto, QString("Debe ingresar un número válido de clases disponibles."));
    QTest::keyClicks(clases, "12");
    teclear_fecha("2026-08-20");
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    QCOMPARE(vencimiento("777"), QString("2026-08-20"));
    // The twelve replace the three that were left; adding them would give fifteen.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("777"), "clases_disponibles"), QString("12"));
    QCOMPARE(base_prueba::movimientos({"detalle_membresia"}, QStringLiteral("RENOVACION")),
             QStringList{"clases mensuales"});
    // The size of the pack is kept apart from the classes left, which go down with use. It is what
    // the next renewal proposes.
    QCOMPARE(obtener_cuenta("777").clases_del_plan, 12);
    QVERIFY(!mensajes.quedan_respuestas());
    // The next renewal proposes the pack's own count.
    ventana_ = renovar_membresia_gui(principal_.get(), QStringLiteral("777"));
    // Opened with a DNI, the window reads that member by itself, with nothing typed.
    QTRY_VERIFY(!renovacion()->leyendo());
    QCOMPARE(ventana_->findChild<QLineEdit*>("campo_clases")->text(), QString("12"));
}

// While the renewal waits for the database, the button waits disabled and a
// second confirmation starts nothing: one renewal, one box.
void TestRenovacion::confirmar_mientras_espera_no_renueva_dos_veces() {
    // The second yes is there for a question that must never come: if the second confirmation got
    // through, it would be answered and counted.
    MensajesDePrueba mensajes({true, true});
    elegir_socio("25");
    teclear_fecha("2026-07-15");
    Esperas larga;
    // Far longer than the test needs, so the renewal stays waiting for the lock and does not fail
    // with a timeout.
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    // Kept in an optional so that the lock can be released in the middle of the test, with
    // reset().
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QCOMPARE(mensajes.mostrados().size(), 1);  // the question
    // Checked right after the click: the button is disabled before the window goes back to the
    // event loop, leaving no gap for a second press.
    QVERIFY(!boton("boton_confirmar")->isEnabled());
    QCOMPARE(boton("boton_confirmar")->text(), QString("Renovando…"));
    QCOMPARE(ventana_->cursor().shape(), Qt::BusyCursor);
    // Called directly because a disabled button ignores clicks. The method itself has to refuse
    // while a renewal is under way.
    qobject_cast<VentanaRenovacion*>(ventana_.data())->ejecutar_confirmacion();
    QCOMPARE(mensajes.mostrados().size(), 1);  // nothing asked, nothing started
    bloqueo.reset();
    // The question and one success box. A second renewal would add more boxes and another
    // movement.
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    QCOMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    QTRY_VERIFY(!ventana_);
    QCOMPARE(vencimiento("25"), QString("2026-07-15"));
    QCOMPARE(renovaciones(), 1);
}

// The finder that cannot read the members says so and why; the next key
// release reads again.
void TestRenovacion::buscador_que_no_puede_leer_lo_dice() {
    const QString bloqueada = base_prueba::segun_motor("database is locked", "canceling statement due to lock timeout");
    Esperas corta;
    // Short, so the read gives up on the lock after a tenth of a second and the test does not sit
    // through the usual wait.
    corta.bloqueo = std::chrono::milliseconds(100);
    fijar_esperas(corta);
    // Taken before the finder opens, so its very first read fails.
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    QWidget* buscador = abrir_buscador();
    QVERIFY(buscador);
    auto* linea = buscador->findChild<QLabel*>("linea_estado");
    auto* tabla = buscador->findChild<QTableView*>("tabla_clientes");
    // No retry is needed: abrir_buscador() returns when the search has been answered, and a
    // failure is an answer too.
    QVERIFY(linea->isVisible());
    QCOMPARE(linea->text(),
             "⚠️ No se pudieron leer los usuarios: " + bloqueada + ". Escribí en la búsqueda para reintentar.");
    QCOMPARE(tabla->model()->rowCount(), 0);
    bloqueo.reset();
    teclear(buscador->findChild<QLineEdit*>("campo_filtro"), "j");
    esperar(buscador);
    // The search that works fills the list and takes the warning away in one go.
    QCOMPARE(dnis_de(tabla->model()), QStringList{"25"});
    QVERIFY(!linea->isVisible());
}

void TestRenovacion::la_ficha_muestra_al_socio_y_propone_el_vencimiento_data() {
    QTest::addColumn<QString>("vencimiento_actual");
    QTest::addColumn<QDate>("propuesto");
    // The rule behind the proposals: one month is added to the expiry or to today, 10 June,
    // whichever is later. So 31 July gives 31 August, while 2 May, already past, gives 10 July.
    QTest::newRow("al día: un mes después del vencimiento") << "2026-07-31" << QDate(2026, 8, 31);
    QTest::newRow("vencida: un mes después de hoy") << "2026-05-02" << QDate(2026, 7, 10);
    // February 2027 has no day 31, so the date stops at its last day, the 28th, and does not run
    // into March.
    QTest::newRow("31 de enero: fin de febrero") << "2027-01-31" << QDate(2027, 2, 28);
    // Not written as year-month-day, so it cannot be read as an expiry and today is used. The card
    // still shows the text as it is stored.
    QTest::newRow("vencimiento ilegible: desde hoy") << "31/12/2026" << QDate(2026, 7, 10);
}

void TestRenovacion::la_ficha_muestra_al_socio_y_propone_el_vencimiento() {
    QFETCH(QString, vencimiento_actual);
    QFETCH(QDate, propuesto);
    // Written straight into the database, which allows even a value that is not a date in the
    // usual form.
    base_prueba::cambiar_dato_de_usuario("25", "fecha_vencimiento", vencimiento_actual);
    // The true leaves the charge owing: 50000 cents, the $ 500,00 shown later on this member's
    // card.
    QVERIFY(
        renovar_membresia(Renovacion{"100", "2026-08-01", {}, std::nullopt, {50000, medio_efectivo, true, {}}}).exito);
    elegir_socio("25");
    QCOMPARE(ficha(), QString("Juan Gómez\nmensual · vence el %1\nSaldo: $ 0,00").arg(vencimiento_actual));
    QCOMPARE(selector()->date(), propuesto);
    // Another DNI, another card: the one who owes, in amber.
    campo_dni()->clear();
    QTest::keyClicks(campo_dni(), "100");
    QTRY_VERIFY(!renovacion()->leyendo());
    QCOMPARE(ficha(), QString("Mariana Peña\nmensual · vence el 2026-08-01\nSaldo: $ 500,00"));
    QCOMPARE(ventana_->findChild<QLabel*>("ficha_socio")->palette().color(QPalette::WindowText),
             QColor(QStringLiteral("#FFCA28")));
    // The proposal follows the new member: a month after 1 August, with nothing kept from the one
    // before.
    QCOMPARE(selector()->date(), QDate(2026, 9, 1));
    campo_dni()->clear();
    QTest::keyClicks(campo_dni(), "9");
    QTRY_VERIFY(!renovacion()->leyendo());
    // An unknown DNI gets its own text in place of the card of the last member found.
    QCOMPARE(ficha(), QString("No hay un socio con el DNI 9."));
}

void TestRenovacion::fecha_que_acorta_pregunta_cuantos_dias() {
    MensajesDePrueba mensajes({false});
    base_prueba::cambiar_dato_de_usuario("25", "fecha_vencimiento", QStringLiteral("2026-08-10"));
    elegir_socio("25");
    // A single day before the expiry: the smallest shortening there is, and the one that needs "1
    // día" in the singular.
    teclear_fecha("2026-08-09");
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    // The no ends it there; the question about the renewal itself is not asked.
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().titulo, QString("Acortar la membresía"));
    QCOMPARE(mensajes.ultimo().texto, QString("La fecha elegida (2026-08-09) es anterior al vencimiento actual "
                                              "(2026-08-10): la membresía se acorta 1 día.\n¿Acortarla?"));
    QCOMPARE(vencimiento("25"), QString("2026-08-10"));
    QCOMPARE(renovaciones(), 0);
    // Not asked for the current expiry itself.
    mensajes.responder(true);
    teclear_fecha("2026-08-10");
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    // The same date as the expiry shortens nothing, so the first thing asked is the usual
    // confirmation.
    QCOMPARE(mensajes.ultimo().titulo, QString("Confirmar Renovación"));
}

// Another plan at renewal: its price proposed, "MEMBRESIA CAMBIADA" then
// "RENOVACION", and the charge with the renewal.
void TestRenovacion::cambio_de_plan_con_su_precio() {
    // Prices are in cents for each plan, so 1250000 appears in the amount field as 12.500,00.
    QVERIFY(guardar_precios({{tipo_mensual, 0, 1250000}, {tipo_tres_veces, 0, 900000}}).exito);
    // The window from init() was opened before there were prices. A new one is opened with them
    // saved and the member already given.
    delete ventana_;
    ventana_ = renovar_membresia_gui(principal_.get(), QStringLiteral("25"));
    QTRY_VERIFY(!renovacion()->leyendo());
    QTRY_COMPARE(monto()->text(), QString("12.500,00"));
    auto* plan = ventana_->findChild<QComboBox*>("combo_plan");
    // The plan is found by the value stored with the entry and not by its visible text, which is
    // written differently.
    plan->setCurrentIndex(plan->findData(tipo_tres_veces));
    // Checked without waiting: changing the plan must put its price in the amount field at once,
    // replacing the one proposed before.
    QCOMPARE(monto()->text(), QString("9.000,00"));
    ventana_->findChild<QComboBox*>("combo_medio")->setCurrentText(QStringLiteral("Crédito"));
    MensajesDePrueba mensajes({true});
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    QCOMPARE(mensajes.ultimo().texto,
             QString("Membresía renovada correctamente.\nCobro: $ 9.000,00 en Crédito (recibo N° 1)."));
    // The change of plan is written before the renewal, so the renewal already carries the new
    // plan.
    QCOMPARE(base_prueba::movimientos({"tipo_movimiento", "detalle_membresia"}, {}, QStringLiteral("25")),
             QStringList({"REGISTRO|mensual", "MEMBRESIA CAMBIADA|mensual → 3 veces por semana",
                          "RENOVACION|3 veces por semana"}));
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("25"), "tipo_membresia"), tipo_tres_veces);
}

void TestRenovacion::renovacion_que_queda_debiendo() {
    MensajesDePrueba mensajes({true});
    // The amount is typed as the staff write it, with a point for thousands and a comma for cents.
    elegir_socio("25", "8.500,50");
    QTest::mouseClick(ventana_->findChild<QCheckBox*>("casilla_debiendo"), Qt::LeftButton);
    // Nothing is paid now, so there is no means of payment to choose.
    QVERIFY(!ventana_->findChild<QComboBox*>("combo_medio")->isEnabled());
    QTest::mouseClick(boton("boton_confirmar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Éxito"));
    QCOMPARE(mensajes.ultimo().texto,
             QString("Membresía renovada correctamente.\nQueda debiendo $ 8.500,50 (recibo N° 1)."));
    // The whole charge becomes the member's balance: $ 8.500,50 are 850050 cents, a positive
    // number for a debt.
    QCOMPARE(obtener_cuenta("25").saldo, 850050);
}

QTEST_MAIN(TestRenovacion)
#include "test_renovacion.moc"
