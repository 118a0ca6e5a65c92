// The purge preview and its confirmation, driven as the staff use them.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "mensajes.h"
#include "usuarios.h"
#include "ventana_inactivos.h"

#include <QFile>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace {
// Both questions are compared with this text whole, line break included, so a change of wording in
// the window has to be made here too.
const QString texto_confirmacion = QString::fromUtf8(
    "¿Estás seguro que deseas eliminar a todos los usuarios inactivos desde hace más de 3 meses?\n"
    "Esta acción no se puede deshacer.");

// Seeds a monthly member straight into the table. The expiry goes in as the text given, which lets
// a test store both "2026-03-12" and "01/02/2026".
void socio(const QString& dni, const QString& nombre, const QString& apellido, const QString& vencimiento) {
    base_prueba::sembrar_usuario({dni, nombre, apellido, tipo_mensual, vencimiento});
}

int socios() { return base_prueba::contar_filas("usuarios"); }

// Reads the lines from the model instead of the painted view, so rows scrolled out of sight count
// as well.
QStringList lineas(QListView* lista) {
    QStringList texto;
    for (int fila = 0; fila < lista->model()->rowCount(); ++fila) {
        texto.append(lista->model()->index(fila, 0).data().toString());
    }
    return texto;
}
}  // namespace

// Every test runs between init() and cleanup(), with its own environment, tables and main window.
// The previews are children of that main window, which is how abrir_vista() finds them.
class TestVentanaInactivos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void sin_inactivos();
    void vista_previa();
    void cancelar_no_borra();
    void confirmacion_no_y_luego_si();
    void renovado_entre_vista_y_confirmacion();
    void falla_al_borrar_deja_la_vista_y_los_socios();
    void falla_al_leer_los_socios();
    void miles_de_candidatos();
    void purga_que_espera_y_vista_cerrada();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    void sembrar_tres();
    // The preview once the candidates were read; null when a box answered instead.
    QPointer<QWidget> abrir_vista(const MensajesDePrueba& mensajes) {
        // A test may already have a preview open. Remembering the earlier ones lets the second
        // call in renovado_entre_vista_y_confirmacion() return the second window and not the first
        // again.
        const QList<QWidget*> antes = principal_->findChildren<QWidget*>("ventana_inactivos");
        // Boxes shown before this call must not end the wait below, so only a count above this one
        // is taken as an answer.
        const qsizetype avisos = mensajes.mostrados().size();
        previsualizar_y_eliminar_inactivos(principal_.get());
        QPointer<QWidget> vista;
        // The candidates arrive later, so the event loop has to run until either a new preview or
        // a new box appears.
        const bool respondio = QTest::qWaitFor([&] {
            for (QWidget* ventana : principal_->findChildren<QWidget*>("ventana_inactivos")) {
                if (!antes.contains(ventana)) vista = ventana;
            }
            return vista || mensajes.mostrados().size() > avisos;
        });
        // A timeout gives null just as a box does. A test that expects no preview therefore also
        // checks which box was shown.
        return respondio ? vista : nullptr;
    }
    // A missing button fails the test, but QVERIFY2 returns only from this helper; the caller goes
    // on with its next line.
    static void pulsar(QWidget* vista, const char* boton) {
        auto* pulsado = vista->findChild<QPushButton*>(boton);
        QVERIFY2(pulsado, boton);
        QTest::mouseClick(pulsado, Qt::LeftButton);
    }
};

void TestVentanaInactivos::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

// The order matters: the main window goes first and takes its previews with it, then the pool
// finishes work still running, and the environment is dropped last, when no worker can need it.
void TestVentanaInactivos::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    // purga_que_espera_y_vista_cerrada() sets a 60 second lock wait, which would otherwise carry
    // over to the next test.
    restablecer_esperas();
    entorno_.reset();
}

// Two candidates and one member who stays. 2026-03-12 and 2026-03-13 lie on either side of the
// limit: the first is listed and purged, the second is neither. The date with slashes must be
// recognised as expired too.
void TestVentanaInactivos::sembrar_tres() {
    socio("100", "Ana", "Pérez", "2026-03-12");
    socio("200", "Luis", "Gómez", "01/02/2026");
    socio("300", "Eva", "Sosa", "2026-03-13");
}

