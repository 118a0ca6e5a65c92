// Exports as the staff make them: "Exportar…" in "Control de Caja" and in the
// member list, and `ADMIN --exportar-movimientos` without a window.
#include "base_prueba.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "exportar.h"
#include "exportar_movimientos.h"
#include "mensajes.h"
#include "usuarios.h"
#include "ventana_control_caja.h"
#include "ventana_exportar_movimientos.h"
#include "ventana_listado.h"

#include <sys/stat.h>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <sstream>

namespace {
// Drives the exports of movements and members through their windows and through the command line,
// comparing each CSV byte for byte and each PDF by its signature. Before every test init() builds
// an environment dated on this fixed day, creates and seeds the tables, and sets up the recorders
// of message boxes and file dialogs. A window test queues a path in dialogos_, presses the export
// button, waits for the next box in mensajes_ and then reads the file. The command line runs both
// inside the test, through por_linea(), and as the real program in a process of its own.
const QDate hoy_fijo(2026, 6, 10);
// Everything a CSV field can trip over: double quotes, the ";" separator and a line break, which
// force quoting, plus accents and a joined emoji, which must survive as UTF-8.
const QString nombre_raro = QStringLiteral("María \"la\"; José\nFernández 🏋️‍♀️");
// A thousand digits, so a field that is cut or reformatted on its way to the file shows up in the
// comparison.
const QString dni_largo = QString(1000, QLatin1Char('4'));
// The UTF-8 byte order mark; each expected CSV has it once, before the header.
const QByteArray bom("\xEF\xBB\xBF");

// Rows 1 and 5 sit just outside 8 to 10 June, one at the last second of the 7th and one at the
// first of the 11th. An export that is off by a second at either end would bring one of them in.
void sembrar_movimientos() {
    base_prueba::sembrar_movimientos({
        {"1", "Antes", "REGISTRO", "mensual", "2026-06-07 23:59:59"},
        {"2", nombre_raro, "REGISTRO", "mensual", "2026-06-08 08:00:00"},
        {dni_largo, "Ñandú Acuña", "RENOVACION", "3 veces por semana", "2026-06-09 12:30:00"},
        {"4", "Juan Pérez", "MEMBRESIA CAMBIADA", "mensual → clases mensuales", "2026-06-10 09:15:00"},
        {"5", "Después", "REGISTRO", "mensual", "2026-06-11 00:00:00"},
    });
}

// Builds the whole file expected for the given rows, without sorting them, so the order of the
// list is part of what the caller checks.
QByteArray csv_esperado(const QStringList& filas) {
    // The literal is split after \xAD because a hex escape takes in all the hex digits that
    // follow, and the "a" of "Membresía" would count as one.
    QByteArray texto = bom +
                       "Fecha;Hora;Movimiento;Nombre;DNI;Membres\xC3\xAD"
                       "a;Monto;Medio de pago\r\n";
    // Records end in CRLF, the last one too, while the line break inside the quoted name stays a
    // lone LF.
    for (const QString& fila : filas) texto += fila.toUtf8() + "\r\n";
    return texto;
}

// The quotes of the name are doubled and the whole field is quoted. The time loses its seconds,
// 08:00:00 becoming 08:00, and the two empty fields at the end are "Monto" and "Medio de pago",
// since the movement carries no charge.
const QString fila_dia_8 =
    QStringLiteral("2026-06-08;08:00;REGISTRO;\"María \"\"la\"\"; José\nFernández 🏋️‍♀️\";2;mensual;;");
// Reads dni_largo while globals are being initialized, which works because that constant is
// defined earlier in this same file; keep the order.
const QString fila_dia_9 =
    QStringLiteral("2026-06-09;12:30;RENOVACION;Ñandú Acuña;") + dni_largo + QStringLiteral(";3 veces por semana;;");
const QString fila_dia_10 =
    QStringLiteral("2026-06-10;09:15;MEMBRESIA CAMBIADA;Juan Pérez;4;mensual → clases mensuales;;");

// Outcome of one command line run, whether called in the test or as a process; codigo is the exit
// code, or -1 when the process did not end in time.
struct Salida {
    int codigo;
    QString salida;
    QString errores;
};

// Calls the command's function directly with string streams in place of the console. The values
// are DESDE, HASTA and ARCHIVO, without the verb that the real program takes before them.
Salida por_linea(const QStringList& valores) {
    std::ostringstream salida, errores;
    const int codigo = exportar_movimientos_desde_linea(valores, salida, errores);
    return {codigo, QString::fromStdString(salida.str()), QString::fromStdString(errores.str())};
}
}  // namespace

