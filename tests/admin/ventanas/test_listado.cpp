// The member list, its right-click menu, the modify window and deletion,
// driven by keys and clicks with preset answers.
#include "base_prueba.h"
#include "casos_busqueda.h"
#include "cobros.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "mensajes.h"
#include "permisos.h"
#include "usuarios.h"
#include "ventana_cobro_saldo.h"
#include "ventana_congelar.h"
#include "ventana_listado.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace {
// Rows of the test members in DNI text order.
constexpr int fila_0123 = 0;
constexpr int fila_100 = 1;
// Text is compared character by character, so "25" comes after "100". The fourth member, 30111222,
// follows in row 3.
constexpr int fila_25 = 2;

// The point is in the viewport's coordinates, taken from the name column, so clicks that use it
// must be sent to the viewport.
QPoint centro_de_fila(QTableView* tabla, int fila) {
    return tabla->visualRect(tabla->model()->index(fila, 1)).center();
}

QList<int> filas_elegidas(QTableView* tabla) {
    QList<int> filas;
    for (const QModelIndex& indice : tabla->selectionModel()->selectedRows()) filas.append(indice.row());
    // The selection model promises no order, and a test may click a lower row after a higher one.
    // Sorting makes the comparison independent of that.
    std::sort(filas.begin(), filas.end());
    return filas;
}

// A right click as the window system delivers it: the press, the context-menu
// event, the release.
void clic_derecho(QTableView* tabla, const QPoint& punto) {
    // The viewport, not the table around it, receives the mouse over the rows, and the points
    // passed in are relative to it.
    QWidget* vista = tabla->viewport();
    QTest::mousePress(vista, Qt::RightButton, {}, punto);
    QContextMenuEvent evento(QContextMenuEvent::Mouse, punto, vista->mapToGlobal(punto));
    QApplication::sendEvent(vista, &evento);
    QTest::mouseRelease(vista, Qt::RightButton, {}, punto);
}

// A separator has no text, so it appears as an empty string and its place in the menu can be
// compared too.
QStringList textos(const QMenu* menu) {
    QStringList lista;
    for (const QAction* accion : menu->actions()) lista.append(accion->text());
    return lista;
}
}  // namespace

// Each test starts from the same four members. lista_ holds the list opened last; the helpers
// below it look widgets up by object name and need that list to be open.
class TestListado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void ventana_columnas_y_filas();
    void se_abre_mas_de_una_vez();
    // The rows with the typed text and the expected DNIs come from the shared search cases, and
    // the test of the same name runs once for each.
    void filtra_en_cada_tecla_y_cuenta_todos_data() { casos_busqueda(); }
    void filtra_en_cada_tecla_y_cuenta_todos();
    void boton_buscar_relee_la_base();
    void menu_sobre_la_fila_bajo_el_puntero();
    void sin_menu_en_espacio_vacio();
    void ver_foto_usa_la_fila_elegida_no_la_del_puntero();
    void ver_foto_con_varias_elegidas_usa_la_actual();
    void cada_recarga_limpia_la_seleccion();
    void modificar_con_y_sin_cambio_de_tipo_data();
    void modificar_con_y_sin_cambio_de_tipo();
    void modificar_paquete_de_clases_y_emergencia_ausente();
    void modificar_abre_una_ventana_mas_por_clic();
    void modificar_despues_de_cerrar_el_listado();
    void eliminar_quita_fila_foto_y_cuenta();
    void eliminar_respondiendo_no();
    void abre_al_momento_y_se_llena_cuando_la_base_responde();
    void una_lectura_que_falla_lo_dice_y_se_reintenta();
    void la_respuesta_de_un_texto_viejo_no_pisa_la_del_nuevo();
    void eliminar_mientras_espera_y_cerrar_la_lista();
    void cobrar_saldo_desde_la_lista();
    void congelar_y_descongelar_desde_la_lista();
    void el_saldo_se_exporta_como_numero();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    // Turns null when the list is closed and deleted, which the tests that close it wait for. A
    // second abrir() replaces it without closing the first list.
    QPointer<QWidget> lista_;
    VentanaListado* listado() { return qobject_cast<VentanaListado*>(lista_.data()); }
    // Until the search asked for last has been answered and shown.
    void esperar() { QTRY_VERIFY(!listado()->buscando()); }
    QTableView* tabla() { return lista_->findChild<QTableView*>("tabla_usuarios"); }
    QLineEdit* busqueda() { return lista_->findChild<QLineEdit*>("campo_busqueda"); }
    QString contador() { return lista_->findChild<QLabel*>("contador_usuarios")->text(); }
    QLabel* linea() { return lista_->findChild<QLabel*>("linea_estado"); }
    void abrir();
    QMenu* menu_sobre(int fila);
    void elegir(QMenu* menu, const QString& entrada);
    QWidget* abrir_modificar(int fila);
    void foto(const QString& dni, const QString& extension, const QSize& tamano);
    // The viewers are looked up under the main window, because they do not belong to the list.
    QList<QWidget*> visores() { return principal_->findChildren<QWidget*>("visor_foto"); }
};

