// Charges with registrations and renewals, payments of the balance and
// reverse entries: the money in centavos, each charge with its movement or
// nothing, and two desks at once.
#include "auditoria.h"
#include "base_prueba.h"
#include "cobros.h"
#include "dinero.h"
#include "entorno_prueba.h"
#include "historial.h"
#include "permisos.h"
#include "turnos_caja.h"
#include "usuarios.h"

#include <QTest>
#include <latch>
#include <memory>
#include <thread>

namespace {
using namespace base_prueba;
// The desk that init opens and that the charges use unless a test says otherwise. Its name also
// appears inside expected messages.
const QString caja = QStringLiteral("Recepción 1");

// Builds a monthly registration with its charge. The amount is in centavos, and with `debe` true
// the whole of it stays owed, whatever way of paying is passed along.
Alta alta(const QString& dni, qint64 monto, const QString& medio = medio_efectivo, bool debe = false) {
    return {dni, QStringLiteral("Ana"), QStringLiteral("Pérez"), tipo_mensual, {}, 0, {}, {monto, medio, debe, caja}};
}

// A renewal that leaves the plan and the classes as they are: the type is empty and the number of
// classes is not set. Tests that change the plan fill those in afterwards.
Renovacion renovacion(const QString& dni, qint64 monto, bool debe = false, const QString& medio = medio_efectivo) {
    return {dni, QStringLiteral("2026-07-10"), {}, std::nullopt, {monto, medio, debe, caja}};
}

// Positive when the member owes, negative when there is money in the member's favour.
qint64 saldo(const QString& dni) { return obtener_cuenta(dni).saldo; }

// The number after "recibo N° " in a result's message; 0 when there is none.
qint64 recibo_de(const Resultado& resultado) {
    // The search runs from the end, so the last number in the message counts. "N° " is three
    // characters long, hence the start at en + 3; from "(recibo N° 12)." the loop collects "12"
    // and stops at the bracket.
    const qsizetype en = resultado.mensaje.lastIndexOf(QStringLiteral("N° "));
    if (en < 0) return 0;
    QString numero;
    for (qsizetype i = en + 3; i < resultado.mensaje.size() && resultado.mensaje[i].isDigit(); ++i)
        numero += resultado.mensaje[i];
    return numero.toLongLong();
}

int acciones_auditadas(const QString& accion) {
    return entero_de(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE accion = ?"), {accion});
}

// What a failed operation must leave: not a row more anywhere.
struct Conteo {
    // These initialisers run their queries each time a Conteo is made. So `const Conteo antes;` is
    // a snapshot, and a later `Conteo()` counts again to compare with it. Only numbers of rows are
    // compared: a changed value in an existing row has to be checked apart.
    int usuarios = contar_filas("usuarios");
    int movimientos = contar_filas("historial_pagos");
    int cobros = contar_filas("cobros");
    int auditoria = contar_filas("auditoria");
    bool operator==(const Conteo&) const = default;
};
}  // namespace

// Each test function starts on a new environment with empty tables and an open drawer, which is
// why the receipts can be expected by number, beginning at 1. Most functions act through the
// store's calls and then check both the returned message and the rows left behind.
class TestCobros : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void registro_con_cobro_data();
    void registro_con_cobro();
    void registro_rechazado_no_escribe_nada_data();
    void registro_rechazado_no_escribe_nada();
    void efectivo_necesita_la_caja_abierta();
    void renovacion_cobra_cambia_el_plan_y_las_clases();
    void renovacion_rechazada_data();
    void renovacion_rechazada();
    void saldo_paso_a_paso_data();
    void saldo_paso_a_paso();
    void anulacion_deja_el_cobro_y_su_contrapartida();
    void anulacion_rechazada();
    void anular_es_solo_de_administradores();
    void informe_del_dia_con_totales();
    void dos_cajas_cobran_al_mismo_socio_a_la_vez();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// The tables need the environment, and the drawer needs the tables, so the order is fixed. The
// drawer opens with 0 because cash charges are refused while it is closed.
void TestCobros::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    QVERIFY(abrir_caja(caja, 0).exito);
}

void TestCobros::cleanup() {
    // The staff session is not part of the environment. Left open, a reception user from one test
    // would still be limiting the next one.
    cerrar_sesion_de_personal();
    entorno_.reset();
}