void TestVentanaInactivos::sin_inactivos() {
    // The first expiry date that is still kept, so this also checks that the limit is not a day
    // off.
    socio("300", "Eva", "Sosa", "2026-03-13");
    MensajesDePrueba mensajes;
    QVERIFY(!abrir_vista(mensajes));
    QCOMPARE(mensajes.mostrados().size(), 1);
    const MensajeMostrado caja = mensajes.ultimo();
    QCOMPARE(caja.tipo, TipoMensaje::Informacion);
    QCOMPARE(caja.titulo, QStringLiteral("Sin inactivos"));
    QCOMPARE(caja.texto, QString::fromUtf8("No hay usuarios inactivos con más de 3 meses sin renovar."));
    QCOMPARE(caja.dueno.data(), principal_.get());
}

void TestVentanaInactivos::vista_previa() {
    sembrar_tres();
    MensajesDePrueba mensajes;
    const QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);
    QVERIFY(mensajes.mostrados().isEmpty());
    QCOMPARE(vista->windowTitle(), QStringLiteral("Usuarios a eliminar"));
    QCOMPARE(vista->parentWidget(), principal_.get());
    // It has a parent, which owns it, and is still a window of its own instead of being drawn
    // inside the main one.
    QVERIFY(vista->isWindow() && vista->isVisible());
    QCOMPARE(vista->windowModality(), Qt::NonModal);
    auto* lista = vista->findChild<QListView*>("lista_candidatos");
    QVERIFY(lista);
    // Each expiry is shown as it was stored, without turning 01/02/2026 into the other format.
    // Eva, one day inside the limit, is missing.
    QCOMPARE(lineas(lista), QStringList({QString::fromUtf8("100 - Ana Pérez (Venció: 2026-03-12)"),
                                         QString::fromUtf8("200 - Luis Gómez (Venció: 01/02/2026)")}));
    // With uniform sizes the view measures one item and uses it for the rest, which keeps a list
    // of thousands quick to lay out.
    QVERIFY(lista->uniformItemSizes());
    QCOMPARE(lista->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(lista->font().family(), QStringLiteral("Arial"));
    QCOMPARE(lista->font().pointSize(), 12);
    // The bar at the window's right edge, right of the buttons.
    auto* barra = vista->findChild<QScrollBar*>("barra_candidatos");
    QVERIFY(barra && barra->isVisible());
    // The point (width, 0) is the bar's right edge. Mapped to the window it must equal the
    // window's width, so no margin is left beside the bar.
    const QPoint barra_en_ventana = barra->mapTo(vista, QPoint(barra->width(), 0));
    QCOMPARE(barra_en_ventana.x(), vista->width());
    QVERIFY(barra->x() > vista->findChild<QPushButton*>("boton_eliminar")->mapTo(vista, QPoint()).x());
}

void TestVentanaInactivos::cancelar_no_borra() {
    sembrar_tres();
    MensajesDePrueba mensajes;
    const QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);
    pulsar(vista, "boton_cancelar");
    // The pointer turns null when the widget is destroyed, so this waits for the preview to be
    // deleted and not merely hidden.
    QTRY_VERIFY(!vista);
    QCOMPARE(socios(), 3);
    QVERIFY(mensajes.mostrados().isEmpty());
}

