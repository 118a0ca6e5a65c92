// The drawer of each desk: opening, withdrawals, the expected cash, a
// partial report, the closing; and a closing while other charges go on.
#include "auditoria.h"
#include "base_prueba.h"
#include "cobros.h"
#include "dinero.h"
#include "entorno_prueba.h"
#include "motor.h"
#include "permisos.h"
#include "turnos_caja.h"
#include "usuarios.h"

#include <QTest>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>

namespace {
using namespace base_prueba;
// Desk names as the tables store them. The first also appears letter for letter inside the
// messages checked below, so changing it here means changing those texts too.
const QString caja = QStringLiteral("Recepción 1");
const QString otra_caja = QStringLiteral("Recepción 2");

// A member who pays on signing up: the inner braces carry the amount, the method and the desk that
// takes it. All share the name Ana Pérez, which the partial report test compares; only the
// document number tells them apart.
Alta alta(const QString& dni, qint64 monto, const QString& medio = medio_efectivo, const QString& en = caja) {
    return {dni, QStringLiteral("Ana"), QStringLiteral("Pérez"), tipo_mensual, {}, 0, {}, {monto, medio, false, en}};
}
}  // namespace

// Qt Test runs init and cleanup around each test function and around each row of a data table, so
// no shift or charge passes from one case to the next.
class TestTurnosCaja : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void efectivo_esperado_data();
    void efectivo_esperado();
    void apertura_retiro_y_cierre_rechazados();
    void corte_parcial_no_cierra();
    void la_recepcion_maneja_la_caja();
    void cierre_cuenta_justo_lo_de_su_turno_mientras_otros_cobran();
    void dos_ventanas_abren_la_misma_caja();
    void nombre_de_la_caja_por_configuracion();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// Member "1" signs up without paying, so the drawers start with no charges and the tests can
// charge this member freely.
void TestTurnosCaja::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    QVERIFY(registrar_usuario("1", "Ana", "Pérez", tipo_mensual, "").exito);
}

// The session is closed because one test signs in as reception; left open, that user would still
// be signed in for the tests after it.
void TestTurnosCaja::cleanup() {
    cerrar_sesion_de_personal();
    entorno_.reset();
}

// "inicial N", "efectivo N" (a payment at this desk), "otro N" (a payment by
// transfer), "ajena N" (cash at the other desk), "retiro N", "anula K"
// (reverses this desk's charge K of the list, counted from 1).
void TestTurnosCaja::efectivo_esperado_data() {
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<qint64>("contado");
    QTest::addColumn<qint64>("esperado");
    QTest::addColumn<qint64>("diferencia");
    QTest::newRow("caja vacía") << QStringList{"inicial 0"} << 0LL << 0LL << 0LL;
    QTest::newRow("solo el inicial") << QStringList{"inicial 500000"} << 500000LL << 500000LL << 0LL;
    QTest::newRow("cobros en efectivo") << QStringList{"inicial 100000", "efectivo 1250000", "efectivo 99"} << 1350099LL
                                        << 1350099LL << 0LL;
    // The transfer is left out of the drawer: 100000 + 5000 = 105000, although 1255000 was taken
    // in.
    QTest::newRow("otros medios no cuentan")
        << QStringList{"inicial 100000", "otro 1250000", "efectivo 5000"} << 105000LL << 105000LL << 0LL;
    QTest::newRow("la otra caja no cuenta")
        << QStringList{"inicial 0", "ajena 800000", "efectivo 100"} << 100LL << 100LL << 0LL;
    // 200000 + 300000 - 450000 = 50000. The withdrawal is larger than the opening cash, so it
    // passes only if the cash charge already counts.
    QTest::newRow("retiros restan") << QStringList{"inicial 200000", "efectivo 300000", "retiro 450000"} << 50000LL
                                    << 50000LL << 0LL;
    // Reversing the first charge takes its 1250000 back out and leaves the 700000 of the second.
    QTest::newRow("anulación devuelve efectivo")
        << QStringList{"inicial 0", "efectivo 1250000", "efectivo 700000", "anula 1"} << 700000LL << 700000LL << 0LL;
    // The difference is counted minus expected: 1340000 - 1350000 = -10000. Negative means cash is
    // missing, positive, as in the next row, that there is too much.
    QTest::newRow("falta plata") << QStringList{"inicial 100000", "efectivo 1250000"} << 1340000LL << 1350000LL
                                 << -10000LL;
    QTest::newRow("sobra plata") << QStringList{"inicial 0", "efectivo 1"} << 101LL << 1LL << 100LL;
}

