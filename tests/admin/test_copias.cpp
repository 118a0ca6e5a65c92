// The copies as the staff meet them: the panel's line and button, the copies
// window with "Copiar ahora" and "Restaurar…", the copy at start-up and every
// 24 hours, and ADMIN's --copia and --restaurar verbs.
#include "base_prueba.h"
#include "copias.h"
#include "copias_automaticas.h"
#include "copias_internas.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "modelo_copias.h"
#include "motor.h"
#include "ordenes_copias.h"
#include "panel_principal.h"
#include "usuarios.h"
#include "ventana_copias.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>

namespace {
// Folder names, dates in the list and the panel's line all follow from this instant: a copy made
// now is 2026-06-10_091200 and shows as «hoy 09:12».
const QDateTime manana_del_10(QDate(2026, 6, 10), QTime(9, 12));

void registrar_con_foto(const QString& carpeta, const QString& dni, const QByteArray& foto) {
    const QString origen = QDir(carpeta).filePath(QStringLiteral("origen.jpg"));
    // The same source name serves every call, and one test registers two members, so the photo of
    // the first is cleared away.
    QFile::remove(origen);
    QVERIFY(escribir_archivo(origen, foto));
    const Resultado r = registrar_usuario(dni, QStringLiteral("Ana"), QStringLiteral("Paz"), QStringLiteral("mensual"),
                                          QString(), origen);
    QVERIFY2(r.exito, qPrintable(r.mensaje));
}

QString mensaje(const MensajeMostrado& m) {
    // Indexed by the enum's value, so the order here must follow that of TipoMensaje.
    const char* tipos[] = {"informacion", "advertencia", "error", "pregunta"};
    return QString::fromLatin1(tipos[static_cast<int>(m.tipo)]) + QLatin1Char('|') + m.texto;
}

// Standard output and error of one call, captured.
struct Salidas {
    // The two streams must be declared before the pointers below, whose initialisers already
    // redirect std::cout and std::cerr into them.
    std::ostringstream salida, errores;
    std::streambuf* viejo_salida = std::cout.rdbuf(salida.rdbuf());
    std::streambuf* viejo_errores = std::cerr.rdbuf(errores.rdbuf());
    ~Salidas() { soltar(); }
    // Runs twice when a test calls it before the destructor does; the second run only puts the
    // same old buffers back.
    void soltar() {
        std::cout.rdbuf(viejo_salida);
        std::cerr.rdbuf(viejo_errores);
    }
    // The text is trimmed first, as the closing line break would otherwise make the last section
    // empty: two lines, a and b, give b.
    QString ultima_linea() const {
        return QString::fromStdString(salida.str()).trimmed().section(QLatin1Char('\n'), -1);
    }
    QString error() const { return QString::fromStdString(errores.str()).trimmed(); }
};

// A base folder with tables, one member with a photo, the panel on screen.
struct Escena {
    // Members are destroyed in reverse order, so this environment, declared first, outlasts the
    // panel that uses it.
    EntornoPrueba entorno{manana_del_10};
    MensajesDePrueba mensajes;
    std::unique_ptr<PanelPrincipal> panel;