class TestExportarVentanas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void caja_exporta_un_dia_y_un_rango();
    void caja_fechas_al_reves_y_cancelar();
    void caja_ruta_que_no_se_puede_escribir_data();
    void caja_ruta_que_no_se_puede_escribir();
    void listado_exporta_las_filas_que_muestra();
    void linea_de_ordenes_data();
    void linea_de_ordenes();
    void programa_sin_ventanas_ni_pantalla();

private:
    // Opens "Control de Caja", presses its "Exportar…" and returns the window that appears, or
    // null if a step fails.
    VentanaExportarMovimientos* abrir_exportacion();
    // "Exportar…" pressed, until its box says how it went.
    void exportar_y_esperar(QWidget* ventana) {
        // Counted before the click, because boxes of earlier exports stay in the list and the new
        // one may arrive before click() returns.
        const qsizetype antes = mensajes_->mostrados().size();
        ventana->findChild<QPushButton*>(QStringLiteral("boton_exportar"))->click();
        // Keeps the event loop running while it waits, so an export that finishes after the click
        // can still show its box.
        QTRY_COMPARE(mensajes_->mostrados().size(), antes + 1);
    }
    // Puts a name inside the environment's folder, the one whose listings the tests check for
    // leftovers.
    QString en(const QString& nombre) const { return QDir(entorno_->carpeta()).filePath(nombre); }

    // These four are declared in the order init() creates them; cleanup() lets them go in reverse,
    // so the environment outlasts the windows and recorders that work on it.
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<DialogosDePrueba> dialogos_;
    std::unique_ptr<QWidget> principal_;
};

void TestExportarVentanas::init() {
    // Has to come first: the tables and the seeded rows are created in this environment. Its date
    // is what the tests expect as today in suggested file names.
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(hoy_fijo, QTime(10, 0)));
    crear_tablas();
    sembrar_movimientos();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    dialogos_ = std::make_unique<DialogosDePrueba>();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

// Windows go first, then the background work is waited for, and only then the recorders and the
// environment, so no task still running finds them gone.
void TestExportarVentanas::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    // A path still queued means that a file dialog the test counted on never opened.
    QVERIFY(!dialogos_->quedan_elecciones());
    QCOMPARE(mensajes_->preguntas_sin_respuesta(), 0);
    dialogos_.reset();
    mensajes_.reset();
    entorno_.reset();
}

VentanaExportarMovimientos* TestExportarVentanas::abrir_exportacion() {
    QWidget* reporte = abrir_control_caja(principal_.get());
    // The report reads in the background; the export button is pressed only once that reading is
    // over. Failures return null, since the QTest macros use a bare return that a function with a
    // result cannot hold.
    if (!QTest::qWaitFor([reporte] { return !qobject_cast<VentanaControlCaja*>(reporte)->leyendo(); })) return nullptr;
    reporte->findChild<QPushButton*>(QStringLiteral("boton_exportar"))->click();
    auto* ventana = reporte->findChild<VentanaExportarMovimientos*>();
    if (ventana == nullptr) return nullptr;
    // Window modal: it blocks the report it belongs to, not the whole application.
    if (!ventana->isVisible() || ventana->windowModality() != Qt::WindowModal) return nullptr;
    return ventana;
}

