// "🕵️ Auditoría": every change found with its author, filtered by dates,
// account, action and DNI, and taken out as CSV.
#include "auditoria.h"
#include "base_prueba.h"
#include "cuentas.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "usuarios.h"
#include "ventana_auditoria.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
const QString clave = QStringLiteral("Clave-De-Prueba-6620");
}  // namespace

// init() writes the log by making real changes under a fixed clock and different accounts; the
// tests then only read it through the window, so their expected rows depend on the exact calls and
// order in init().
class TestVentanaAuditoria : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void filtros_data();
    void filtros();
    void exporta_lo_que_muestra();

private:
    QAbstractItemModel* modelo() const {
        return ventana_->findChild<QTableView*>(QStringLiteral("tabla_auditoria"))->model();
    }
    // The texts of one column as displayed, from the top row down. The tests use column 1 for the
    // account and column 2 for the action.
    QStringList columna(int c) const {
        QStringList valores;
        for (int fila = 0; fila < modelo()->rowCount(); ++fila) valores << modelo()->index(fila, c).data().toString();
        return valores;
    }
    // Presses the filter button and waits for the reading to end; looking sooner could show the
    // previous filter's rows.
    void filtrar() {
        QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("boton_filtrar")), Qt::LeftButton);
        QTRY_VERIFY(!ventana_->leyendo());
    }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    // The parent given to the audit window. It lives for the whole run, so cleanup() must delete
    // each test's window itself.
    QWidget principal_;
    VentanaAuditoria* ventana_ = nullptr;
};

// Ana registers and renews on the 10th; Beto registers on the 12th; an old
// change from a month before.
void TestVentanaAuditoria::init() {
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    mensajes_ = std::make_unique<MensajesDePrueba>();
    crear_tablas();
    // Registered with nobody signed in and the clock on 1 May, so it belongs to neither ana nor
    // beto and lies outside the window's default dates.
    QVERIFY(registrar_usuario("10", "Vieja", "Fila", tipo_mensual, "", "").exito);
    fijar_reloj(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    // Both accounts are created before anyone signs in, so these two entries don't appear under
    // ana when the log is filtered by her name.
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave).exito);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave).exito);
    QVERIFY(registrar_usuario("30111222", "Ana", "Pérez", tipo_mensual, "", "").exito);
    QVERIFY(renovar_membresia("30111222", "2026-08-01").exito);
    fijar_reloj(QDateTime(QDate(2026, 6, 12), QTime(18, 30)));
    // Beto signs in without ana signing out first. This adds a second "INICIO DE SESION" but no
    // closing entry, as the expected lists show.
    QVERIFY(iniciar_sesion(QStringLiteral("beto"), clave).exito);
    QVERIFY(registrar_usuario("40", "Beto", "Gómez", tipo_mensual, "", "").exito);
    ventana_ = abrir_auditoria(&principal_);
    QTRY_VERIFY(!ventana_->leyendo());
}

void TestVentanaAuditoria::cleanup() {
    delete ventana_;
    // Beto is still signed in at this point, while the next init() counts on starting with nobody.
    cerrar_sesion_de_personal();
    mensajes_.reset();
    entorno_.reset();
}

void TestVentanaAuditoria::filtros_data() {
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QStringList>("acciones");  // the rows shown, by their action, oldest first
    // With the clock on 12 June, 30 days counting today begin on 14 May: 18 days of May plus 12 of
    // June.
    const QDate mes = QDate(2026, 5, 14);       // the window's own: the last 30 days
    QTest::newRow("todo lo del mes") << ""
                                     << ""
                                     << "" << mes
                                     << QStringList{"CUENTA CREADA", "CUENTA CREADA",    "INICIO DE SESION", "REGISTRO",
                                                    "RENOVACION",    "INICIO DE SESION", "REGISTRO"};
    QTest::newRow("de ana") << "ana"
                            << ""
                            << "" << mes << QStringList{"INICIO DE SESION", "REGISTRO", "RENOVACION"};
    QTest::newRow("registros") << ""
                               << "REGISTRO"
                               << "" << mes << QStringList{"REGISTRO", "REGISTRO"};
    QTest::newRow("un socio") << ""
                              << ""
                              << "30111222" << mes << QStringList{"REGISTRO", "RENOVACION"};
    // Filters add up: beto has two entries and there are two registrations in the period, but just
    // one row meets both conditions.
    QTest::newRow("registros de beto") << "beto"
                                       << "REGISTRO"
                                       << "" << mes << QStringList{"REGISTRO"};
    // The first day is included: the old registration was made on 1 May at 9:00 and must appear,
    // making three.
    QTest::newRow("desde mayo") << ""
                                << "REGISTRO"
                                << "" << QDate(2026, 5, 1) << QStringList{"REGISTRO", "REGISTRO", "REGISTRO"};
}

