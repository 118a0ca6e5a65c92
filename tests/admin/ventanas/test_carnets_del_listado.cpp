// "Imprimir carnet" and "Guardar carnet en PDF…" from the member list's menu:
// for the row under the pointer or every selected row, one a page or ten to a
// sheet, through the preset print and file dialogs; the PDFs read back.
#include "base_prueba.h"
#include "casos_busqueda.h"
#include "db.h"
#include "dialogo_impresion.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "fechas.h"
#include "fotos_prueba.h"
#include "mensajes.h"
#include "pdf_prueba.h"
#include "ventana_listado.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
using namespace pdf_prueba;

// Rows of the test members in DNI text order.
constexpr int fila_0123 = 0;
// Text order compares character by character: "0123" leads with its zero, and "100" comes before
// "25" although the number is larger.
constexpr int fila_100 = 1;
constexpr int fila_25 = 2;
constexpr int fila_30111222 = 3;

// An option is chosen by its position in the question's list of buttons, so these values must keep
// the order that imprimir_la_fila_bajo_el_puntero() checks: "Uno por página" first, "Hoja A4 de
// diez" second.
constexpr int uno_por_pagina = 0;  // the options of the layout's question
constexpr int hoja_a4 = 1;
constexpr int cancelar = -1;

// The point is in the viewport's coordinates, which is why the clicks and the context menu event
// go to tabla()->viewport() and not to the table itself.
QPoint centro_de_fila(QTableView* tabla, int fila) {
    return tabla->visualRect(tabla->model()->index(fila, 1)).center();
}

// The two codes expected for each member, sorted as one list. The order of the DNIs given is
// therefore lost; a test that cares about the order of the cards has to compare page by page, as
// guardar_en_pdf() does.
QStringList codigos_de(const QStringList& dnis) {
    QStringList codigos;
    for (const QString& dni : dnis) codigos << los_dos_codigos(dni);
    codigos.sort();
    return codigos;
}

// Sizes in millimetres. The page size tells the two layouts apart: a page as large as one card, or
// a whole A4 sheet.
bool es_carnet(const Paginas& paginas) { return mide(paginas.tamano_mm, 85.6, 54.0); }
bool es_a4(const Paginas& paginas) { return mide(paginas.tamano_mm, 210.0, 297.0); }
}  // namespace

class TestCarnetsDelListado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void imprimir_la_fila_bajo_el_puntero_data();
    void imprimir_la_fila_bajo_el_puntero();
    void imprimir_las_filas_elegidas();
    void cancelar_en_cada_paso();
    void guardar_en_pdf_data();
    void guardar_en_pdf();
    void pdf_que_no_se_puede_escribir();

private:
    QTableView* tabla() { return lista_->findChild<QTableView*>("tabla_usuarios"); }
    // Files go into the temporary folder of the running test, so cancelar_en_cada_paso() can prove
    // that nothing was written by finding it empty.
    QString en(const QString& nombre) const { return QDir(salida_->path()).filePath(nombre); }
    void elegir_filas(const QList<int>& filas);
    // Right click on `fila`, then the menu's `entrada`.
    void menu(int fila, const QString& entrada);
    // Until the box that says how the cards went.
    MensajeMostrado esperar_resultado();

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QTemporaryDir> salida_;
    // The presets that answer the message boxes, file dialogs and print dialogs. They are members
    // so that they stay in place for the whole test; a test gives its answers with elegir() before
    // it opens the menu.
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<DialogosDePrueba> dialogos_;
    std::unique_ptr<ImpresorasDePrueba> impresoras_;
    std::unique_ptr<QWidget> principal_;
    // Watches the list window without owning it.
    QPointer<QWidget> lista_;
};

void TestCarnetsDelListado::initTestCase() {
    instalar_fuentes();
    // The PDFs are read back with these external programs. A failure in initTestCase() stops the
    // run before the first test, with the name of the missing program.
    for (const char* herramienta : {"pdftoppm", "pdfinfo", "pdfimages", "zbarimg"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(herramienta)).isEmpty(), herramienta);
}

void TestCarnetsDelListado::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    salida_ = std::make_unique<QTemporaryDir>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    dialogos_ = std::make_unique<DialogosDePrueba>();
    impresoras_ = std::make_unique<ImpresorasDePrueba>();
    crear_tablas();
    // The members are registered before the list opens, so that its first search already finds
    // them.
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
    lista_ = mostrar_usuarios(principal_.get());
    QVERIFY(lista_);
    QVERIFY(QTest::qWaitForWindowExposed(lista_));
    // The rows come from a search that may still be running when the window appears; clicking
    // earlier could find no row at the expected place.
    QTRY_VERIFY(!qobject_cast<VentanaListado*>(lista_.data())->buscando());
}

