// What people type: a DNI of 1,000 digits, names and emergency numbers with
// quotes, semicolons, SQL, accents, Ñ and emoji, search texts made of the same,
// and DNIs that look like paths. Stored and shown exactly as typed; no input
// changes what a statement or a file path does.
#include "acceso.h"
#include "base_prueba.h"
#include "db.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "fotos.h"
#include "hijo.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "usuarios.h"
#include "ventana_buscador.h"
#include "ventana_control_caja.h"
#include "ventana_kiosco.h"
#include "ventana_listado.h"
#include "ventana_renovacion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Ten digits repeated 100 times. With ".jpg" added, the photo's file name would have 1004
// characters, far beyond the 255 bytes that common Linux file systems take for one name. That is
// what makes the registration with a photo fail.
const QString mil_cifras = QStringLiteral("1234567890").repeated(100);

// The four texts exactly as typed. Rows are brace-initialised by position, so a new or moved field
// must be followed in every list that builds one.
struct Socio {
    QString dni, nombre, apellido, emergencia;
};

// Texts that would change a statement if they were spliced into it, and
// characters outside ASCII.
QList<Socio> socios_raros() {
    // Rows are in ascending DNI, and the listing test compares the table row by row with this
    // order. The expected results of the searches also depend on these texts: only 15 has "%", "_"
    // or a backslash in its name or surname, and only 11 and 12 have an apostrophe there. A change
    // here means checking that data again.
    return {
        {QStringLiteral("11"), QStringLiteral("O'Brien"), QStringLiteral("D'Alessandro"), QStringLiteral("011 4'555")},
        {QStringLiteral("12"), QStringLiteral("Robert'); DROP TABLE usuarios;--"), QStringLiteral("\"Tablas\"; --"),
         QStringLiteral("1; DELETE FROM accesos")},
        {QStringLiteral("13"), QStringLiteral("Ñandú"), QStringLiteral("Peña Ávila"), QStringLiteral("+54 (11) ñ-ü")},
        {QStringLiteral("14"), QStringLiteral("Zoë 💪"), QStringLiteral("Ruíz 🏋️"), QStringLiteral("🚑 911")},
        {QStringLiteral("15"), QStringLiteral("100% _real_"), QStringLiteral("\\ barra ?*"),
         QStringLiteral("' OR '1'='1")},
    };
}

// Types the text key by key, one key per character (an emoji's two UTF-16
// units in one key), as a keyboard or an input method delivers it.
void teclear(QWidget* widget, const QString& texto) {
    // The step is one UTF-16 unit, or two at a surrogate pair, and the last line of the loop skips
    // the pair's second half. "Zoë 💪" has 6 units and goes out as 5 keys. Sent apart, the halves
    // of the emoji would not be valid characters. The key code says nothing; what gets inserted is
    // the event's text.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype largo = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QString tecla = texto.mid(i, largo);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, tecla, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, tecla, Qt::NoModifier);
        i += largo - 1;
    }
}

// The field is emptied first because the typed keys are added to whatever it holds: without that,
// a second member's name would follow the first one's.
void escribir(QWidget* ventana, const char* campo, const QString& texto) {
    QLineEdit* linea = hijo<QLineEdit>(ventana, campo);
    linea->clear();
    teclear(linea, texto);
}

// Fills the form and waits for the registration to end, without judging its result: the callers
// read the message shown. A zero amount is still recorded as a payment movement. The plan and any
// chosen photo stay as the panel has them. A failed QVERIFY here leaves only this helper; the test
// that called it goes on, already marked as failed.
void registrar_en_panel(PanelPrincipal& panel, const Socio& socio) {
    escribir(&panel, "campo_dni", socio.dni);
    escribir(&panel, "campo_nombre", socio.nombre);
    escribir(&panel, "campo_apellido", socio.apellido);
    escribir(&panel, "campo_emergencia", socio.emergencia);
    escribir(&panel, "campo_monto", QStringLiteral("0"));
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
}