    Escena() {
        crear_tablas();
        registrar_con_foto(entorno.carpeta(), QStringLiteral("30111222"), "cara");
        panel = std::make_unique<PanelPrincipal>();
        panel->show();
    }
    ~Escena() {
        // The panel goes first, so that anything it asks while closing takes its answer before the
        // check for unused ones. A leftover answer only warns; it does not fail the test.
        panel.reset();
        if (mensajes.quedan_respuestas()) qWarning("answers left unused");
    }
    template <typename T>
    T* en_panel(const char* nombre) const {
        T* widget = panel->findChild<T*>(QString::fromLatin1(nombre));
        // Stops the whole program, so callers may use the result without a null check.
        if (widget == nullptr) qFatal("no widget %s", nombre);
        return widget;
    }
    QLabel* linea() const { return en_panel<QLabel>("etiqueta_copias"); }
    QColor color_de_la_linea() const { return linea()->palette().color(QPalette::WindowText); }
    // The window once its list of copies has been read.
    VentanaCopias* abrir_ventana() const {
        // The result is null both when the click opened no window and when the reading is not over
        // within qWaitFor's default of 5 seconds, so callers check one pointer for both.
        QTest::mouseClick(en_panel<QPushButton>("boton_copias"), Qt::LeftButton);
        VentanaCopias* ventana = panel->findChild<VentanaCopias*>();
        if (ventana != nullptr && !QTest::qWaitFor([ventana] { return !ventana->leyendo(); })) return nullptr;
        return ventana;
    }
};

template <typename T>
T* hijo(QWidget* ventana, const char* nombre) {
    T* widget = ventana->findChild<T*>(QString::fromLatin1(nombre));
    if (widget == nullptr) qFatal("no widget %s", nombre);
    return widget;
}

// Every row's texts under the headings named, joined by " | ", top to bottom.
QStringList filas_de(QTableView* tabla, const QStringList& titulos) {
    const QAbstractItemModel* modelo = tabla->model();
    QList<int> columnas;
    // Columns are taken in the order of the headings asked for, not in the model's. A single
    // heading missing, or present twice, makes the counts differ and stops the program.
    for (const QString& titulo : titulos) {
        for (int columna = 0; columna < modelo->columnCount(); ++columna) {
            if (modelo->headerData(columna, Qt::Horizontal).toString() == titulo) columnas.append(columna);
        }
    }
    if (columnas.size() != titulos.size()) qFatal("a heading is missing: %s", qPrintable(titulos.join(u',')));
    QStringList filas;
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        QStringList textos;
        for (const int columna : columnas) textos << modelo->index(fila, columna).data().toString();
        filas << textos.join(QStringLiteral(" | "));
    }
    return filas;
}

// The rotation tests compare just these three columns; the third gives the reasons a copy is kept,
// which is what changes as newer copies arrive.
const QStringList fecha_origen_motivos{QStringLiteral("Fecha y hora"), QStringLiteral("Origen"),
                                       QStringLiteral("Se conserva")};
}  // namespace

class TestCopiasVentana : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void copiar_ahora_y_restaurar_desde_la_ventana();
    void restaurar_pide_confirmacion();
    void copia_a_mano_tras_un_error();
    void linea_del_panel_data();
    void linea_del_panel();
    void fallo_superado_por_la_copia_de_otro_admin();
    void copia_al_arrancar_y_cada_24_horas();
    void base_en_un_servidor();
    void ordenes_sin_ventana();
};