// The windows go first and the pool's jobs are waited for next. After that nothing is left that
// could ask a preset for an answer or write into the temporary folder, and both can go.
void TestCarnetsDelListado::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    impresoras_.reset();
    dialogos_.reset();
    mensajes_.reset();
    salida_.reset();
    entorno_.reset();
}

// A click on the first, Ctrl+click on the others.
void TestCarnetsDelListado::elegir_filas(const QList<int>& filas) {
    // The plain click drops whatever was selected before; Ctrl then adds row by row. The clicks
    // follow the order of `filas`, which need not be the table's. An empty list changes nothing.
    for (qsizetype i = 0; i < filas.size(); ++i) {
        QTest::mouseClick(tabla()->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          centro_de_fila(tabla(), filas[i]));
    }
}

void TestCarnetsDelListado::menu(int fila, const QString& entrada) {
    QWidget* vista = tabla()->viewport();
    const QPoint punto = centro_de_fila(tabla(), fila);
    QTest::mousePress(vista, Qt::RightButton, {}, punto);
    // The context menu event is sent by hand between the press and the release. It carries the
    // local point, which tells the row, and the global one, where a menu is placed on the screen.
    QContextMenuEvent evento(QContextMenuEvent::Mouse, punto, vista->mapToGlobal(punto));
    QApplication::sendEvent(vista, &evento);
    QTest::mouseRelease(vista, Qt::RightButton, {}, punto);
    // A QPointer, because the menu is expected to be destroyed after use and the wait below
    // notices it by the pointer turning null.
    QPointer<QMenu> abierto = lista_->findChild<QMenu*>("menu_usuario");
    QVERIFY(abierto);
    QVERIFY(QTest::qWaitForWindowExposed(abierto));
    for (QAction* accion : abierto->actions()) {
        if (accion->text() != entrada) continue;
        // Checked before the click, since a click on a disabled entry would do nothing and the
        // test would fail later for a less clear reason.
        QVERIFY(accion->isEnabled());
        QTest::mouseClick(abierto, Qt::LeftButton, {}, abierto->actionGeometry(accion).center());
        // Waiting for the menu to be gone keeps a second call in the same test from finding this
        // one by its name.
        QTRY_VERIFY(!abierto);
        return;
    }
    QFAIL(qPrintable("no entry " + entrada));
}

MensajeMostrado TestCarnetsDelListado::esperar_resultado() {
    // The layout question is recorded like the other messages, so the wait goes on while the last
    // one is still of type Opciones. What ends it is the notice of success or the error.
    auto respondido = [this] {
        return !mensajes_->mostrados().isEmpty() && mensajes_->ultimo().tipo != TipoMensaje::Opciones;
    };
    // QVERIFY cannot be used in a function that returns a value. After 30 seconds a made-up
    // message comes back, whose text "sin respuesta" makes the caller's comparison fail and says
    // why.
    if (!QTest::qWaitFor(respondido, 30000)) return {TipoMensaje::Informacion, {}, QStringLiteral("sin respuesta"), {}};
    return mensajes_->ultimo();
}

void TestCarnetsDelListado::imprimir_la_fila_bajo_el_puntero_data() {
    QTest::addColumn<int>("disposicion");
    QTest::newRow("uno por página") << uno_por_pagina;
    QTest::newRow("hoja A4 de diez") << hoja_a4;
}