void TestCobros::registro_con_cobro_data() {
    QTest::addColumn<QString>("medio");
    QTest::addColumn<bool>("debe");
    QTest::addColumn<qint64>("saldo_esperado");
    QTest::addColumn<QString>("linea");
    // The amount charged in these rows is 1250050 centavos, printed as 12.500,50.
    QTest::newRow("efectivo") << medio_efectivo << false << 0LL << "Cobro: $ 12.500,50 en Efectivo (recibo N° 1).";
    QTest::newRow("mercado pago") << "Mercado Pago" << false << 0LL
                                  << "Cobro: $ 12.500,50 en Mercado Pago (recibo N° 1).";
    QTest::newRow("queda debiendo") << medio_efectivo << true << 1250050LL
                                    << "Queda debiendo $ 12.500,50 (recibo N° 1).";
}

// The member, the "REGISTRO" movement, its charge and the audit rows in one go.
void TestCobros::registro_con_cobro() {
    QFETCH(QString, medio);
    QFETCH(bool, debe);
    QFETCH(qint64, saldo_esperado);
    QFETCH(QString, linea);
    const Resultado r = registrar_usuario(alta("30111222", 1250050, medio, debe));
    QVERIFY2(r.exito, qPrintable(r.mensaje));
    QCOMPARE(r.mensaje, QStringLiteral("Usuario registrado exitosamente.\n") + linea);
    QCOMPARE(saldo("30111222"), saldo_esperado);
    // The debt begins on the day of the test clock, which stands at 10 June 2026 unless a test
    // moves it. A paid registration has no such day.
    QCOMPARE(obtener_cuenta("30111222").deuda_desde, debe ? QDate(2026, 6, 10) : QDate());
    const QList<Movimiento> dia = obtener_movimientos_del_dia(hoy());
    QCOMPARE(dia.size(), 1);
    QCOMPARE(dia[0].tipo_movimiento, QStringLiteral("REGISTRO"));
    QCOMPARE(dia[0].cobro, 1);
    QCOMPARE(dia[0].cargo, 1250050);
    // When the member owes, the charge is still entered in full but nothing counts as paid, and
    // the way of paying is left empty even though cash was passed in.
    QCOMPARE(dia[0].pago, debe ? 0 : 1250050);
    QCOMPARE(dia[0].medio, debe ? QString() : medio);
    QCOMPARE(acciones_auditadas(accion_auditada::registro), 1);
    QCOMPARE(acciones_auditadas(accion_auditada::cobro), 1);
}

void TestCobros::registro_rechazado_no_escribe_nada_data() {
    QTest::addColumn<qint64>("monto");
    QTest::addColumn<QString>("medio");
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("negativo") << -1LL << medio_efectivo << "5"
                              << "El monto no puede ser negativo.";
    // One centavo above the highest amount allowed, so the limit itself is not among the refused
    // values.
    QTest::newRow("absurdo") << monto_maximo_en_centavos + 1 << medio_efectivo << "5"
                             << "El monto supera el máximo de $ 10.000.000,00.";
    QTest::newRow("medio desconocido")
        << 100LL << "Cheque"
        << "5"
        << "Elegí un medio de pago: Efectivo, Transferencia, Débito, Crédito, Mercado Pago.";
    QTest::newRow("DNI que ya existe") << 100LL << medio_efectivo << "1"
                                       << "El DNI ya existe.";
}

void TestCobros::registro_rechazado_no_escribe_nada() {
    QFETCH(qint64, monto);
    QFETCH(QString, medio);
    QFETCH(QString, dni);
    QFETCH(QString, mensaje);
    // This member makes "1" a duplicate for the last row of data, and gives the tables something
    // to hold before the snapshot.
    QVERIFY(registrar_usuario(alta("1", 100)).exito);
    const Conteo antes;
    const Resultado r = registrar_usuario(alta(dni, monto, medio));
    QVERIFY(!r.exito);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(Conteo(), antes);
    // Holds for a DNI that never became a member as well as for member 1, whose registration was
    // paid in full.
    QCOMPARE(saldo(dni), 0);
}

