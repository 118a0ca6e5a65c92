// The door keeps every decision it takes on a DNI of digits, for the desk to
// see; keeping a refusal never changes or holds back a decision.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "fechas.h"
#include "intentos.h"
#include "kiosco_prueba.h"
#include "salida_capturada.h"
#include "ventana_kiosco.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// The environment's clock is set to 9:30 on this day in init, so expiry dates and the expected
// "2026-06-10 09:30:00" never depend on the real date.
const QDate hoy_fijo(2026, 6, 10);

// Expiry is counted from hoy_fijo: 30 gives 2026-07-10, and -1 gives 2026-06-09, already lapsed.
// No surname is set here; the "Pérez" in the expected messages comes from the row's defaults.
void alta(const QString& dni, const QString& nombre, int dias_restantes) {
    base_prueba::FilaUsuario fila{dni};
    fila.nombre = nombre;
    fila.fecha_vencimiento = texto_fecha(hoy_fijo.addDays(dias_restantes));
    base_prueba::sembrar_usuario(fila);
}

// The day's attempts as "dni|A or R|motivo".
QStringList intentos_de_hoy() {
    QStringList lineas;
    for (const IntentoDeAcceso& i : obtener_intentos_del_dia(hoy_fijo)) {
        lineas.append(QStringList{i.dni, i.admitido ? "A" : "R", i.motivo}.join(u'|'));
    }
    return lineas;
}
}  // namespace

// The tests tell two paths apart. An admission's attempt is stored by the time its decision shows,
// with no intento_anotado; a refusal's is written afterwards, away from the window, and the signal
// tells when that write has ended. Tests on refusals must therefore wait for the signal before
// they read the table.
class TestIntentosKiosco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();

    void una_admision_queda_con_su_ingreso();
    void un_rechazo_queda_guardado_tras_mostrarse();
    void entradas_que_no_son_dni_no_se_guardan_data();
    void entradas_que_no_son_dni_no_se_guardan();
    void con_la_oficina_escribiendo_la_puerta_no_espera();
    void si_no_se_puede_guardar_solo_se_dice();

private:
    void ingresar(const QString& texto);
    QString mensaje() const { return ventana_->findChild<QLabel*>(QStringLiteral("mensaje"))->text(); }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<VentanaKiosco> ventana_;
};

// The environment comes first, then the database and the attempts table, and the window last, so
// that the window finds them all in place.
void TestIntentosKiosco::init() {
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(hoy_fijo, QTime(9, 30)));
    inicializar_db_cliente();
    crear_tabla_intentos();
    ventana_ = std::make_unique<VentanaKiosco>();
    ventana_->show();
}

// The environment goes last: a write still in the pool would otherwise run on after the database
// it writes to had gone.
void TestIntentosKiosco::cleanup() {
    ventana_.reset();
    QThreadPool::globalInstance()->waitForDone();  // no write left running into the next test
    entorno_.reset();
}

// setText replaces the field's content, so blanks, an empty text or 1000 digits go in as given. It
// returns once the decision is taken, which for a refusal may be before its attempt is stored. A
// QVERIFY that fails here leaves only this helper; the calling test goes on.
void TestIntentosKiosco::ingresar(const QString& texto) {
    auto* campo = ventana_->findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    campo->setText(texto);
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(esperar_decision(*ventana_));
}

void TestIntentosKiosco::una_admision_queda_con_su_ingreso() {
    alta(QStringLiteral("333"), QStringLiteral("Caro"), 30);
    // Attached before the DNI is submitted, so no signal can be missed.
    QSignalSpy anotados(ventana_.get(), &VentanaKiosco::intento_anotado);
    ingresar(QStringLiteral("333"));
    QCOMPARE(mensaje(), QStringLiteral("¡Bienvenido/a, Caro Pérez!"));
    // Already there when the decision shows: written with the entry, same moment.
    QCOMPARE(intentos_de_hoy(), QStringList{QStringLiteral("333|A|¡Bienvenido/a, Caro Pérez!")});
    // The entry and the attempt must carry the same timestamp. A missing entry becomes an empty
    // string and fails; first() is usable because the comparison above found exactly one row.
    QCOMPARE(base_prueba::ultimo_ingreso_de(QStringLiteral("333")).value_or(QString()),
             obtener_intentos_del_dia(hoy_fijo).first().fecha);
    QVERIFY(!anotados.wait(300));  // nothing written a second time
    QCOMPARE(intentos_de_hoy().size(), 1);
}