void TestListado::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestListado::cleanup() {
    principal_.reset();                            // its child windows go with it
    QThreadPool::globalInstance()->waitForDone();  // work of a window closed while it waited
    // Some tests set the lock wait to 60 seconds or 100 milliseconds, and the next test must not
    // inherit either.
    restablecer_esperas();
    // Last of all, since windows and workers may use the environment until they are done.
    entorno_.reset();
}

// Opens a list and returns once its first search has been answered. A test that holds the database
// locked cannot use it and calls mostrar_usuarios() itself.
void TestListado::abrir() {
    lista_ = mostrar_usuarios(principal_.get());
    QVERIFY(lista_);
    QVERIFY(QTest::qWaitForWindowExposed(lista_));
    QVERIFY(tabla() && busqueda());
    esperar();
}

// Gives null when no menu came or it was never shown. elegir() reads the menu's actions at once,
// so a menu that may be missing has to be checked first.
QMenu* TestListado::menu_sobre(int fila) {
    clic_derecho(tabla(), centro_de_fila(tabla(), fila));
    auto* menu = lista_->findChild<QMenu*>("menu_usuario");
    if (menu != nullptr && !QTest::qWaitForWindowExposed(menu)) return nullptr;
    return menu;
}

// Clicks the menu entry, as the staff do; the menu closes and goes.
void TestListado::elegir(QMenu* menu, const QString& entrada) {
    // The menu deletes itself after the click, so only a guarded pointer can tell when it is gone.
    QPointer<QMenu> abierto(menu);
    for (QAction* accion : menu->actions()) {
        if (accion->text() != entrada) continue;
        // The entry is hit at its centre in the menu's own coordinates; menu_sobre() has already
        // waited until the menu was on screen.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
        QTRY_VERIFY(!abierto);
        return;
    }
    QFAIL(qPrintable("no entry " + entrada));
}

// Opens the modify window through the menu and returns the one that was not there before. It gives
// null if the menu fails, or if none or more than one window was added.
QWidget* TestListado::abrir_modificar(int fila) {
    // Guarded pointers turn null if a window is deleted meanwhile, so a new window at the same
    // address is not mistaken for an old one.
    QList<QPointer<QWidget>> antes;
    for (QWidget* ventana : principal_->findChildren<QWidget*>("ventana_modificar")) antes.append(ventana);
    QMenu* menu = menu_sobre(fila);
    if (menu == nullptr) return nullptr;
    elegir(menu, "Modificar");
    // elegir() returns nothing, and its QFAIL leaves only that function. The test's state is the
    // one sign that the click did not work.
    if (QTest::currentTestFailed()) return nullptr;
    QWidget* nueva = nullptr;
    for (QWidget* ventana : principal_->findChildren<QWidget*>("ventana_modificar")) {
        if (antes.contains(ventana)) continue;
        if (nueva != nullptr) return nullptr;  // exactly one more
        nueva = ventana;
    }
    return nueva;
}

void TestListado::foto(const QString& dni, const QString& extension, const QSize& tamano) {
    QVERIFY(QDir().mkpath(entorno_->fotos()));
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    // The format is named so that the suffix does not choose it: a file ending in .jpg or .jpeg
    // holds PNG data here as well.
    QVERIFY(imagen.save(QDir(entorno_->fotos()).filePath(dni + extension), "PNG"));
}

void TestListado::ventana_columnas_y_filas() {
    // The latest entry is seeded in the middle, so the last access must come from comparing times,
    // not from the last row inserted. The expected value is 2026-06-09 19:30:05.
    base_prueba::sembrar_ingresos(
        {{"100", "2026-06-01 08:00:00"}, {"100", "2026-06-09 19:30:05"}, {"100", "2026-05-30 07:00:00"}});
    // A null number must show as an empty cell. The same member has no entries, which covers the
    // text for a missing last access.
    base_prueba::cambiar_dato_de_usuario("25", "numero_emergencia", QVariant());
    abrir();
    QCOMPARE(lista_->windowTitle(), QString("Listado de Usuarios"));
    QCOMPARE(lista_->windowModality(), Qt::NonModal);
    QCOMPARE(lista_->parentWidget(), principal_.get());
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
    // A model and a view, never a widget filled item by item.
    QVERIFY(qobject_cast<QTableWidget*>(tabla()) == nullptr);
    // Extended selection is what lets Ctrl and a click pick several rows, as
    // ver_foto_con_varias_elegidas_usa_la_actual() does.
    QCOMPARE(tabla()->selectionMode(), QAbstractItemView::ExtendedSelection);

    const QAbstractItemModel* modelo = tabla()->model();
    QStringList titulos;
    for (int columna = 0; columna < modelo->columnCount(); ++columna) {
        titulos.append(modelo->headerData(columna, Qt::Horizontal).toString());
    }
    QCOMPARE(titulos, (QStringList{"DNI", "Nombre", "Apellido", "Tipo de Membresía", "Fecha de Vencimiento",
                                   "Número de Emergencia", "Último Acceso", "Saldo"}));
    const auto fila = [modelo](int numero) {
        QStringList celdas;
        for (int columna = 0; columna < modelo->columnCount(); ++columna) {
            celdas.append(modelo->index(numero, columna).data().toString());
        }
        return celdas;
    };
    QCOMPARE(fila(fila_100), (QStringList{"100", "Mariana", "Peña", "mensual", "2026-07-10", "1155550000",
                                          "2026-06-09 19:30:05", "$ 0,00"}));
    QCOMPARE(fila(fila_25),
             (QStringList{"25", "Juan", "Gómez", "mensual", "2026-07-10", "", "Sin ingresos registrados", "$ 0,00"}));
}