void TestExportarVentanas::caja_exporta_un_dia_y_un_rango() {
    VentanaExportarMovimientos* ventana = abrir_exportacion();
    QVERIFY(ventana);
    QCOMPARE(ventana->windowTitle(), QStringLiteral("Exportar movimientos"));
    auto* desde = ventana->findChild<QDateEdit*>(QStringLiteral("fecha_desde"));
    auto* hasta = ventana->findChild<QDateEdit*>(QStringLiteral("fecha_hasta"));
    QCOMPARE(desde->date(), hoy_fijo);  // the day the report shows
    QCOMPARE(hasta->date(), hoy_fijo);
    QCOMPARE(desde->displayFormat(), QStringLiteral("yyyy-MM-dd"));

    // The day shown, as CSV.
    dialogos_->elegir(en("hoy.csv"));
    // A QPointer turns null when its object is deleted, so the check further down proves that the
    // window was destroyed and not just hidden.
    QPointer<QWidget> abierta(ventana);
    exportar_y_esperar(ventana);
    QCOMPARE(dialogos_->abiertos().last().titulo, QStringLiteral("Exportar movimientos"));
    QCOMPARE(dialogos_->abiertos().last().filtro, QStringLiteral("Planilla CSV (*.csv);;Documento PDF (*.pdf)"));
    QCOMPARE(QFileInfo(dialogos_->abiertos().last().sugerido).fileName(), QStringLiteral("movimientos_2026-06-10.csv"));
    // Of the five seeded movements only the one of 10 June falls on the day shown.
    QCOMPARE(leer_archivo(en("hoy.csv")), csv_esperado({fila_dia_10}));
    const MensajeMostrado hecho = mensajes_->ultimo();
    QCOMPARE(hecho.titulo, QStringLiteral("Exportación completada"));
    // The singular form; the program's run further down checks the plural one with three
    // movements.
    QCOMPARE(hecho.texto, QStringLiteral("Se exportó 1 movimiento (Día 2026-06-10) a %1.").arg(en("hoy.csv")));
    QTRY_VERIFY(!abierta);  // done: it closes

    // Three days, oldest first, both ends included.
    ventana = abrir_exportacion();
    QVERIFY(ventana);
    // Only the start moves; "Hasta" keeps the 10th, which makes the range 8 to 10 June.
    ventana->findChild<QDateEdit*>(QStringLiteral("fecha_desde"))->setDate(QDate(2026, 6, 8));
    dialogos_->elegir(en("tres.csv"));
    exportar_y_esperar(ventana);
    // A single day gives one date in the suggested name, a range gives both joined by "_a_".
    QCOMPARE(QFileInfo(dialogos_->abiertos().last().sugerido).fileName(),
             QStringLiteral("movimientos_2026-06-08_a_2026-06-10.csv"));
    QCOMPARE(leer_archivo(en("tres.csv")), csv_esperado({fila_dia_8, fila_dia_9, fila_dia_10}));

    // The same as PDF.
    ventana = abrir_exportacion();
    ventana->findChild<QDateEdit*>(QStringLiteral("fecha_desde"))->setDate(QDate(2026, 6, 8));
    dialogos_->elegir(en("tres.pdf"));
    exportar_y_esperar(ventana);
    QVERIFY(leer_archivo(en("tres.pdf")).startsWith("%PDF-"));
    QCOMPARE(mensajes_->ultimo().titulo, QStringLiteral("Exportación completada"));
    // Hidden files are listed as well, so a temporary file left behind by any of the three exports
    // would appear here next to the finished ones.
    QCOMPARE(QDir(entorno_->carpeta()).entryList({"*.csv", "*.pdf", ".*.tmp"}, QDir::Files | QDir::Hidden),
             QStringList({"hoy.csv", "tres.csv", "tres.pdf"}));
}