void TestCopiasVentana::copiar_ahora_y_restaurar_desde_la_ventana() {
    Escena escena;
    QCOMPARE(escena.en_panel<QPushButton>("boton_copias")->text(), QStringLiteral("💾 Copias de seguridad"));
    VentanaCopias* ventana = escena.abrir_ventana();
    QVERIFY(ventana != nullptr);
    auto* tabla = hijo<QTableView>(ventana, "tabla_copias");
    // Watches the model during the whole test and turns a broken change signal, such as a row
    // added without notice, into a test failure.
    QAbstractItemModelTester probador(tabla->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(tabla->model()->rowCount(), 0);

    // The check that follows must stay right after the click, with no wait in between, or the copy
    // could be over.
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_copiar_ahora"), Qt::LeftButton);
    QVERIFY(!hijo<QPushButton>(ventana, "boton_restaurar")->isEnabled());  // while it copies
    QTRY_COMPARE(escena.mensajes.mostrados().size(), 1);
    const QString carpeta = QDir(escena.entorno.carpeta()).filePath(QStringLiteral("copias/2026-06-10_091200"));
    // tomar() hands over the boxes and empties the record, so the count of 2 awaited after the
    // restore starts from zero.
    QCOMPARE(mensaje(escena.mensajes.tomar().first()),
             QStringLiteral("informacion|Copia hecha y verificada: ") + carpeta);
    QTRY_VERIFY(!ventana->leyendo());
    QCOMPARE(tabla->model()->rowCount(), 1);
    QStringList fila;
    for (int columna = 0; columna < tabla->model()->columnCount(); ++columna) {
        fila << tabla->model()->index(0, columna).data().toString();
    }
    QCOMPARE(fila.mid(0, 4), (QStringList{QStringLiteral("10/06/2026 09:12:00"), QStringLiteral("1"),
                                          QStringLiteral("0"), QStringLiteral("1")}));
    // Column 4 is not compared. The date in the text is 30 days after the copy: 10 June gives 10
    // July.
    QCOMPARE(fila.mid(5), (QStringList{QStringLiteral("✔ sí"), QStringLiteral("a mano"),
                                       QStringLiteral("últimas 48 h, diaria, semanal, mensual, hecha a mano (hasta el "
                                                      "10/07/2026), la más reciente")}));
    QVERIFY(hijo<QPushButton>(ventana, "boton_restaurar")->isEnabled());
    QCOMPARE(escena.linea()->text(), QStringLiteral("Última copia: hoy 09:12"));

    // The member deleted the next day; the copy restored brings member and photo back.
    fijar_reloj(manana_del_10.addDays(1));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("30111222")).exito);
    // The answer must be waiting before the click, since the question comes up while the restore
    // is being started.
    escena.mensajes.responder(true);
    tabla->selectRow(0);
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_restaurar"), Qt::LeftButton);
    QTRY_COMPARE(escena.mensajes.mostrados().size(), 2);
    const QList<MensajeMostrado> vistos = escena.mensajes.tomar();
    QVERIFY(mensaje(vistos[0]).startsWith(
        QStringLiteral("pregunta|¿Restaurar la copia del 10/06/2026 09:12 (1 socios, 1 fotos)?")));
    QCOMPARE(mensaje(vistos[1]),
             QStringLiteral("informacion|Se restauró la copia del 10/06/2026 09:12 (1 socios, 1 fotos). "
                            "El estado anterior quedó guardado en la copia 2026-06-11_091200."));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("30111222")});
    QCOMPARE(leer_archivo(QDir(escena.entorno.fotos()).filePath(QStringLiteral("30111222.jpg"))), QByteArray("cara"));
    // Both copies fall in the same week and month, so the newer one takes «semanal», «mensual» and
    // «la más reciente». Each is the newest of its own day, so both keep «diaria».
    QTRY_VERIFY(!ventana->leyendo());
    // With the copy of the state it replaced; the one restored stays, though no longer the day's newest.
    QCOMPARE(filas_de(tabla, fecha_origen_motivos),
             (QStringList{QStringLiteral("11/06/2026 09:12:00 | antes de restaurar | últimas 48 h, diaria, semanal, "
                                         "mensual, antes de restaurar (hasta el 11/07/2026), la más reciente"),
                          QStringLiteral("10/06/2026 09:12:00 | a mano | últimas 48 h, diaria, hecha a mano (hasta el "
                                         "10/07/2026)")}));
    // The clock moved by exactly one day, so the time is 09:12 again, but it is now that of the
    // copy made before restoring.
    QCOMPARE(escena.linea()->text(), QStringLiteral("Última copia: hoy 09:12"));
}