void TestListado::se_abre_mas_de_una_vez() {
    abrir();
    // The next abrir() overwrites lista_, so the first list is kept here to check that it stays
    // open.
    QPointer<QWidget> primera = lista_;
    abrir();
    QVERIFY(primera && lista_ && primera != lista_);
    QCOMPARE(principal_->findChildren<QWidget*>("ventana_listado").size(), 2);
    QVERIFY(primera->isVisible());
}

void TestListado::filtra_en_cada_tecla_y_cuenta_todos() {
    QFETCH(QString, texto);
    QFETCH(QStringList, dnis);
    abrir();
    teclear(busqueda(), texto);
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), dnis);
    // The counter gives the members in the database, not the rows that match, so it stays at 4
    // whatever was typed.
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
}

void TestListado::boton_buscar_relee_la_base() {
    abrir();
    registrar_socios({{"4", "Luz", "Gómez"}});  // registered while the list is open
    busqueda()->setText("gómez");               // no key: nothing refills yet
    // Five members are stored by now, but the list still shows the four it read when it opened.
    QCOMPARE(tabla()->model()->rowCount(), 4);
    QTest::mouseClick(lista_->findChild<QPushButton*>("boton_buscar"), Qt::LeftButton);
    esperar();
    // The lower-case text matches the surname written "Gómez". The order is by text, so "25" comes
    // before "4".
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"25", "4"}));
    QCOMPARE(contador(), QString("Total de usuarios: 5"));
}

void TestListado::menu_sobre_la_fila_bajo_el_puntero() {
    MensajesDePrueba mensajes({true});
    abrir();
    // Selects one row so that the menu opens over another. "Eliminar" must then act on 25, under
    // the pointer, and leave the selected 0123 alone.
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_0123));
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    // The Part's four, the camera's beside the file's, then the cards (after a separator), the desk's money and
    // freezes, then what the gym keeps about the member, for the member.
    QCOMPARE(textos(menu), (QStringList{"Modificar", "Eliminar", "Agregar/Cambiar Foto", "Tomar foto con la cámara",
                                        "Ver foto", "", "Imprimir carnet", "Guardar carnet en PDF…", "", "Cobrar saldo",
                                        "Congelar membresía", "Descongelar", "", "Datos del socio"}));
    QVERIFY(!menu->isTearOffEnabled());
    // The right click left the selection and the current row alone.
    QCOMPARE(filas_elegidas(tabla()), QList<int>{fila_0123});
    QCOMPARE(tabla()->currentIndex().row(), fila_0123);

    elegir(menu, "Eliminar");
    // The deletion finishes in the background, so its box is waited for.
    QTRY_COMPARE(mensajes.ultimo().texto, QString("Usuario con DNI 25 eliminado correctamente."));
    QVERIFY(base_prueba::dato_de_usuario(QStringLiteral("0123"), "dni").has_value());
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("25"), "dni").has_value());
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestListado::sin_menu_en_espacio_vacio() {
    abrir();
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_100));
    // Row 3 is the last of the four. A point 15 pixels below its bottom edge lies on no row but
    // still inside the table.
    const QRect ultima = tabla()->visualRect(tabla()->model()->index(3, 1));
    clic_derecho(tabla(), QPoint(ultima.center().x(), ultima.bottom() + 15));
    // An absent menu proves something only after the event loop has had time to show one.
    QTest::qWait(20);
    QVERIFY(lista_->findChild<QMenu*>("menu_usuario") == nullptr);
    QCOMPARE(filas_elegidas(tabla()), QList<int>{fila_100});
}

void TestListado::ver_foto_usa_la_fila_elegida_no_la_del_puntero() {
    MensajesDePrueba mensajes;
    foto("0123", ".png", QSize(50, 40));
    foto("25", ".jpg", QSize(60, 30));
    abrir();
    // "Ver foto" works on the selected row, unlike "Eliminar", which takes the row under the
    // pointer. Both members have a photo, so the title tells which row was used.
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_0123));
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    elegir(menu, "Ver foto");
    QTRY_COMPARE(visores().size(), 1);
    QCOMPARE(visores().first()->windowTitle(), QString("Foto de 0123"));
    QVERIFY(mensajes.mostrados().isEmpty());
}