// Another row selected: the card is the right-clicked member's, photo included.
void TestCarnetsDelListado::imprimir_la_fila_bajo_el_puntero() {
    QFETCH(int, disposicion);
    QImage foto(300, 400, QImage::Format_RGB32);
    foto.fill(QColor(200, 160, 120));
    QByteArray jpeg;
    QBuffer bufer(&jpeg);
    bufer.open(QIODevice::WriteOnly);
    QVERIFY(foto.save(&bufer, "JPEG"));
    // The photo is stored under the member's DNI, so this one belongs to the row that will be
    // right-clicked and not to the selected one.
    fotos_prueba::sembrar(QStringLiteral("25.jpg"), jpeg);
    elegir_filas({fila_0123});
    const QString pdf = en(QStringLiteral("impreso.pdf"));
    // The answers are set before the menu is used: the question and the print dialog come up as a
    // result of the click. The path given stands for printing to a PDF file.
    mensajes_->elegir(disposicion);
    impresoras_->elegir(pdf);
    menu(fila_25, QStringLiteral("Imprimir carnet"));
    const MensajeMostrado resultado = esperar_resultado();

    const QList<MensajeMostrado> mostrados = mensajes_->mostrados();
    // The question first, the result second; a third box would be a surprise to the user.
    QCOMPARE(mostrados.size(), 2);
    const MensajeMostrado& pregunta = mostrados.front();
    QCOMPARE(pregunta.tipo, TipoMensaje::Opciones);
    QCOMPARE(pregunta.titulo, QStringLiteral("Imprimir carnet"));
    QVERIFY2(pregunta.texto.startsWith(QStringLiteral("¿Cómo va el carnet de Juan Gómez?")),
             qPrintable(pregunta.texto));
    QCOMPARE(pregunta.opciones, (QStringList{QStringLiteral("Uno por página"), QStringLiteral("Hoja A4 de diez")}));
    // The boxes must belong to the list window, not to the main one behind it.
    QCOMPARE(pregunta.dueno.data(), lista_.data());
    QCOMPARE(impresoras_->titulos(), QStringList{QStringLiteral("Imprimir carnet")});
    QCOMPARE(resultado.tipo, TipoMensaje::Informacion);
    QCOMPARE(resultado.texto, QStringLiteral("Se guardó el carnet de Juan Gómez en %1.").arg(pdf));
    QCOMPARE(resultado.dueno.data(), lista_.data());

    const Paginas paginas = paginas_de(pdf);
    QCOMPARE(paginas.cantidad, 1);
    QVERIFY(disposicion == uno_por_pagina ? es_carnet(paginas) : es_a4(paginas));
    // The codes are those of DNI 25 alone: had the selected row been printed, they would be those
    // of 0123.
    QCOMPARE(codigos_en(pdf), codigos_de({QStringLiteral("25")}));
    // The photo is expected to be the one image in the file.
    QCOMPARE(imagenes_en(pdf), 1);
}

// Right-clicked on one of the selected rows: every selected member, in the table's order.
void TestCarnetsDelListado::imprimir_las_filas_elegidas() {
    // Selected out of order and then right-clicked on one of the three, which must keep the
    // selection whole.
    elegir_filas({fila_30111222, fila_0123, fila_25});
    const QString pdf = en(QStringLiteral("hoja.pdf"));
    mensajes_->elegir(hoja_a4);
    impresoras_->elegir(pdf);
    menu(fila_0123, QStringLiteral("Imprimir carnet"));
    const MensajeMostrado resultado = esperar_resultado();
    QVERIFY2(mensajes_->mostrados().front().texto.startsWith(QStringLiteral("¿Cómo van los 3 carnets?")),
             qPrintable(mensajes_->mostrados().front().texto));
    QCOMPARE(resultado.texto, QStringLiteral("Se guardaron los 3 carnets en %1.").arg(pdf));
    const Paginas paginas = paginas_de(pdf);
    // Three cards fit on a sheet of ten, so there is one page.
    QCOMPARE(paginas.cantidad, 1);
    QVERIFY(es_a4(paginas));
    QCOMPARE(codigos_en(pdf), codigos_de({QStringLiteral("0123"), QStringLiteral("25"), QStringLiteral("30111222")}));
}

// "Cancelar" at the question, then at the print dialog, then at the file dialog: nothing is written.
void TestCarnetsDelListado::cancelar_en_cada_paso() {
    mensajes_->elegir(cancelar);
    menu(fila_25, QStringLiteral("Imprimir carnet"));
    // Cancelling the question must stop everything before the print dialog is reached.
    QVERIFY(impresoras_->titulos().isEmpty());

    mensajes_->elegir(uno_por_pagina);
    // An empty path is the preset for a cancelled dialog.
    impresoras_->elegir(QString());
    menu(fila_25, QStringLiteral("Imprimir carnet"));
    // The records are not emptied between the steps, so these counts add up: one print dialog
    // here, one file dialog below, three questions at the end.
    QCOMPARE(impresoras_->titulos().size(), 1);

    mensajes_->elegir(uno_por_pagina);
    dialogos_->elegir(QString());
    menu(fila_25, QStringLiteral("Guardar carnet en PDF…"));
    QCOMPARE(dialogos_->abiertos().size(), 1);

    // Pending events run and the pool's jobs finish before the folder is looked at, so that a card
    // written by mistake is not missed.
    QTest::qWait(0);
    QThreadPool::globalInstance()->waitForDone();
    // Questions and nothing else: a cancelled step shows neither a success nor an error.
    for (const MensajeMostrado& mostrado : mensajes_->mostrados()) QCOMPARE(mostrado.tipo, TipoMensaje::Opciones);
    QCOMPARE(mensajes_->mostrados().size(), 3);
    QVERIFY(QDir(salida_->path()).isEmpty());
}