void TestVentanaInactivos::confirmacion_no_y_luego_si() {
    sembrar_tres();
    QDir().mkpath(entorno_->fotos());
    // Empty files are enough, since only their presence is checked. The purge removes 100.jpg and
    // leaves 200.png, although both members are deleted.
    for (const char* nombre : {"100.jpg", "200.png"}) {
        QFile archivo(QDir(entorno_->fotos()).filePath(nombre));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
    }
    // The answers are used in order: the first click on "boton_eliminar" gets a no, the second a
    // yes.
    MensajesDePrueba mensajes({false, true});
    const QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);

    pulsar(vista, "boton_eliminar");
    // A no leaves the preview open and usable, which the second click below depends on.
    QVERIFY(vista && vista->isVisible());
    QCOMPARE(socios(), 3);
    QVERIFY(QFileInfo::exists(QDir(entorno_->fotos()).filePath("100.jpg")));

    pulsar(vista, "boton_eliminar");
    QTRY_VERIFY(!vista);
    QCOMPARE(mensajes.mostrados().size(), 3);
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{"300"});
    QVERIFY(!QFileInfo::exists(QDir(entorno_->fotos()).filePath("100.jpg")));
    QVERIFY(QFileInfo::exists(QDir(entorno_->fotos()).filePath("200.png")));

    const QList<MensajeMostrado> cajas = mensajes.mostrados();
    QCOMPARE(cajas.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(cajas[i].tipo, TipoMensaje::Pregunta);
        QCOMPARE(cajas[i].titulo, QString::fromUtf8("Confirmar eliminación"));
        QCOMPARE(cajas[i].texto, texto_confirmacion);
    }
    QCOMPARE(cajas[2].tipo, TipoMensaje::Informacion);
    QCOMPARE(cajas[2].titulo, QString::fromUtf8("Eliminación completada"));
    QCOMPARE(cajas[2].texto, QStringLiteral("Se eliminaron 2 usuarios inactivos."));
    for (const MensajeMostrado& caja : cajas) QCOMPARE(caja.dueno.data(), principal_.get());
    // Both preset answers were used and no question came without one, so exactly two questions
    // were asked.
    QVERIFY(!mensajes.quedan_respuestas());
    QCOMPARE(mensajes.preguntas_sin_respuesta(), 0);
}

void TestVentanaInactivos::renovado_entre_vista_y_confirmacion() {
    sembrar_tres();
    MensajesDePrueba mensajes({true, true});
    // Both previews are read before the renewal, so both still list members 100 and 200.
    const QPointer<QWidget> primera = abrir_vista(mensajes);
    const QPointer<QWidget> segunda = abrir_vista(mensajes);
    QVERIFY(primera && segunda);
    QVERIFY(renovar_membresia("200", "2026-07-10").exito);

    // The purge looks at the members again instead of trusting its list: 200 was renewed after the
    // preview, so only 100 goes and the box says 1.
    pulsar(primera, "boton_eliminar");
    QTRY_VERIFY(!primera);
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Se eliminaron 1 usuarios inactivos."));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList({"200", "300"}));

    // This preview still shows two candidates, but 100 is already deleted and 200 is renewed.
    // Nothing is left to purge, and that counts as success with 0.
    pulsar(segunda, "boton_eliminar");
    QTRY_VERIFY(!segunda);
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Se eliminaron 0 usuarios inactivos."));
    QCOMPARE(socios(), 2);
    QVERIFY(!mensajes.quedan_respuestas());
}

void TestVentanaInactivos::falla_al_borrar_deja_la_vista_y_los_socios() {
    sembrar_tres();
    QDir().mkpath(entorno_->fotos());
    QFile archivo(QDir(entorno_->fotos()).filePath("100.jpg"));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    // Only the deletion of member 200 is refused. Member 100 could be deleted alone, yet three
    // rows must remain: the purge is all or nothing. The pointer lets the test lift the refusal
    // halfway through.
    auto negar = std::make_unique<base_prueba::FallaDeEscritura>(
        "usuarios", base_prueba::Escritura::Baja, QStringLiteral("borrado negado"), QStringLiteral("200"));
    MensajesDePrueba mensajes({true, true});
    const QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);
    pulsar(vista, "boton_eliminar");
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    // Gives the event loop time for a close that might follow the error box; without it the next
    // check could pass too early.
    QTest::qWait(20);
    QVERIFY(vista && vista->isVisible());
    QCOMPARE(socios(), 3);
    // The photo of 100 must survive a failed purge, because its member is still there.
    QVERIFY(QFileInfo::exists(archivo.fileName()));
    const MensajeMostrado caja = mensajes.ultimo();
    QCOMPARE(caja.tipo, TipoMensaje::Error);
    QCOMPARE(caja.titulo, QStringLiteral("Error"));
    QCOMPARE(caja.texto, QStringLiteral("No se pudieron eliminar los usuarios inactivos: borrado negado"));
    QCOMPARE(caja.dueno.data(), principal_.get());

    // Once the cause is gone, the same preview can finish the work.
    negar.reset();
    pulsar(vista, "boton_eliminar");
    QTRY_VERIFY(!vista);
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Se eliminaron 2 usuarios inactivos."));
    QVERIFY(!QFileInfo::exists(archivo.fileName()));
}