// Until the list's or the finder's search asked for last has been answered and shown.
bool esperar_busqueda(QWidget* ventana) {
    // Takes one of the two windows with a search: what is not the list is taken for the finder.
    // Events keep being processed during the wait, so the answer can arrive; false means that time
    // ran out, which is why callers wrap the call in QVERIFY.
    return QTest::qWaitFor([ventana] {
        if (auto* lista = qobject_cast<VentanaListado*>(ventana)) return !lista->buscando();
        return !qobject_cast<BuscadorUsuarios*>(ventana)->buscando();
    });
}

// Column 0 holds the DNI in both tables this is used on. The order is the one shown, so comparing
// with an expected list checks the order too.
QStringList dnis_en_tabla(QTableView* tabla) {
    QStringList dnis;
    for (int fila = 0; fila < tabla->model()->rowCount(); ++fila) {
        dnis.append(tabla->model()->index(fila, 0).data().toString());
    }
    return dnis;
}

// Types on top of what the field holds, so it counts on the kiosk emptying it after each decision.
// If no decision comes in time, the fixed text returned makes the caller's comparison fail with a
// readable reason.
QString texto_en_kiosco(VentanaKiosco& kiosco, const QString& dni) {
    QLineEdit* campo = hijo<QLineEdit>(&kiosco, "campo_dni");
    teclear(campo, dni);
    QTest::keyClick(campo, Qt::Key_Return);
    if (!esperar_decision(kiosco)) return QStringLiteral("(sin decisión)");
    return hijo<QLabel>(&kiosco, "mensaje")->text();
}
}  // namespace

// Each test builds its own EntornoPrueba first and creates the tables before any window. Locals
// are destroyed in reverse order, so the windows go before the environment they work on.
class TestEntradas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first test, so the fonts are in place when the windows
    // are built.
    void initTestCase() { instalar_fuentes(); }
    void dni_de_mil_cifras();
    void textos_guardados_y_mostrados_tal_cual();
    void busquedas_con_caracteres_raros_data();
    void busquedas_con_caracteres_raros();
    void dni_que_parece_una_ruta();
};

void TestEntradas::dni_de_mil_cifras() {
    EntornoPrueba entorno;
    crear_tablas();
    // One answer is prepared for the whole test; the check of quedan_respuestas near the end
    // proves that it was asked for.
    MensajesDePrueba mensajes({true});
    const QString foto = entorno.carpeta() + QStringLiteral("/elegida.jpg");
    // Opening for writing creates an empty file, closed when the temporary goes. The file must
    // exist, so that the failure comes from the name of the copy and not from a missing source.
    QFile(foto).open(QIODevice::WriteOnly);
    DialogosDePrueba dialogos({foto});

    VentanaKiosco kiosco;
    kiosco.show();
    QCOMPARE(texto_en_kiosco(kiosco, mil_cifras), QStringLiteral("DNI no encontrado."));
    // The field is empty again after the decision, which lets the same helper type into this kiosk
    // later.
    QCOMPARE(hijo<QLineEdit>(&kiosco, "campo_dni")->text(), QString());

    PanelPrincipal panel;
    panel.show();
    // With a photo, its file name would be too long for the file system: refused whole.
    QTest::mouseClick(hijo<QPushButton>(&panel, "boton_foto"), Qt::LeftButton);
    const Socio socio{mil_cifras, QStringLiteral("Largo"), QStringLiteral("Dni"), QString()};
    registrar_en_panel(panel, socio);
    QCOMPARE(mensajes.ultimo().titulo, QStringLiteral("Error"));
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("Error: ")), qPrintable(mensajes.ultimo().texto));
    qInfo("%s", qPrintable(mensajes.ultimo().texto.left(60)));
    // Member, payment and photo stand or fall together. Hidden files are listed too, so a
    // temporary copy left behind would also be noticed.
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    QCOMPARE(base_prueba::contar_filas("historial_pagos"), 0);
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(hijo<QLineEdit>(&panel, "campo_dni")->text(), mil_cifras);  // the form keeps what was typed

    // Without a photo it is a member like any other.
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(&panel, "boton_registrar")));
    // Nothing was typed again between the two presses. Success shows that the photo was not part
    // of this attempt, since the same file name would have failed again.
    QVERIFY2(mensajes.ultimo().texto.startsWith(
                 QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
             qPrintable(mensajes.ultimo().texto));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{mil_cifras});
    // The same kiosk window that did not know this DNI now lets it in, so its earlier answer was
    // not kept.
    QCOMPARE(texto_en_kiosco(kiosco, mil_cifras), QStringLiteral("¡Bienvenido/a, Largo Dni!"));
    // The photo is looked for apart from the decision, so its end has to be awaited before
    // checking the caption that stands in for it.
    QTRY_VERIFY(!kiosco.esperando_foto());
    QVERIFY(hijo<QLabel>(&kiosco, "leyenda_foto")->isVisible());

    // The panel is its parent and owns it, so it is not deleted here.
    auto* renovacion = new VentanaRenovacion(&panel);
    renovacion->show();
    escribir(renovacion, "campo_dni", mil_cifras);
    // Entering the DNI starts a read; the amount and the confirmation wait for it so as not to
    // race with it.
    QTRY_VERIFY(!renovacion->leyendo());
    escribir(renovacion, "campo_monto", QStringLiteral("0"));
    QVERIFY(pulsar_y_esperar(hijo<QPushButton>(renovacion, "boton_confirmar")));
    QVERIFY2(mensajes.ultimo().texto.startsWith(QStringLiteral("Membresía renovada correctamente.\n")),
             qPrintable(mensajes.ultimo().texto));
    QVERIFY(!mensajes.quedan_respuestas());
    // One movement from the registration and one from the renewal, both for zero; the refused
    // attempt added none.
    QCOMPARE(base_prueba::contar_movimientos({}, mil_cifras), 2);
}