void TestListado::ver_foto_con_varias_elegidas_usa_la_actual() {
    MensajesDePrueba mensajes;
    foto("0123", ".png", QSize(50, 40));
    foto("100", ".jpeg", QSize(50, 40));
    abrir();
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_100));
    // Adds row 0 to the selection and makes it the current one, while row 1 stays selected. The
    // viewer must follow the current row, even though it comes first in the table.
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, Qt::ControlModifier, centro_de_fila(tabla(), fila_0123));
    QCOMPARE(filas_elegidas(tabla()), (QList<int>{fila_0123, fila_100}));
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    elegir(menu, "Ver foto");
    QTRY_COMPARE(visores().size(), 1);
    QCOMPARE(visores().first()->windowTitle(), QString("Foto de 0123"));  // the last clicked
    QCOMPARE(filas_elegidas(tabla()), (QList<int>{fila_0123, fila_100}));
}

void TestListado::cada_recarga_limpia_la_seleccion() {
    MensajesDePrueba mensajes;
    abrir();
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_25));
    QCOMPARE(filas_elegidas(tabla()), QList<int>{fila_25});
    QTest::keyClick(busqueda(), Qt::Key_End);  // a key release that changes no text
    esperar();
    QVERIFY(filas_elegidas(tabla()).isEmpty());

    // The right click selects nothing, so "Ver foto" finds no chosen member and warns, although
    // the pointer is over a row with one.
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    elegir(menu, "Ver foto");
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Advertencia);
    QCOMPARE(mensajes.ultimo().titulo, QString("Advertencia"));
    QCOMPARE(mensajes.ultimo().texto, QString("Seleccioná un usuario."));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QVERIFY(visores().isEmpty());

    // The same rule by the other way in: "Buscar" reloads the rows and must clear the selection as
    // the key did.
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_25));
    QTest::mouseClick(lista_->findChild<QPushButton*>("boton_buscar"), Qt::LeftButton);
    esperar();
    QVERIFY(filas_elegidas(tabla()).isEmpty());
}

void TestListado::modificar_con_y_sin_cambio_de_tipo_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("tipo");
    // How many "MEMBRESIA CAMBIADA" movements the save must record: one when the type changes,
    // none when the same type is chosen again.
    QTest::addColumn<int>("movimientos");
    QTest::newRow("a 3 veces por semana") << "radio_tres_veces"
                                          << "3 veces por semana" << 1;
    QTest::newRow("sin cambio de tipo") << "radio_mensual"
                                        << "mensual" << 0;
}

void TestListado::modificar_con_y_sin_cambio_de_tipo() {
    QFETCH(QString, radio);
    QFETCH(QString, tipo);
    QFETCH(int, movimientos);
    MensajesDePrueba mensajes;
    abrir();
    QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, {}, centro_de_fila(tabla(), fila_100));
    QPointer<QWidget> ventana = abrir_modificar(fila_100);
    QVERIFY(ventana);
    QCOMPARE(ventana->windowTitle(), QString("Modificar Usuario"));
    QCOMPARE(ventana->windowModality(), Qt::NonModal);
    auto* nombre = ventana->findChild<QLineEdit*>("campo_nombre");
    auto* emergencia = ventana->findChild<QLineEdit*>("campo_emergencia");
    QCOMPARE(nombre->text(), QString("Mariana"));
    QCOMPARE(ventana->findChild<QLineEdit*>("campo_apellido")->text(), QString("Peña"));
    QCOMPARE(emergencia->text(), QString("1155550000"));
    QVERIFY(ventana->findChild<QRadioButton*>("radio_mensual")->isChecked());
    QVERIFY(!ventana->findChild<QRadioButton*>("radio_tres_veces")->isChecked());

    // With the old text selected, the typed name replaces it instead of being added to it.
    nombre->selectAll();
    QTest::keyClicks(nombre, "Mariela");
    emergencia->selectAll();
    QTest::keyClick(emergencia, Qt::Key_Delete);  // emptied: stored empty, no check
    // In the second case this radio is already checked; the click changes nothing, and the save
    // must record no movement.
    QTest::mouseClick(ventana->findChild<QRadioButton*>(radio), Qt::LeftButton);
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_guardar"), Qt::LeftButton);

    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes.ultimo().titulo, QString("Resultado"));
    QCOMPARE(mensajes.ultimo().texto, QString("Datos actualizados exitosamente."));
    QCOMPARE(mensajes.ultimo().dueno.data(), ventana.data());
    QTRY_VERIFY(!ventana);
    // The fields come joined by bars. With the number stored empty the row ends in one, as in
    // "Mariela|mensual|".
    QCOMPARE(base_prueba::fila_de_usuario("100", {"nombre", "tipo_membresia", "numero_emergencia"}),
             std::optional<QString>("Mariela|" + tipo + "|"));
    const QStringList cambios =
        base_prueba::movimientos({"nombre_completo", "detalle_membresia"}, QStringLiteral("MEMBRESIA CAMBIADA"));
    QCOMPARE(cambios.size(), movimientos);
    // Read only when a movement is expected, because an empty list has no first element. The
    // movement carries the new name, saved in the same step as the type.
    if (movimientos > 0) QCOMPARE(cambios.first(), QStringLiteral("Mariela Peña|mensual → 3 veces por semana"));
    // The list was refilled: the new values show and the selection is gone.
    esperar();
    QCOMPARE(tabla()->model()->index(fila_100, 1).data().toString(), QString("Mariela"));
    QCOMPARE(tabla()->model()->index(fila_100, 3).data().toString(), tipo);
    QVERIFY(filas_elegidas(tabla()).isEmpty());
}