// The morning's automatic copy holds a member deleted by mistake at noon; the
// staff press "Copiar ahora" to be safe, then restore the morning's copy.
// Neither the copy by hand nor the restore's own copy takes the morning's away.
void TestCopiasVentana::copia_a_mano_tras_un_error() {
    Escena escena;
    escena.panel->copias()->arrancar(3600 * 1000);  // the start-up's automatic copy, 09:12
    QTRY_COMPARE(listar_copias().size(), 1);
    // A copy can be listed before the copier has finished, so both are awaited; otherwise the next
    // copy could find it busy.
    QTRY_VERIFY(!escena.panel->copias()->ocupada());
    fijar_reloj(manana_del_10.addSecs(3 * 3600));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("30111222")).exito);
    VentanaCopias* ventana = escena.abrir_ventana();
    auto* tabla = hijo<QTableView>(ventana, "tabla_copias");
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_copiar_ahora"), Qt::LeftButton);
    QTRY_COMPARE(escena.mensajes.mostrados().size(), 1);
    escena.mensajes.tomar();
    QTRY_VERIFY(!ventana->leyendo());
    // On one day only the newest copy is «diaria», so the 12:12 copy takes that reason and the
    // 09:12 one is held by the 48 hours alone.
    QCOMPARE(filas_de(tabla, fecha_origen_motivos),
             (QStringList{QStringLiteral("10/06/2026 12:12:00 | a mano | últimas 48 h, diaria, semanal, mensual, hecha "
                                         "a mano (hasta el 10/07/2026), la más reciente"),
                          QStringLiteral("10/06/2026 09:12:00 | automática | últimas 48 h")}));

    // One minute more, so that the copy made before restoring is 12:13 and sorts apart from the
    // 12:12 one.
    fijar_reloj(manana_del_10.addSecs(3 * 3600 + 60));
    // The newest is row 0, so row 1 is the morning's.
    tabla->selectRow(1);
    escena.mensajes.responder(true);
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_restaurar"), Qt::LeftButton);
    QTRY_COMPARE(escena.mensajes.mostrados().size(), 2);
    QVERIFY(mensaje(escena.mensajes.tomar().last())
                .startsWith(QStringLiteral("informacion|Se restauró la copia del 10/06/2026 09:12")));
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("30111222")});
    QTRY_VERIFY(!ventana->leyendo());
    QCOMPARE(
        filas_de(tabla, fecha_origen_motivos),
        (QStringList{QStringLiteral("10/06/2026 12:13:00 | antes de restaurar | últimas 48 h, diaria, semanal, "
                                    "mensual, antes de restaurar (hasta el 10/07/2026), la más reciente"),
                     QStringLiteral("10/06/2026 12:12:00 | a mano | últimas 48 h, hecha a mano (hasta el 10/07/2026)"),
                     QStringLiteral("10/06/2026 09:12:00 | automática | últimas 48 h")}));

    // Three days on, before the next copy: the list says which one the next rotation takes.
    fijar_reloj(manana_del_10.addDays(3));
    // At 72 hours the morning's copy has lost its only reason, the 48 hours. Filling the list just
    // announces the removal; the copy is still there to be listed.
    ventana->llenar();
    QTRY_VERIFY(!ventana->leyendo());
    QCOMPARE(filas_de(tabla, fecha_origen_motivos).last(),
             QStringLiteral("10/06/2026 09:12:00 | automática | no: se quita en la próxima copia"));
}

void TestCopiasVentana::restaurar_pide_confirmacion() {
    Escena escena;
    QVERIFY(hacer_copia().exito);
    fijar_reloj(manana_del_10.addSecs(3600));
    // A second member after the copy makes the current state differ from it, so a restore that
    // went ahead would show in the rows.
    registrar_con_foto(escena.entorno.carpeta(), QStringLiteral("40111222"), "otra");
    const QString antes = base_prueba::estado_de_las_filas();
    VentanaCopias* ventana = escena.abrir_ventana();
    escena.mensajes.responder(false);
    // No row is chosen by the test: it relies on the window having one selected after reading,
    // unlike the case further down.
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_restaurar"), Qt::LeftButton);
    QCOMPARE(escena.mensajes.tomar().size(), 1);  // the question, answered no
    // Gives a restore started by mistake 50 ms to leave a trace before the state is compared.
    QTest::qWait(50);
    QCOMPARE(base_prueba::estado_de_las_filas(), antes);
    QCOMPARE(listar_copias().size(), 1);  // not even the copy of the current state
    // Nothing selected: said so, nothing asked.
    hijo<QTableView>(ventana, "tabla_copias")->clearSelection();
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_restaurar"), Qt::LeftButton);
    // value(0) yields a default message if none was shown, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(mensaje(escena.mensajes.tomar().value(0)),
             QStringLiteral("advertencia|Elegí en la lista la copia que querés restaurar."));
}

void TestCopiasVentana::linea_del_panel_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("en_rojo");
    QTest::newRow("fresh") << "reciente"
                           << "Última copia: hoy 09:12" << false;
    QTest::newRow("yesterday") << "ayer"
                               << "Última copia: ayer 09:12" << false;
    // Made three days before 10 June, hence 07/06, and beyond the two days after which the line
    // turns red.
    QTest::newRow("three days old") << "vieja"
                                    << "Última copia: 07/06 09:12\nTiene más de dos días" << true;
    QTest::newRow("none yet") << "ninguna"
                              << "Última copia: ninguna" << true;
    QTest::newRow("last attempt failed") << "fallida"
                                         << "Última copia: hoy 09:12\nFalló la última: ya se está haciendo otra copia"
                                         << true;
}

