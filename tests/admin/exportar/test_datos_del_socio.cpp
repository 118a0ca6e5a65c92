// "Datos del socio": everything kept about one member (record, photo, every
// entry, refusal, movement, change, and a table a later version adds) written
// to one PDF and the same data as CSV, read back from both files; from the
// member list's menu, with its row of the trail.
#include "auditoria.h"
#include "base_prueba.h"
#include "cobros.h"
#include "datos_del_socio.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "exportar_datos_socio.h"
#include "fotos_prueba.h"
#include "intentos.h"
#include "mensajes.h"
#include "usuarios.h"
#include "ventana_listado.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
// The "-" sends the text to standard output. simplified() turns line breaks and runs of spaces
// into one space, so a phrase the page wraps is still found whole. A program that can't start or
// takes over a minute gives an empty text, which fails the searches for expected words.
QString texto_del_pdf(const QString& pdf) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!proceso.waitForFinished(60000)) return {};
    return QString::fromUtf8(proceso.readAllStandardOutput()).simplified();
}

// pdfimages -list prints two heading lines and then one line per image, so a PDF with one image
// gives 3 - 2 = 1. A failed run gives -1, which can't be mistaken for a count.
int imagenes_en(const QString& pdf) {
    QProcess proceso;
    proceso.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!proceso.waitForFinished(60000)) return -1;
    return static_cast<int>(
               QString::fromUtf8(proceso.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) -
           2;
}

