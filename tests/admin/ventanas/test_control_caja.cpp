// The movement report window, driven as the staff use it.
#include "base_prueba.h"
#include "cobros.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "mensajes.h"
#include "permisos.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "ventana_anular_cobro.h"
#include "ventana_control_caja.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace {
// Sends std::cout into a string for as long as the object lives. The destructor puts the former
// buffer back, also when a failed check leaves the test early; without that, later output would go
// to a buffer that no longer exists.
class SalidaCapturada {
public:
    SalidaCapturada() : anterior_(std::cout.rdbuf(texto_.rdbuf())) {}
    ~SalidaCapturada() { std::cout.rdbuf(anterior_); }
    QString texto() const { return QString::fromStdString(texto_.str()); }

private:
    // Declared before anterior_ because members are built in this order: the constructor hands
    // over this stream's buffer while it initializes anterior_.
    std::ostringstream texto_;
    std::streambuf* anterior_;
};

// Moves the program's clock, so that what is registered next carries this day and time. It stays
// there until it is moved again, and it may go backwards.
void a_las(const QDate& dia, const QTime& hora) { fijar_reloj(QDateTime(dia, hora)); }

// One text per row with the cells joined by "|", so that a comparison covers content and order at
// once. The two money columns come last: a movement without a charge ends in "||", as in
// "10:20|REGISTRO|Eva Sosa|333|mensual||".
QStringList filas(QTableView* tabla) {
    QStringList texto;
    const QAbstractItemModel* modelo = tabla->model();
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        QStringList celdas;
        for (int columna = 0; columna < modelo->columnCount(); ++columna) {
            celdas.append(modelo->index(fila, columna).data().toString());
        }
        texto.append(celdas.join(u'|'));
    }
    return texto;
}

// Until the day's read asked for last has been answered and shown.
void esperar(QWidget* reporte) { QTRY_VERIFY(!qobject_cast<VentanaControlCaja*>(reporte)->leyendo()); }

// Picks the day as the staff do: the drop-down list opened and the day clicked.
void elegir_dia(QComboBox* fechas, int indice) {
    fechas->showPopup();
    QAbstractItemView* vista = fechas->view();
    // The list may open with a delay, and until it is visible there is no place to click.
    QTRY_VERIFY(vista->isVisible());
    const QModelIndex item = vista->model()->index(indice, 0);
    // A day far down the list has to be scrolled into view first; otherwise its rectangle would
    // lie outside the viewport.
    vista->scrollTo(item);
    // A click also counts as a choice when the day is the current one. setCurrentIndex() with the
    // same index would signal nothing, and elegir_el_mismo_dia_recarga() depends on that
    // difference.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(item).center());
    QTRY_VERIFY(!vista->isVisible());
    QCOMPARE(fechas->currentIndex(), indice);
    // The combo box lives inside the report, so its window() is the report whose read has to end.
    esperar(fechas->window());
}
}  // namespace

class TestControlCaja : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void ventana_y_columnas();
    void lista_de_treinta_dias_fija_al_abrir();
    void movimientos_del_dia_elegido();
    void elegir_el_mismo_dia_recarga();
    void falla_de_la_base_deja_la_tabla_vacia_y_usable();
    void cerrar_reporte();
    void abre_al_momento_y_muestra_el_ultimo_dia_elegido();
    void dinero_del_dia_con_totales_y_cierres();
    void anular_un_cobro_desde_el_reporte();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    // Turns null when the report is destroyed, which is how cleanup() and cerrar_reporte() notice
    // it.
    QPointer<QWidget> reporte_;
    QComboBox* fechas() { return reporte_->findChild<QComboBox*>("combo_fechas"); }
    QTableView* tabla() { return reporte_->findChild<QTableView*>("tabla_movimientos"); }
    QLabel* linea() { return reporte_->findChild<QLabel*>("linea_estado"); }
    // Opens the report and waits for its first read. It is of no use while the database is held by
    // someone else, because the wait would run out.
    void abrir() {
        reporte_ = abrir_control_caja(principal_.get());
        QVERIFY(reporte_);
        QVERIFY(fechas() && tabla());
        esperar(reporte_);
    }
};