// Neither wrong dates nor a cancelled dialog may write a file or close the window, so the user can
// correct and go on.
void TestExportarVentanas::caja_fechas_al_reves_y_cancelar() {
    VentanaExportarMovimientos* ventana = abrir_exportacion();
    QVERIFY(ventana);
    // One day after "Hasta", the smallest range that runs backwards.
    ventana->findChild<QDateEdit*>(QStringLiteral("fecha_desde"))->setDate(QDate(2026, 6, 11));
    ventana->findChild<QPushButton*>(QStringLiteral("boton_exportar"))->click();
    // Read right after the click with no waiting: the dates are checked before any background work
    // or file dialog.
    QCOMPARE(mensajes_->ultimo().tipo, TipoMensaje::Error);
    QCOMPARE(mensajes_->ultimo().texto,
             QStringLiteral("La fecha «Desde» (2026-06-11) es posterior a «Hasta» (2026-06-10)."));
    QVERIFY(dialogos_->abiertos().isEmpty());  // no file asked for

    ventana->findChild<QDateEdit*>(QStringLiteral("fecha_desde"))->setDate(QDate(2026, 6, 9));
    // Empties the record of boxes, so the check below sees only what the cancelled export might
    // show.
    mensajes_->tomar();
    ventana->findChild<QPushButton*>(QStringLiteral("boton_exportar"))->click();  // the dialog cancelled
    QCOMPARE(dialogos_->abiertos().size(), 1);
    QVERIFY(mensajes_->mostrados().isEmpty());
    QVERIFY(ventana->isVisible());
    QCOMPARE(QDir(entorno_->carpeta()).entryList({"*.csv", "*.pdf"}, QDir::Files), QStringList());
    ventana->findChild<QPushButton*>(QStringLiteral("boton_cancelar"))->click();
    QTRY_VERIFY(!ventana->isVisible());
}

// Each row names what to prepare, the file to ask for and the end of the message. The last begins
// with the quote that closes the path, because the test puts the path in front of it.
void TestExportarVentanas::caja_ruta_que_no_se_puede_escribir_data() {
    QTest::addColumn<QString>("preparar");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("carpeta inexistente") << ""
                                         << "no/existe.csv"
                                         << "': No such file or directory";
    // A FIFO already stands where the CSV should go; opening one for writing normally blocks until
    // somebody reads from it, so it must be refused with an explanation.
    QTest::newRow("tubería") << "fifo"
                             << "caja.csv"
                             << "' no es un archivo común: es una tubería con nombre (FIFO)";
    QTest::newRow("otra extensión") << ""
                                    << "caja.txt"
                                    << "': el nombre tiene que terminar en .csv o .pdf";
}