// Cash goes into this desk's open drawer; another way of paying, or a debt,
// needs none.
void TestCobros::efectivo_necesita_la_caja_abierta() {
    // Nothing has been charged yet, so the drawer is closed with 0 counted.
    QVERIFY(cerrar_caja(caja, 0).resultado.exito);
    const Conteo antes;
    const Resultado r = registrar_usuario(alta("1", 100));
    QVERIFY(!r.exito);
    QCOMPARE(r.mensaje, QStringLiteral("La caja «Recepción 1» está cerrada: abrila en «🧾 Caja» para manejar "
                                       "efectivo, o elegí otro medio de pago."));
    QCOMPARE(Conteo(), antes);
    // Neither charge touches the drawer: the first is paid by debit and the second is owed,
    // although its way of paying says cash.
    QVERIFY(registrar_usuario(alta("1", 100, QStringLiteral("Débito"))).exito);
    QVERIFY(registrar_usuario(alta("2", 100, medio_efectivo, true)).exito);
    // A charge that puts no cash in the drawer is not tied to a shift, so both rows have an empty
    // `turno`.
    QCOMPARE(entero_de(QStringLiteral("SELECT COUNT(*) FROM cobros WHERE turno IS NULL")), 2);
}

void TestCobros::renovacion_cobra_cambia_el_plan_y_las_clases() {
    QVERIFY(registrar_usuario(alta("1", 1000000)).exito);
    // The renewal is owed, so the balance checked below is its 900000 alone: the registration
    // before it was paid.
    Renovacion r = renovacion("1", 900000, true);
    r.tipo_membresia = tipo_clases;
    r.clases = 12;
    r.nueva_fecha_vencimiento = QStringLiteral("2026-8-1");  // read, and stored as "%Y-%m-%d"
    const Resultado hecho = renovar_membresia(r);
    QVERIFY2(hecho.exito, qPrintable(hecho.mensaje));
    QCOMPARE(hecho.mensaje,
             QStringLiteral("Membresía renovada correctamente.\nQueda debiendo $ 9.000,00 (recibo N° 2)."));
    QCOMPARE(dato_de_usuario("1", "fecha_vencimiento"), QStringLiteral("2026-08-01"));
    QCOMPARE(dato_de_usuario("1", "tipo_membresia"), tipo_clases);
    QCOMPARE(dato_de_usuario("1", "clases_disponibles"), QStringLiteral("12"));
    QCOMPARE(obtener_cuenta("1").clases_del_plan, 12);
    QCOMPARE(saldo("1"), 900000);
    // One renewal that changes the plan leaves two movements, the change first and then the
    // renewal, which already carries the new plan.
    QCOMPARE(movimientos({"tipo_movimiento", "detalle_membresia"}),
             QStringList(
                 {"REGISTRO|mensual", "MEMBRESIA CAMBIADA|mensual → clases mensuales", "RENOVACION|clases mensuales"}));
    // The charge belongs to the renewal's movement, not to the change of plan.
    QCOMPARE(valor_de(QStringLiteral("SELECT h.tipo_movimiento FROM cobros c JOIN historial_pagos h ON "
                                     "h.id = c.movimiento WHERE c.id = 2")),
             QStringLiteral("RENOVACION"));
    // Renewing again on the same plan sets the classes anew, with no change of plan.
    r.clases = 8;
    // Sends the same renewal again with 8 classes. They replace the 12 of before and are not added
    // to them, which would give 20.
    QVERIFY(renovar_membresia(r).exito);
    QCOMPARE(dato_de_usuario("1", "clases_disponibles"), QStringLiteral("8"));
    QCOMPARE(contar_movimientos(QStringLiteral("MEMBRESIA CAMBIADA")), 1);
}

// A type left empty keeps the member's plan. The message column may hold only the beginning of the
// text, as in the row with the impossible date.
void TestCobros::renovacion_rechazada_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("clases");
    QTest::addColumn<qint64>("monto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("fecha que no se lee") << "1"
                                         << "10/07/2026"
                                         << "" << 0 << 100LL
                                         << "La fecha «10/07/2026» no es válida: escribila como AAAA-MM-DD, por "
                                            "ejemplo 2026-07-10.";
    QTest::newRow("fecha imposible") << "1"
                                     << "2026-02-30"
                                     << "" << 0 << 100LL << "La fecha «2026-02-30»";
    QTest::newRow("paquete sin clases") << "1"
                                        << "2026-07-10" << tipo_clases << 0 << 100LL
                                        << "Debe ingresar un número válido de clases disponibles.";
    // A package of 100 classes is refused with the same message as one without any.
    QTest::newRow("paquete de 100") << "1"
                                    << "2026-07-10" << tipo_clases << 100 << 100LL
                                    << "Debe ingresar un número válido de clases disponibles.";
    QTest::newRow("monto negativo") << "1"
                                    << "2026-07-10"
                                    << "" << 0 << -5LL << "El monto no puede ser negativo.";
    // The other values in this row are valid, so the missing member is the only reason for the
    // refusal.
    QTest::newRow("socio que no está") << "9"
                                       << "2026-07-10"
                                       << "" << 0 << 100LL << "Usuario no encontrado.";
}

