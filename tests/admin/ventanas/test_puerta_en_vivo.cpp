// "🚪 Puerta en vivo", driven as the staff use it: the door's attempts appear
// by themselves, newest first, with photo and result; a busy day stays still
// while it grows; a database that cannot be read is said and gets over it.
#include "base_prueba.h"
#include "colores.h"
#include "entorno_prueba.h"
#include "entrega.h"
#include "estilo.h"
#include "fotos_prueba.h"
#include "intentos_prueba.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "modelo_intentos.h"
#include "panel_principal.h"
#include "ventana_kiosco.h"
#include "ventana_puerta.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
// Every date built here falls on 10 June 2026, the day init() gives the clock, so an attempt dated
// with it counts as today's for the window.
QDateTime hoy_a_las(int hora, int minuto, int segundo = 0) {
    return QDateTime(QDate(2026, 6, 10), QTime(hora, minuto, segundo));
}

// A photo of `dni` where the engine keeps them (the folder, or the server's table).
void guardar_foto(const QString& dni) {
    // A portrait of 120 × 160: drawn 48 tall in its own proportions it comes out 36 wide, which
    // fits the limits the first test puts on the thumbnail.
    QImage foto(120, 160, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer destino(&bytes);
    // A failed QVERIFY returns from this helper alone. The test that called it is marked as failed
    // but runs on without the photo.
    QVERIFY(destino.open(QIODevice::WriteOnly));
    QVERIFY(foto.save(&destino, "JPG"));
    fotos_prueba::sembrar(dni + QStringLiteral(".jpg"), bytes);
}

// Reads a cell through its index, as a view does. A role with no value comes back as an empty
// string.
QString celda(const QAbstractItemModel* modelo, int fila, int columna, int rol = Qt::DisplayRole) {
    return modelo->index(fila, columna).data(rol).toString();
}

// One string per row, from the top down, such as "09:30:00|999|(no registrado)|Rechazado|DNI no
// encontrado.", so a single comparison checks content and order. The photo column is left out
// because it fills in later, once rows are drawn.
QStringList filas(const QAbstractItemModel* modelo) {
    QStringList texto;
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        QStringList celdas;
        for (int columna : {ModeloIntentos::Hora, ModeloIntentos::Dni, ModeloIntentos::Nombre,
                            ModeloIntentos::Resultado, ModeloIntentos::Motivo}) {
            celdas.append(celda(modelo, fila, columna));
        }
        texto.append(celdas.join(u'|'));
    }
    return texto;
}

// A real double click: a click, then the second press that the system reports as a double click.
void doble_click(QTableView* tabla, int fila) {
    // visualRect() answers in the viewport's coordinates, so both presses below must go to the
    // viewport and not to the table itself. The row has to be scrolled into view for its centre to
    // be clickable.
    const QPoint punto = tabla->visualRect(tabla->model()->index(fila, ModeloIntentos::Dni)).center();
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(tabla->viewport(), Qt::LeftButton, {}, punto);
}
}  // namespace

// Each test gets a fresh environment from init(), seeds members and attempts, and then opens the
// window, mostly through abrir(). From there it changes the database or the clock and waits for
// the window's own periodic read to show the change; no test asks for a refresh. cleanup() closes
// everything and fails a test that left the window alive or brought up a message box.
class TestPuertaEnVivo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void intentos_de_hoy_mas_nuevos_primero();
    void un_rechazo_en_el_kiosco_aparece_con_su_foto();
    void dia_con_miles_de_intentos_crece_sin_recargar();
    void doble_click_en_un_rechazado_abre_la_renovacion();
    void base_bloqueada_lo_dice_y_se_recupera();
    void base_ilegible_lo_dice_y_se_recupera();
    void a_medianoche_empieza_el_dia_nuevo();
    void admitido_sin_conexion_con_su_conflicto();

