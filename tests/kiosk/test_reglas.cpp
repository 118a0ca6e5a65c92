// The door's rules on plain values: no database, no clock.
#include "fechas.h"
#include "reglas.h"

#include <QTest>

namespace {
// Wednesday 10 June 2026; its week runs from Monday the 8th to Sunday the 14th.
const QDate miercoles(2026, 6, 10);
const QString bienvenida = QStringLiteral("¡Bienvenido/a, Ana Pérez!");
// The spaces around the line break belong to the expected text, since the comparison is exact. The
// monthly refusal has them too, while the refusals of the other types do not.
const QString expira_hoy = QStringLiteral("Ana Pérez \n Su membresía ha expirado. ¡Hoy debe Renovar!");
const QString ya_ingreso = QStringLiteral("Ana Pérez\nYa ingresó hoy. No puede ingresar nuevamente.");
const QString limite = QStringLiteral("Ana Pérez\nLímite semanal de accesos alcanzado.");
const QString sin_clases = QStringLiteral("Ana Pérez\nSin clases disponibles.");

// One wording serves every count, so quedan(1) gives "quedan 1 días", and that is what the row for
// tomorrow expects.
QString quedan(int dias) { return QStringLiteral("A usted le quedan %1 días para que venza la membresía.").arg(dias); }
QString quedan_clases(int clases) { return QStringLiteral("¡Bienvenido/a! Te quedan %1 clases.").arg(clases); }

// Ana Pérez of the type, expiring `dias` days after the Wednesday, with `clases` classes.
Usuario ana(const QString& tipo, int dias, std::optional<qint64> clases = 0) {
    Usuario usuario;
    usuario.dni = QStringLiteral("30111222");
    usuario.nombre = QStringLiteral("Ana");
    usuario.apellido = QStringLiteral("Pérez");
    usuario.tipo_membresia = tipo;
    // The date and its text are set together, the text derived from the date, so the two cannot
    // disagree here: `dias` = 11 gives 21 June 2026 in both.
    usuario.vencimiento = miercoles.addDays(dias);
    usuario.fecha_vencimiento = texto_fecha(usuario.vencimiento);
    usuario.clases_disponibles = clases;
    return usuario;
}

// Takes the row by value and swaps in a raw text, then reads the date back from it. A text that
// leer_fecha cannot read leaves a null QDate beside the original text, as in the rows without a
// verdict.
Usuario con_fecha(Usuario usuario, const QString& fecha) {
    usuario.fecha_vencimiento = fecha;
    usuario.vencimiento = leer_fecha(fecha, PatronFecha::AnioMesDia).value_or(QDate());
    return usuario;
}

// What the decision asks to be written. It is unscoped and travels as int in the table, so
// decision() can compare the fetched number directly with these names.
enum Escribe { Nada, Ingreso, ClaseEIngreso };
}  // namespace

// The macro specialises a Qt template, so it has to stand at global scope; that is why the unnamed
// namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(Usuario)

namespace {
// The balance is in centavos and positive when the member owes: 1250000 is $ 12.500,00, and -500
// is a credit of five pesos.
CuentaDelSocio debe(qint64 centavos, const QDate& desde) {
    CuentaDelSocio cuenta;
    cuenta.saldo = centavos;
    cuenta.deuda_desde = desde;
    return cuenta;
}

// With a debt, the debt is dated from the first day of the freeze; without one its date stays
// null, so no row carries a debt date without an amount.
CuentaDelSocio congelada(const QDate& desde, const QDate& hasta, qint64 saldo = 0) {
    CuentaDelSocio cuenta = debe(saldo, saldo > 0 ? desde : QDate());
    cuenta.congelada_desde = desde;
    cuenta.congelada_hasta = hasta;
    return cuenta;
}
}  // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The verdict always comes from decidir_acceso, with the fixed Wednesday passed in as today.
class TestReglas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decision_data();
    void decision();
    void sin_juicio_data();
    void sin_juicio();
    void semana_de_lunes_a_domingo();
    void saldo_y_congelamiento_data();
    void saldo_y_congelamiento();
};

