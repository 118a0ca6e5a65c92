// "🧾 Caja", driven as the desk uses it: open with the starting cash, the
// shift's charges as they come, a withdrawal, a partial report, the closing
// with its difference and its PDF.
#include "base_prueba.h"
#include "cobros.h"
#include "dialogos.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "permisos.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "ventana_caja.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// Amounts are whole cents: 1250000 is shown as $ 12.500,00. The charge carries nombre_de_caja(),
// the name the window has in its title, so it counts in that till's shift.
Alta alta(const QString& dni, qint64 monto, const QString& medio) {
    return {dni,
            QStringLiteral("Ana"),
            QStringLiteral("Paz"),
            tipo_mensual,
            {},
            0,
            {},
            {monto, medio, false, nombre_de_caja()}};
}

// The PDF's text, as pdftotext reads it (poppler-utils, in the test command's packages).
QString texto_del_pdf(const QString& ruta) {
    // -layout keeps the page's columns side by side, and the final "-" sends the text to standard
    // output.
    QProcess lector;
    lector.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    // A tool that is missing or takes over 30 seconds gives an empty text, so the caller's
    // contains() checks fail and the test does not hang.
    if (!lector.waitForFinished(30000)) return {};
    return QString::fromUtf8(lector.readAllStandardOutput());
}
}  // namespace

class TestCaja : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void abrir_cobrar_retirar_y_cerrar_con_diferencia();
    void montos_que_no_se_leen();
    void corte_parcial_sin_cerrar();
    void cierre_respondiendo_no();

private:
    // cleanup() releases the main window before the environment, the opposite of init(). ventana_
    // owns nothing: a QPointer turns null when its window is destroyed.
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    QPointer<VentanaCaja> ventana_;
    // Finds a widget by its object name; with no type given it means a text field, as in
    // hijo("campo_inicial"). An unknown name gives null and the callers use the result at once, so
    // the names must match the window's.
    template <typename T = QLineEdit>
    T* hijo(const char* nombre) {
        return ventana_->findChild<T*>(QString::fromLatin1(nombre));
    }
    QString valor(const char* nombre) { return hijo<QLabel>(nombre)->text(); }
    // Keeps the event loop running until the window has finished its work. A failure here leaves
    // this helper, not the test that called it.
    void esperar() { QTRY_VERIFY(!ventana_->ocupada()); }
    void pulsar(const char* boton) {
        QTest::mouseClick(hijo<QPushButton>(boton), Qt::LeftButton);
        esperar();
    }
    void escribir(const char* campo, const QString& texto) {
        // insert() goes through the field's validator, as typing does; setText() would skip it.
        // Clearing first makes the new text replace the old one.
        hijo(campo)->clear();
        hijo(campo)->insert(texto);
    }
    void abrir() {
        ventana_ = abrir_caja_del_dia(principal_.get());
        QVERIFY(QTest::qWaitForWindowExposed(ventana_));
        // The labels are worth reading once the window's first load has ended.
        esperar();
    }
};

void TestCaja::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

// The main window goes first and then the pool's jobs are waited for, so that none is still at
// work when the environment goes. The session is closed here because cierre_respondiendo_no()
// leaves one open.
void TestCaja::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    cerrar_sesion_de_personal();
    entorno_.reset();
}