void TestListado::modificar_paquete_de_clases_y_emergencia_ausente() {
    MensajesDePrueba mensajes;
    // "0777" sorts between "0123" and "100", so this member takes row 1 and the others move down.
    // The fila_ constants above 0 do not hold in this test.
    registrar_socios({{"0777", "Clara", "Sosa", tipo_clases}});
    base_prueba::cambiar_dato_de_usuario("0777", "numero_emergencia", QVariant());
    abrir();
    QCOMPARE(dnis_de(tabla()->model()).first(), QString("0123"));
    QCOMPARE(dnis_de(tabla()->model()).at(1), QString("0777"));
    QPointer<QWidget> ventana = abrir_modificar(1);
    QVERIFY(ventana);
    // The class package is neither of the two types checked here, so both buttons start unchecked.
    // Saving that way must keep the stored type instead of replacing it.
    QVERIFY(!ventana->findChild<QRadioButton*>("radio_mensual")->isChecked());
    QVERIFY(!ventana->findChild<QRadioButton*>("radio_tres_veces")->isChecked());
    QCOMPARE(ventana->findChild<QLineEdit*>("campo_emergencia")->text(), QString());
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_guardar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().texto, QString("Datos actualizados exitosamente."));
    QTRY_VERIFY(!ventana);
    // The save refills the list, and the window opened next from row 1 needs the finished rows.
    esperar();
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("0777"), "tipo_membresia"),
             std::optional<QString>("clases mensuales"));
    // The number was null before. The form shows it as empty text and saves that, so it is now an
    // empty string and no longer null.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("0777"), "numero_emergencia"), std::optional<QString>(""));
    QCOMPARE(base_prueba::contar_movimientos(QStringLiteral("MEMBRESIA CAMBIADA")), 0);

    // Same member, this time with a type chosen: leaving the package has to be recorded as a
    // change.
    ventana = abrir_modificar(1);
    QVERIFY(ventana);
    QTest::mouseClick(ventana->findChild<QRadioButton*>("radio_mensual"), Qt::LeftButton);
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_guardar"), Qt::LeftButton);
    QTRY_VERIFY(!ventana);
    QCOMPARE(base_prueba::movimientos({"detalle_membresia"}, QStringLiteral("MEMBRESIA CAMBIADA")),
             QStringList{"clases mensuales → mensual"});
}

void TestListado::modificar_abre_una_ventana_mas_por_clic() {
    abrir();
    // Two windows for the same member are allowed. abrir_modificar() returns only a newly added
    // one, so a reused window would give null here.
    QPointer<QWidget> primera = abrir_modificar(fila_25);
    QPointer<QWidget> segunda = abrir_modificar(fila_25);
    QVERIFY(primera && segunda && primera != segunda);
    QVERIFY(primera->isVisible() && segunda->isVisible());
}

void TestListado::modificar_despues_de_cerrar_el_listado() {
    MensajesDePrueba mensajes;
    abrir();
    QPointer<QWidget> ventana = abrir_modificar(fila_25);
    QVERIFY(ventana);
    // The modify window belongs to the main window, so closing the list neither closes it nor
    // stops its save, even with no list left to refill.
    lista_->close();
    QTRY_VERIFY(!lista_);
    auto* apellido = ventana->findChild<QLineEdit*>("campo_apellido");
    apellido->selectAll();
    QTest::keyClicks(apellido, "Gomez");
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_guardar"), Qt::LeftButton);
    QTRY_COMPARE(mensajes.ultimo().titulo, QString("Resultado"));
    QCOMPARE(mensajes.ultimo().texto, QString("Datos actualizados exitosamente."));
    QTRY_VERIFY(!ventana);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("25"), "apellido"), std::optional<QString>("Gomez"));
}