// `hoy` and `semana` are the numbers of entries already made today and in the current week. Column
// names and types must match the QFETCH calls in decision(), because a mismatch stops the test at
// run time.
void TestReglas::decision_data() {
    QTest::addColumn<Usuario>("usuario");
    QTest::addColumn<int>("hoy");
    QTest::addColumn<int>("semana");
    QTest::addColumn<bool>("admitido");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("escribe");

    // The `semana` column is int and Qt Test checks the type of each streamed value, so the limit
    // is copied into an int whatever type the constant has.
    const int limite_semanal = ingresos_por_semana;
    // Monthly: only the expiry counts; entries before do not limit.
    QTest::newRow("mensual, vence en 11 días")
        << ana(tipo_mensual, 11) << 0 << 0 << true << bienvenida << QString() << int(Ingreso);
    // With the row above this fixes where the notice begins: 11 days left says nothing, 10 days
    // left already warns.
    QTest::newRow("mensual, vence en 10 días")
        << ana(tipo_mensual, 10) << 0 << 0 << true << bienvenida << quedan(10) << int(Ingreso);
    QTest::newRow("mensual, vence mañana")
        << ana(tipo_mensual, 1) << 0 << 0 << true << bienvenida << quedan(1) << int(Ingreso);
    // The expiry date is the last valid day: 0 days left still admits, with the notice changing
    // from a count to the renewal text.
    QTest::newRow("mensual, vence hoy") << ana(tipo_mensual, 0) << 0 << 0 << true << bienvenida << expira_hoy
                                        << int(Ingreso);
    // A day past the expiry refuses, and the notice is empty rather than a negative count.
    QTest::newRow("mensual, venció ayer")
        << ana(tipo_mensual, -1) << 0 << 0 << false
        << QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar.") << QString() << int(Nada);
    QTest::newRow("mensual, ya ingresó hoy y en la semana")
        << ana(tipo_mensual, 30) << 1 << 5 << true << bienvenida << QString() << int(Ingreso);
    // Three times a week: today, then expiry, then the week's limit.
    QTest::newRow("tres veces, sin ingresos")
        << ana(tipo_tres_veces, 30) << 0 << 0 << true << bienvenida << QString() << int(Ingreso);
    // The count excludes the entry being decided, so limit - 1 is admitted and takes the last
    // place, while the limit itself is refused by the next row.
    QTest::newRow("tres veces, un lugar libre en la semana")
        << ana(tipo_tres_veces, 30) << 0 << limite_semanal - 1 << true << bienvenida << QString() << int(Ingreso);
    QTest::newRow("tres veces, límite semanal")
        << ana(tipo_tres_veces, 30) << 0 << limite_semanal << false << limite << QString() << int(Nada);
    QTest::newRow("tres veces, más que el límite")
        << ana(tipo_tres_veces, 30) << 0 << 7 << false << limite << QString() << int(Nada);
    QTest::newRow("tres veces, ya ingresó hoy")
        << ana(tipo_tres_veces, 30) << 1 << 1 << false << ya_ingreso << QString() << int(Nada);
    // Both reasons apply, and the entry made today is the one reported. Class packs settle the
    // same clash the other way round.
    QTest::newRow("tres veces, ya ingresó hoy y está vencida")
        << ana(tipo_tres_veces, -5) << 1 << 1 << false << ya_ingreso << QString() << int(Nada);
    // Expiry is reported ahead of the full week, so a member who must renew is not told merely to
    // wait for Monday.
    QTest::newRow("tres veces, vencida con la semana llena")
        << ana(tipo_tres_veces, -1) << 0 << limite_semanal << false
        << QStringLiteral("Ana Pérez\nMembresía vencida. No se puede ingresar.") << QString() << int(Nada);
    // The expiry notice does not depend on admission: a refused member with 3 days left still
    // receives it.
    QTest::newRow("tres veces, rechazada con aviso")
        << ana(tipo_tres_veces, 3) << 1 << 1 << false << ya_ingreso << quedan(3) << int(Nada);
    QTest::newRow("tres veces, vence hoy")
        << ana(tipo_tres_veces, 0) << 0 << 2 << true << bienvenida << expira_hoy << int(Ingreso);
    // Class pack: expiry, then today, then the classes; the message counts the class taken.
    QTest::newRow("clases, una clase") << ana(tipo_clases, 20, 1) << 0 << 0 << true << quedan_clases(0) << QString()
                                       << int(ClaseEIngreso);
    // The class being taken is already subtracted in the message: 5 available gives "quedan 4",
    // and the expiry notice comes separately.
    QTest::newRow("clases, cinco con aviso")
        << ana(tipo_clases, 2, 5) << 0 << 0 << true << quedan_clases(4) << quedan(2) << int(ClaseEIngreso);
    QTest::newRow("clases, vence hoy") << ana(tipo_clases, 0, 3) << 0 << 3 << true << quedan_clases(2) << expira_hoy
                                       << int(ClaseEIngreso);
    QTest::newRow("clases, sin clases") << ana(tipo_clases, 20, 0) << 0 << 0 << false << sin_clases << QString()
                                        << int(Nada);
    // A negative count is refused like zero, so the rule cannot be a plain comparison with 0.
    QTest::newRow("clases, negativas") << ana(tipo_clases, 20, -2) << 0 << 0 << false << sin_clases << QString()
                                       << int(Nada);
    QTest::newRow("clases, vencida") << ana(tipo_clases, -1, 3) << 0 << 0 << false
                                     << QStringLiteral("Ana Pérez\nMembresía vencida.") << QString() << int(Nada);
    // Here expiry comes before today's entry, the reverse of the order for three times a week.
    QTest::newRow("clases, vencida e ingresó hoy")
        << ana(tipo_clases, -1, 3) << 1 << 1 << false << QStringLiteral("Ana Pérez\nMembresía vencida.") << QString()
        << int(Nada);
    QTest::newRow("clases, ya ingresó hoy") << ana(tipo_clases, 20, 3) << 1 << 1 << false
                                            << QStringLiteral("Ana Pérez\nYa ingresó hoy.") << QString() << int(Nada);
    QTest::newRow("clases, ya ingresó hoy y sin clases")
        << ana(tipo_clases, 20, 0) << 1 << 1 << false << QStringLiteral("Ana Pérez\nYa ingresó hoy.") << QString()
        << int(Nada);
    // Today's entry is settled before the classes are looked at, so a missing count does no harm
    // here. With no entry today the same member gives an error, as the last row of sin_juicio_data
    // shows.
    QTest::newRow("clases, ya ingresó hoy y sin valor de clases")
        << ana(tipo_clases, 20, std::nullopt) << 1 << 1 << false << QStringLiteral("Ana Pérez\nYa ingresó hoy.")
        << QString() << int(Nada);
    // Month and day are accepted without leading zeros: 2026-6-15 is read as the 15th, five days
    // after the Wednesday.
    QTest::newRow("fecha sin ceros") << con_fecha(ana(tipo_mensual, 0), QStringLiteral("2026-6-15")) << 0 << 0 << true
                                     << bienvenida << quedan(5) << int(Ingreso);
}