// Follows the cash of one shift: 5.000 to start + 12.500 charged in cash - 2.000 withdrawn =
// 15.500 expected; 15.400 counted gives a difference of -100.
void TestCaja::abrir_cobrar_retirar_y_cerrar_con_diferencia() {
    abrir();
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("Caja «%1»").arg(nombre_de_caja()));
    QCOMPARE(valor("estado_caja"), QStringLiteral("Cerrada. Abrila con el efectivo que hay en el cajón."));
    QVERIFY(hijo<QPushButton>("boton_abrir_caja")->isEnabled());
    QVERIFY(!hijo<QPushButton>("boton_cierre")->isEnabled());
    // The single preset answer, yes, is for the closing's question; the notices before it use none
    // up.
    MensajesDePrueba mensajes({true});
    escribir("campo_inicial", QStringLiteral("5.000"));
    pulsar("boton_abrir_caja");
    // tomar() also empties the record, so the count of three messages further down covers the
    // closing alone.
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Caja «%1» abierta con $ 5.000,00.").arg(nombre_de_caja()));
    esperar();
    QCOMPARE(valor("estado_caja"), QStringLiteral("Abierta el 2026-06-10 10:00:00 con $ 5.000,00."));
    QVERIFY(!hijo<QPushButton>("boton_abrir_caja")->isEnabled());

    // The desk charges meanwhile (the registration form, a renewal).
    QVERIFY(registrar_usuario(alta("1", 1250000, medio_efectivo)).exito);
    QVERIFY(registrar_usuario(alta("2", 900000, QStringLiteral("Transferencia"))).exito);
    // These charges did not go through the window, so it is told to read the shift again.
    ventana_->cargar();
    esperar();
    QCOMPARE(hijo<QTableWidget>("tabla_cobros_turno")->rowCount(), 2);
    QCOMPARE(hijo<QTableWidget>("tabla_cobros_turno")->item(0, 5)->text(), QStringLiteral("$ 12.500,00"));
    QCOMPARE(valor("valor_efectivo"), QStringLiteral("$ 12.500,00"));
    // 5.000 + 12.500: the transfer appears in the totals by method but adds nothing to the cash
    // expected in the drawer.
    QCOMPARE(valor("valor_esperado"), QStringLiteral("$ 17.500,00"));
    QCOMPARE(valor("totales_por_medio"),
             QStringLiteral("Por medio de pago: Efectivo: $ 12.500,00 (1)   ·   Transferencia: $ 9.000,00 (1)"));

    escribir("campo_retiro", QStringLiteral("2.000"));
    pulsar("boton_retiro");
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Escribí el motivo del retiro."));
    // The amount is not typed again: the refusal has to leave it in its field.
    escribir("campo_motivo_retiro", QStringLiteral("pago al proveedor de agua"));
    pulsar("boton_retiro");
    QCOMPARE(mensajes.tomar().first().texto,
             QStringLiteral("Retiro de $ 2.000,00 registrado. En la caja debería haber $ 15.500,00."));
    esperar();
    QCOMPARE(valor("valor_retiros"), QStringLiteral("$ 2.000,00"));
    QCOMPARE(valor("valor_esperado"), QStringLiteral("$ 15.500,00"));

    // The closing: counted $ 15.400, $ 100 missing; stored, and its PDF written.
    const QString pdf = QDir(entorno_->carpeta()).filePath(QStringLiteral("cierre.pdf"));
    // The file dialog's answer must be in place before the click that leads to it.
    DialogosDePrueba dialogos({pdf});
    escribir("campo_contado", QStringLiteral("15.400"));
    pulsar("boton_cierre");
    esperar();
    // The question, the notice that the till is closed and the notice of the PDF; the last may
    // arrive after the click has been dealt with, hence the retries.
    QTRY_COMPARE(mensajes.mostrados().size(), 3);
    const QList<MensajeMostrado> mostrados = mensajes.tomar();
    QCOMPARE(mostrados[0].titulo, QStringLiteral("Cierre de caja"));
    QCOMPARE(mostrados[0].texto,
             QStringLiteral("Efectivo esperado: $ 15.500,00\nEfectivo contado: $ 15.400,00\nDiferencia: -$ 100,00\n\n"
                            "Por medio de pago: Efectivo: $ 12.500,00 (1)   ·   Transferencia: $ 9.000,00 (1)\n\n"
                            "¿Cerrar la caja «%1»?")
                 .arg(nombre_de_caja()));
    QCOMPARE(mostrados[1].texto, QStringLiteral("Caja «%1» cerrada.\nEfectivo esperado: $ 15.500,00\nEfectivo "
                                                "contado: $ 15.400,00\nDiferencia: -$ 100,00")
                                     .arg(nombre_de_caja()));
    QCOMPARE(mostrados[2].texto, QStringLiteral("Informe guardado en %1.").arg(pdf));
    QVERIFY(dialogos.abiertos().first().sugerido.contains(QStringLiteral("cierre_de_caja_")));
    esperar();
    QCOMPARE(valor("estado_caja"), QStringLiteral("Cerrada. Abrila con el efectivo que hay en el cajón."));
    const QList<TurnoDeCaja> cierres = obtener_cierres_del_dia(hoy());
    QCOMPARE(cierres.size(), 1);
    // Counted less expected, in cents: 1540000 - 1550000 = -10000, so a shortage is negative.
    QCOMPARE(cierres[0].diferencia(), -10000);
    // The report on paper: the totals, the difference, each charge and the withdrawal.
    const QString texto = texto_del_pdf(pdf);
    for (const QString& parte :
         {QStringLiteral("Cierre de caja «%1»").arg(nombre_de_caja()), QStringLiteral("Efectivo esperado: $ 15.500,00"),
          QStringLiteral("Diferencia: -$ 100,00"), QStringLiteral("Transferencia $ 9.000,00 (1)"),
          QStringLiteral("$ 12.500,00"), QStringLiteral("RETIRO: pago al proveedor de agua")}) {
        // A failure prints the missing part and then the whole text of the PDF.
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral("\n") + texto));
    }
}