void TestCobros::renovacion_rechazada() {
    QFETCH(QString, dni);
    QFETCH(QString, fecha);
    QFETCH(QString, tipo);
    QFETCH(int, clases);
    QFETCH(qint64, monto);
    QFETCH(QString, mensaje);
    QVERIFY(registrar_usuario(alta("1", 100)).exito);
    const Conteo antes;
    // A 0 in the data stands for classes that were not given, so it is passed on as an empty
    // optional.
    const Resultado r = renovar_membresia({dni,
                                           fecha,
                                           tipo,
                                           clases > 0 ? std::optional<int>(clases) : std::nullopt,
                                           {monto, medio_efectivo, false, caja}});
    QVERIFY(!r.exito);
    // Compared by its beginning, because a row may give only the first part of the message.
    QVERIFY2(r.mensaje.startsWith(mensaje), qPrintable(r.mensaje));
    QCOMPARE(Conteo(), antes);
    // The due date that the registration of 10 June gave. Conteo would not notice a change to it,
    // since the number of rows stays the same.
    QCOMPARE(dato_de_usuario("1", "fecha_vencimiento"), QStringLiteral("2026-07-10"));
}

// The balance after each step of a member's account, and the day its debt
// began: it stays while the member keeps owing, and goes once paid up.
void TestCobros::saldo_paso_a_paso_data() {
    QTest::addColumn<QStringList>("pasos");  // "renueva <monto> [debe]", "paga <monto>", "anula <n>", "dia <d>"
    QTest::addColumn<qint64>("saldo_final");
    QTest::addColumn<QDate>("deuda_desde");
    QTest::newRow("pagado al registrarse") << QStringList{} << 0LL << QDate();
    QTest::newRow("renovación adeudada") << QStringList{"renueva 500000 debe"} << 500000LL << QDate(2026, 6, 10);
    // 500000 owed, less 200000 on the 12th and 300000 on the 14th, gives 0, and with the debt its
    // day goes too.
    QTest::newRow("pago en partes") << QStringList{"renueva 500000 debe", "dia 12", "paga 200000", "dia 14",
                                                   "paga 300000"}
                                    << 0LL << QDate();
    // 500000 - 100000 + 100 = 400100. The member never stopped owing, so the debt still dates from
    // the 10th although the last renewal is from the 12th.
    QTest::newRow("un pago a cuenta no mueve el día")
        << QStringList{"renueva 500000 debe", "dia 12", "paga 100000", "renueva 100 debe"} << 400100LL
        << QDate(2026, 6, 10);
    // The registration was paid, so the whole payment ends up in the member's favour: 0 - 150050.
    QTest::newRow("pago de más queda a favor") << QStringList{"paga 150050"} << -150050LL << QDate();
    // The 100000 in favour covers part of the renewal: -100000 + 500000 = 400000. The debt begins
    // on the 20th, when the balance first rises above zero.
    QTest::newRow("a favor y luego debe")
        << QStringList{"paga 100000", "dia 20", "renueva 500000 debe"} << 400000LL << QDate(2026, 6, 20);
    // Charge 1 is the registration, 2 the renewal and 3 the payment. Reversing the payment on the
    // 15th brings the 500000 back, and the debt is dated from that day and not from the 10th.
    QTest::newRow("anular un pago vuelve a la deuda")
        << QStringList{"renueva 500000 debe", "paga 500000", "dia 15", "anula 3"} << 500000LL << QDate(2026, 6, 15);
    // Charge 2 is the owed renewal, so its reverse entry brings the balance back to 0.
    QTest::newRow("anular la deuda la borra") << QStringList{"renueva 500000 debe", "anula 2"} << 0LL << QDate();
    // 1 + 2 - 1 = 2 centavos, which shows that single centavos are not rounded away.
    QTest::newRow("centavos") << QStringList{"renueva 1 debe", "renueva 2 debe", "paga 1"} << 2LL << QDate(2026, 6, 10);
}