void TestEntradas::textos_guardados_y_mostrados_tal_cual() {
    EntornoPrueba entorno;
    crear_tablas();
    MensajesDePrueba mensajes;
    PanelPrincipal panel;
    panel.show();
    VentanaKiosco kiosco;
    kiosco.show();
    for (const Socio& socio : socios_raros()) {
        registrar_en_panel(panel, socio);
        QVERIFY2(mensajes.ultimo().texto.startsWith(
                     QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
                 qPrintable(mensajes.ultimo().texto));
        // Reads the column straight from the database, so a window that altered a text both when
        // saving and when showing it could not hide the change.
        const auto campo = [&](const char* columna) { return base_prueba::dato_de_usuario(socio.dni, columna); };
        QCOMPARE(campo("nombre"), socio.nombre);
        QCOMPARE(campo("apellido"), socio.apellido);
        QCOMPARE(campo("numero_emergencia"), socio.emergencia);
        // The movement keeps its own full name, name and surname joined by a space: "Ñandú Peña
        // Ávila" for 13. Comparing with a list of one also proves that there is a single movement
        // per member.
        QCOMPARE(base_prueba::movimientos({"nombre_completo"}, {}, socio.dni),
                 QStringList{socio.nombre + QLatin1Char(' ') + socio.apellido});
        QCOMPARE(texto_en_kiosco(kiosco, socio.dni), QStringLiteral("¡Bienvenido/a, ") + socio.nombre +
                                                         QLatin1Char(' ') + socio.apellido + QLatin1Char('!'));
    }
    // Every table is still there, with every row.
    for (const char* tabla : {"usuarios", "accesos", "historial_pagos"}) QVERIFY(base_prueba::existe_tabla(tabla));
    QCOMPARE(base_prueba::contar_filas("usuarios"), socios_raros().size());
    // One entry per member, from the single check each had at the kiosk inside the loop.
    QCOMPARE(base_prueba::contar_filas("accesos"), socios_raros().size());

    // The list shows each text as stored.
    auto* lista = qobject_cast<VentanaListado*>(mostrar_usuarios(&panel));
    QVERIFY(lista);
    QVERIFY(esperar_busqueda(lista));
    QTableView* tabla = hijo<QTableView>(lista, "tabla_usuarios");
    QCOMPARE(tabla->model()->rowCount(), socios_raros().size());
    for (int fila = 0; fila < socios_raros().size(); ++fila) {
        const Socio& socio = socios_raros()[fila];
        QCOMPARE(tabla->model()->index(fila, 0).data().toString(), socio.dni);
        QCOMPARE(tabla->model()->index(fila, 1).data().toString(), socio.nombre);
        QCOMPARE(tabla->model()->index(fila, 2).data().toString(), socio.apellido);
        QCOMPARE(tabla->model()->index(fila, 5).data().toString(), socio.emergencia);
    }
    lista->close();

    // So does the movement report, newest first.
    QWidget* caja = abrir_control_caja(&panel);
    QVERIFY(caja);
    QVERIFY(QTest::qWaitFor([caja] { return !qobject_cast<VentanaControlCaja*>(caja)->leyendo(); }));
    QTableView* movimientos = hijo<QTableView>(caja, "tabla_movimientos");
    QCOMPARE(movimientos->model()->rowCount(), socios_raros().size());
    QStringList clientes;
    for (int fila = 0; fila < movimientos->model()->rowCount(); ++fila) {
        clientes.append(movimientos->model()->index(fila, 2).data().toString());
    }
    // Column 2 has the full name. Only its presence is checked, not its row, so this test does not
    // fix the report's order.
    for (const Socio& socio : socios_raros()) {
        QVERIFY2(clientes.contains(socio.nombre + QLatin1Char(' ') + socio.apellido),
                 qPrintable(clientes.join(QLatin1Char('|'))));
    }
    caja->close();
}

void TestEntradas::busquedas_con_caracteres_raros_data() {
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<QStringList>("encontrados");
    // Member 15 has an apostrophe too, but only in the emergency number, so its absence shows that
    // the search does not look there.
    QTest::newRow("comilla") << "'" << QStringList{"11", "12"};
    // As a LIKE wildcard this would bring all five members, and so would "_" in the next row;
    // taken literally, each is found only in "100% _real_".
    QTest::newRow("comodin %") << "%" << QStringList{"15"};
    QTest::newRow("comodin _") << "_" << QStringList{"15"};
    // Nobody matches: 12's name has a parenthesis between the apostrophe and the semicolon. The
    // next row includes it and finds 12.
    QTest::newRow("sql") << "'; drop table usuarios;--" << QStringList{};
    QTest::newRow("sql de un nombre") << "robert'); drop" << QStringList{"12"};
    // Case is ignored beyond ASCII, which SQLite's own LIKE does not do by default. Accents do
    // count: "avila" does not find "Ávila".
    QTest::newRow("enie mayuscula") << "ÑAN" << QStringList{"13"};
    QTest::newRow("acento mayuscula") << "PEÑA Á" << QStringList{"13"};
    QTest::newRow("sin acento no encuentra") << "avila" << QStringList{};
    QTest::newRow("emoji") << "💪" << QStringList{"14"};
    // One backslash once compiled. It is a common escape character in LIKE patterns, so it has to
    // be matched as plain text.
    QTest::newRow("barra invertida") << "\\" << QStringList{"15"};
    QTest::newRow("comillas dobles") << "\"tablas\"" << QStringList{"12"};
}

void TestEntradas::busquedas_con_caracteres_raros() {
    QFETCH(QString, busqueda);
    QFETCH(QStringList, encontrados);
    EntornoPrueba entorno;
    crear_tablas();
    for (const Socio& socio : socios_raros()) {
        QVERIFY(registrar_usuario(socio.dni, socio.nombre, socio.apellido, QStringLiteral("mensual"), socio.emergencia)
                    .exito);
    }
    QWidget principal;
    auto* lista = qobject_cast<VentanaListado*>(mostrar_usuarios(&principal));
    QVERIFY(lista);
    teclear(hijo<QLineEdit>(lista, "campo_busqueda"), busqueda);
    QVERIFY(esperar_busqueda(lista));
    QCOMPARE(dnis_en_tabla(hijo<QTableView>(lista, "tabla_usuarios")), encontrados);
    // The counter gives all the members, five here, however few rows the search leaves.
    QCOMPARE(hijo<QLabel>(lista, "contador_usuarios")->text(),
             QStringLiteral("Total de usuarios: %1").arg(socios_raros().size()));

    // The renewal's finder, by the same rule.
    auto* renovacion = new VentanaRenovacion(&principal);
    renovacion->show();
    renovacion->abrir_buscador();
    QWidget* buscador = nullptr;
    // The finder is a window of its own, so it is looked for by name among the top-level ones.
    // That list includes hidden windows, hence the visibility check.
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName() == QLatin1String("buscador_clientes") && ventana->isVisible()) buscador = ventana;
    }
    QVERIFY(buscador);
    teclear(hijo<QLineEdit>(buscador, "campo_filtro"), busqueda);
    QVERIFY(esperar_busqueda(buscador));
    QCOMPARE(dnis_en_tabla(hijo<QTableView>(buscador, "tabla_clientes")), encontrados);
    buscador->close();
    renovacion->close();
    lista->close();
    QCOMPARE(base_prueba::contar_filas("usuarios"), socios_raros().size());
}