// The CSV as lines of fields (none of these values holds a ';' or a quote).
QList<QStringList> renglones(const QByteArray& csv) {
    QList<QStringList> lista;
    // The byte order mark goes first, or it would stick to the first field. A CR LF at the end
    // leaves a last line with one empty field, harmless to tests that only look for lines by
    // content.
    for (const QString& linea : QString::fromUtf8(csv).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n")))
        lista.append(linea.split(u';'));
    return lista;
}

// Each call draws and encodes the same picture, so the test can compare the photo read back with a
// fresh call instead of keeping the seeded bytes.
QByteArray foto_jpg() {
    QImage imagen(40, 50, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer bufer(&bytes);
    bufer.open(QIODevice::WriteOnly);
    imagen.save(&bufer, "JPG");
    return bytes;
}

// Ana with two entries, a refusal, two renewals (one charged and left owing)
// and a photo; Beto, whose rows must not appear.
void sembrar() {
    // The tables come before the rows that go into them. The counts the tests expect are counts of
    // what is seeded here, so another entry, renewal or charge for Ana changes them.
    crear_tablas();
    crear_tabla_intentos();
    QVERIFY(registrar_usuario("30111222", "Ana", "Pérez", tipo_mensual, "11 5555-0000", "").exito);
    QVERIFY(registrar_usuario("40", "Beto", "Gómez", tipo_mensual, "11 9999-0000", "").exito);
    QVERIFY(renovar_membresia("30111222", "2026-08-01").exito);
    QVERIFY(
        renovar_membresia(Renovacion{"30111222", "2026-09-01", {}, std::nullopt, {1500000, medio_efectivo, true, {}}})
            .exito);
    base_prueba::sembrar_ingresos(
        {{"30111222", "2026-06-01 08:00:00"}, {"30111222", "2026-06-02 08:00:00"}, {"40", "2026-06-02 09:00:00"}});
    registrar_intento("30111222", false, QStringLiteral("Ana Pérez\nYa ingresó hoy."),
                      QDateTime(QDate(2026, 6, 2), QTime(8, 5)));
    fotos_prueba::sembrar(QStringLiteral("30111222.jpg"), foto_jpg());
    // A table of a later version (class bookings, say), known here by its DNI column alone.
    Conexion conexion;
    // Both members get a row, so that the test sees the unknown table found and also filtered by
    // DNI.
    conexion.ejecutar(QStringLiteral("CREATE TABLE reservas (id INTEGER, dni TEXT, clase TEXT, fecha TEXT)"));
    conexion.ejecutar(QStringLiteral(
        "INSERT INTO reservas VALUES (1, '30111222', 'spinning', '2026-06-10'), (2, '40', 'yoga', '2026-06-10')"));
}

// Points into datos, so it is good only while datos lives. The calls below use the result without
// a null check: the comparison of table names has to come first and stop the test when one is
// missing.
const TablaDelSocio* tabla(const DatosDelSocio& datos, const char* nombre) {
    for (const TablaDelSocio& t : datos.tablas) {
        if (t.tabla == QLatin1String(nombre)) return &t;
    }
    return nullptr;
}
}  // namespace

class TestDatosDelSocio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        sembrar();
    }
    // Destroys the old environment before init() builds the next. Without this, the assignment
    // there would construct the new one while the old still existed.
    void cleanup() { entorno_.reset(); }

    void todo_lo_del_socio_y_nada_ajeno();
    void escrito_y_leido_de_vuelta();
    void desde_el_menu_del_listado();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestDatosDelSocio::todo_lo_del_socio_y_nada_ajeno() {
    // A DNI nobody has gives no value, not a set of empty tables.
    QVERIFY(!leer_datos_del_socio(QStringLiteral("999")));
    const std::optional<DatosDelSocio> datos = leer_datos_del_socio(QStringLiteral("30111222"));
    QVERIFY(datos);
    QVERIFY(datos->ficha.contains({QStringLiteral("numero_emergencia"), QStringLiteral("11 5555-0000")}));
    QVERIFY(datos->ficha.contains({QStringLiteral("fecha_vencimiento"), QStringLiteral("2026-09-01")}));
    QCOMPARE(datos->foto, std::optional<QByteArray>(foto_jpg()));
    QStringList nombres;
    for (const TablaDelSocio& t : datos->tablas) nombres << t.tabla;
    // The known ones in their order, then the others by name; the lists' own indexes left out.
    QCOMPARE(nombres,
             (QStringList{"accesos", "intentos_acceso", "claves_de_puerta", "conflictos_de_puerta", "historial_pagos",
                          "cuentas_socios", "cobros", "congelamientos", "auditoria", "reservas"}));
    QCOMPARE(tabla(*datos, "accesos")->filas.size(), 2);
    QCOMPARE(tabla(*datos, "intentos_acceso")->filas.size(), 1);
    QCOMPARE(tabla(*datos, "historial_pagos")->filas.size(), 3);
    // The registration, the two renewals and the charge.
    QCOMPARE(tabla(*datos, "auditoria")->filas.size(), 4);
    QCOMPARE(tabla(*datos, "cobros")->filas.size(), 1);
    QCOMPARE(tabla(*datos, "cuentas_socios")->filas.size(), 1);
    // contains() on a list compares whole fields, so the amount must be stored as exactly this
    // text.
    QVERIFY(tabla(*datos, "cuentas_socios")->filas.first().contains(QStringLiteral("1500000")));
    QCOMPARE(tabla(*datos, "reservas")->filas, (QList<QStringList>{{"1", "30111222", "spinning", "2026-06-10"}}));
    for (const TablaDelSocio& t : datos->tablas) {
        // A table with rows must have a column named dni; indexOf would give -1 without one, and
        // at() needs a valid index.
        const qsizetype columna_dni = t.columnas.indexOf(QStringLiteral("dni"));
        for (const QStringList& fila : t.filas) QCOMPARE(fila.at(columna_dni), QStringLiteral("30111222"));
    }
}