void TestCaja::montos_que_no_se_leen() {
    abrir();
    MensajesDePrueba mensajes;
    pulsar("boton_abrir_caja");
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Efectivo inicial: Ingresá un monto."));
    // What cannot be an amount is not even typed.
    QTest::keyClicks(hijo("campo_inicial"), QStringLiteral("-12a"));
    // The keys arrive one by one: the minus sign and the letter are refused, the 1 and the 2 stay.
    QCOMPARE(hijo("campo_inicial")->text(), QStringLiteral("12"));
    escribir("campo_inicial", QStringLiteral("99.999.999"));
    pulsar("boton_abrir_caja");
    QCOMPARE(mensajes.tomar().first().texto,
             QStringLiteral("Efectivo inicial: El monto supera el máximo de $ 10.000.000,00."));
    // Neither the empty amount nor the one over the maximum may have opened a shift.
    QVERIFY(!leer_caja(nombre_de_caja()));
}

// "Corte parcial": the report of the shift so far, on paper; the shift goes on.
void TestCaja::corte_parcial_sin_cerrar() {
    // $ 1.000,00 to start and $ 7.000,00 in cash make the $ 8.000,00 the report must expect. The
    // shift exists before the window does, so the first load already finds it.
    QVERIFY(abrir_caja(nombre_de_caja(), 100000).exito);
    QVERIFY(registrar_usuario(alta("1", 700000, medio_efectivo)).exito);
    abrir();
    MensajesDePrueba mensajes;
    const QString pdf = QDir(entorno_->carpeta()).filePath(QStringLiteral("corte.pdf"));
    DialogosDePrueba dialogos({pdf});
    pulsar("boton_corte");
    esperar();
    // A single message: the partial report asks for no confirmation, unlike the closing.
    QTRY_COMPARE(mensajes.mostrados().size(), 1);
    QCOMPARE(mensajes.ultimo().texto, QStringLiteral("Informe guardado en %1.").arg(pdf));
    QCOMPARE(dialogos.abiertos().first().titulo, QStringLiteral("Guardar el corte parcial"));
    QVERIFY(leer_caja(nombre_de_caja()));  // still open
    const QString texto = texto_del_pdf(pdf);
    QVERIFY2(texto.contains(QStringLiteral("Corte parcial de caja")) &&
                 texto.contains(QStringLiteral("Efectivo esperado: $ 8.000,00")),
             qPrintable(texto));
}

void TestCaja::cierre_respondiendo_no() {
    QVERIFY(abrir_caja(nombre_de_caja(), 100000).exito);
    abrir();
    MensajesDePrueba mensajes({false});
    escribir("campo_contado", QStringLiteral("1000"));
    pulsar("boton_cierre");
    // After a no, nothing follows the question: the shift is still open and the counted amount
    // stays in its field.
    QCOMPARE(mensajes.mostrados().size(), 1);
    QVERIFY(leer_caja(nombre_de_caja()));
    QCOMPARE(hijo("campo_contado")->text(), QStringLiteral("1000"));
    // The desk's role may handle the drawer: nothing disabled for it.
    iniciar_sesion_de_personal({QStringLiteral("juana"), Rol::recepcion});
    // Asked for after the login, so the button's state is the one this role gets.
    QPointer<VentanaCaja> de_la_recepcion = abrir_caja_del_dia(principal_.get());
    QTRY_VERIFY(!de_la_recepcion->ocupada());
    QVERIFY(de_la_recepcion->findChild<QPushButton*>("boton_cierre")->isEnabled());
}

QTEST_MAIN(TestCaja)
#include "test_caja.moc"