// A DNI typed or stored as path text never names a file outside the photo folder.
void TestEntradas::dni_que_parece_una_ruta() {
    EntornoPrueba entorno;
    crear_tablas();
    QDir().mkpath(entorno.fotos());
    QDir(entorno.carpeta()).mkpath(QStringLiteral("otra"));
    // The files that the DNIs below would reach from the photo folder once ".jpg" is added: "../x"
    // gives x.jpg in the base folder, and "../gimnasio.db" gives gimnasio.db.jpg beside the
    // database. They exist beforehand, so a lookup that got out would find one and a deletion
    // would remove it.
    const QStringList intrusos = {entorno.carpeta() + QStringLiteral("/x.jpg"),
                                  entorno.carpeta() + QStringLiteral("/otra/x.jpg"),
                                  entorno.carpeta() + QStringLiteral("/gimnasio.db.jpg")};
    for (const QString& ruta : intrusos) QFile(ruta).open(QIODevice::WriteOnly);
    const QString foto = entorno.carpeta() + QStringLiteral("/elegida.png");
    QFile(foto).open(QIODevice::WriteOnly);

    // Climbs out of the folder, an absolute path, the bare parent, a climb hidden behind an
    // ordinary part, an embedded null, a trailing space and no text at all. The explicit length 4
    // keeps the null and the "x" after it; without it the text would end at "12".
    const QStringList dnis = {
        QStringLiteral("../x"),        QStringLiteral("../otra/x"), QStringLiteral("../gimnasio.db"),
        QStringLiteral("/tmp/x"),      QStringLiteral(".."),        QStringLiteral("1/../../x"),
        QString::fromUtf8("12\0x", 4), QStringLiteral("12 "),       QString()};
    for (const QString& dni : dnis) {
        QVERIFY(!buscar_foto_kiosco(dni).has_value());
        QVERIFY(!buscar_foto_visor(dni).has_value());
        QVERIFY(!VentanaKiosco::mostrar_foto_usuario(dni).has_value());
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_foto_cambiada(dni, foto));
        // The results of these four calls are ignored on purpose: whether such a DNI is accepted
        // does not matter here, only what is left on disk. Registering comes before deleting, so
        // that the deletion meets the row if one was stored.
        registrar_usuario(dni, QStringLiteral("Ruta"), QStringLiteral("Rara"), QStringLiteral("mensual"), QString(),
                          foto);
        eliminar_usuario_desde_lista(dni);
        eliminar_foto_jpg(dni);
        verificar_acceso(dni);
    }
    for (const QString& ruta : intrusos) QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
    QCOMPARE(QDir(entorno.fotos()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Files only, sorted by name, so the subfolders do not appear and any extra file breaks the
    // comparison. The outer parentheses keep the macro from splitting the braced list at its
    // commas.
    QCOMPARE(QDir(entorno.carpeta()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"elegida.png", "gimnasio.db", "gimnasio.db.jpg", "x.jpg"}));

    // At the door and in the form such a DNI never gets that far.
    VentanaKiosco kiosco;
    kiosco.show();
    // The kiosk's field lets these characters in and the refusal comes on Enter; the panel's field
    // below drops them as they are typed, so of "../1" only "1" remains.
    QCOMPARE(texto_en_kiosco(kiosco, QStringLiteral("../../x")), QStringLiteral("El DNI debe contener solo números."));
    PanelPrincipal panel;
    escribir(&panel, "campo_dni", QStringLiteral("../1"));
    QCOMPARE(hijo<QLineEdit>(&panel, "campo_dni")->text(), QStringLiteral("1"));
}

// These tests create widgets, so they need the QApplication that QTEST_MAIN sets up; the guiless
// variant would not do.
QTEST_MAIN(TestEntradas)
#include "test_entradas.moc"