void TestReglas::decision() {
    QFETCH(Usuario, usuario);
    QFETCH(int, hoy);
    QFETCH(int, semana);
    QFETCH(bool, admitido);
    QFETCH(QString, mensaje);
    QFETCH(QString, aviso);
    QFETCH(int, escribe);
    const Dictamen dictamen = decidir_acceso(usuario, hoy, semana, miercoles);
    // An empty error separates a refusal by the rules from a row that could not be judged, so it
    // is checked before the decision.
    QCOMPARE(dictamen.error, QString());
    QCOMPARE(dictamen.decision.mensaje, mensaje);
    QCOMPARE(dictamen.decision.admitido, admitido);
    QCOMPARE(dictamen.decision.aviso, std::optional<QString>(aviso));  // a notice, possibly empty, always present
    QCOMPARE(dictamen.escritura.anotar_ingreso, escribe != Nada);
    // A class is taken only together with an entry; the line above expects the entry in both
    // cases.
    QCOMPARE(dictamen.escritura.tomar_clase, escribe == ClaseEIngreso);
}

// Rows only another writer leaves: the generic error decision, nothing to write.
void TestReglas::sin_juicio_data() {
    QTest::addColumn<Usuario>("usuario");
    QTest::addColumn<QString>("causa");
    QTest::newRow("vencimiento dd/mm/aaaa") << con_fecha(ana(tipo_mensual, 0), QStringLiteral("20/06/2026"))
                                            << QStringLiteral("la fecha '20/06/2026' no sigue el formato %Y-%m-%d");
    // The whole text must match the pattern: a trailing time makes the date unreadable instead of
    // being cut off.
    QTest::newRow("vencimiento con hora")
        << con_fecha(ana(tipo_mensual, 0), QStringLiteral("2026-06-20 00:00:00"))
        << QStringLiteral("la fecha '2026-06-20 00:00:00' no sigue el formato %Y-%m-%d");
    // A null text has a cause of its own, distinct from that of a text in the wrong format.
    QTest::newRow("vencimiento sin valor")
        << con_fecha(ana(tipo_tres_veces, 0), QString()) << QStringLiteral("fecha_vencimiento sin valor");
    QTest::newRow("tipo desconocido") << ana(QStringLiteral("anual"), 20)
                                      << QStringLiteral("tipo de membresía desconocido: 'anual'");
    // The type is compared exactly, capitals included.
    QTest::newRow("tipo en mayúsculas") << ana(QStringLiteral("Mensual"), 20)
                                        << QStringLiteral("tipo de membresía desconocido: 'Mensual'");
    QTest::newRow("tipo sin valor") << ana(QString(), 20) << QStringLiteral("tipo de membresía desconocido: ''");
    QTest::newRow("clases sin valor") << ana(tipo_clases, 20, std::nullopt)
                                      << QStringLiteral("clases_disponibles sin valor numérico");
}