// Plays the steps in order against member 1. The registration takes charge number 1, so the first
// step that charges or pays gets number 2, and the numbers after "anula" count on from there.
void TestCobros::saldo_paso_a_paso() {
    QFETCH(QStringList, pasos);
    QFETCH(qint64, saldo_final);
    QFETCH(QDate, deuda_desde);
    QVERIFY(registrar_usuario(alta("1", 1000000)).exito);  // charge N° 1, paid
    for (const QString& paso : pasos) {
        const QStringList partes = paso.split(QLatin1Char(' '));
        const qint64 valor = partes.value(1).toLongLong();
        Resultado r;
        // Moves the test clock to that day of June at 10:00. There is no result to check, so the
        // loop goes on to the next step.
        if (partes[0] == QLatin1String("dia")) {
            fijar_reloj(QDateTime(QDate(2026, 6, static_cast<int>(valor)), QTime(10, 0)));
            continue;
        }
        // A third word, "debe", makes the renewal owed; without it the renewal is paid in cash.
        if (partes[0] == QLatin1String("renueva")) r = renovar_membresia(renovacion("1", valor, partes.size() > 2));
        if (partes[0] == QLatin1String("paga")) r = cobrar_saldo("1", valor, medio_efectivo, caja);
        if (partes[0] == QLatin1String("anula")) r = anular_cobro(valor, QStringLiteral("error de carga"), caja);
        QVERIFY2(r.exito, qPrintable(paso + QStringLiteral(": ") + r.mensaje));
    }
    QCOMPARE(saldo("1"), saldo_final);
    QCOMPARE(obtener_cuenta("1").deuda_desde, deuda_desde);
    // The balance is always what was charged minus what was paid, row by row.
    QCOMPARE(
        entero_de(QStringLiteral("SELECT CAST(COALESCE(SUM(cargo - pago), 0) AS BIGINT) FROM cobros WHERE dni = '1'")),
        static_cast<int>(saldo_final));
}

void TestCobros::anulacion_deja_el_cobro_y_su_contrapartida() {
    QVERIFY(registrar_usuario(alta("1", 1250000)).exito);
    // An hour and a half after the registration, so that the time stored with the reverse entry
    // can be told from that of the charge.
    fijar_reloj(QDateTime(QDate(2026, 6, 10), QTime(11, 30)));
    // The spaces around the reason are there on purpose: it is expected back without them.
    const Resultado r = anular_cobro(1, QStringLiteral("  cobró de más  "), caja);
    QVERIFY2(r.exito, qPrintable(r.mensaje));
    // Reverse entries share the numbering of the charges, so this one takes number 2.
    QCOMPARE(r.mensaje, QStringLiteral("Cobro N° 1 anulado (anulación N° 2)."));
    const QList<CobroDelSocio> cobros = obtener_cobros_de("1");
    QCOMPARE(cobros.size(), 2);
    QCOMPARE(cobros[0].cargo, 1250000);  // the charge itself, as it was
    QCOMPARE(cobros[0].pago, 1250000);
    QVERIFY(cobros[0].anulado);
    QCOMPARE(cobros[1].anula, std::optional<qint64>(1));
    // The charge and the payment are both entered with the opposite sign, so the two rows cancel
    // out and the balance stays at 0.
    QCOMPARE(cobros[1].cargo, -1250000);
    QCOMPARE(cobros[1].pago, -1250000);
    QCOMPARE(cobros[1].medio, medio_efectivo);
    QCOMPARE(cobros[1].motivo, QStringLiteral("cobró de más"));
    QCOMPARE(cobros[1].momento, QStringLiteral("2026-06-10 11:30:00"));
    QCOMPARE(saldo("1"), 0);
    // The report shows both: the reversed charge marked, the reverse entry as a movement of its own.
    const QList<Movimiento> dia = obtener_movimientos_del_dia(hoy());
    QCOMPARE(dia.size(), 2);
    // The newest movement comes first: the reverse entry at index 0 and the registration it
    // cancels at index 1.
    QCOMPARE(dia[0].tipo_movimiento, QStringLiteral("ANULACION"));
    QCOMPARE(dia[0].nombre_completo, QStringLiteral("Ana Pérez"));
    QCOMPARE(dia[0].detalle_membresia, QStringLiteral("REGISTRO N° 1 del 2026-06-10 10:00:00: cobró de más"));
    QCOMPARE(dia[0].pago, -1250000);
    QVERIFY(dia[1].anulado);
    // The reverse entry leaves its own row in the audit, once.
    QCOMPARE(acciones_auditadas(accion_auditada::anulacion), 1);
}