void TestCarnetsDelListado::guardar_en_pdf_data() {
    QTest::addColumn<QList<int>>("elegidas");
    QTest::addColumn<int>("clic_en");
    QTest::addColumn<QString>("sugerido");
    QTest::addColumn<QStringList>("dnis");  // one a page, in the table's order
    QTest::addColumn<QString>("texto");
    QTest::newRow("la fila bajo el puntero")
        << QList<int>{} << fila_100 << "carnet_100.pdf" << QStringList{"100"} << "Se guardó el carnet de Mariana Peña";
    // Row 25 is selected first, yet 100 is expected on page 1: the table's order decides. With
    // several members the suggested name takes the test clock's date and not a DNI.
    QTest::newRow("dos elegidas") << QList<int>{fila_25, fila_100} << fila_25 << "carnets_2026-06-10.pdf"
                                  << QStringList{"100", "25"} << "Se guardaron los 2 carnets";
    // A right click outside the selection applies to the clicked row, and the two selected members
    // are left out.
    QTest::newRow("clic fuera de las elegidas") << QList<int>{fila_25, fila_100} << fila_0123 << "carnet_0123.pdf"
                                                << QStringList{"0123"} << "Se guardó el carnet de Ñoño Ávila";
}

void TestCarnetsDelListado::guardar_en_pdf() {
    QFETCH(QList<int>, elegidas);
    QFETCH(int, clic_en);
    QFETCH(QString, sugerido);
    QFETCH(QStringList, dnis);
    QFETCH(QString, texto);
    if (!elegidas.isEmpty()) elegir_filas(elegidas);
    const QString pdf = en(QStringLiteral("guardado.pdf"));
    mensajes_->elegir(uno_por_pagina);
    dialogos_->elegir(pdf);
    menu(clic_en, QStringLiteral("Guardar carnet en PDF…"));
    const MensajeMostrado resultado = esperar_resultado();
    QCOMPARE(mensajes_->mostrados().front().titulo, QStringLiteral("Guardar carnet en PDF"));
    // value(0) gives an empty record when no file dialog was opened, so the comparisons fail and
    // the list is not read out of range.
    const DialogosDePrueba::Abierto dialogo = dialogos_->abiertos().value(0);
    QCOMPARE(dialogo.titulo, QStringLiteral("Guardar carnet en PDF"));
    QCOMPARE(dialogo.filtro, QStringLiteral("Documento PDF (*.pdf)"));
    // The folder suggested is left open; the file name is what this test fixes.
    QCOMPARE(QFileInfo(dialogo.sugerido).fileName(), sugerido);
    QCOMPARE(resultado.tipo, TipoMensaje::Informacion);
    QCOMPARE(resultado.titulo, QStringLiteral("Guardar carnet en PDF"));
    QCOMPARE(resultado.texto, texto + QStringLiteral(" en ") + pdf + QStringLiteral("."));
    const Paginas paginas = paginas_de(pdf);
    QCOMPARE(paginas.cantidad, dnis.size());
    QVERIFY(es_carnet(paginas));
    // Pages are numbered from 1 and the list from 0: for "dos elegidas", page 1 must hold the
    // codes of 100 and page 2 those of 25.
    for (qsizetype pagina = 0; pagina < dnis.size(); ++pagina)
        QCOMPARE(codigos_en(pdf, static_cast<int>(pagina) + 1), codigos_de({dnis[pagina]}));
}

void TestCarnetsDelListado::pdf_que_no_se_puede_escribir() {
    // The folders "no/existe" are not created, so writing fails whatever rights the account
    // running the tests has.
    const QString pdf = en(QStringLiteral("no/existe/carnet.pdf"));
    mensajes_->elegir(hoja_a4);
    dialogos_->elegir(pdf);
    menu(fila_25, QStringLiteral("Guardar carnet en PDF…"));
    const MensajeMostrado resultado = esperar_resultado();
    QCOMPARE(resultado.tipo, TipoMensaje::Error);
    // The rest of the text is the reason for the failure, which is not fixed here.
    QVERIFY2(resultado.texto.startsWith(QStringLiteral("No se pudo guardar el PDF de los carnets: ")),
             qPrintable(resultado.texto));
    QVERIFY(!QFileInfo::exists(pdf));
}

QTEST_MAIN(TestCarnetsDelListado)
#include "test_carnets_del_listado.moc"