void TestListado::eliminar_quita_fila_foto_y_cuenta() {
    MensajesDePrueba mensajes({true});
    // Ends in .jpeg, where the test that answers no uses .jpg; the deletion has to find this
    // suffix as well.
    foto("100", ".jpeg", QSize(10, 10));
    abrir();
    teclear(busqueda(), "a");  // a filtered list: the counter still counts every member
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"0123", "100", "25", "30111222"}));
    QMenu* menu = menu_sobre(fila_100);
    QVERIFY(menu);
    elegir(menu, "Eliminar");

    // Two boxes: the question, and the result once the deletion is over. The list is refilled as
    // well, which the wait after this covers.
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    esperar();
    const QList<MensajeMostrado> mostrados = mensajes.mostrados();
    QCOMPARE(mostrados[0].tipo, TipoMensaje::Pregunta);
    QCOMPARE(mostrados[0].titulo, QString("Confirmar Eliminación"));
    QCOMPARE(mostrados[0].texto, QString("¿Estás seguro de que deseas eliminar este usuario?"));
    QCOMPARE(mostrados[1].tipo, TipoMensaje::Informacion);
    QCOMPARE(mostrados[1].titulo, QString("Resultado"));
    QCOMPARE(mostrados[1].texto, QString("Usuario con DNI 100 eliminado correctamente."));
    // The boxes belong to the list that asked, not to the main window.
    for (const MensajeMostrado& mostrado : mostrados) QCOMPARE(mostrado.dueno.data(), lista_.data());
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"0123", "25", "30111222"}));
    QCOMPARE(contador(), QString("Total de usuarios: 3"));
    QVERIFY(!QFileInfo::exists(QDir(entorno_->fotos()).filePath("100.jpeg")));
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestListado::eliminar_respondiendo_no() {
    MensajesDePrueba mensajes({false});
    foto("25", ".jpg", QSize(10, 10));
    abrir();
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    elegir(menu, "Eliminar");
    // Only the question was shown: a no ends without a result box, and the row, the photo and the
    // count stay.
    QCOMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(tabla()->model()->rowCount(), 4);
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
    QCOMPARE(base_prueba::contar_filas("usuarios"), 4);
    QVERIFY(QFileInfo::exists(QDir(entorno_->fotos()).filePath("25.jpg")));
    QVERIFY(!mensajes.quedan_respuestas());
}

// Another program holds the database: the list opens at once, says that it
// reads, answers keys, and fills with the latest text's matches once it can read.
void TestListado::abre_al_momento_y_se_llena_cuando_la_base_responde() {
    // With this wait the read stays pending while the lock is held, instead of failing before the
    // test has looked at the window.
    Esperas larga;
    larga.bloqueo = std::chrono::seconds(60);  // the lock is let go long before
    fijar_esperas(larga);
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    // Called directly because abrir() waits for the first answer, which cannot come while the
    // database is locked.
    lista_ = mostrar_usuarios(principal_.get());
    QVERIFY(QTest::qWaitForWindowExposed(lista_));
    QCOMPARE(contador(), QString("Total de usuarios: leyendo…"));
    QTRY_COMPARE(linea()->text(), QString("⏳ Leyendo los usuarios…"));
    QVERIFY(linea()->isVisible());
    QCOMPARE(lista_->cursor().shape(), Qt::BusyCursor);
    QVERIFY(listado()->buscando());

    QElapsedTimer reloj;
    reloj.start();
    teclear(busqueda(), "ana");
    // A search run in the window's own thread would hold the keys until the lock was released, up
    // to 60 seconds. Half a second leaves room for a slow machine.
    QVERIFY2(reloj.elapsed() < 500, qPrintable(QString::number(reloj.elapsed()) + " ms"));  // not blocked
    QCOMPARE(busqueda()->text(), QString("ana"));
    QVERIFY(listado()->buscando());

    // Two texts were asked for by now, the empty one on opening and "ana". The rows must be those
    // of "ana": 100 and 30111222.
    bloqueo.reset();
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"100", "30111222"}));
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
    QVERIFY(!linea()->isVisible());
    QCOMPARE(lista_->cursor().shape(), Qt::ArrowCursor);
}

// A read that fails says so and why, with an empty table and a counter that
// does not claim 0; "Buscar" then reads again.
void TestListado::una_lectura_que_falla_lo_dice_y_se_reintenta() {
    // The reason is shown in the engine's own words, so the expected text depends on which
    // database the tests run against.
    const QString bloqueada = base_prueba::segun_motor("database is locked", "canceling statement due to lock timeout");
    Esperas corta;
    // Short enough for the read to give up on the lock quickly, since here the failure is what is
    // wanted.
    corta.bloqueo = std::chrono::milliseconds(100);
    fijar_esperas(corta);
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    lista_ = mostrar_usuarios(principal_.get());
    QVERIFY(QTest::qWaitForWindowExposed(lista_));
    // A failed read counts as answered too: buscando() turns false and the wait ends.
    esperar();
    QCOMPARE(linea()->text(), "⚠️ No se pudieron leer los usuarios: " + bloqueada +
                                  ". Pulsá «Buscar» o escribí en la búsqueda para reintentar.");
    QVERIFY(linea()->isVisible());
    QCOMPARE(contador(), QString("Total de usuarios: no se pudo leer"));
    QCOMPARE(tabla()->model()->rowCount(), 0);

    // The lock has to go before the click, or the new read would fail after 100 milliseconds like
    // the first.
    bloqueo.reset();
    QTest::mouseClick(lista_->findChild<QPushButton*>("boton_buscar"), Qt::LeftButton);
    esperar();
    QCOMPARE(tabla()->model()->rowCount(), 4);
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
    QVERIFY(!linea()->isVisible());
}