void TestCobros::anulacion_rechazada() {
    QVERIFY(registrar_usuario(alta("1", 1250000)).exito);
    const Conteo antes;
    // A reason made only of spaces counts as no reason.
    QCOMPARE(anular_cobro(1, QStringLiteral("   "), caja).mensaje,
             QStringLiteral("Escribí el motivo de la anulación."));
    QCOMPARE(anular_cobro(7, QStringLiteral("x"), caja).mensaje, QStringLiteral("No se encontró el cobro N° 7."));
    QCOMPARE(Conteo(), antes);
    // This reversal goes through and creates entry 2. The two refusals that follow depend on it:
    // charge 1 cannot be reversed twice, and entry 2 is a reverse entry itself.
    QVERIFY(anular_cobro(1, QStringLiteral("x"), caja).exito);
    QCOMPARE(anular_cobro(1, QStringLiteral("x"), caja).mensaje, QStringLiteral("El cobro N° 1 ya fue anulado."));
    QCOMPARE(anular_cobro(2, QStringLiteral("x"), caja).mensaje,
             QStringLiteral("El cobro N° 2 es una anulación: no se puede anular."));
    // Returning cash needs the drawer open.
    QVERIFY(registrar_usuario(alta("2", 500)).exito);
    // The cash expected in the drawer: 1250000 came in and went out again, and the 500 of member 2
    // remains.
    QVERIFY(cerrar_caja(caja, 1250500 - 1250000).resultado.exito);
    // Number 3 is the charge of member 2, since the reverse entry took number 2. It was paid in
    // cash, so reversing it means taking cash out of the drawer.
    const Resultado sin_caja = anular_cobro(3, QStringLiteral("x"), caja);
    QVERIFY(!sin_caja.exito);
    QVERIFY(sin_caja.mensaje.startsWith(QStringLiteral("La caja «Recepción 1» está cerrada")));
    // The refused reversal changed nothing: the charge still stands as paid.
    QCOMPARE(saldo("2"), 0);
}

void TestCobros::anular_es_solo_de_administradores() {
    // Made before anybody has signed in, so the charge to reverse already exists when the
    // reception session begins.
    QVERIFY(registrar_usuario(alta("1", 100)).exito);
    iniciar_sesion_de_personal({QStringLiteral("juana"), Rol::recepcion});
    const Conteo antes;
    const Resultado negado = anular_cobro(1, QStringLiteral("x"), caja);
    QVERIFY(!negado.exito);
    QCOMPARE(negado.mensaje, QStringLiteral("Solo un administrador puede anular un cobro."));
    QCOMPARE(Conteo(), antes);
    // The desk charges, and each row names who did it.
    QVERIFY(cobrar_saldo("1", 50, QStringLiteral("Débito"), caja).exito);
    // The payment has number 2, so the refused reversal used up no number. The row carries the
    // name of the session that was open when it was written.
    QCOMPARE(valor_de(QStringLiteral("SELECT personal FROM cobros WHERE id = 2")), QStringLiteral("juana"));
    iniciar_sesion_de_personal({QStringLiteral("dueño"), Rol::administrador});
    // The same call that was refused to reception goes through for an administrator.
    QVERIFY(anular_cobro(1, QStringLiteral("x"), caja).exito);
}