void TestDatosDelSocio::escrito_y_leido_de_vuelta() {
    const std::optional<DatosDelSocio> datos = leer_datos_del_socio(QStringLiteral("30111222"));
    QVERIFY(datos);
    const QString pdf = QDir(entorno_->carpeta()).filePath(QStringLiteral("ana.pdf"));
    // One call writes both files. Only the PDF's path is given; the CSV's comes from changing the
    // extension, ana.pdf to ana.csv.
    exportar_datos_del_socio(*datos, pdf);
    QCOMPARE(ruta_csv_de_datos(pdf), QDir(entorno_->carpeta()).filePath(QStringLiteral("ana.csv")));

    const QList<QStringList> csv = renglones(leer_archivo(ruta_csv_de_datos(pdf)));
    QVERIFY(csv.contains(QStringList{"numero_emergencia", "11 5555-0000"}));
    QVERIFY(csv.contains(QStringList{"foto", "30111222.jpg"}));
    // Each table is a title alone on its line, then its column names, then its rows. A known table
    // has a title for people, while reservas below goes by its own name.
    QVERIFY(csv.contains(QStringList{"Ingresos"}));
    QVERIFY(csv.contains(QStringList{"id", "dni", "fecha_acceso"}));
    QVERIFY(csv.contains(QStringList{"1", "30111222", "2026-06-01 08:00:00"}));
    QVERIFY(csv.contains(QStringList{"Cobros"}));
    QVERIFY(csv.contains(QStringList{"reservas"}));
    QVERIFY(csv.contains(QStringList{"1", "30111222", "spinning", "2026-06-10"}));
    for (const QStringList& renglon : csv)
        QVERIFY2(!renglon.contains(QStringLiteral("40")), qPrintable(renglon.join(u';')));

    const QString texto = texto_del_pdf(pdf);
    // The number in brackets is the table's row count: Ana's two seeded entries give "Ingresos
    // (2)", without Beto's.
    for (const char* esperado :
         {"Gestión de Gimnasio", "Datos del socio: Ana Pérez (DNI 30111222)", "11 5555-0000", "Ingresos (2)",
          "2026-06-02 08:00:00", "Ya ingresó hoy.", "Movimientos (3)", "RENOVACION", "Cobros (1)", "1500000",
          "Cambios hechos por el personal (4)", "reservas (1)", "spinning"}) {
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    }
    QVERIFY(!texto.contains(QStringLiteral("Beto")));
    QCOMPARE(imagenes_en(pdf), 1);  // the photo
}

void TestDatosDelSocio::desde_el_menu_del_listado() {
    // Messages and file dialogs are replaced before the window opens; the dialog will answer with
    // the path in pdf.
    MensajesDePrueba mensajes;
    const QString pdf = QDir(entorno_->carpeta()).filePath(QStringLiteral("para_ana"));  // the extension is added
    DialogosDePrueba dialogos({pdf});
    QWidget principal;
    auto* listado = qobject_cast<VentanaListado*>(mostrar_usuarios(&principal));
    // The list is filled by a search that may still be running; row 0 can be relied on only once
    // it ends.
    QTRY_VERIFY(!listado->buscando());
    auto* vista = listado->findChild<QTableView*>();
    listado->mostrar_menu(vista->visualRect(vista->model()->index(0, 0)).center());  // "30111222", first by DNI text
    auto* menu = listado->findChild<QMenu*>(QStringLiteral("menu_usuario"));
    QAction* datos = menu->actions().last();
    // Taking the last action depends on the menu's order, so its text is checked before it is
    // triggered.
    QCOMPARE(datos->text(), QStringLiteral("Datos del socio"));
    datos->trigger();
    // Waits for the message, since the export may finish after trigger() returns. The files and
    // the trail are looked at only after it.
    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    // arg() replaces both %1 with the chosen path, which still has no extension.
    QCOMPARE(
        mensajes.ultimo().texto,
        QStringLiteral("Los datos del socio 30111222 quedaron en %1.pdf y, para una planilla, en %1.csv.").arg(pdf));
    QCOMPARE(dialogos.abiertos().value(0).sugerido,
             QDir(QDir::homePath()).filePath(QStringLiteral("datos_socio_30111222.pdf")));
    QVERIFY(QFile::exists(pdf + QStringLiteral(".pdf")));
    FiltroDeAuditoria entregas;
    entregas.accion = accion_auditada::datos_entregados;
    // value(0) on an empty list gives a default entry, so a missing row fails the comparison
    // instead of reading out of range. The detail keeps the file's name without its folder.
    QCOMPARE(obtener_auditoria(entregas).value(0).dni, std::optional<QString>(QStringLiteral("30111222")));
    QCOMPARE(obtener_auditoria(entregas).value(0).detalle, QStringLiteral("archivo: para_ana.pdf"));
    delete listado;
}

QTEST_MAIN(TestDatosDelSocio)
#include "test_datos_del_socio.moc"