// Typing on while a search waits: the table ends with the last text's matches,
// and the older search's answer is never shown on the way.
void TestListado::la_respuesta_de_un_texto_viejo_no_pisa_la_del_nuevo() {
    // Opened before the lock is taken and before the signal is connected, so the first fill is not
    // among the recorded ones.
    abrir();
    QStringList mostradas;  // the rows of each refill
    // The model is reset at each refill, so noting the rows at that moment catches even an answer
    // that would be replaced straight away.
    connect(tabla()->model(), &QAbstractItemModel::modelReset, this,
            [this, &mostradas] { mostradas.append(dnis_de(tabla()->model()).join(',')); });
    Esperas larga;
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    teclear(busqueda(), "a");  // all four: its search waits for the lock
    QVERIFY(listado()->buscando());
    teclear(busqueda(), "n");  // "an": asked while the first one waits
    bloqueo.reset();
    esperar();
    // Exactly one refill, with the matches of "an". Had the answer to "a" been shown first, the
    // list would begin with "0123,100,25,30111222".
    QCOMPARE(mostradas, QStringList{"100,25,30111222"});
    QCOMPARE(contador(), QString("Total de usuarios: 4"));
}

// A deletion waiting for the database: a second "Eliminar" starts nothing; the
// list closed meanwhile, the deletion still finishes and its box goes with the list.
void TestListado::eliminar_mientras_espera_y_cerrar_la_lista() {
    // The second answer is there so that an unwanted second question would be answered and
    // counted; the test expects it to stay unused.
    MensajesDePrueba mensajes({true, true});
    abrir();
    Esperas larga;
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    // The menu still opens while the database is locked, since the rows are already loaded.
    QMenu* menu = menu_sobre(fila_25);
    QVERIFY(menu);
    elegir(menu, "Eliminar");
    QCOMPARE(mensajes.mostrados().size(), 1);  // the question
    QCOMPARE(linea()->text(), QString("⏳ Eliminando al usuario…"));
    QCOMPARE(lista_->cursor().shape(), Qt::BusyCursor);
    menu = menu_sobre(fila_100);
    QVERIFY(menu);
    elegir(menu, "Eliminar");
    QCOMPARE(mensajes.mostrados().size(), 1);  // no second question, no second deletion

    // Closed while the deletion still waits for the lock, so its result arrives when the list no
    // longer exists.
    lista_->close();
    QTRY_VERIFY(!lista_);
    bloqueo.reset();
    // First the worker has to finish, then the events it posted have to be delivered. Only after
    // both does the unchanged count of boxes prove that none was shown.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(mensajes.mostrados().size(), 1);
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("25"), "dni").has_value());
    QVERIFY(base_prueba::dato_de_usuario(QStringLiteral("100"), "dni").has_value());
    QCOMPARE(base_prueba::contar_filas("usuarios"), 3);
}

// A member who owes: "Cobrar saldo" proposes what is owed, a payment above
// it is asked first, and the list shows the new balance.
void TestListado::cobrar_saldo_desde_la_lista() {
    // Leaves member 25 owing 1250000. Amounts are whole hundredths, so the list shows $ 12.500,00.
    QVERIFY(
        renovar_membresia(Renovacion{"25", "2026-08-10", {}, std::nullopt, {1250000, medio_efectivo, true, {}}}).exito);
    abrir();
    QCOMPARE(tabla()->model()->index(fila_25, 7).data().toString(), QStringLiteral("$ 12.500,00"));
    MensajesDePrueba mensajes({false, true});
    elegir(menu_sobre(fila_25), "Cobrar saldo");
    auto* ventana = principal_->findChild<VentanaCobroSaldo*>("ventana_cobro_saldo");
    QVERIFY(ventana);
    // The window reads the account first; the proposed amount is there only when it is no longer
    // busy.
    QTRY_VERIFY(!ventana->ocupada());
    auto* monto = ventana->findChild<QLineEdit*>("campo_monto");
    QCOMPARE(monto->text(), QStringLiteral("12.500,00"));
    QCOMPARE(ventana->findChild<QLabel*>("linea_saldo")->text(), QStringLiteral("Saldo: $ 12.500,00"));
    // Typed without separators, it is read as $ 15.000,00, which is $ 2.500,00 more than is owed
    // and so brings up the question.
    monto->setText(QStringLiteral("15000"));
    ventana->findChild<QComboBox*>("combo_medio")->setCurrentText(QStringLiteral("Transferencia"));
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_cobrar"), Qt::LeftButton);  // asked; "no"
    QCOMPARE(mensajes.tomar().first().texto,
             QStringLiteral("El monto ($ 15.000,00) supera el saldo ($ 12.500,00): quedarán $ 2.500,00 a favor del "
                            "socio.\n¿Cobrar igual?"));
    // After the no nothing was charged: the balance in the database is what it was.
    QCOMPARE(obtener_cuenta("25").saldo, 1250000);
    QPointer<VentanaCobroSaldo> abierta(ventana);
    QTest::mouseClick(ventana->findChild<QPushButton*>("boton_cobrar"), Qt::LeftButton);  // "yes"
    QTRY_VERIFY(!abierta);
    const QList<MensajeMostrado> mostrados = mensajes.tomar();
    // 12.500 owed less 15.000 paid leaves -2.500: a negative balance is money in the member's
    // favour.
    QCOMPARE(mostrados.last().texto,
             QStringLiteral("Cobro registrado: $ 15.000,00 en Transferencia (recibo N° 2).\nSaldo: -$ 2.500,00."));
    QTRY_COMPARE(tabla()->model()->index(fila_25, 7).data().toString(), QStringLiteral("-$ 2.500,00"));
}