void TestTurnosCaja::efectivo_esperado() {
    QFETCH(QStringList, pasos);
    QFETCH(qint64, contado);
    QFETCH(qint64, esperado);
    QFETCH(qint64, diferencia);
    // Open in every row, so that an "ajena" step finds a drawer to charge in. It stays open to the
    // end, which is why the day's closings below must number just one.
    QVERIFY(abrir_caja(otra_caja, 0).exito);
    QList<qint64> recibos;
    // Steps run in order against the same shift, so each row starts with "inicial": the charges
    // and withdrawals after it need an open drawer.
    for (const QString& paso : pasos) {
        const QStringList partes = paso.split(QLatin1Char(' '));
        const qint64 valor = partes[1].toLongLong();
        Resultado r;
        if (partes[0] == QLatin1String("inicial")) r = abrir_caja(caja, valor);
        if (partes[0] == QLatin1String("efectivo")) r = cobrar_saldo("1", valor, medio_efectivo, caja);
        if (partes[0] == QLatin1String("otro")) r = cobrar_saldo("1", valor, QStringLiteral("Transferencia"), caja);
        if (partes[0] == QLatin1String("ajena")) r = cobrar_saldo("1", valor, medio_efectivo, otra_caja);
        if (partes[0] == QLatin1String("retiro")) r = retirar_de_caja(caja, valor, QStringLiteral("al banco"));
        // K counts from 1 and the list from 0: "anula 1" takes recibos.at(0). Charges at the other
        // desk are not in the list and don't shift the numbering.
        if (partes[0] == QLatin1String("anula")) r = anular_cobro(recibos.at(valor - 1), QStringLiteral("error"), caja);
        QVERIFY2(r.exito, qPrintable(paso + QStringLiteral(": ") + r.mensaje));
        // The charge just made is taken from the end of the member's list, so this relies on that
        // list running from oldest to newest.
        if (partes[0] == QLatin1String("efectivo") || partes[0] == QLatin1String("otro"))
            recibos.append(obtener_cobros_de("1").constLast().id);
    }
    // The same figure is checked four ways: on the open shift, on the one the closing returns, on
    // the one read back among the day's closings, and in the stored column.
    QCOMPARE(leer_caja(caja)->esperado(), esperado);
    const CierreDeCaja cierre = cerrar_caja(caja, contado);
    QVERIFY2(cierre.resultado.exito, qPrintable(cierre.resultado.mensaje));
    QVERIFY(cierre.turno);
    QCOMPARE(cierre.turno->esperado(), esperado);
    QCOMPARE(cierre.turno->diferencia(), diferencia);
    QVERIFY(cierre.resultado.mensaje.contains(QStringLiteral("Diferencia: ") + texto_pesos(diferencia)));
    // Stored with the shift: the day's closings read it back the same.
    const QList<TurnoDeCaja> cierres = obtener_cierres_del_dia(hoy());
    QCOMPARE(cierres.size(), 1);
    QCOMPARE(cierres[0].contado, std::optional<qint64>(contado));
    QCOMPARE(cierres[0].esperado(), esperado);
    QCOMPARE(entero_de(QStringLiteral("SELECT esperado FROM turnos_caja WHERE caja = ?"), {caja}),
             static_cast<int>(esperado));
    // Once closed, the desk has no current shift and reading it gives an empty optional.
    QVERIFY(!leer_caja(caja));
}