void TestIntentosKiosco::un_rechazo_queda_guardado_tras_mostrarse() {
    alta(QStringLiteral("111"), QStringLiteral("Ana"), -1);
    // Far longer than a real DNI but all digits, so it counts as one and must be stored whole.
    const QString dni_largo = QString(1000, QLatin1Char('8'));
    QSignalSpy anotados(ventana_.get(), &VentanaKiosco::intento_anotado);
    // The spaces around the number must not reach the table: the row expected below begins with
    // "111|".
    ingresar(QStringLiteral("  111  "));
    QCOMPARE(mensaje(), QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."));
    ingresar(dni_largo);
    QCOMPARE(mensaje(), QStringLiteral("DNI no encontrado."));
    // Both decisions are already on screen, but their writes may still be running; the table is
    // read only after two signals.
    QTRY_COMPARE_WITH_TIMEOUT(anotados.count(), 2, 10000);
    QStringList esperados = {QStringLiteral("111|R|Ana Pérez \n Membresía vencida. No se puede ingresar."),
                             dni_largo + QStringLiteral("|R|DNI no encontrado.")};
    QStringList guardados = intentos_de_hoy();
    // Both lists are sorted because the order in which the two rows come back is not part of the
    // check.
    std::sort(guardados.begin(), guardados.end());
    std::sort(esperados.begin(), esperados.end());
    QCOMPARE(guardados, esperados);
    // Dated when the decision was taken.
    for (const IntentoDeAcceso& intento : obtener_intentos_del_dia(hoy_fijo))
        QCOMPARE(intento.fecha, QStringLiteral("2026-06-10 09:30:00"));
}

void TestIntentosKiosco::entradas_que_no_son_dni_no_se_guardan_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("vacío") << "";
    QTest::newRow("blancos") << "   ";
    // Digits at both ends, so looking at the first or last character alone would not be enough to
    // refuse it.
    QTest::newRow("letras") << "12a45";
    QTest::newRow("signo") << "-123";
    // Unicode counts these as digits too, but only 0 to 9 make a DNI here.
    QTest::newRow("dígitos de otra escritura") << "١٢٣";
    QTest::newRow("inyección") << "1'; DROP TABLE intentos_acceso; --";
}

void TestIntentosKiosco::entradas_que_no_son_dni_no_se_guardan() {
    QFETCH(QString, texto);
    QSignalSpy anotados(ventana_.get(), &VentanaKiosco::intento_anotado);
    ingresar(texto);
    // The rows do not say which of the two answers they expect, so either one passes.
    QVERIFY(mensaje() == QStringLiteral("Por favor, ingrese un DNI.") ||
            mensaje() == QStringLiteral("El DNI debe contener solo números."));
    QVERIFY(!anotados.wait(300));
    QCOMPARE(intentos_de_hoy(), QStringList());
}

void TestIntentosKiosco::con_la_oficina_escribiendo_la_puerta_no_espera() {
    alta(QStringLiteral("111"), QStringLiteral("Ana"), -1);
    alta(QStringLiteral("222"), QStringLiteral("Beto"), -3);
    QSignalSpy anotados(ventana_.get(), &VentanaKiosco::intento_anotado);
    {
        // The staff's program holds the write lock: the refusals' writes wait
        // for it away from the window; the decisions and the next check do not.
        base_prueba::BloqueoDeEscritura oficina;
        // The lock lasts as long as oficina is in scope. Each call must still come back with a
        // decision while the write behind it is held up.
        ingresar(QStringLiteral("111"));
        QCOMPARE(mensaje(), QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."));
        ingresar(QStringLiteral("222"));
        QCOMPARE(mensaje(), QStringLiteral("Beto Pérez \n Membresía vencida. No se puede ingresar."));
        QCOMPARE(anotados.count(), 0);  // still waiting for the lock
    }
    // The lock ended with the block, so the two waiting writes can now finish and the count goes
    // from 0 to 2.
    QTRY_COMPARE_WITH_TIMEOUT(anotados.count(), 2, 10000);
    QCOMPARE(intentos_de_hoy().size(), 2);
}

void TestIntentosKiosco::si_no_se_puede_guardar_solo_se_dice() {
    alta(QStringLiteral("111"), QStringLiteral("Ana"), -1);
    // init created this table; dropping it makes every later write of an attempt fail, while
    // members and entries can still be stored.
    base_prueba::borrar_tabla("intentos_acceso");
    SalidaCapturada salida;
    QSignalSpy anotados(ventana_.get(), &VentanaKiosco::intento_anotado);
    ingresar(QStringLiteral("111"));
    QCOMPARE(mensaje(), QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."));
    // The signal comes even when the write fails, so it also marks the moment when the error text
    // can be read.
    QVERIFY(anotados.wait(10000));
    QVERIFY2(salida.texto().startsWith(QStringLiteral("Error al registrar intento: ")), qPrintable(salida.texto()));
    QVERIFY2(salida.texto().contains(QStringLiteral("intentos_acceso")), qPrintable(salida.texto()));
    // The door goes on: an admission stands with its entry, its attempt only said.
    alta(QStringLiteral("333"), QStringLiteral("Caro"), 30);
    ingresar(QStringLiteral("333"));
    QCOMPARE(mensaje(), QStringLiteral("¡Bienvenido/a, Caro Pérez!"));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("333")), 1);
    // One error for 111's refusal and one for 333's admission.
    QCOMPARE(salida.texto().count(QStringLiteral("Error al registrar intento: ")), 2);
    // A class pack's admission takes one class with its one entry, though its
    // check was read and decided twice.
    base_prueba::FilaUsuario pack{QStringLiteral("444")};
    pack.nombre = QStringLiteral("Dina");
    pack.tipo_membresia = tipo_clases;
    pack.fecha_vencimiento = texto_fecha(hoy_fijo.addDays(30));
    // One admission must leave 3 - 1 = 2 classes; if the second pass took a class as well, 1 would
    // be left.
    pack.clases_disponibles = 3;
    base_prueba::sembrar_usuario(pack);
    ingresar(QStringLiteral("444"));
    QVERIFY2(mensaje().contains(QStringLiteral("Te quedan 2 clases.")), qPrintable(mensaje()));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("444")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("444"), "clases_disponibles"),
             std::optional(QStringLiteral("2")));
    QCOMPARE(salida.texto().count(QStringLiteral("Error al registrar intento: ")), 3);
}

QTEST_MAIN(TestIntentosKiosco)
#include "test_intentos_kiosco.moc"