void TestCopiasVentana::linea_del_panel() {
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    QFETCH(bool, en_rojo);
    Escena escena;
    // The days between the copy and today: 1 for «ayer», 3 for «vieja», 0 for the rest; «ninguna»
    // makes no copy at all.
    const int dias = caso == QLatin1String("ayer") ? 1 : caso == QLatin1String("vieja") ? 3 : 0;
    if (caso != QLatin1String("ninguna")) {
        fijar_reloj(manana_del_10.addDays(-dias));
        QVERIFY(hacer_copia().exito);
        fijar_reloj(manana_del_10.addSecs(60));
    }
    if (caso == QLatin1String("fallida")) {
        // Another ADMIN is copying: this attempt fails, the line says why.
        BloqueoDeCopias otro_admin;
        // The lock is held until the end of this block, so the wait for the attempt to finish has
        // to stay inside it.
        escena.panel->copias()->copiar_ahora();
        QTRY_VERIFY(!escena.panel->copias()->ocupada());
    }
    escena.panel->actualizar_estado_copias();
    QVERIFY2(escena.linea()->text().startsWith(texto), qPrintable(escena.linea()->text()));
    // Compared as two booleans, so a line that is red when it should not be fails too.
    QCOMPARE(escena.color_de_la_linea() == QColor(QStringLiteral("#FF5252")), en_rojo);
    QCOMPARE(listar_copias().size(), caso == QLatin1String("ninguna") ? 0 : 1);  // the failed one left nothing
    // Hidden folders are counted as well, so a half-made copy left under a hidden name would be
    // noticed.
    QCOMPARE(QDir(QDir(escena.entorno.carpeta()).filePath(QStringLiteral("copias")))
                 .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             caso == QLatin1String("ninguna") ? 0 : 1);
}

// Two ADMIN start together: one copies, the other's attempt finds the lock and
// fails; once the first one's copy is there, the second's line is no longer red.
void TestCopiasVentana::fallo_superado_por_la_copia_de_otro_admin() {
    Escena escena;
    {
        // The lock ends with these braces, before hacer_copia() below needs it.
        BloqueoDeCopias otro_admin;
        escena.panel->copias()->copiar_ahora();
        QTRY_VERIFY(!escena.panel->copias()->ocupada());
    }
    QCOMPARE(escena.color_de_la_linea(), QColor(QStringLiteral("#FF5252")));
    QVERIFY(hacer_copia().exito);  // the other ADMIN's copy
    // The clock has not moved, so the failure and the other copy bear the same time, and the copy
    // must still prevail.
    escena.panel->copias()->revisar();
    QCOMPARE(escena.linea()->text(), QStringLiteral("Última copia: hoy 09:12"));
    QVERIFY(escena.color_de_la_linea() != QColor(QStringLiteral("#FF5252")));
}

void TestCopiasVentana::copia_al_arrancar_y_cada_24_horas() {
    Escena escena;
    CopiasAutomaticas* copias = escena.panel->copias();
    copias->arrancar(3600 * 1000);  // the first start: no copy yet, one now
    QTRY_COMPARE(listar_copias().size(), 1);
    QTRY_VERIFY(!copias->ocupada());
    QVERIFY(escena.mensajes.mostrados().isEmpty());  // an automatic copy shows no box
    // One hour short of the interval nothing may start; at exactly 24 hours it must. The state is
    // read straight after each revisar(), which decides before it returns.
    fijar_reloj(manana_del_10.addSecs(23 * 3600));
    copias->revisar();
    QVERIFY(!copias->ocupada());
    fijar_reloj(manana_del_10.addSecs(24 * 3600));
    copias->revisar();
    QVERIFY(copias->ocupada());
    QTRY_VERIFY(!copias->ocupada());
    QCOMPARE(listar_copias().size(), 2);
    QCOMPARE(QFileInfo(listar_copias().first().carpeta).fileName(), QStringLiteral("2026-06-11_091200"));
}