void TestTurnosCaja::apertura_retiro_y_cierre_rechazados() {
    QCOMPARE(retirar_de_caja(caja, 100, QStringLiteral("x")).mensaje,
             QStringLiteral("La caja «Recepción 1» no está abierta: abrila con «Abrir caja»."));
    QCOMPARE(cerrar_caja(caja, 0).resultado.mensaje,
             QStringLiteral("La caja «Recepción 1» no está abierta: abrila con «Abrir caja»."));
    QCOMPARE(abrir_caja(caja, -1).mensaje, QStringLiteral("El efectivo inicial va de $ 0,00 a $ 10.000.000,00."));
    QVERIFY(abrir_caja(caja, 1000).exito);
    // Only the start is compared, since the message goes on with the moment of the opening.
    QVERIFY(abrir_caja(caja, 1000).mensaje.startsWith(QStringLiteral("La caja «Recepción 1» ya está abierta desde ")));
    // A reason made only of spaces counts as none.
    QCOMPARE(retirar_de_caja(caja, 100, QStringLiteral("  ")).mensaje, QStringLiteral("Escribí el motivo del retiro."));
    QCOMPARE(retirar_de_caja(caja, 0, QStringLiteral("x")).mensaje,
             QStringLiteral("El monto a retirar tiene que ser mayor que cero."));
    // Amounts are in cents: 1000 is $ 10,00, so 1001 is the smallest withdrawal the drawer can't
    // cover.
    QCOMPARE(retirar_de_caja(caja, 1001, QStringLiteral("x")).mensaje,
             QStringLiteral("En la caja debería haber $ 10,00: no se pueden retirar $ 10,01."));
    QCOMPARE(cerrar_caja(caja, -5).resultado.mensaje,
             QStringLiteral("El efectivo contado va de $ 0,00 a $ 10.000.000,00."));
    // A rejected withdrawal must leave no row behind.
    QCOMPARE(contar_filas("retiros_caja"), 0);
    QVERIFY(leer_caja(caja));  // still open
    // Three openings were tried, -1, 1000 and 1000 again; only the one that succeeded is audited.
    QCOMPARE(entero_de(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE accion = ?"),
                       {accion_auditada::apertura_de_caja}),
             1);
}

// "Corte parcial": what the drawer holds so far, by method, with its charges
// and withdrawals; the shift goes on.
void TestTurnosCaja::corte_parcial_no_cierra() {
    QVERIFY(abrir_caja(caja, 10000).exito);
    QVERIFY(registrar_usuario(alta("2", 1250000)).exito);
    QVERIFY(registrar_usuario(alta("3", 800000, QStringLiteral("Débito"))).exito);
    QVERIFY(retirar_de_caja(caja, 5000, QStringLiteral("cambio")).exito);
    const std::optional<TurnoDeCaja> corte = leer_caja(caja);
    QVERIFY(corte);
    QCOMPARE(corte->cobros.size(), 2);
    QCOMPARE(corte->cobros[0].nombre_completo, QStringLiteral("Ana Pérez"));
    QCOMPARE(corte->cobros[1].medio, QStringLiteral("Débito"));
    QCOMPARE(corte->retiros.size(), 1);
    QCOMPARE(corte->retiros[0].motivo, QStringLiteral("cambio"));
    // One entry per method, cash first and debit second, each with its own total.
    QCOMPARE(corte->por_medio.size(), 2);
    QCOMPARE(corte->por_medio[0].medio, medio_efectivo);
    QCOMPARE(corte->por_medio[1].monto, 800000);
    // 1255000: the debit charge of 800000 shows in the report but not in the expected cash.
    QCOMPARE(corte->esperado(), 10000 + 1250000 - 5000);
    QVERIFY(corte->cerrado.isEmpty());
    // A charge made after the report joins the same shift, which then has three.
    QVERIFY(registrar_usuario(alta("4", 100)).exito);
    QCOMPARE(leer_caja(caja)->cobros.size(), 3);
}

void TestTurnosCaja::la_recepcion_maneja_la_caja() {
    iniciar_sesion_de_personal({QStringLiteral("juana"), Rol::recepcion});
    QVERIFY(abrir_caja(caja, 100).exito);
    QVERIFY(retirar_de_caja(caja, 50, QStringLiteral("x")).exito);
    QVERIFY(cerrar_caja(caja, 50).resultado.exito);
    // Opening and closing each record who was signed in. No filter is needed, as this test has a
    // single shift.
    QCOMPARE(valor_de(QStringLiteral("SELECT abierto_por || '/' || cerrado_por FROM turnos_caja")),
             QStringLiteral("juana/juana"));
}