void TestExportarVentanas::caja_ruta_que_no_se_puede_escribir() {
    QFETCH(QString, preparar);
    QFETCH(QString, nombre);
    QFETCH(QString, motivo);
    if (preparar == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(en(nombre)).constData(), 0644), 0);
    // Taken after the preparation and compared at the end, so a failed export must leave the
    // folder's listing as it was.
    const QStringList antes =
        QDir(entorno_->carpeta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    VentanaExportarMovimientos* ventana = abrir_exportacion();
    QVERIFY(ventana);
    dialogos_->elegir(en(nombre));
    exportar_y_esperar(ventana);
    const MensajeMostrado error = mensajes_->ultimo();
    QCOMPARE(error.tipo, TipoMensaje::Error);
    QCOMPARE(error.texto, QStringLiteral("No se pudo exportar el archivo: '") + en(nombre) + motivo);
    // The box belongs to the export window, not to the report or the main window behind it.
    QCOMPARE(error.dueno.data(), static_cast<QWidget*>(ventana));
    QVERIFY(ventana->isVisible());  // another try is one click away
    QCOMPARE(QDir(entorno_->carpeta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
}

// The list exports what the search leaves on screen, not the whole table of members, and its
// window stays open for another export.
void TestExportarVentanas::listado_exporta_las_filas_que_muestra() {
    // The "a" typed below matches "María" and "Acuña" but nothing in "Otro Socio", so the third
    // member must be missing from the file.
    base_prueba::sembrar_usuarios({{QStringLiteral("30123456"), nombre_raro, QStringLiteral("Pérez"), tipo_mensual,
                                    QStringLiteral("2026-07-01"), QStringLiteral("+54 11 4567-8901")},
                                   {dni_largo, QStringLiteral("Ñandú"), QStringLiteral("Acuña"), tipo_tres_veces,
                                    QStringLiteral("2026-06-20"), QStringLiteral("=1+1")},
                                   {QStringLiteral("5"), QStringLiteral("Otro"), QStringLiteral("Socio")}});
    // Only this member has an entry, so the file shows a date for one and "Sin ingresos
    // registrados" for the other.
    base_prueba::sembrar_ingreso(dni_largo, QStringLiteral("2026-06-09 08:00:00"));
    QWidget* ventana = mostrar_usuarios(principal_.get());
    auto* busqueda = ventana->findChild<QLineEdit*>(QStringLiteral("campo_busqueda"));
    QTest::keyClicks(busqueda, QStringLiteral("a"));  // two of three members
    // Without this wait the export could still take the rows from before the search.
    QTRY_VERIFY(!qobject_cast<VentanaListado*>(ventana)->buscando());
    dialogos_->elegir(en("socios.csv"));
    exportar_y_esperar(ventana);
    QCOMPARE(dialogos_->abiertos().last().titulo, QStringLiteral("Exportar usuarios"));
    QCOMPARE(QFileInfo(dialogos_->abiertos().last().sugerido).fileName(), QStringLiteral("usuarios_2026-06-10.csv"));
    // The emergency number "=1+1" comes out as "'=1+1", which keeps a spreadsheet from running it
    // as a formula, while "+54 11 4567-8901" goes out unchanged. Balances use a decimal comma.
    const QByteArray esperado =
        bom +
        QStringLiteral(
            "DNI;Nombre;Apellido;Tipo de Membresía;Fecha de Vencimiento;Número de Emergencia;Último Acceso;Saldo\r\n"
            "30123456;\"María \"\"la\"\"; José\nFernández 🏋️‍♀️\";Pérez;mensual;2026-07-01;+54 11 "
            "4567-8901;"
            "Sin ingresos registrados;0,00\r\n")
            .toUtf8() +
        (dni_largo + QStringLiteral(";Ñandú;Acuña;3 veces por semana;2026-06-20;'=1+1;2026-06-09 08:00:00;0,00\r\n"))
            .toUtf8();
    QCOMPARE(leer_archivo(en("socios.csv")), esperado);
    QCOMPARE(mensajes_->ultimo().texto, QStringLiteral("Se exportaron 2 usuarios a %1.").arg(en("socios.csv")));

    dialogos_->elegir(en("socios.pdf"));
    exportar_y_esperar(ventana);
    QVERIFY(leer_archivo(en("socios.pdf")).startsWith("%PDF-"));
    dialogos_->elegir(QString());  // cancelled: nothing
    mensajes_->tomar();
    ventana->findChild<QPushButton*>(QStringLiteral("boton_exportar"))->click();
    // The absence of a box cannot be waited for, so the background work is drained and pending
    // events are delivered; a late box would have appeared by then.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(mensajes_->mostrados().isEmpty());
}

// Exit code 2 stands for arguments that are wrong in themselves, 1 for a valid request whose file
// could not be written.
void TestExportarVentanas::linea_de_ordenes_data() {
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("errores");
    // The digits must be padded: a month written as "6" is refused even though the date could be
    // understood.
    QTest::newRow("mes de un dígito")
        << QStringList{"2026-6-08", "2026-06-10", "x.csv"} << 2
        << "ADMIN: fecha inválida «2026-6-08»: se espera AAAA-MM-DD, por ejemplo 2026-06-10.\n";
    // Well formed, but February has no 30th; the format alone is not enough.
    QTest::newRow("día que no existe")
        << QStringList{"2026-06-08", "2026-02-30", "x.csv"} << 2
        << "ADMIN: fecha inválida «2026-02-30»: se espera AAAA-MM-DD, por ejemplo 2026-06-10.\n";
    QTest::newRow("palabra") << QStringList{"ayer", "2026-06-10", "x.csv"} << 2
                             << "ADMIN: fecha inválida «ayer»: se espera AAAA-MM-DD, por ejemplo 2026-06-10.\n";
    QTest::newRow("al revés") << QStringList{"2026-06-10", "2026-06-08", "x.csv"} << 2
                              << "ADMIN: la fecha DESDE (2026-06-10) es posterior a HASTA (2026-06-08).\n";
    QTest::newRow("extensión") << QStringList{"2026-06-08", "2026-06-10", "x.xlsx"} << 2
                               << "ADMIN: el ARCHIVO «x.xlsx» tiene que terminar en .csv o .pdf.\n";
    QTest::newRow("carpeta inexistente")
        << QStringList{"2026-06-08", "2026-06-10", "/no/existe/x.csv"} << 1
        << "ADMIN: no se pudo escribir el archivo: '/no/existe/x.csv': No such file or directory\n";
}

void TestExportarVentanas::linea_de_ordenes() {
    QFETCH(QStringList, valores);
    QFETCH(int, codigo);
    QFETCH(QString, errores);
    const Salida salida = por_linea(valores);
    QCOMPARE(salida.codigo, codigo);
    QCOMPARE(salida.errores, errores);
    QVERIFY(salida.salida.isEmpty());
    // The relative names would land in the current directory, so that is where a file written by
    // mistake is looked for.
    QVERIFY(!QFile::exists(QStringLiteral("x.csv")) && !QFile::exists(QStringLiteral("x.xlsx")));
}

// Runs the built program, to prove that the verb is handled without a graphical session and that
// texts and exit codes reach the shell.
void TestExportarVentanas::programa_sin_ventanas_ni_pantalla() {
    // ADMIN in a folder of its own, as installed beside its database.
    const QString programa = en("ADMIN");
    QVERIFY(QFile::copy(QStringLiteral(RUTA_ADMIN), programa));
    // Adds the owner's execute bit to whatever permissions the copy has, as the process cannot
    // start without it.
    QVERIFY(QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // With no display and no platform plugin named, a run that tried to open a window would have
    // nothing to connect to.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(variable));
    auto ejecutar = [&](const QStringList& argumentos) {
        QProcess proceso;
        proceso.setProcessEnvironment(entorno);
        proceso.start(programa, argumentos);
        // A run that hangs for a minute comes back as code -1 with a text of its own, which makes
        // the comparisons below fail instead of blocking the suite.
        if (!proceso.waitForFinished(60000)) return Salida{-1, {}, QStringLiteral("no terminó")};
        return Salida{proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardOutput()),
                      QString::fromUtf8(proceso.readAllStandardError())};
    };
    const QString verbo = QStringLiteral("--exportar-movimientos");
    Salida salida = ejecutar({verbo, "2026-06-08", "2026-06-10", en("caja.csv")});
    // Compared before the output and the code, so a failing run reports its own error message
    // first.
    QCOMPARE(salida.errores, QString());
    QCOMPARE(salida.salida,
             QStringLiteral("Se exportaron 3 movimientos a %1 (Del 2026-06-08 al 2026-06-10).\n").arg(en("caja.csv")));
    QCOMPARE(salida.codigo, 0);
    QCOMPARE(leer_archivo(en("caja.csv")), csv_esperado({fila_dia_8, fila_dia_9, fila_dia_10}));

    salida = ejecutar({verbo, "2026-06-08", "2026-06-10", en("caja.pdf")});
    QCOMPARE(salida.codigo, 0);
    QVERIFY(leer_archivo(en("caja.pdf")).startsWith("%PDF-"));

    // Month 13 has the right shape but does not exist; the code is 2 and no file may appear.
    salida = ejecutar({verbo, "2026-13-01", "2026-06-10", en("otra.csv")});
    QCOMPARE(salida.codigo, 2);
    QCOMPARE(salida.errores,
             QStringLiteral("ADMIN: fecha inválida «2026-13-01»: se espera AAAA-MM-DD, por ejemplo 2026-06-10.\n"));
    QVERIFY(!QFile::exists(en("otra.csv")));

    // The file is left out, so the message must name the argument that is missing.
    salida = ejecutar({verbo, "2026-06-08", "2026-06-10"});
    QCOMPARE(salida.codigo, 2);
    QVERIFY2(salida.errores.startsWith(QStringLiteral("ADMIN: a --exportar-movimientos le falta ARCHIVO.")),
             qPrintable(salida.errores));

    salida = ejecutar({QStringLiteral("--help")});
    QVERIFY(salida.salida.contains(QStringLiteral("  --exportar-movimientos DESDE HASTA ARCHIVO  ")));
}

// Creates a full QApplication, which the widgets of these tests need.
QTEST_MAIN(TestExportarVentanas)
#include "test_exportar_ventanas.moc"