void TestCopiasVentana::base_en_un_servidor() {
    Escena escena;
    // Written after the scene was built, so the panel already on screen is the one that has to
    // change over.
    QVERIFY(escribir_archivo(QDir(escena.entorno.carpeta()).filePath(QStringLiteral("gimnasio.ini")),
                             "[base_de_datos]\nmotor=postgresql\nconexion=postgresql://gimnasio@servidor/gimnasio\n"));
    QVERIFY(problema_de_configuracion().isEmpty());  // read as a start-up reads it
    escena.panel->copias()->revisar();
    QVERIFY(!escena.panel->copias()->ocupada());
    escena.panel->actualizar_estado_copias();
    QCOMPARE(escena.linea()->text(), QStringLiteral("Copias: las hace el servidor (pg_dump)"));
    VentanaCopias* ventana = escena.abrir_ventana();
    QVERIFY(!hijo<QPushButton>(ventana, "boton_copiar_ahora")->isEnabled());
    QVERIFY(!hijo<QPushButton>(ventana, "boton_restaurar")->isEnabled());
    QVERIFY(hijo<QLabel>(ventana, "paso_copia")->text().contains(QStringLiteral("pg_dump")));
    // Even a direct call must be refused before it creates the copies folder.
    QVERIFY(!hacer_copia().exito);
    QVERIFY(!QFileInfo::exists(carpeta_copias()));
}

void TestCopiasVentana::ordenes_sin_ventana() {
    EntornoPrueba entorno(manana_del_10);
    crear_tablas();
    registrar_con_foto(entorno.carpeta(), QStringLiteral("30111222"), "cara");
    {
        Salidas salidas;
        // Called in this process, not as a program, which is why the standard streams are
        // captured. They are released before the checks.
        const int codigo = copiar_sin_ventana();
        salidas.soltar();
        QCOMPARE(codigo, 0);
        // The folder is the last line printed, so a script can take it from there.
        QCOMPARE(salidas.ultima_linea(), QDir(entorno.carpeta()).filePath(QStringLiteral("copias/2026-06-10_091200")));
        QCOMPARE(listar_copias().first().origen, OrigenDeCopia::automatica);  // a scheduled task's, as ADMIN's own
    }
    fijar_reloj(manana_del_10.addDays(1));
    QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("30111222")).exito);
    {
        Salidas salidas;  // not a copy: refused, nothing changes
        // The base folder exists but is not a copy, and the member deleted above must stay deleted
        // after the refusal.
        const int codigo = restaurar_sin_ventana(entorno.carpeta());
        salidas.soltar();
        QCOMPARE(codigo, 1);
        QVERIFY2(salidas.error().startsWith(QStringLiteral("No se restauró nada: ")), qPrintable(salidas.error()));
        QVERIFY(base_prueba::dnis_de_usuarios().isEmpty());
    }
    {
        Salidas salidas;
        const int codigo =
            restaurar_sin_ventana(QDir(entorno.carpeta()).filePath(QStringLiteral("copias/2026-06-10_091200")));
        salidas.soltar();
        QCOMPARE(codigo, 0);
        QVERIFY2(salidas.ultima_linea().startsWith(QStringLiteral("Se restauró la copia del 10/06/2026 09:12")),
                 qPrintable(salidas.ultima_linea()));
        QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{QStringLiteral("30111222")});
    }
    {
        // The copies folder is a file: the reason, a non-zero status, no folder on standard output.
        QVERIFY(QDir(carpeta_copias()).removeRecursively());
        // A plain file under the folder's name makes it impossible to create the folder, whatever
        // the user's permissions.
        QVERIFY(escribir_archivo(carpeta_copias(), "no soy una carpeta"));
        Salidas salidas;
        const int codigo = copiar_sin_ventana();
        salidas.soltar();
        QCOMPARE(codigo, 1);
        QVERIFY2(salidas.error().startsWith(QStringLiteral("No se pudo hacer la copia: ")),
                 qPrintable(salidas.error()));
        QVERIFY(!salidas.ultima_linea().contains(QStringLiteral("copias/")));
    }
}

QTEST_MAIN(TestCopiasVentana)
#include "test_copias.moc"