void TestReglas::sin_juicio() {
    QFETCH(Usuario, usuario);
    QFETCH(QString, causa);
    const Dictamen dictamen = decidir_acceso(usuario, 0, 0, miercoles);
    QCOMPARE(dictamen.error, causa);
    // The precise cause stays in `error`, while the member sees only the generic message.
    QCOMPARE(dictamen.decision.mensaje, decision_de_error().mensaje);
    QVERIFY(!dictamen.decision.admitido);
    // No notice at all, whereas a judged row carries one even when it is empty.
    QVERIFY(!dictamen.decision.aviso);
    QVERIFY(!dictamen.escritura.anotar_ingreso && !dictamen.escritura.tomar_clase);
}

void TestReglas::semana_de_lunes_a_domingo() {
    const QDate lunes(2026, 6, 8);
    // Offsets 0 to 6, Monday to Sunday, all lead back to the 8th; offset 7 starts a week of its
    // own.
    for (int dias = 0; dias < 7; ++dias) QCOMPARE(inicio_de_semana(lunes.addDays(dias)), lunes);
    QCOMPARE(inicio_de_semana(lunes.addDays(7)), lunes.addDays(7));
    // 2 January 2027 is a Saturday, so its Monday lies five days back, in the previous year.
    QCOMPARE(inicio_de_semana(QDate(2027, 1, 2)), QDate(2026, 12, 28));  // across a year's end
}