void TestVentanaInactivos::falla_al_leer_los_socios() {
    // Without its table the read itself fails, so the error box has to come in place of a preview.
    base_prueba::borrar_tabla("usuarios");
    MensajesDePrueba mensajes;
    QVERIFY(!abrir_vista(mensajes));
    const MensajeMostrado caja = mensajes.ultimo();
    QCOMPARE(caja.tipo, TipoMensaje::Error);
    QCOMPARE(caja.titulo, QStringLiteral("Error"));
    // The reason comes from the database engine and its wording varies, so only the fixed start
    // and the table's name are checked.
    QVERIFY2(caja.texto.startsWith("No se pudieron leer los usuarios: ") && caja.texto.contains("usuarios"),
             qPrintable(caja.texto));
    QCOMPARE(caja.dueno.data(), principal_.get());
}

void TestVentanaInactivos::miles_de_candidatos() {
    base_prueba::sembrar_muchos_usuarios(5000, 1000001, QStringLiteral("2025-01-01"));
    MensajesDePrueba mensajes;
    const QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);
    auto* lista = vista->findChild<QListView*>("lista_candidatos");
    QCOMPARE(lista->model()->rowCount(), 5000);
    auto* barra = vista->findChild<QScrollBar*>("barra_candidatos");
    // The bar gets its range once the view has laid out its rows, which may come after the window
    // appears.
    QTRY_VERIFY(barra->maximum() > 0);
    barra->setValue(barra->maximum());
    // The window's bar is separate from the list's own, and moving one must move the other to the
    // same value.
    QCOMPARE(lista->verticalScrollBar()->value(), barra->maximum());
    const QRect ultima = lista->visualRect(lista->model()->index(4999, 0));
    QVERIFY(lista->viewport()->rect().contains(ultima.center()));
}

// The purge waiting for the database: its button waits disabled, a second
// confirmation starts nothing, and the preview closed meanwhile still gets its
// box on the main window once the purge ends.
void TestVentanaInactivos::purga_que_espera_y_vista_cerrada() {
    sembrar_tres();
    MensajesDePrueba mensajes({true, true});
    QPointer<QWidget> vista = abrir_vista(mensajes);
    QVERIFY(vista);
    // The wait is far longer than the test holds the lock, so the purge stays waiting instead of
    // failing.
    Esperas larga;
    larga.bloqueo = std::chrono::seconds(60);
    fijar_esperas(larga);
    // Taken only after the preview has read its candidates, since that read needs the database
    // too. The optional lets reset() release the lock at a chosen moment.
    std::optional<base_prueba::BloqueoExclusivo> bloqueo(std::in_place);
    pulsar(vista, "boton_eliminar");
    auto* eliminar = vista->findChild<QPushButton*>("boton_eliminar");
    QVERIFY(!eliminar->isEnabled());
    QCOMPARE(eliminar->text(), QStringLiteral("Eliminando…"));
    QCOMPARE(vista->cursor().shape(), Qt::BusyCursor);
    // A disabled button ignores clicks, so the method is called directly to check that it refuses
    // a second purge by itself.
    qobject_cast<VentanaInactivos*>(vista.data())->confirmar_eliminacion();
    QCOMPARE(mensajes.mostrados().size(), 1);  // no second question
    pulsar(vista, "boton_cancelar");
    QTRY_VERIFY(!vista);
    // Released only once the preview is gone, so the result must arrive without the window that
    // started the purge.
    bloqueo.reset();
    QTRY_COMPARE(mensajes.mostrados().size(), 2);
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Eliminación completada"));
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Se eliminaron 2 usuarios inactivos."));
    QCOMPARE(mensajes.ultimo().dueno.data(), principal_.get());
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{"300"});
}

QTEST_MAIN(TestVentanaInactivos)
#include "test_inactivos.moc"