private:
    VentanaPuerta* abrir();
    // Looked up by object name at each call, so it follows ventana_ when a test points it at a
    // window opened another way.
    QTableView* tabla() { return ventana_->findChild<QTableView*>(QStringLiteral("tabla_intentos")); }
    QLabel* linea_estado() { return ventana_->findChild<QLabel*>(QStringLiteral("linea_estado")); }
    const QAbstractItemModel* modelo() { return tabla()->model(); }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<QWidget> principal_;
    // The parent widget owns the window. This pointer turns null when the window is destroyed,
    // which is what cleanup() checks.
    QPointer<VentanaPuerta> ventana_;
    // Watches the table's model for as long as the test runs and reports inconsistent indexes or
    // row signals as test failures, even where the test itself checks only the contents.
    std::unique_ptr<QAbstractItemModelTester> probador_;
};

void TestPuertaEnVivo::init() {
    // The clock starts at 10:00 and stands still unless a test moves it; times shown in rows can
    // therefore be compared exactly.
    entorno_ = std::make_unique<EntornoPrueba>(hoy_a_las(10, 0));
    crear_tablas();
    crear_tabla_intentos();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestPuertaEnVivo::cleanup() {
    // The tester goes before the window whose table it watches.
    probador_.reset();
    principal_.reset();  // takes the window with it
    QVERIFY(!ventana_);
    // No answers were preset and no test here expects a box, so one shown at any moment of the
    // test is caught at this point.
    QVERIFY(mensajes_->mostrados().isEmpty());
    mensajes_.reset();
    // The environment goes last, after the windows that read from it.
    entorno_.reset();
}

// Opens the window under principal_, puts the model under the tester and runs the event loop until
// the first read has answered. On return the rows recorded beforehand can be checked without
// further waiting. If ten seconds pass it only warns and leaves the failure to the test's own
// checks.
VentanaPuerta* TestPuertaEnVivo::abrir() {
    ventana_ = abrir_puerta_en_vivo(principal_.get());
    probador_ = std::make_unique<QAbstractItemModelTester>(tabla()->model(),
                                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy lecturas(ventana_.data(), &VentanaPuerta::lectura_terminada);
    if (!lecturas.wait(10000)) qWarning("the first read never answered");
    return ventana_;
}

void TestPuertaEnVivo::intentos_de_hoy_mas_nuevos_primero() {
    base_prueba::sembrar_usuario({QStringLiteral("111"), QStringLiteral("Ana"), QStringLiteral("Pérez")});
    guardar_foto(QStringLiteral("111"));
    // Dated the evening before: it must appear neither in the rows nor in the counters.
    registrar_intento("111", true, "ayer", QDateTime(QDate(2026, 6, 9), QTime(20, 0)));
    registrar_intento("111", false, "Ana Pérez \n Membresía vencida. No se puede ingresar.", hoy_a_las(8, 0));
    registrar_intento("111", true, "¡Bienvenido/a, Ana Pérez!", hoy_a_las(9, 0, 5));
    registrar_intento("999", false, "DNI no encontrado.", hoy_a_las(9, 30));
    abrir();

    QCOMPARE(ventana_->windowTitle(), QStringLiteral("🚪 Puerta en vivo"));
    QCOMPARE(ventana_->parentWidget(), principal_.get());
    QVERIFY(ventana_->isWindow());
    // Four attempts were recorded and three are today's. The name comes from the members by DNI,
    // so 999 has none, and the line break inside a message is shown as a dash to keep each row on
    // one line.
    QCOMPARE(filas(modelo()),
             QStringList({"09:30:00|999|(no registrado)|Rechazado|DNI no encontrado.",
                          "09:00:05|111|Ana Pérez|Admitido|¡Bienvenido/a, Ana Pérez!",
                          "08:00:00|111|Ana Pérez|Rechazado|Ana Pérez — Membresía vencida. No se puede ingresar."}));
    QStringList titulos;
    for (int columna = 0; columna < modelo()->columnCount(); ++columna)
        titulos.append(modelo()->headerData(columna, Qt::Horizontal).toString());
    QCOMPARE(titulos, QStringList({"Hora", "DNI", "Nombre", "Foto", "Resultado", "Motivo"}));
    // The result in the kiosk's colours; the whole message in the tooltip.
    QCOMPARE(modelo()->index(0, ModeloIntentos::Resultado).data(Qt::ForegroundRole).value<QColor>(),
             colores::kiosco_rechazado);
    QCOMPARE(modelo()->index(1, ModeloIntentos::Resultado).data(Qt::ForegroundRole).value<QColor>(),
             colores::kiosco_admitido);
    QCOMPARE(celda(modelo(), 2, ModeloIntentos::Motivo, Qt::ToolTipRole),
             QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."));
    // Counting yesterday's admission would give two admitted here.
    QCOMPARE(ventana_->findChild<QLabel*>(QStringLiteral("contadores"))->text(),
             QStringLiteral("Admitidos: 1   ·   Rechazados: 2"));
    // Photos arrive as the rows are drawn: Ana's, and none for the unknown DNI.
    QTRY_VERIFY(!modelo()->index(1, ModeloIntentos::Foto).data(Qt::DecorationRole).value<QPixmap>().isNull());
    const QPixmap miniatura = modelo()->index(1, ModeloIntentos::Foto).data(Qt::DecorationRole).value<QPixmap>();
    QVERIFY(miniatura.width() <= 48 && miniatura.height() == 48);
    // The text for a missing photo appears only after the lookup has answered, hence the retry.
    QTRY_COMPARE(celda(modelo(), 0, ModeloIntentos::Foto), QStringLiteral("(Sin foto)"));
    QVERIFY(linea_estado()->isHidden());
}

void TestPuertaEnVivo::un_rechazo_en_el_kiosco_aparece_con_su_foto() {
    // The date, 1 June, lies before the clock's 10 June and gives the kiosk its reason to refuse.
    base_prueba::sembrar_usuario({QStringLiteral("222"), QStringLiteral("Juan"), QStringLiteral("Gómez"), tipo_mensual,
                                  QStringLiteral("2026-06-01")});
    guardar_foto(QStringLiteral("222"));
    abrir();
    // Starting from an empty list proves that the row seen later comes from the kiosk.
    QCOMPARE(modelo()->rowCount(), 0);

    VentanaKiosco kiosco;
    kiosco.show();
    // Listens before the keys are sent, since the attempt is noted in the course of what they
    // start.
    QSignalSpy anotado(&kiosco, &VentanaKiosco::intento_anotado);
    auto* campo = kiosco.findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    QTest::keyClicks(campo, QStringLiteral("222"));
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(esperar_decision(kiosco));
    QCOMPARE(kiosco.findChild<QLabel*>(QStringLiteral("mensaje"))->text(),
             QStringLiteral("Juan Gómez \n Membresía vencida. No se puede ingresar."));
    QVERIFY(anotado.wait(10000));
    // The live window asks every second.
    QTRY_COMPARE_WITH_TIMEOUT(modelo()->rowCount(), 1, 3000);
    // The hour is that of the fixed clock, not the real one, and the kiosk's two-line message
    // arrives joined by a dash.
    QCOMPARE(filas(modelo()).first(),
             QStringLiteral("10:00:00|222|Juan Gómez|Rechazado|Juan Gómez — Membresía vencida. No se puede ingresar."));
    QTRY_VERIFY(!modelo()->index(0, ModeloIntentos::Foto).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestPuertaEnVivo::dia_con_miles_de_intentos_crece_sin_recargar() {
    // One attempt per second: 3000 seconds are 50 minutes, so the last falls at 06:49:59.
    intentos_prueba::sembrar_dia_de_intentos(QDate(2026, 6, 10), 3000, 1);  // 06:00:00 to 06:49:59
    abrir();
    QCOMPARE(modelo()->rowCount(), 3000);
    QCOMPARE(celda(modelo(), 0, ModeloIntentos::Hora), QStringLiteral("06:49:59"));
    QCOMPARE(celda(modelo(), 2999, ModeloIntentos::Hora), QStringLiteral("06:00:00"));
    tabla()->selectRow(5);
    // Row 5 is the attempt of 06:49:54. The one added at 10:00:00 pushes it down to row 6, while
    // the late one of 06:49:30 goes in below it; the hour, not the row number, identifies it
    // afterwards.
    const QString elegido = celda(modelo(), 5, ModeloIntentos::Hora);
    // A model reset would drop the selection and the place in the list, so new attempts have to
    // arrive as inserted rows.
    QSignalSpy recargas(modelo(), &QAbstractItemModel::modelReset);

    registrar_intento("1", false, "DNI no encontrado.", hoy_a_las(10, 0));
    // An attempt kept late, within the read's overlap: it goes to its place.
    registrar_intento("2", false, "DNI no encontrado.", hoy_a_las(6, 49, 30));
    QTRY_COMPARE_WITH_TIMEOUT(modelo()->rowCount(), 3002, 3000);
    QCOMPARE(celda(modelo(), 0, ModeloIntentos::Hora), QStringLiteral("10:00:00"));
    QCOMPARE(recargas.count(), 0);
    // The row the staff picked is still picked, wherever it moved.
    const QModelIndexList elegidos = tabla()->selectionModel()->selectedRows();
    QCOMPARE(elegidos.size(), 1);
    QCOMPARE(celda(modelo(), elegidos.first().row(), ModeloIntentos::Hora), elegido);
    // Reads that bring nothing new change nothing.
    QSignalSpy lecturas(ventana_.data(), &VentanaPuerta::lectura_terminada);
    // One more whole read goes by. It may bring back attempts already listed, and they must not be
    // added twice.
    QVERIFY(lecturas.wait(3000));
    QCOMPARE(modelo()->rowCount(), 3002);
}

void TestPuertaEnVivo::doble_click_en_un_rechazado_abre_la_renovacion() {
    // The leading zero shows that the DNI travels as text all the way to the renewal window; as a
    // number it would arrive as 333.
    base_prueba::sembrar_usuario({QStringLiteral("0333"), QStringLiteral("Lía"), QStringLiteral("Sosa")});
    registrar_intento("0333", true, "¡Bienvenido/a, Lía Sosa!", hoy_a_las(8, 0));
    registrar_intento("999", false, "DNI no encontrado.", hoy_a_las(8, 30));
    registrar_intento("0333", false, "Lía Sosa\nYa ingresó hoy. No puede ingresar nuevamente.", hoy_a_las(9, 0));

    // Opened from the main panel instead of abrir(), because the path from the double click to the
    // renewal window is what gets checked. The wait for the first rows has to be done here for the
    // same reason.
    PanelPrincipal panel;
    panel.show();
    panel.findChild<QPushButton*>(QStringLiteral("boton_puerta"))->click();
    ventana_ = panel.findChild<VentanaPuerta*>();
    QVERIFY(ventana_);
    QTRY_COMPARE(modelo()->rowCount(), 3);
    QSignalSpy pedidos(ventana_.data(), &VentanaPuerta::renovacion_pedida);

    // Newest first, row 2 is the admission of 8:00, row 1 the unknown DNI of 8:30 and row 0 the
    // refusal of 9:00.
    doble_click(tabla(), 2);  // admitted: nothing to renew
    doble_click(tabla(), 1);  // not a member
    QCOMPARE(pedidos.count(), 0);
    QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("ventana_renovacion")));

    doble_click(tabla(), 0);
    // The double click also sends a plain click, yet it must ask for one renewal only.
    QCOMPARE(pedidos.count(), 1);
    QCOMPARE(pedidos.first().first().toString(), QStringLiteral("0333"));
    auto* renovacion = panel.findChild<QWidget*>(QStringLiteral("ventana_renovacion"));
    QVERIFY(renovacion);
    QVERIFY(renovacion->isVisible());
    QCOMPARE(renovacion->findChild<QLineEdit*>(QStringLiteral("campo_dni"))->text(), QStringLiteral("0333"));
    delete renovacion;
    // cleanup() requires this pointer to be null, and here the window hangs from the panel, not
    // from principal_.
    delete ventana_;
}

void TestPuertaEnVivo::base_bloqueada_lo_dice_y_se_recupera() {
    registrar_intento("1", false, "DNI no encontrado.", hoy_a_las(8, 0));
    abrir();
    QCOMPARE(modelo()->rowCount(), 1);
    {
        // The lock is held until the end of this block.
        base_prueba::BloqueoExclusivo bloqueo;
        // Waits for the next periodic read to start and get stuck on the lock, so the click below
        // happens while it is pending.
        QTRY_VERIFY_WITH_TIMEOUT(ventana_->leyendo(), 3000);
        // While a read waits for the lock the window still answers the staff.
        QSignalSpy pedidos(ventana_.data(), &VentanaPuerta::renovacion_pedida);
        QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, tabla()->visualRect(modelo()->index(0, 1)).center());
        // The selection is checked at once, with no retry: a read that held up the window's own
        // thread would fail here.
        QCOMPARE(tabla()->selectionModel()->selectedRows().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(linea_estado()->isVisible(), 4000);  // said while it waits
        // The line first says that the read is waiting and then gives the engine's reason once it
        // gives up. The two texts are those of SQLite and PostgreSQL.
        QTRY_VERIFY_WITH_TIMEOUT(linea_estado()->text().contains(base_prueba::segun_motor(
                                     "database is locked", "canceling statement due to lock timeout")),
                                 10000);
        QVERIFY2(linea_estado()->text().startsWith(QStringLiteral("⚠️ No se pudo leer la base de datos: ")),
                 qPrintable(linea_estado()->text()));
    }
    // Recorded after the block has released the lock; the window must pick it up and clear its
    // warning with nobody touching it.
    registrar_intento("2", false, "DNI no encontrado.", hoy_a_las(9, 0));
    QTRY_COMPARE_WITH_TIMEOUT(modelo()->rowCount(), 2, 10000);
    QTRY_VERIFY(linea_estado()->isHidden());
}

void TestPuertaEnVivo::base_ilegible_lo_dice_y_se_recupera() {
    // Only a database kept in a file can have its bytes swapped under the window.
    SOLO_EN_ARCHIVO("el archivo de la base se reemplaza por bytes que no son una base");
    registrar_intento("1", false, "DNI no encontrado.", hoy_a_las(8, 0));
    abrir();
    const QString ruta = ruta_db();
    const QByteArray base = leer_archivo(ruta);
    {
        QSignalSpy lecturas(ventana_.data(), &VentanaPuerta::lectura_terminada);
        // The end of a read marks the start of the pause before the next, the moment to overwrite
        // the file without cutting a read short.
        QVERIFY(lecturas.wait(3000));  // between two reads
        // These bytes lack the header that every SQLite file starts with, so SQLite answers that
        // the file is not a database.
        QVERIFY(escribir_archivo(ruta, QByteArray(4096, 'x')));
    }
    QTRY_VERIFY_WITH_TIMEOUT(linea_estado()->isVisible(), 5000);
    QVERIFY2(linea_estado()->text().contains(QStringLiteral("not a database")), qPrintable(linea_estado()->text()));
    QCOMPARE(modelo()->rowCount(), 1);  // what was shown stays
    // The saved bytes must be back before the next attempt is recorded, since that needs the
    // tables.
    QVERIFY(escribir_archivo(ruta, base));
    registrar_intento("2", false, "DNI no encontrado.", hoy_a_las(9, 0));
    QTRY_COMPARE_WITH_TIMEOUT(modelo()->rowCount(), 2, 5000);
    QVERIFY(linea_estado()->isHidden());
}

void TestPuertaEnVivo::a_medianoche_empieza_el_dia_nuevo() {
    // Moved before opening, so the window starts on 10 June with ten seconds left of the day.
    fijar_reloj(hoy_a_las(23, 59, 50));
    registrar_intento("1", false, "DNI no encontrado.", hoy_a_las(23, 59, 40));
    abrir();
    QCOMPARE(modelo()->rowCount(), 1);
    // The clock jumps fifteen seconds over midnight with the window open. The row of 10 June has
    // to leave the list, not just be followed by the new one.
    fijar_reloj(QDateTime(QDate(2026, 6, 11), QTime(0, 0, 5)));
    registrar_intento("2", true, "¡Bienvenido/a!", QDateTime(QDate(2026, 6, 11), QTime(0, 0, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(filas(modelo()), QStringList({"00:00:01|2|(no registrado)|Admitido|¡Bienvenido/a!"}),
                              3000);
    // The counters start again too: the refusal of 23:59:40 no longer counts.
    QCOMPARE(ventana_->findChild<QLabel*>(QStringLiteral("contadores"))->text(),
             QStringLiteral("Admitidos: 1   ·   Rechazados: 0"));
}

// What the door decided without the server and wrote later, dated at its own
// moment, long after newer attempts were shown; its conflict with the
// server's data said in the row, in amber.
void TestPuertaEnVivo::admitido_sin_conexion_con_su_conflicto() {
    base_prueba::sembrar_usuario({QStringLiteral("111"), QStringLiteral("Ana"), QStringLiteral("Pérez"),
                                  tipo_tres_veces, QStringLiteral("2026-07-01")});
    registrar_intento("111", true, "¡Bienvenido/a, Ana Pérez!", hoy_a_las(9, 0));
    abrir();
    QCOMPARE(modelo()->rowCount(), 1);
    // A second door's queue, delivered now: its check was at 8:00.
    ControlEnCola control;
    control.clave = nueva_clave_de_control();
    control.dni = QStringLiteral("111");
    // Earlier than the attempt of 9:00 already on screen, although it is written after it.
    control.momento = hoy_a_las(8, 0);
    control.admitido = true;
    control.mensaje = QStringLiteral("¡Bienvenido/a, Ana Pérez!");
    control.ingreso = true;
    // This mark is what sets the row's result apart from a plain admission.
    control.sin_conexion = true;
    {
        EntregaDePuerta entrega;
        // The second argument carries the server's objection. The row shows it after the door's
        // own message, introduced by "con los datos del servidor".
        entrega.escribir(control, {QStringLiteral("Ana Pérez\nYa ingresó hoy. No puede ingresar nuevamente.")});
    }
    QTRY_COMPARE_WITH_TIMEOUT(modelo()->rowCount(), 2, 5000);
    // Rows are placed by the moment of the check and not by arrival, so the late one goes below
    // that of 9:00.
    QCOMPARE(celda(modelo(), 1, ModeloIntentos::Hora), QStringLiteral("08:00:00"));
    QCOMPARE(celda(modelo(), 1, ModeloIntentos::Resultado), QStringLiteral("Admitido sin conexión"));
    QCOMPARE(modelo()->index(1, ModeloIntentos::Resultado).data(Qt::ForegroundRole).value<QColor>(),
             QColor(QStringLiteral("#FFCA28")));
    QCOMPARE(celda(modelo(), 1, ModeloIntentos::Motivo),
             QStringLiteral("¡Bienvenido/a, Ana Pérez! — con los datos del servidor: Ana Pérez — Ya ingresó hoy. No "
                            "puede ingresar nuevamente."));
    // The admission made with the server at hand keeps its plain wording.
    QCOMPARE(celda(modelo(), 0, ModeloIntentos::Resultado), QStringLiteral("Admitido"));
}

// Makes the QApplication the widgets need and runs the private slots one by one, with init() and
// cleanup() around each. The .moc has to be included below because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestPuertaEnVivo)
#include "test_puerta_en_vivo.moc"
