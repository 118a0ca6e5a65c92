// The windows on a read-only database and a read-only photo folder: each
// answers with the engine's or the file system's text in its own box, and
// keeps working.
#include "base_prueba.h"
#include "db.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "hijo.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "sistema_archivos.h"
#include "ventana_foto.h"
#include "ventana_kiosco.h"
#include "ventana_renovacion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// SQLite's own text for a write to a read-only database, expected word for word behind each
// window's prefix, if it has one.
const QString solo_lectura_motor = QStringLiteral("attempt to write a readonly database");

// The photo folder is made here because the second test turns it read-only, and it has to exist
// before that.
void sembrar(const EntornoPrueba& entorno) {
    crear_tablas();
    base_prueba::sembrar_usuario({"10", "Ana", "Paz", tipo_mensual, "2026-07-01", ""});
    QDir().mkpath(entorno.fotos());
}

// Fills in the panel's form and presses the button. It runs twice on the same panel, and a refused
// form may keep its text, so each field is cleared first: otherwise a second "20" could become
// "2020". A QVERIFY that fails here returns from this helper only, and the test function goes on,
// already marked as failed.
void registrar(PanelPrincipal& panel) {
    for (const auto& [campo, texto] :
         {std::pair{"campo_dni", "20"}, {"campo_nombre", "Eva"}, {"campo_apellido", "Sol"}, {"campo_monto", "0"}}) {
        hijo<QLineEdit>(&panel, campo)->clear();
        QTest::keyClicks(hijo<QLineEdit>(&panel, campo), QString::fromLatin1(texto));
    }
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
}

void renovar(PanelPrincipal& panel) {
    auto* renovacion = new VentanaRenovacion(&panel);
    renovacion->show();
    QTest::keyClicks(hijo<QLineEdit>(renovacion, "campo_dni"), QStringLiteral("10"));
    // Typing the DNI starts a read of the member. The amount is typed only after that read has
    // ended, so that its result cannot arrive in the middle.
    QTRY_VERIFY(!renovacion->leyendo());
    QTest::keyClicks(hijo<QLineEdit>(renovacion, "campo_monto"), QStringLiteral("0"));
    // The window may be deleted once the renewal goes through. The QPointer turns null in that
    // case, so the close below touches the window only if it still exists, as after a refusal.
    QPointer<QWidget> abierta(renovacion);
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(renovacion, "boton_confirmar")));
    if (abierta) abierta->close();
}
}  // namespace

class TestVentanasDisco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void base_de_solo_lectura();
    void carpeta_fotos_de_solo_lectura();
};

void TestVentanasDisco::base_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    // Two answers are laid ready for the questions asked along the way; the check near the end
    // shows that both were used up.
    MensajesDePrueba mensajes({true, true});
    PanelPrincipal panel;
    panel.show();
    VentanaKiosco kiosco;
    kiosco.show();
    {
        // The guard lives only as long as this block, so the calls after it find the file writable
        // again. Tables, member and windows are made before it, while writing still works.
        SoloLectura solo_lectura(ruta_db());
        if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
        registrar(panel);
        QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
        QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Error: ") + solo_lectura_motor);
        renovar(panel);
        QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
        // The renewal shows the engine's text bare, whereas the registration above puts "Error: "
        // before it.
        QCOMPARE(mensajes.ultimo().texto, solo_lectura_motor);
        // The door still lets a valid member in; the entry cannot be logged.
        QTest::keyClicks(hijo<QLineEdit>(&kiosco, "campo_dni"), QStringLiteral("10"));
        QTest::keyClick(hijo<QLineEdit>(&kiosco, "campo_dni"), Qt::Key_Return);
        QVERIFY(esperar_decision(kiosco));
        QCOMPARE(hijo<QLabel>(&kiosco, "mensaje")->text(), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    }
    registrar(panel);
    QVERIFY2(mensajes.ultimo().texto.startsWith(
                 QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
             qPrintable(mensajes.ultimo().texto));
    renovar(panel);
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("Membresía renovada correctamente.\n")),
             qPrintable(mensajes.ultimo().texto));
    QVERIFY(!mensajes.quedan_respuestas());
    // The entry let in on the read-only file was not logged at that moment, nor later when the
    // file could be written again.
    QCOMPARE(base_prueba::contar_filas("accesos"), 0);
}

void TestVentanasDisco::carpeta_fotos_de_solo_lectura() {
    EntornoPrueba entorno;
    sembrar(entorno);
    const QString origen = entorno.carpeta() + QStringLiteral("/elegida.png");
    // Opening for writing creates an empty file. That is enough, since the test is about storing
    // the file and not about the picture in it.
    QFile(origen).open(QIODevice::WriteOnly);
    MensajesDePrueba mensajes;
    // Three choices for three uses: the change that is refused, the photo for the registration and
    // the change that succeeds. The last check makes sure none is left.
    DialogosDePrueba dialogos({origen, origen, origen});
    PanelPrincipal panel;
    {
        SoloLectura solo_lectura(entorno.fotos());
        if (!solo_lectura.activo()) QSKIP("neither chattr +i nor a read-only bind mount works here");
        cambiar_foto_usuario(&panel, QStringLiteral("10"));
        // The change may answer after the call has returned, so the test polls until its box has
        // been shown.
        QTRY_COMPARE(mensajes.mostrados().size(), 1);
        QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
        // The prefix is 28 characters long, so a size above 30 asks for at least three characters
        // of reason after it.
        QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("No se pudo guardar la foto: ")) &&
                     mensajes.ultimo().texto.size() > 30,
                 qPrintable(mensajes.ultimo().texto));
        // Registration with a photo that cannot be stored: no member.
        QTest::mouseClick(hijo<QPushButton>(&panel, "boton_foto"), Qt::LeftButton);
        registrar(panel);
        QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
        QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("Error: ")), qPrintable(mensajes.ultimo().texto));
        // The photo and the member go together: when the photo cannot be stored, DNI 20 must not
        // be in the database either.
        QCOMPARE(int(base_prueba::dato_de_usuario(QStringLiteral("20"), "dni").has_value()), 0);
    }
    // Looks for hidden files too, so that a temporary copy left by a failed attempt is noticed. It
    // has to come before the next change, which does store a file.
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden), QStringList());
    cambiar_foto_usuario(&panel, QStringLiteral("10"));
    QTRY_COMPARE(mensajes.ultimo().titulo, QStringLiteral("Foto guardada"));
    QVERIFY(!dialogos.quedan_elecciones());
}

QTEST_MAIN(TestVentanasDisco)
#include "test_ventanas_disco.moc"