void TestVentanaAuditoria::filtros() {
    QFETCH(QString, cuenta);
    QFETCH(QString, accion);
    QFETCH(QString, dni);
    QFETCH(QDate, desde);
    QFETCH(QStringList, acciones);
    auto* cuentas = ventana_->findChild<QComboBox*>(QStringLiteral("combo_cuenta"));
    // The accounts are loaded in the background. Searching for one before they arrive would give
    // -1 and leave the combo with nothing selected.
    QTRY_COMPARE(cuentas->count(), 3);  // "Todas", ana, beto
    // An empty value in the data row means "don't filter by this", so the combo stays on its first
    // choice.
    if (!cuenta.isEmpty()) cuentas->setCurrentIndex(cuentas->findText(cuenta));
    auto* tipos = ventana_->findChild<QComboBox*>(QStringLiteral("combo_accion"));
    if (!accion.isEmpty()) tipos->setCurrentIndex(tipos->findText(accion));
    QTest::keyClicks(ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni")), dni);
    ventana_->findChild<QDateEdit*>(QStringLiteral("fecha_desde"))->setDate(desde);
    filtrar();
    QCOMPARE(columna(2), acciones);
    // The count has its own singular: "1 cambio", but "3 cambios".
    QCOMPARE(ventana_->findChild<QLabel*>(QStringLiteral("etiqueta_cantidad"))->text(),
             acciones.size() == 1 ? QStringLiteral("1 cambio") : QStringLiteral("%1 cambios").arg(acciones.size()));
    if (!cuenta.isEmpty()) {
        for (const QString& autor : columna(1)) QCOMPARE(autor, cuenta);
    }
}

void TestVentanaAuditoria::exporta_lo_que_muestra() {
    ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni"))->setText(QStringLiteral("30111222"));
    filtrar();
    const QString ruta = QDir(entorno_->carpeta()).filePath(QStringLiteral("auditoria.csv"));
    // Holds the path the save dialog will answer with. It is created before the click and stays
    // alive while the export finishes.
    DialogosDePrueba dialogos({ruta});
    QTest::mouseClick(ventana_->findChild<QPushButton*>(QStringLiteral("boton_exportar")), Qt::LeftButton);
    QTRY_COMPARE(mensajes_->mostrados().size(), 1);
    QCOMPARE(mensajes_->ultimo().texto, QStringLiteral("Se exportaron 2 cambios a %1.").arg(ruta));
    // The byte order mark at the start is removed so that the header compares equal, and skipping
    // empty parts drops the piece after the last line break.
    const QStringList lineas =
        QString::fromUtf8(leer_archivo(ruta)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header plus the two changes of this DNI; the other rows of the log must stay out of the
    // file.
    QCOMPARE(lineas.size(), 3);
    QCOMPARE(lineas.at(0), QStringLiteral("Momento;Cuenta;Acción;DNI;Detalle"));
    // The detail contains semicolons, which also separate the columns, so it must be quoted; the
    // renewal's detail below has none and goes without quotes. A monthly membership registered on
    // 10 June expires on 10 July, and the emergency contact is empty because init() passes none.
    QCOMPARE(lineas.at(1), QStringLiteral("2026-06-10 10:00:00;ana;REGISTRO;30111222;\"Ana Pérez; tipo: mensual; "
                                          "vence: 2026-07-10; emergencia: \""));
    QCOMPARE(lineas.at(2),
             QStringLiteral("2026-06-10 10:00:00;ana;RENOVACION;30111222;vence: 2026-07-10 → 2026-08-01"));
}

QTEST_MAIN(TestVentanaAuditoria)
#include "test_ventana_auditoria.moc"