// The account beside the type's rules: a freeze refuses first, a debt is
// said on its own line and refuses only past the gym's number of days (0:
// never), and only what would have been an admission.
void TestReglas::saldo_y_congelamiento_data() {
    QTest::addColumn<Usuario>("usuario");
    QTest::addColumn<int>("hoy");
    QTest::addColumn<CuentaDelSocio>("cuenta");
    QTest::addColumn<int>("dias_para_rechazar");
    QTest::addColumn<bool>("admitido");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("deuda");
    const QString debe_12500 = QStringLiteral("Tiene un saldo pendiente de $ 12.500,00.");
    const QString congelada_hasta = QStringLiteral("Membresía congelada hasta 2026-06-20.");
    const QString rechazo_por_deuda =
        QStringLiteral("Ana Pérez\nSaldo pendiente de $ 12.500,00 desde el 2026-05-11. Pase por recepción.");
    // This is 11 May 2026, the date written out in the refusal text above; the two must change
    // together.
    const QDate hace_30 = miercoles.addDays(-30);
    QTest::newRow("sin cuenta") << ana(tipo_mensual, 20) << 0 << CuentaDelSocio{} << 0 << true << bienvenida << "";
    QTest::newRow("saldo a favor no se dice")
        << ana(tipo_mensual, 20) << 0 << debe(-500, QDate()) << 30 << true << bienvenida << "";
    QTest::newRow("debe: entra y se le dice")
        << ana(tipo_mensual, 20) << 0 << debe(1250000, hace_30) << 0 << true << bienvenida << debe_12500;
    // The refusal keeps the wording of its own rule, and the debt is still told on its separate
    // line.
    QTest::newRow("debe y vence: rechazo por vencida, con la deuda")
        << ana(tipo_mensual, -1) << 0 << debe(1250000, hace_30) << 0 << false
        << "Ana Pérez \n Membresía vencida. No se puede ingresar." << debe_12500;
    QTest::newRow("un centavo") << ana(tipo_mensual, 20) << 0 << debe(1, miercoles) << 0 << true << bienvenida
                                << "Tiene un saldo pendiente de $ 0,01.";
    QTest::newRow("29 días de 30: entra") << ana(tipo_mensual, 20) << 0 << debe(1250000, miercoles.addDays(-29)) << 30
                                          << true << bienvenida << debe_12500;
    // Reaching the number of days is enough: 29 of 30 still enters, 30 of 30 is refused.
    QTest::newRow("30 días de 30: rechazo")
        << ana(tipo_mensual, 20) << 0 << debe(1250000, hace_30) << 30 << false << rechazo_por_deuda << debe_12500;
    QTest::newRow("rechazo por deuda también a las clases")
        << ana(tipo_clases, 20, 4) << 0 << debe(1250000, hace_30) << 1 << false << rechazo_por_deuda << debe_12500;
    // The debt could refuse here as well, at 30 days against a limit of 1, but it never replaces a
    // refusal already given.
    QTest::newRow("ya ingresó hoy: ese rechazo, no el de la deuda")
        << ana(tipo_tres_veces, 20) << 1 << debe(1250000, hace_30) << 1 << false << ya_ingreso << debe_12500;
    QTest::newRow("congelada desde hoy") << ana(tipo_mensual, 40) << 0 << congelada(miercoles, QDate(2026, 6, 20)) << 0
                                         << false << congelada_hasta << "";
    // Both ends of a freeze are included: the row above starts on the Wednesday, this one ends on
    // it. The two rows that follow lie one day outside.
    QTest::newRow("congelada, último día") << ana(tipo_clases, 40, 3) << 0 << congelada(QDate(2026, 6, 1), miercoles)
                                           << 0 << false << "Membresía congelada hasta 2026-06-10."
                                           << "";
    QTest::newRow("congelamiento terminado ayer")
        << ana(tipo_mensual, 40) << 0 << congelada(QDate(2026, 6, 1), miercoles.addDays(-1)) << 0 << true << bienvenida
        << "";
    QTest::newRow("congelamiento que empieza mañana")
        << ana(tipo_mensual, 40) << 0 << congelada(miercoles.addDays(1), QDate(2026, 6, 20)) << 0 << true << bienvenida
        << "";
    QTest::newRow("congelada y debe") << ana(tipo_mensual, 40) << 0 << congelada(miercoles, QDate(2026, 6, 20), 1250000)
                                      << 0 << false << congelada_hasta << debe_12500;
    QTest::newRow("congelada antes que ya ingresó")
        << ana(tipo_tres_veces, 40) << 1 << congelada(miercoles, QDate(2026, 6, 20)) << 0 << false << congelada_hasta
        << "";
}

void TestReglas::saldo_y_congelamiento() {
    QFETCH(Usuario, usuario);
    QFETCH(int, hoy);
    QFETCH(CuentaDelSocio, cuenta);
    QFETCH(int, dias_para_rechazar);
    QFETCH(bool, admitido);
    QFETCH(QString, mensaje);
    QFETCH(QString, deuda);
    // `hoy` serves as the week's count too, since an entry made today also belongs to the week.
    // These rows therefore do not exercise the weekly limit.
    const Dictamen dictamen = decidir_acceso(usuario, hoy, hoy, miercoles, cuenta, dias_para_rechazar);
    QVERIFY(dictamen.error.isEmpty());
    QCOMPARE(dictamen.decision.admitido, admitido);
    QCOMPARE(dictamen.decision.mensaje, mensaje);
    QCOMPARE(dictamen.decision.deuda, deuda);
    // A refusal writes nothing: no entry, no class.
    QCOMPARE(dictamen.escritura.anotar_ingreso, admitido);
    // Checked only for refusals, because a monthly admission rightly takes no class either.
    QVERIFY(admitido || !dictamen.escritura.tomar_clase);
    // The expiry notice travels as always.
    QVERIFY(dictamen.decision.aviso.has_value());
}

// Needs no windows, so it runs on a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(TestReglas)
#include "test_reglas.moc"