void TestListado::congelar_y_descongelar_desde_la_lista() {
    abrir();
    MensajesDePrueba mensajes({true});
    elegir(menu_sobre(fila_100), "Congelar membresía");
    auto* ventana = principal_->findChild<VentanaCongelar*>("ventana_congelar");
    QVERIFY(ventana);
    QTRY_VERIFY(!ventana->ocupada());
    auto* dias = ventana->findChild<QLineEdit*>("campo_dias");
    // Above the limit of 90 days, so the preview gives the allowed range in place of dates.
    QTest::keyClicks(dias, QStringLiteral("95"));
    QCOMPARE(ventana->vista_previa(), QStringLiteral("⚠️ Se congela de 1 a 90 días."));
    dias->clear();
    QTest::keyClicks(dias, QStringLiteral("10"));
    // The first day counts: ten days from 2026-06-10 end on 2026-06-19. The expiry moves by the
    // same ten, from 2026-07-10 to 2026-07-20.
    QCOMPARE(ventana->vista_previa(),
             QStringLiteral("Congelada del 2026-06-10 al 2026-06-19. Nuevo vencimiento: 2026-07-20."));
    QPointer<VentanaCongelar> abierta(ventana);
    // The return key in the days field confirms, without a click on a button.
    QTest::keyClick(dias, Qt::Key_Return);
    QTRY_VERIFY(!abierta);
    QCOMPARE(mensajes.tomar().first().texto,
             QStringLiteral("Membresía congelada del 2026-06-10 al 2026-06-19.\nNuevo vencimiento: 2026-07-20."));
    QTRY_COMPARE(tabla()->model()->index(fila_100, 4).data().toString(), QStringLiteral("2026-07-20"));
    // On the 14th four days have been used, the 10th to the 13th. The other six are taken back, so
    // the expiry goes from 2026-07-20 to 2026-07-14.
    fijar_reloj(QDateTime(QDate(2026, 6, 14), QTime(9, 0)));
    elegir(menu_sobre(fila_100), "Descongelar");
    // tomar() emptied the record above, so these two are the question before unfreezing and its
    // result.
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    QCOMPARE(mensajes.mostrados().first().titulo, QStringLiteral("Descongelar"));
    QCOMPARE(mensajes.mostrados().last().texto,
             QStringLiteral("Membresía descongelada: se devolvieron 6 días.\nNuevo vencimiento: 2026-07-14."));
    QTRY_COMPARE(tabla()->model()->index(fila_100, 4).data().toString(), QStringLiteral("2026-07-14"));
    QVERIFY(!mensajes.quedan_respuestas());
    // The desk freezes; what a role may not do is disabled with the reason (none here; the camera's
    // entry waits for a camera, which a test machine has not).
    QMenu* menu = menu_sobre(fila_100);
    for (QAction* accion : menu->actions()) {
        if (accion->text() == QStringLiteral("Tomar foto con la cámara")) continue;
        QVERIFY2(accion->isEnabled() || accion->isSeparator(), qPrintable(accion->text()));
    }
    // An open menu would keep taking the mouse and the keys, so it is closed before the test ends.
    menu->close();
}

void TestListado::el_saldo_se_exporta_como_numero() {
    QVERIFY(
        renovar_membresia(Renovacion{"25", "2026-08-10", {}, std::nullopt, {1250050, medio_efectivo, true, {}}}).exito);
    abrir();
    // Takes the table as the list shows it, in the same row order, so the fila_ constants also
    // index the exported rows.
    const TablaExportable exportada = listado()->tabla_mostrada();
    QCOMPARE(exportada.encabezados.last(), QStringLiteral("Saldo"));
    // 1250050 hundredths leave the list as "12500,50": no currency sign and no thousands point, so
    // a spreadsheet can take the cell as a number.
    QCOMPARE(exportada.filas.at(fila_25).last(), QStringLiteral("12500,50"));
    QCOMPARE(exportada.filas.at(fila_100).last(), QStringLiteral("0,00"));
}

QTEST_MAIN(TestListado)
#include "test_listado.moc"