// A closing while this desk's other window and the other desk charge in cash
// without pause: every charge of this desk made before the closing is counted
// and none after; the charges that come after it find the drawer closed; the
// other desk's shift is untouched.
void TestTurnosCaja::cierre_cuenta_justo_lo_de_su_turno_mientras_otros_cobran() {
    QVERIFY(abrir_caja(caja, 100000).exito);
    QVERIFY(abrir_caja(otra_caja, 0).exito);
    std::atomic<bool> seguir{true};
    std::atomic<int> hechos_aqui{0};
    std::atomic<int> rechazados_aqui{0};
    std::atomic<int> hechos_alla{0};
    // Both charging threads and this one wait here, so the two desks start together.
    std::latch largada(3);
    // rechazados is null for the desk that stays open: there, a "closed" answer is as unexpected
    // as any other failure and stops both loops.
    auto cobrar = [&](const QString& en, std::atomic<int>& hechos, std::atomic<int>* rechazados) {
        largada.arrive_and_wait();
        while (seguir) {
            const Resultado r = cobrar_saldo("1", 100, medio_efectivo, en);
            // A desk's pace, far above a real one's: a charge every 2 ms. Flat
            // out, the file's busy wait (a sleep between tries) would leave
            // the closing waiting behind the two loops for seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (r.exito) {
                ++hechos;
            } else if (rechazados != nullptr && r.mensaje.contains(QStringLiteral("está cerrada"))) {
                ++*rechazados;
            } else {
                qWarning("%s", qPrintable(r.mensaje));
                seguir = false;
            }
        }
    };
    std::thread aqui(cobrar, caja, std::ref(hechos_aqui), &rechazados_aqui);
    std::thread alla(cobrar, otra_caja, std::ref(hechos_alla), nullptr);
    largada.arrive_and_wait();
    // The closing must land amid running charges, not before the threads get going.
    QTRY_VERIFY(hechos_aqui >= 10 && hechos_alla >= 10);
    const CierreDeCaja cierre = cerrar_caja(caja, 0);
    // Keeps the loops running past the closing until some charges have met the closed drawer.
    QTRY_VERIFY(rechazados_aqui >= 3);
    seguir = false;
    // A loop counts a charge only after its pause, so a counter can lag behind the database. The
    // figures can be compared only once both threads have ended.
    aqui.join();
    alla.join();
    QVERIFY2(cierre.resultado.exito, qPrintable(cierre.resultado.mensaje));
    const qint64 turno = cierre.turno->id;
    QCOMPARE(cierre.turno->cobros.size(), hechos_aqui.load());
    // Each charge is 100: with 25 of them the drawer should hold 100000 + 2500 = 102500.
    QCOMPARE(cierre.turno->esperado(), 100000 + 100 * hechos_aqui.load());
    QCOMPARE(entero_de(QStringLiteral("SELECT COUNT(*) FROM cobros WHERE turno = ?"), {turno}), hechos_aqui.load());
    // By desk the number must be the same as by shift; a higher one would mean a charge taken
    // outside the shift that was closed.
    QCOMPARE(entero_de(QStringLiteral("SELECT COUNT(*) FROM cobros WHERE caja = ?"), {caja}), hechos_aqui.load());
    QCOMPARE(leer_caja(otra_caja)->cobros.size(), hechos_alla.load());
    // The member owed nothing, so what both desks took stays as a negative balance: 10 charges at
    // each would give -2000.
    QCOMPARE(obtener_cuenta("1").saldo, -100 * (hechos_aqui + hechos_alla));
}

void TestTurnosCaja::dos_ventanas_abren_la_misma_caja() {
    std::latch largada(2);
    Resultado resultados[2];
    auto abrir = [&](int cual) {
        largada.arrive_and_wait();
        // Each thread writes only its own element, so the results need no lock. They are read
        // after both joins.
        resultados[cual] = abrir_caja(caja, 100 * (cual + 1));
    };
    std::thread una(abrir, 0);
    std::thread otra(abrir, 1);
    una.join();
    otra.join();
    // Either thread may win; what matters is that exactly one does and that the other is told the
    // desk is already open.
    QCOMPARE(int(resultados[0].exito) + int(resultados[1].exito), 1);
    const Resultado& perdedor = resultados[0].exito ? resultados[1] : resultados[0];
    QVERIFY2(perdedor.mensaje.startsWith(QStringLiteral("La caja «Recepción 1» ya está abierta")),
             qPrintable(perdedor.mensaje));
    QCOMPARE(contar_filas("turnos_caja"), 1);
}

void TestTurnosCaja::nombre_de_la_caja_por_configuracion() {
    QVERIFY(!nombre_de_caja().isEmpty());  // the host name by default
    QFile ini(ruta_configuracion());
    // Appending keeps whatever settings are already there. The text starts with a line break so
    // that the section header gets a line of its own.
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("\n[caja]\nnombre =  Mostrador \n");
    ini.close();
    QCOMPARE(problema_de_configuracion(), QString());
    // The spaces around the name are dropped. The name was already asked for above, so this also
    // shows that a change in the file is seen without a restart.
    QCOMPARE(nombre_de_caja(), QStringLiteral("Mostrador"));
}

// Runs without a graphical session, but with the core application object.
QTEST_GUILESS_MAIN(TestTurnosCaja)
#include "test_turnos_caja.moc"