// One day: each movement with its money, the totals by method (a reverse
// entry takes away), the day's closings; another day's charges stay out.
void TestCobros::informe_del_dia_con_totales() {
    // The clock goes back to the evening before for one charge and then forward to the day of the
    // report. The drawer stays open in between.
    fijar_reloj(QDateTime(QDate(2026, 6, 9), QTime(20, 0)));
    QVERIFY(registrar_usuario(alta("9", 700000)).exito);  // yesterday
    fijar_reloj(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    QVERIFY(registrar_usuario(alta("1", 1250000)).exito);
    QVERIFY(registrar_usuario(alta("2", 1000000, QStringLiteral("Transferencia"))).exito);
    // This charge is owed, so it is a movement of the day but brings no money to the totals.
    QVERIFY(registrar_usuario(alta("3", 900000, medio_efectivo, true)).exito);
    QVERIFY(cobrar_saldo("3", 400000, QStringLiteral("Transferencia"), caja).exito);
    // Charge 1 is yesterday's and 2 is that of member 1, so number 3 is the transfer of member 2.
    QVERIFY(anular_cobro(3, QStringLiteral("pagó con otra"), caja).exito);  // -1.000.000 by transfer
    // The drawer was not closed overnight, so the cash counted holds both days: 700000 + 1250000 =
    // 1950000.
    const CierreDeCaja cierre = cerrar_caja(caja, 1950000);
    QVERIFY(cierre.resultado.exito);
    const InformeDeCaja informe = obtener_informe_de_caja(QDate(2026, 6, 10));
    // Three registrations, one payment of a balance and one reverse entry.
    QCOMPARE(informe.movimientos.size(), 5);
    QCOMPARE(informe.totales.size(), 2);
    QCOMPARE(informe.totales[0].medio, medio_efectivo);
    // Only the cash of the 10th. Yesterday's 700000 is missing here, although it does count in the
    // closing below.
    QCOMPARE(informe.totales[0].monto, 1250000);
    QCOMPARE(informe.totales[1].medio, QStringLiteral("Transferencia"));
    // 1000000 + 400000 - 1000000 = 400000. The count checked next is 3 because the reverse entry
    // is an entry by transfer too.
    QCOMPARE(informe.totales[1].monto, 400000);
    QCOMPARE(informe.totales[1].cobros, 3);
    // 1250000 in cash plus 400000 by transfer.
    QCOMPARE(informe.total, 1650000);
    QCOMPARE(informe.cierres.size(), 1);
    QCOMPARE(informe.cierres[0].esperado(), 700000 + 1250000);
    QCOMPARE(informe.cierres[0].diferencia(), 0);
}

// Two desks collect from the same member at the same moment: both stand,
// each with its own receipt, and the balance holds both.
void TestCobros::dos_cajas_cobran_al_mismo_socio_a_la_vez() {
    // Registered with an amount of 0, so that the final balance comes from the payments alone.
    QVERIFY(registrar_usuario(alta("1", 0)).exito);
    QVERIFY(abrir_caja(QStringLiteral("Recepción 2"), 0).exito);
    constexpr int vueltas = 20;
    // Neither thread starts to collect before both have arrived here; otherwise the first could be
    // done before the second began.
    std::latch largada(2);
    // Each thread appends only to its own list, and the lists are read after both joins, so they
    // need no lock. The checks also wait until then and run on the test's own thread.
    QList<Resultado> de_una[2];
    auto cobrar = [&](int cual) {
        const QString suya = cual == 0 ? caja : QStringLiteral("Recepción 2");
        largada.arrive_and_wait();
        // Desk 0 collects 100 centavos each time and desk 1 collects 101, so a payment booked to
        // the wrong drawer would show in the sums.
        for (int i = 0; i < vueltas; ++i) de_una[cual].append(cobrar_saldo("1", 100 + cual, medio_efectivo, suya));
    };
    std::thread primera(cobrar, 0);
    std::thread segunda(cobrar, 1);
    primera.join();
    segunda.join();
    QSet<qint64> recibos;
    for (const QList<Resultado>& resultados : de_una) {
        for (const Resultado& r : resultados) {
            QVERIFY2(r.exito, qPrintable(r.mensaje));
            recibos.insert(recibo_de(r));
        }
    }
    // A set keeps a repeated number once, so 40 entries mean that no two payments shared a
    // receipt.
    QCOMPARE(recibos.size(), 2 * vueltas);
    // 201 centavos a round for 20 rounds gives 4020, negative because the member owed nothing and
    // the money is in their favour.
    QCOMPARE(saldo("1"), -(100 + 101) * vueltas);
    // 20 payments of 100 centavos make 2000 in this drawer; the other one holds 20 × 101 = 2020.
    QCOMPARE(leer_caja(caja)->efectivo, 100 * vueltas);
    QCOMPARE(leer_caja(QStringLiteral("Recepción 2"))->efectivo, 101 * vueltas);
    QCOMPARE(contar_movimientos(QStringLiteral("COBRO DE SALDO")), 2 * vueltas);
}

QTEST_GUILESS_MAIN(TestCobros)
#include "test_cobros.moc"