void TestControlCaja::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestControlCaja::cleanup() {
    principal_.reset();  // takes the report with it
    QVERIFY(!reporte_);
    QThreadPool::globalInstance()->waitForDone();
    // Undoes the long wait set by abre_al_momento_y_muestra_el_ultimo_dia_elegido(), so that it
    // does not carry over into the next test.
    restablecer_esperas();
    entorno_.reset();
}

void TestControlCaja::ventana_y_columnas() {
    abrir();
    QCOMPARE(reporte_->windowTitle(), QStringLiteral("Reporte de Movimientos - Velarion"));
    // The main window is its parent, so the report dies with it, yet it is a window of its own and
    // leaves the main one usable.
    QCOMPARE(reporte_->parentWidget(), principal_.get());
    QVERIFY(reporte_->isWindow());
    QCOMPARE(reporte_->windowModality(), Qt::NonModal);
    // 1000 × 600, wider on a screen that holds the money's columns.
    QCOMPARE(reporte_->height(), 600);
    QVERIFY(reporte_->width() >= 1000);
    QVERIFY(reporte_->isVisible());

    QHeaderView* cabecera = tabla()->horizontalHeader();
    QStringList titulos;
    QList<int> anchos;
    for (int columna = 0; columna < tabla()->model()->columnCount(); ++columna) {
        titulos.append(tabla()->model()->headerData(columna, Qt::Horizontal).toString());
        anchos.append(cabecera->sectionSize(columna));
    }
    QCOMPARE(titulos, QStringList({"Hora", "Movimiento", "Cliente", "DNI", QString::fromUtf8("Membresía"), "Monto",
                                   "Medio de pago"}));
    // "Movimiento" is wider than its 120 px so that "MEMBRESIA CAMBIADA" fits.
    QVERIFY(anchos[1] >= std::max(120, tabla()->fontMetrics().horizontalAdvance(QStringLiteral("MEMBRESIA CAMBIADA"))));
    // Its width depends on the font and was checked just above; putting the nominal 120 in its
    // place lets the other widths be compared exactly in one go.
    anchos[1] = 120;
    QCOMPARE(anchos, QList<int>({100, 120, 200, 100, 300, 120, 200}));
    QCOMPARE(cabecera->minimumSectionSize(), 100);
    QVERIFY(tabla()->verticalHeader()->isHidden());
    QCOMPARE(tabla()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(tabla()->model()->flags(tabla()->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(tabla()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(tabla()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(!fechas()->isEditable());
    QVERIFY(reporte_->findChild<QPushButton*>("boton_cerrar"));
}

void TestControlCaja::lista_de_treinta_dias_fija_al_abrir() {
    // One minute before midnight, so that the day changes while the report is open.
    a_las(QDate(2026, 6, 10), QTime(23, 59, 0));
    abrir();
    QCOMPARE(fechas()->count(), 30);
    QCOMPARE(fechas()->currentIndex(), 0);
    QCOMPARE(fechas()->itemText(0), QStringLiteral("2026-06-10"));
    QCOMPARE(fechas()->itemText(1), QStringLiteral("2026-06-09"));
    // Today counts as the first of the thirty: 29 days before June 10 is May 12.
    QCOMPARE(fechas()->itemText(29), QStringLiteral("2026-05-12"));

    // Past midnight the open window keeps the days counted from its opening.
    a_las(QDate(2026, 6, 11), QTime(0, 5, 0));
    // This registration falls on June 11, a day the open window does not list. Choosing the first
    // entry reads June 10 again and must find nothing.
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    elegir_dia(fechas(), 0);
    QCOMPARE(fechas()->itemText(0), QStringLiteral("2026-06-10"));
    QCOMPARE(fechas()->count(), 30);
    QVERIFY(filas(tabla()).isEmpty());
}

void TestControlCaja::movimientos_del_dia_elegido() {
    const QDate hoy_fijo(2026, 6, 10);
    a_las(hoy_fijo.addDays(-2), QTime(9, 15, 0));
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    a_las(hoy_fijo.addDays(-2), QTime(17, 45, 10));
    QVERIFY(registrar_usuario("222", "Luis", "Gómez", tipo_clases, "").exito);
    // The member is deleted on the day he registered, but his REGISTRO must still be in that day's
    // report.
    QVERIFY(eliminar_usuario_desde_lista("222").exito);
    a_las(hoy_fijo, QTime(8, 30, 0));
    // Name and membership change together. The movement shows the new name and both memberships,
    // the old one before the arrow.
    QVERIFY(actualizar_usuario("111", "Ana", "Pérez Ruiz", tipo_tres_veces, "").exito);
    a_las(hoy_fijo, QTime(10, 0, 0));
    abrir();

    QCOMPARE(
        filas(tabla()),
        QStringList({QString::fromUtf8("08:30|MEMBRESIA CAMBIADA|Ana Pérez Ruiz|111|mensual → 3 veces por semana||")}));
    elegir_dia(fechas(), 1);
    QVERIFY(filas(tabla()).isEmpty());
    elegir_dia(fechas(), 2);
    // The latest movement comes first and the seconds are dropped: 17:45:10 reads 17:45. Ana
    // appears under the name she had that day, not under the one given to her two days later.
    QCOMPARE(filas(tabla()), QStringList({QString::fromUtf8("17:45|REGISTRO|Luis Gómez|222|clases mensuales||"),
                                          QString::fromUtf8("09:15|REGISTRO|Ana Pérez|111|mensual||")}));
    // The keyboard moves through the days too.
    fechas()->setFocus();
    // From index 2 the key moves to index 1, June 9, which has no movements; the rows of June 8
    // must go.
    QTest::keyClick(fechas(), Qt::Key_Up);
    QCOMPARE(fechas()->currentIndex(), 1);
    esperar(reporte_);
    QVERIFY(filas(tabla()).isEmpty());
}

void TestControlCaja::elegir_el_mismo_dia_recarga() {
    abrir();
    QVERIFY(filas(tabla()).isEmpty());
    a_las(QDate(2026, 6, 10), QTime(10, 20, 0));
    QVERIFY(registrar_usuario("333", "Eva", "Sosa", tipo_mensual, "").exito);
    QVERIFY(filas(tabla()).isEmpty());  // never reloads by itself
    // Index 0 is already the current one, so it is the act of choosing, not a change of day, that
    // has to start the read.
    elegir_dia(fechas(), 0);
    QCOMPARE(filas(tabla()), QStringList({"10:20|REGISTRO|Eva Sosa|333|mensual||"}));
}

void TestControlCaja::falla_de_la_base_deja_la_tabla_vacia_y_usable() {
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    abrir();
    QCOMPARE(filas(tabla()).size(), 1);
    // Without this table the day's read fails, while the rest of the database stays as it was.
    base_prueba::renombrar_tabla("historial_pagos", "historial_guardado");
    {
        // The block limits the capture to the failing read; std::cout is itself again for the
        // checks that follow.
        SalidaCapturada salida;
        elegir_dia(fechas(), 0);
        QVERIFY2(salida.texto().startsWith("Error al cargar caja: "), qPrintable(salida.texto()));
        QVERIFY(salida.texto().contains("historial_pagos"));
    }
    // The row shown before the failure must go too: old movements under an error would pass for
    // the day's.
    QVERIFY(filas(tabla()).isEmpty());
    QVERIFY(reporte_->isVisible());
    // The window says it too, and how to try again.
    QVERIFY(linea()->isVisible());
    QVERIFY2(linea()->text().startsWith("⚠️ No se pudieron leer los movimientos: ") &&
                 linea()->text().contains("historial_pagos") &&
                 linea()->text().endsWith(". Elegí el día otra vez para reintentar."),
             qPrintable(linea()->text()));
    // With the table back under its name, choosing the day again is enough to recover: the row
    // returns and the error line is hidden.
    base_prueba::renombrar_tabla("historial_guardado", "historial_pagos");
    elegir_dia(fechas(), 0);
    QCOMPARE(filas(tabla()).size(), 1);
    QVERIFY(!linea()->isVisible());
}

void TestControlCaja::cerrar_reporte() {
    abrir();
    QTest::mouseClick(reporte_->findChild<QPushButton*>("boton_cerrar"), Qt::LeftButton);
    // The button must destroy the window, not just hide it, and the main window must stay open.
    QTRY_VERIFY(!reporte_);
    QVERIFY(principal_->isVisible());
}

// Another program holds the database: the report opens at once and says that
// it reads; of the days picked meanwhile, the last one is shown.
void TestControlCaja::abre_al_momento_y_muestra_el_ultimo_dia_elegido() {
    // Two days with one movement each, so that the rows shown at the end tell which day's read
    // won.
    a_las(QDate(2026, 6, 8), QTime(9, 15, 0));
    QVERIFY(registrar_usuario("111", "Ana", "Pérez", tipo_mensual, "").exito);
    a_las(QDate(2026, 6, 10), QTime(10, 0, 0));
    QVERIFY(registrar_usuario("222", "Luis", "Gómez", tipo_mensual, "").exito);
    Esperas larga;
    // With a wait this long for the lock, the read stays pending during the test and does not end
    // in an error.
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    // Held in an optional so that reset() can release the database halfway through the test, not
    // at its end.
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    // Not through abrir(), which waits for the read to end; that cannot happen while the lock is
    // held.
    reporte_ = abrir_control_caja(principal_.get());
    QVERIFY(QTest::qWaitForWindowExposed(reporte_));
    QTRY_COMPARE(linea()->text(), QStringLiteral("⏳ Leyendo los movimientos…"));
    QCOMPARE(reporte_->cursor().shape(), Qt::BusyCursor);
    fechas()->setFocus();
    // Both keys arrive while the first read is still waiting, so three days have been asked for by
    // the time the lock goes: June 10, 9 and 8.
    QTest::keyClick(fechas(), Qt::Key_Down);  // 2026-06-09, then 2026-06-08, while the first read waits
    QTest::keyClick(fechas(), Qt::Key_Down);
    QCOMPARE(fechas()->currentIndex(), 2);
    bloqueo.reset();
    esperar(reporte_);
    // Ana's row of June 8 alone: neither Luis's from the opening day nor the empty June 9 may
    // replace it.
    QCOMPARE(filas(tabla()), QStringList({"09:15|REGISTRO|Ana Pérez|111|mensual||"}));
    QVERIFY(!linea()->isVisible());
    QCOMPARE(reporte_->cursor().shape(), Qt::ArrowCursor);
}

namespace {
// The shift and the charges have to use the same till name, or the closing would not count them.
const QString caja = QStringLiteral("Recepción 1");

// Amounts are whole cents. With `debe` set the member is registered without paying and `monto` is
// what is left owing.
Alta alta(const QString& dni, const QString& nombre, qint64 monto, const QString& medio, bool debe = false) {
    return {dni, nombre, QStringLiteral("Paz"), tipo_mensual, {}, 0, {}, {monto, medio, debe, caja}};
}

QMenu* menu_abierto() {
    QMenu* abierto = nullptr;
    (void)QTest::qWaitFor([&abierto] {
        // An open menu is a window of its own, so it is searched for among the top-level widgets.
        // qWaitFor() gives the menu time to appear; if none does, the result is null and the
        // caller has to check it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(w);
            if (menu != nullptr && menu->isVisible()) abierto = menu;
        }
        return abierto != nullptr;
    });
    return abierto;
}
}  // namespace

// Each movement with what it charged, the day's money by method (a reverse
// entry takes away) and the day's closings; another day's stay out.
void TestControlCaja::dinero_del_dia_con_totales_y_cierres() {
    // Opened before the clock is moved back, so the shift starts at 10:00, as the closing's line
    // shows. The 09:00 cash charge still counts in it: it belongs to the shift that was open when
    // it was registered.
    QVERIFY(abrir_caja(caja, 100000).exito);
    a_las(QDate(2026, 6, 10), QTime(9, 0));
    QVERIFY(registrar_usuario(alta("1", "Ana", 1250000, medio_efectivo)).exito);
    a_las(QDate(2026, 6, 10), QTime(9, 30));
    QVERIFY(registrar_usuario(alta("2", "Beto", 900050, QStringLiteral("Mercado Pago"))).exito);
    a_las(QDate(2026, 6, 10), QTime(10, 0));
    // Registered owing the whole amount: its row shows $ 0,00 charged and the debt goes in the
    // column of the payment method.
    QVERIFY(registrar_usuario(alta("3", "Caro", 700000, medio_efectivo, true)).exito);
    a_las(QDate(2026, 6, 10), QTime(11, 0));
    // Expected 100000 + 1250000 = 1350000 cents; counted 1340000, a difference of -10000, or -$
    // 100,00. The Mercado Pago charge and the debt are not cash and stay out.
    QVERIFY(cerrar_caja(caja, 1340000).resultado.exito);
    abrir();
    QCOMPARE(filas(tabla()), QStringList({"10:00|REGISTRO|Caro Paz|3|mensual|$ 0,00|Queda debiendo $ 7.000,00",
                                          "09:30|REGISTRO|Beto Paz|2|mensual|$ 9.000,50|Mercado Pago",
                                          "09:00|REGISTRO|Ana Paz|1|mensual|$ 12.500,00|Efectivo"}));
    auto* reporte = qobject_cast<VentanaControlCaja*>(reporte_.data());
    // 12.500,00 + 9.000,50 = 21.500,50. The $ 7.000,00 still owing are not money received, so they
    // are missing here.
    QCOMPARE(reporte->totales_mostrados(),
             QStringLiteral("Totales del día: Efectivo $ 12.500,00 · Mercado Pago $ 9.000,50 · Total $ 21.500,50"));
    // A narrow window wraps the totals between one way of paying and the next, never inside one.
    const QString etiqueta = reporte->findChild<QLabel*>(QStringLiteral("totales_del_dia"))->text();
    // Takes what follows the heading and removes the " · " separators. No ordinary space may be
    // left in the rest, because a label can break the line at one; inside an amount or a method's
    // name the spaces must be of another kind.
    QVERIFY(!etiqueta.section(QStringLiteral(": "), 1).split(QStringLiteral(" · ")).join(QString()).contains(u' '));
    QCOMPARE(reporte->cierres_mostrados(),
             QStringLiteral("Cierres de caja del día: «Recepción 1» 10:00–11:00: esperado $ 13.500,00, contado "
                            "$ 13.400,00, diferencia -$ 100,00"));
    // Column 5 is the amount, aligned to the right so that the figures line up.
    QCOMPARE(tabla()->model()->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    elegir_dia(fechas(), 1);
    QVERIFY(filas(tabla()).isEmpty());
    // A day without charges still gets its total, and the closings line says that there were none;
    // neither keeps the text of the day before.
    QCOMPARE(reporte->totales_mostrados(), QStringLiteral("Totales del día: Total $ 0,00"));
    QCOMPARE(reporte->cierres_mostrados(), QStringLiteral("Cierres de caja del día: ninguno."));
}

// Right click, "Anular cobro…", the reason, and the report shows the charge
// reversed beside its reverse entry; the desk sees the entry disabled.
void TestControlCaja::anular_un_cobro_desde_el_reporte() {
    QVERIFY(registrar_usuario(alta("1", "Ana", 1250000, QStringLiteral("Débito"))).exito);
    // Registered last, so it takes row 0 and pushes the charge down to row 1, although both carry
    // the same minute.
    QVERIFY(registrar_usuario("9", "Sin", "Cobro", tipo_mensual, "").exito);
    abrir();
    MensajesDePrueba mensajes;
    const auto pedir_menu = [this](int fila) {
        const QRect celda = tabla()->visualRect(tabla()->model()->index(fila, 1));
        // The signal is emitted directly with the centre of the cell, so the report works out the
        // row from the point as it would after a right click.
        tabla()->customContextMenuRequested(celda.center());
        return menu_abierto();
    };
    QMenu* sin_cobro = pedir_menu(0);  // the movement without a charge
    QVERIFY(sin_cobro);
    // There is nothing to reverse in a movement without a charge, so the entry is shown but
    // disabled.
    QVERIFY(!sin_cobro->actions().first()->isEnabled());
    sin_cobro->close();
    QMenu* menu = pedir_menu(1);
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Anular cobro…"));
    QVERIFY(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    // The annulment window does not block: trigger() returns and the window is found among the
    // report's children.
    auto* ventana = reporte_->findChild<VentanaAnularCobro*>("ventana_anular_cobro");
    QVERIFY(ventana);
    QVERIFY(ventana->findChild<QLabel*>("detalle_cobro")
                ->text()
                .startsWith(QStringLiteral("Cobro N° 1: REGISTRO de Ana Paz (DNI 1)")));
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_anular"), Qt::LeftButton);
    // An empty reason is refused and the window stays open, so the reason can be typed and the
    // same button clicked again.
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Escribí el motivo de la anulación."));
    ventana->findChild<QLineEdit*>("campo_motivo")->insert(QStringLiteral("cobró dos veces"));
    // The window destroys itself after the annulment. The plain pointer would be left dangling, so
    // the end is awaited on a QPointer.
    QPointer<VentanaAnularCobro> abierta(ventana);
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_anular"), Qt::LeftButton);
    QTRY_VERIFY(!abierta);
    // The reverse entry gets a number of its own, the next after the charge's.
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Cobro N° 1 anulado (anulación N° 2)."));
    // No day is chosen here: after the annulment the report reads again by itself.
    esperar(reporte_);
    const QStringList mostradas = filas(tabla());
    QCOMPARE(mostradas.size(), 3);
    QVERIFY2(mostradas[0].startsWith(QStringLiteral("10:00|ANULACION|Ana Paz|1|REGISTRO N° 1 del 2026-06-10 "
                                                    "10:00:00: cobró dos veces|-$ 12.500,00|Débito")),
             qPrintable(mostradas[0]));
    // The original charge keeps its amount and is marked as reversed; the -$ 12.500,00 of the new
    // row is what cancels it.
    QCOMPARE(mostradas[2], QStringLiteral("10:00|REGISTRO|Ana Paz|1|mensual|$ 12.500,00|Débito (anulado)"));
    // Reversing the charge must not leave the member owing the amount.
    QCOMPARE(obtener_cuenta("1").saldo, 0);
    // The desk's account sees why it may not.
    iniciar_sesion_de_personal({QStringLiteral("juana"), Rol::recepcion});
    QMenu* de_la_recepcion = pedir_menu(1);
    QVERIFY(!de_la_recepcion->actions().first()->isEnabled());
    QCOMPARE(de_la_recepcion->actions().first()->toolTip(),
             QStringLiteral("Solo un administrador puede anular un cobro."));
    de_la_recepcion->close();
    // The cleanup() of this class does not close the session, so the test does it; otherwise the
    // next one would start with the desk's role.
    cerrar_sesion_de_personal();
}

QTEST_MAIN(TestControlCaja)
#include "test_control_caja.moc"
