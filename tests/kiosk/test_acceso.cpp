// The decision at the door at fixed dates, on tables made by the kiosk, by
// ADMIN, and by the kiosk then completed by ADMIN.
#include "acceso.h"
#include "base_prueba.h"
#include "cobros.h"
#include "cola_de_la_puerta.h"
#include "conexion.h"
#include "congelamientos.h"
#include "entorno_prueba.h"
#include "entrega_de_la_cola.h"
#include "esperas.h"
#include "fechas.h"
#include "indices.h"
#include "intentos.h"
#include "puerta.h"
#include "salida_capturada.h"
#include "turnos_caja.h"
#include "usuarios.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace base_prueba;

namespace {
// An exact copy of the text the door shows when a check can't be completed. reglas() also uses it
// as a switch: a row that expects this message must leave a line on standard output, and a row
// with another message must leave none.
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");
// The DNI of the single member alta() writes. ingreso_previo(), ingresos(), clases_de() and
// compara_clases() are tied to it, so a test with several members has to count by DNI itself.
const QString dni_socio = QStringLiteral("30111222");
// Wednesday 10 June 2026; the week runs from Monday the 8th to Sunday the 14th.
const QDate miercoles(2026, 6, 10);

// Which program made the tables, and in what order. It travels through the data tables as an int
// and is cast back in the test.
enum class Forma { Kiosco, Admin, KioscoLuegoAdmin };

// Runs the kiosk's set-up, ADMIN's, or the kiosk's followed by ADMIN's over the same tables. The
// set-up's own output goes into a capture that ends with this function, so a capture opened later
// by a test starts empty.
void crear_tablas_de(Forma forma) {
    SalidaCapturada lineas_de_arranque;
    if (forma != Forma::Admin) inicializar_db_cliente();
    if (forma != Forma::Kiosco) {
        agregar_columna_numero_emergencia();
        crear_tablas();
    }
    crear_tabla_intentos();  // as both programs' start-ups do
}

// Ana Pérez as another writer may leave her: an invalid QVariant is NULL, and
// the type check of ADMIN's table does not apply.
void alta(const QVariant& tipo, const QVariant& vencimiento, const QVariant& clases) {
    // Just the DNI is given here. Name and surname stay at the struct's defaults, which the
    // expected messages show as Ana Pérez.
    FilaUsuario fila{dni_socio};
    fila.tipo_membresia = tipo;
    fila.fecha_vencimiento = vencimiento;
    fila.clases_disponibles = clases;
    sembrar_usuario(fila, true);
}

void ingreso_previo(const QString& fecha_hora) { sembrar_ingreso(dni_socio, fecha_hora); }

int ingresos() { return contar_ingresos(dni_socio); }

// The stored class count as a number, or an invalid QVariant when there is no value, so that NULL
// stays distinct from 0.
QVariant clases_de() {
    const auto valor = dato_de_usuario(dni_socio, "clases_disponibles");
    return valor ? QVariant(valor->toLongLong()) : QVariant();
}

// Validity is compared before the number because an invalid QVariant converts to 0, and a NULL
// would otherwise pass for an empty pack. A failed QCOMPARE returns from this helper alone: the
// calling test is marked as failed but runs on.
void compara_clases(const QVariant& esperadas) {
    const QVariant clases = clases_de();
    QCOMPARE(clases.isValid(), esperadas.isValid());
    if (esperadas.isValid()) QCOMPARE(clases.toLongLong(), esperadas.toLongLong());
}

// Dates are written as offsets from Wednesday the 10th: dia(-2) is Monday 2026-06-08, dia(4) is
// Sunday the 14th and dia(5) opens the next week.
QString dia(int desplazamiento) { return texto_fecha(miercoles.addDays(desplazamiento)); }
QString dia_hora(int desplazamiento, const QString& hora) { return dia(desplazamiento) + QLatin1Char(' ') + hora; }
QDateTime momento(int desplazamiento, QTime hora = QTime(10, 0)) {
    return QDateTime(miercoles.addDays(desplazamiento), hora);
}

QString quedan(int dias) { return QStringLiteral("A usted le quedan %1 días para que venza la membresía.").arg(dias); }
// The blanks on both sides of the line break are part of the text. Messages are compared character
// by character, and other refusals in this file have no blank there, so the two styles can't be
// merged.
const QString expira_hoy = QStringLiteral("Ana Pérez \n Su membresía ha expirado. ¡Hoy debe Renovar!");
const QString bienvenida = QStringLiteral("¡Bienvenido/a, Ana Pérez!");

// `aviso` has three states. An invalid QVariant means the decision carries no notice at all, as
// for an unknown DNI or the generic error. An empty QString, which makes a valid QVariant, means a
// notice that is present but empty. Any other text must match exactly. The message is compared
// first, so a failure shows what the door said before it shows the flag.
void compara_decision(const Decision& decision, bool admitido, const QString& mensaje, const QVariant& aviso) {
    QCOMPARE(decision.mensaje, mensaje);
    QCOMPARE(decision.admitido, admitido);
    QCOMPARE(decision.aviso.has_value(), aviso.isValid());
    if (decision.aviso) QCOMPARE(*decision.aviso, aviso.toString());
}
}  // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so rows
// share no members, entries or queue through this object. A test that needs history has to build
// it within its own body.
class TestAcceso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    // The old environment has to go here. Left to the assignment in init(), the new one would be
    // constructed while the old one was still alive, and the old one's destructor would then run
    // after the new set-up.
    void cleanup() { entorno_.reset(); }

    void reglas_data();
    void reglas();
    void semana_desde_el_lunes();
    void pack_de_una_clase();
    void dni_desconocido_data();
    void dni_desconocido();
    void clase_y_ingreso_juntos_data();
    void clase_y_ingreso_juntos();
    void ingreso_fallido_igual_admite_data();
    void ingreso_fallido_igual_admite();
    void con_la_oficina_escribiendo();
    void base_inutilizable_da_error_generico_data();
    void base_inutilizable_da_error_generico();
    void registrar_acceso_anota_la_hora();
    void registrar_acceso_fallido_solo_avisa();
    void la_cuenta_se_planifica_una_vez();
    void la_misma_clave_no_escribe_dos_veces_data();
    void la_misma_clave_no_escribe_dos_veces();
    void respuesta_perdida_tras_confirmar();
    void saldo_y_congelamiento_en_la_puerta_data();
    void saldo_y_congelamiento_en_la_puerta();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// Crosses every case with the three ways the tables can come about: 36 cases by 3 forms give 108
// rows. A rule that depends on who created the tables therefore fails under the name of that form.
void TestAcceso::reglas_data() {
    QTest::addColumn<int>("forma");
    QTest::addColumn<QDateTime>("reloj");
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QVariant>("vencimiento");
    QTest::addColumn<QVariant>("clases");
    QTest::addColumn<QStringList>("previos");
    QTest::addColumn<bool>("admitido");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QVariant>("aviso");  // invalid: no notice at all
    QTest::addColumn<int>("ingresos_despues");
    QTest::addColumn<QVariant>("clases_despues");

    // Serves two purposes in the rows: as a stored value it is NULL, and as an expected value it
    // means no notice or no class count.
    const QVariant sin_valor;
    const QVariant mensual(tipo_mensual), tres(tipo_tres_veces), clases(tipo_clases);
    const QString hoy_temprano = dia_hora(0, QStringLiteral("07:30:00"));
    // The fields follow the order of the columns after `forma`. The cases are brace-initialised by
    // position, so a field moved here must be moved in each case as well.
    struct Caso {
        const char* nombre;
        QDateTime reloj;
        QVariant tipo, vencimiento, clases;
        QStringList previos;
        bool admitido;
        QString mensaje;
        QVariant aviso;
        int ingresos_despues;
        QVariant clases_despues;
    };
    // The cases sit on the edges of the rules. With the clock on the 10th, an expiry 11 days away
    // gives an empty notice, 10 days gives the countdown, 0 days still admits with the renewal
    // notice, and -1 refuses. For the weekly limit, momento(2) is Friday the 12th: entries on the
    // 8th, 9th and 10th make three and refuse, while two of them admit and leave three. Cases that
    // break two rules at once fix which refusal is said first.
    const QList<Caso> casos = {
        // Monthly: expiry, then the entry; no limit.
        {"mensual 11 días", momento(0), mensual, dia(11), 0, {}, true, bienvenida, QString(), 1, 0},
        {"mensual 10 días", momento(0), mensual, dia(10), 0, {}, true, bienvenida, quedan(10), 1, 0},
        {"mensual 1 día", momento(0), mensual, dia(1), 0, {}, true, bienvenida, quedan(1), 1, 0},
        {"mensual vence hoy", momento(0), mensual, dia(0), 0, {}, true, bienvenida, expira_hoy, 1, 0},
        {"mensual vence hoy, última hora",
         momento(0, QTime(23, 59, 59)),
         mensual,
         dia(0),
         0,
         {},
         true,
         bienvenida,
         expira_hoy,
         1,
         0},
        {"mensual venció ayer",
         momento(0),
         mensual,
         dia(-1),
         0,
         {},
         false,
         QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."),
         QString(),
         0,
         0},
        {"mensual segunda vez en el día",
         momento(0),
         mensual,
         dia(30),
         0,
         {hoy_temprano},
         true,
         bienvenida,
         QString(),
         2,
         0},
        {"mensual fecha sin ceros",
         momento(0),
         mensual,
         QStringLiteral("2026-7-1"),
         0,
         {},
         true,
         bienvenida,
         QString(),
         1,
         0},
        // Three times a week: today, the week, expiry, the limit.
        {"tres veces sin ingresos", momento(0), tres, dia(30), 0, {}, true, bienvenida, QString(), 1, 0},
        {"tres veces ya ingresó hoy",
         momento(0),
         tres,
         dia(30),
         0,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nYa ingresó hoy. No puede ingresar nuevamente."),
         QString(),
         1,
         0},
        {"tres veces ya ingresó hoy y está vencida",
         momento(0),
         tres,
         dia(-5),
         0,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nYa ingresó hoy. No puede ingresar nuevamente."),
         QString(),
         1,
         0},
        {"tres veces vencida con tres ingresos en la semana",
         momento(2),
         tres,
         dia(1),
         0,
         {dia_hora(-2, "09:00:00"), dia_hora(-1, "09:00:00"), dia_hora(0, "09:00:00")},
         false,
         QStringLiteral("Ana Pérez\nMembresía vencida. No se puede ingresar."),
         QString(),
         3,
         0},
        {"tres veces límite semanal",
         momento(2),
         tres,
         dia(30),
         0,
         {dia_hora(-2, "09:00:00"), dia_hora(-1, "09:00:00"), dia_hora(0, "09:00:00")},
         false,
         QStringLiteral("Ana Pérez\nLímite semanal de accesos alcanzado."),
         QString(),
         3,
         0},
        {"tres veces dos ingresos en la semana",
         momento(2),
         tres,
         dia(30),
         0,
         {dia_hora(-2, "09:00:00"), dia_hora(0, "09:00:00")},
         true,
         bienvenida,
         QString(),
         3,
         0},
        {"tres veces el domingo cierra la semana",
         momento(4),
         tres,
         dia(30),
         0,
         {dia_hora(-2, "09:00:00"), dia_hora(0, "09:00:00"), dia_hora(2, "09:00:00")},
         false,
         QStringLiteral("Ana Pérez\nLímite semanal de accesos alcanzado."),
         QString(),
         3,
         0},
        {"tres veces la semana anterior no cuenta",
         momento(5),
         tres,
         dia(30),
         0,
         {dia_hora(2, "09:00:00"), dia_hora(3, "09:00:00"), dia_hora(4, "23:59:59")},
         true,
         bienvenida,
         QString(),
         4,
         0},
        {"tres veces anoche no es hoy",
         momento(0),
         tres,
         dia(30),
         0,
         {dia_hora(-1, "23:59:59")},
         true,
         bienvenida,
         QString(),
         2,
         0},
        {"tres veces admitida con aviso", momento(0), tres, dia(3), 0, {}, true, bienvenida, quedan(3), 1, 0},
        {"tres veces rechazada con aviso",
         momento(0),
         tres,
         dia(3),
         0,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nYa ingresó hoy. No puede ingresar nuevamente."),
         quedan(3),
         1,
         0},
        {"tres veces vence hoy", momento(0), tres, dia(0), 0, {}, true, bienvenida, expira_hoy, 1, 0},
        // Class pack: expiry, today, the classes; one class taken per entry.
        {"clases una clase",
         momento(0),
         clases,
         dia(20),
         1,
         {},
         true,
         QStringLiteral("¡Bienvenido/a! Te quedan 0 clases."),
         QString(),
         1,
         0},
        {"clases cinco con aviso",
         momento(0),
         clases,
         dia(2),
         5,
         {},
         true,
         QStringLiteral("¡Bienvenido/a! Te quedan 4 clases."),
         quedan(2),
         1,
         4},
        {"clases vence hoy",
         momento(0),
         clases,
         dia(0),
         3,
         {},
         true,
         QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."),
         expira_hoy,
         1,
         2},
        {"clases sin clases",
         momento(0),
         clases,
         dia(20),
         0,
         {},
         false,
         QStringLiteral("Ana Pérez\nSin clases disponibles."),
         QString(),
         0,
         0},
        {"clases negativas",
         momento(0),
         clases,
         dia(20),
         -2,
         {},
         false,
         QStringLiteral("Ana Pérez\nSin clases disponibles."),
         QString(),
         0,
         -2},
        {"clases vencida",
         momento(0),
         clases,
         dia(-1),
         3,
         {},
         false,
         QStringLiteral("Ana Pérez\nMembresía vencida."),
         QString(),
         0,
         3},
        {"clases vencida e ingresó hoy",
         momento(0),
         clases,
         dia(-1),
         3,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nMembresía vencida."),
         QString(),
         1,
         3},
        {"clases ya ingresó hoy",
         momento(0),
         clases,
         dia(20),
         3,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nYa ingresó hoy."),
         QString(),
         1,
         3},
        {"clases ya ingresó hoy y sin clases",
         momento(0),
         clases,
         dia(20),
         0,
         {hoy_temprano},
         false,
         QStringLiteral("Ana Pérez\nYa ingresó hoy."),
         QString(),
         1,
         0},
        {"clases sin valor de clases",
         momento(0),
         clases,
         dia(20),
         sin_valor,
         {},
         false,
         error_generico,
         sin_valor,
         0,
         sin_valor},
        // Rows only another writer leaves: the generic error, nothing written.
        {"vencimiento dd/mm/aaaa",
         momento(0),
         mensual,
         QStringLiteral("20/06/2026"),
         0,
         {},
         false,
         error_generico,
         sin_valor,
         0,
         0},
        {"vencimiento con hora",
         momento(0),
         mensual,
         QStringLiteral("2026-06-20 00:00:00"),
         0,
         {},
         false,
         error_generico,
         sin_valor,
         0,
         0},
        {"vencimiento sin valor", momento(0), tres, sin_valor, 0, {}, false, error_generico, sin_valor, 0, 0},
        {"tipo desconocido",
         momento(0),
         QStringLiteral("anual"),
         dia(20),
         3,
         {},
         false,
         error_generico,
         sin_valor,
         0,
         3},
        {"tipo en mayúsculas",
         momento(0),
         QStringLiteral("Mensual"),
         dia(20),
         3,
         {},
         false,
         error_generico,
         sin_valor,
         0,
         3},
        {"tipo sin valor", momento(0), sin_valor, dia(20), 3, {}, false, error_generico, sin_valor, 0, 3},
    };
    const QList<std::pair<Forma, const char*>> formas = {{Forma::Kiosco, "tablas del kiosco"},
                                                         {Forma::Admin, "tablas de ADMIN"},
                                                         {Forma::KioscoLuegoAdmin, "kiosco completado por ADMIN"}};
    // The form's name goes into the row's name because Qt Test reports and selects rows by it, and
    // the same case appears once per form.
    for (const auto& [forma, nombre_forma] : formas) {
        for (const Caso& c : casos) {
            // The values must be streamed in the order and with the types of the addColumn() calls
            // above. Qt Test checks this when the test runs, not when it is compiled, hence the
            // cast of the enum to the int its column declares.
            QTest::addRow("%s, %s", c.nombre, nombre_forma)
                << static_cast<int>(forma) << c.reloj << c.tipo << c.vencimiento << c.clases << c.previos << c.admitido
                << c.mensaje << c.aviso << c.ingresos_despues << c.clases_despues;
        }
    }
}

// Runs one row from end to end: builds the tables, leaves the member and earlier entries as
// another writer would, sets the clock, asks once, then compares the answer with what was stored:
// entries, classes, attempts and the diagnostic line.
void TestAcceso::reglas() {
    QFETCH(int, forma);
    QFETCH(QDateTime, reloj);
    QFETCH(QVariant, tipo);
    QFETCH(QVariant, vencimiento);
    QFETCH(QVariant, clases);
    QFETCH(QStringList, previos);
    QFETCH(bool, admitido);
    QFETCH(QString, mensaje);
    QFETCH(QVariant, aviso);
    QFETCH(int, ingresos_despues);
    QFETCH(QVariant, clases_despues);

    crear_tablas_de(static_cast<Forma>(forma));
    alta(tipo, vencimiento, clases);
    for (const QString& previo : previos) ingreso_previo(previo);
    fijar_reloj(reloj);

    // Opened after the seeding, so what the set-up printed doesn't count. It lives to the end of
    // the test, so the queries made below to check the tables must print nothing either.
    SalidaCapturada salida;
    const Decision decision = verificar_acceso(dni_socio);
    compara_decision(decision, admitido, mensaje, aviso);
    QCOMPARE(ingresos(), ingresos_despues);
    compara_clases(clases_despues);
    if (admitido) {
        // The newest entry must be the one this check wrote. In the case of a second visit the day
        // already holds 07:30:00, and the latest has to read 10:00:00. value_or() turns a missing
        // entry into a failed comparison instead of a read of an empty optional.
        const auto ultimo = ultimo_ingreso_de(dni_socio);
        QCOMPARE(ultimo.value_or(QString()), texto_fecha_hora(reloj));
    }
    // An admission keeps its attempt with its entry, same moment; any other
    // decision leaves it to the window.
    QCOMPARE(decision.intento_anotado, admitido);
    // Seeded entries bring no attempts with them, so the day holds one at most: a monthly member's
    // second visit ends with two entries and one attempt.
    const QList<IntentoDeAcceso> intentos = obtener_intentos_del_dia(reloj.date());
    QCOMPARE(intentos.size(), admitido ? 1 : 0);
    if (admitido) {
        QCOMPARE(intentos.first().dni, dni_socio);
        QVERIFY(intentos.first().admitido);
        QCOMPARE(intentos.first().motivo, decision.mensaje);
        QCOMPARE(intentos.first().fecha, texto_fecha_hora(reloj));
    }
    // Just the start of the line is compared, since the rest depends on what went wrong. Every
    // other decision, refusals included, must be silent.
    if (mensaje == error_generico) {
        QVERIFY2(salida.texto().startsWith(QStringLiteral("Error: ")), qPrintable(salida.texto()));
    } else {
        QCOMPARE(salida.texto(), QString());
    }
}

// Entries made by the kiosk itself on Monday, Wednesday and Friday close the
// week for Saturday and Sunday; the next Monday opens a new one.
void TestAcceso::semana_desde_el_lunes() {
    crear_tablas_de(Forma::Kiosco);
    alta(tipo_tres_veces, dia(60), 0);
    const QString limite = QStringLiteral("Ana Pérez\nLímite semanal de accesos alcanzado.");
    // Offsets from Wednesday: the 8th, 10th and 12th go in, the 13th and 14th are refused, the
    // 15th goes in. Each step relies on the entries the earlier ones wrote, so the order matters.
    const QList<std::tuple<int, bool, QString>> pasos = {
        {-2, true, bienvenida}, {0, true, bienvenida}, {2, true, bienvenida},
        {3, false, limite},     {4, false, limite},    {5, true, bienvenida},
    };
    for (const auto& [desplazamiento, admitido, mensaje] : pasos) {
        fijar_reloj(momento(desplazamiento, QTime(18, 30)));
        const Decision decision = verificar_acceso(dni_socio);
        QCOMPARE(decision.mensaje, mensaje);
        QCOMPARE(decision.admitido, admitido);
    }
    // Four of the six checks were admitted; the two refusals must have left no entry.
    QCOMPARE(ingresos(), 4);
}

void TestAcceso::pack_de_una_clase() {
    crear_tablas_de(Forma::Admin);
    alta(tipo_clases, dia(20), 1);
    // No clock is set before this check. It relies on the environment starting on the 10th, as do
    // the later tests that expect quedan(5) for dia(5) without calling fijar_reloj().
    compara_decision(verificar_acceso(dni_socio), true, QStringLiteral("¡Bienvenido/a! Te quedan 0 clases."),
                     QString());
    // Moves to the next day. On the same day a pack is refused for having entered already, a rule
    // that comes before the class count, and the empty pack would not be reached.
    fijar_reloj(momento(1));
    compara_decision(verificar_acceso(dni_socio), false, QStringLiteral("Ana Pérez\nSin clases disponibles."),
                     QString());
    compara_clases(0);
    QCOMPARE(ingresos(), 1);
}

// Near misses of the stored DNI. The one with a leading zero equals it as a number but not as
// text, so it shows that DNIs are compared as text. The one with quotes must be treated as a plain
// value and match nobody.
void TestAcceso::dni_desconocido_data() {
    QTest::addColumn<QString>("dni");
    QTest::newRow("otro número") << QStringLiteral("30111223");
    QTest::newRow("con ceros delante") << QStringLiteral("030111222");
    QTest::newRow("texto que parece SQL") << QStringLiteral("30111222' OR '1'='1");
    QTest::newRow("vacío") << QString();
}

void TestAcceso::dni_desconocido() {
    QFETCH(QString, dni);
    crear_tablas_de(Forma::Kiosco);
    alta(tipo_mensual, dia(20), 0);
    SalidaCapturada salida;
    // The notice is expected to be absent, not empty: without a member there is no expiry to speak
    // of. The member seeded above makes sure that the table isn't simply empty.
    compara_decision(verificar_acceso(dni), false, QStringLiteral("DNI no encontrado."), QVariant());
    QCOMPARE(contar_filas("accesos"), 0);
    QCOMPARE(salida.texto(), QString());
}

// A failure while the class is taken or its entry written leaves both undone.
void TestAcceso::clase_y_ingreso_juntos_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("escritura");
    QTest::newRow("falla el ingreso") << QStringLiteral("accesos") << int(Escritura::Alta);
    QTest::newRow("falla la clase") << QStringLiteral("usuarios") << int(Escritura::Cambio);
}

// Makes one of the two writes of a class-pack admission fail, the entry's insert or the update of
// the class count, and expects the same result for both: the member goes in, neither write stays,
// and one item waits in the queue.
void TestAcceso::clase_y_ingreso_juntos() {
    QFETCH(QString, tabla);
    QFETCH(int, escritura);
    crear_tablas_de(Forma::Admin);
    alta(tipo_clases, dia(20), 3);
    FallaDeEscritura falla(qPrintable(tabla), static_cast<Escritura>(escritura));
    SalidaCapturada salida;
    // The member goes in; the class and the entry, which stand or fall
    // together, wait together in the door's queue.
    compara_decision(verificar_acceso(dni_socio), true, QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."),
                     QString());
    // The message already says 2 while the table still says 3. The answer counts the class as
    // taken, but the row changes when the queue is delivered.
    compara_clases(3);
    QCOMPARE(ingresos(), 0);
    QCOMPARE(salida.texto(), QStringLiteral("Error al registrar ingreso: x\n"));
    QCOMPARE(cantidad_en_cola(), 1);
    // The queued entry counts that same day: not in twice.
    compara_decision(verificar_acceso(dni_socio), false, QStringLiteral("Ana Pérez\nYa ingresó hoy."), QString());

    // Once the fault is gone the queue is written: one entry, one class.
    falla.quitar();
    // Delivery returns how many queued checks it wrote. The second call further down must return 0
    // and leave the count at 2, which shows that a delivered check leaves the queue and can't take
    // another class.
    QCOMPARE(entregar_cola(), 1);
    compara_clases(2);
    QCOMPARE(ingresos(), 1);
    QCOMPARE(cantidad_en_cola(), 0);
    QCOMPARE(entregar_cola(), 0);
    compara_clases(2);
}

void TestAcceso::ingreso_fallido_igual_admite_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("mensual") << tipo_mensual;
    QTest::newRow("tres veces") << tipo_tres_veces;
}

// For the memberships that take no class, a failed entry changes neither the welcome nor the
// expiry notice. The member is admitted, nothing reaches the table, and the failure shows in the
// diagnostic line.
void TestAcceso::ingreso_fallido_igual_admite() {
    QFETCH(QString, tipo);
    crear_tablas_de(Forma::Kiosco);
    alta(tipo, dia(5), 0);
    FallaDeEscritura falla("accesos", Escritura::Alta);
    SalidaCapturada salida;
    compara_decision(verificar_acceso(dni_socio), true, bienvenida, quedan(5));
    QCOMPARE(ingresos(), 0);
    QCOMPARE(salida.texto(), QStringLiteral("Error al registrar ingreso: x\n"));
    // Nothing is left locked: another connection writes at once.
    falla.quitar();
    ingreso_previo(dia_hora(0, QStringLiteral("11:00:00")));
    // One and not two: the row just seeded is the only one in the table, because nothing in this
    // test delivers the queue.
    QCOMPARE(ingresos(), 1);
}

// The staff's program holds the write lock: a refusal is decided at once (it
// never asks for the lock); an admission waits for it, and past the 5 s a class
// pack gets the generic error with nothing taken, while a monthly member gets in.
void TestAcceso::con_la_oficina_escribiendo() {
    // Each check below meets the desk's lock and waits it out once: a short
    // wait, so that the test spends little real time on it.
    Esperas cortas;
    // Only the wait for the lock is shortened; the other waits keep their defaults.
    cortas.bloqueo = std::chrono::milliseconds(300);
    fijar_esperas(cortas);
    // The waits outlive this test unless put back. The guard does so on every way out, including
    // the early return of a failed QCOMPARE.
    const auto restablecer = qScopeGuard([] { restablecer_esperas(); });
    crear_tablas_de(Forma::Admin);
    // One member for each path: "1" expired yesterday and is refused without a write, "2" has
    // three classes and needs a class and an entry written, "3" is monthly and needs just the
    // entry.
    sembrar_usuarios({FilaUsuario{"1", "Ana", "Pérez", tipo_mensual, dia(-1)},
                      FilaUsuario{"2", "Ana", "Pérez", tipo_clases, dia(20), {}, 3},
                      FilaUsuario{"3", "Ana", "Pérez", tipo_mensual, dia(20)}});
    {
        // The lock lasts as long as this block. The checks and the delivery after it need it
        // released, so they must stay outside.
        BloqueoDeEscritura oficina;
        SalidaCapturada salida;
        compara_decision(verificar_acceso("1"), false,
                         QStringLiteral("Ana Pérez \n Membresía vencida. No se puede ingresar."), QString());
        // No diagnostic line: the refusal was reached without meeting the lock.
        QCOMPARE(salida.texto(), QString());
        compara_decision(verificar_acceso("2"), true, QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."), QString());
        // The two engines word the same failure differently, and the line carries the engine's own
        // text.
        const QString bloqueada = segun_motor("database is locked", "canceling statement due to lock timeout");
        QCOMPARE(salida.texto(), QStringLiteral("Error al registrar ingreso: %1\n").arg(bloqueada));
        compara_decision(verificar_acceso("3"), true, bienvenida, QString());
        // The capture keeps growing and already holds the line for member "2", so the end of the
        // text is compared instead of the whole.
        QVERIFY(salida.texto().endsWith(QStringLiteral("Error al registrar ingreso: %1\n").arg(bloqueada)));
    }
    // Nothing written past the lock: both admissions wait in the door's queue.
    QCOMPARE(contar_filas("accesos"), 0);
    // Member "2" was told that 2 classes are left, but the row keeps 3 until the delivery below
    // brings it to 2. Meanwhile the queued entry already refuses a second visit that day.
    QCOMPARE(dato_de_usuario("2", "clases_disponibles"), QStringLiteral("3"));
    QCOMPARE(cantidad_en_cola(), 2);
    compara_decision(verificar_acceso("2"), false, QStringLiteral("Ana Pérez\nYa ingresó hoy."), QString());
    QCOMPARE(entregar_cola(), 2);
    QCOMPARE(contar_ingresos("2"), 1);
    QCOMPARE(contar_ingresos("3"), 1);
    QCOMPARE(dato_de_usuario("2", "clases_disponibles"), QStringLiteral("2"));
}

void TestAcceso::base_inutilizable_da_error_generico_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("carpeta inexistente") << QStringLiteral("carpeta");
    QTest::newRow("no es una base de datos") << QStringLiteral("basura");
    QTest::newRow("base sin tablas") << QStringLiteral("vacia");
}

// Three ways for the store to be unusable: a path under a folder that doesn't exist, a file that
// isn't a database, and a database without tables. Each must end in the generic message with no
// notice and a diagnostic line, not in an exception that leaves verificar_acceso().
void TestAcceso::base_inutilizable_da_error_generico() {
    QFETCH(QString, caso);
    // 39 bytes repeated 40 times make 1,560, more than the 100-byte header SQLite expects at the
    // start of a file, so the content is what gets rejected and not a short file.
    const QByteArray basura = QByteArray("esto no es una base de datos de SQLite ").repeated(40);
    // "vacia" has no branch of its own: a new environment has no tables until a test creates them.
    if (caso == QLatin1String("carpeta")) {
        fijar_ruta_base(QDir(entorno_->carpeta()).filePath(QStringLiteral("no/existe")));
    } else if (caso == QLatin1String("basura")) {
        QVERIFY(escribir_archivo(ruta_db(), basura));
    }
    SalidaCapturada salida;
    compara_decision(verificar_acceso(dni_socio), false, error_generico, QVariant());
    QVERIFY2(salida.texto().startsWith(QStringLiteral("Error: ")), qPrintable(salida.texto()));
    // The failed check must leave the foreign file byte for byte as it was, neither replaced nor
    // turned into a new database.
    if (caso == QLatin1String("basura")) QCOMPARE(leer_archivo(ruta_db()), basura);
}

void TestAcceso::registrar_acceso_anota_la_hora() {
    crear_tablas_de(Forma::Kiosco);
    fijar_reloj(QDateTime(miercoles, QTime(7, 5, 9)));
    // The DNI must keep its leading zeros and the time its padding: 7:05:09 is stored as 07:05:09.
    // No member has this DNI, so the entry is written without one.
    registrar_acceso(QStringLiteral("0042"));
    QCOMPARE(ultimo_ingreso_de(QStringLiteral("0042")), std::optional<QString>(QStringLiteral("2026-06-10 07:05:09")));
}

void TestAcceso::registrar_acceso_fallido_solo_avisa() {
    SalidaCapturada salida;
    // The call must return normally: an exception here would end the test before the comparison.
    // The text after the prefix is the engine's own.
    registrar_acceso(dni_socio);  // no table
    QCOMPARE(salida.texto(), QStringLiteral("Error al registrar ingreso: ") +
                                 segun_motor("no such table: accesos", "relation \"accesos\" does not exist") +
                                 QLatin1Char('\n'));
}

// A server plans a kept statement with its values five times, then keeps a
// generic plan only when it can estimate one as cheap. The door's count must
// be such a statement: on a history of some size, one the server cannot
// estimate (a row comparison of values it has not seen) is planned anew at
// every check. The file prepares each statement once: nothing to plan again.
// A check written again with its key (a retry, a queued check delivered
// twice) writes nothing more: no second entry, class, attempt or key. A
// monthly member's admission is answered as it was; a class pack's finds the
// day's entry and is refused, with nothing taken.
void TestAcceso::la_misma_clave_no_escribe_dos_veces_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("bienvenida");
    QTest::addColumn<QString>("otra_vez");
    QTest::newRow("mensual") << tipo_mensual << QStringLiteral("¡Bienvenido/a, Ana Pérez!")
                             << QStringLiteral("¡Bienvenido/a, Ana Pérez!");
    QTest::newRow("clases") << tipo_clases << QStringLiteral("¡Bienvenido/a! Te quedan 2 clases.")
                            << QStringLiteral("Ana Pérez\nYa ingresó hoy.");
}

// Asks three times with one key and expects the tables to look as if it had asked once, then, for
// a monthly member, asks once more without that key.
void TestAcceso::la_misma_clave_no_escribe_dos_veces() {
    QFETCH(QString, tipo);
    // This local variable hides the constant of the same name at the top of the file; a class pack
    // is greeted with a different text.
    QFETCH(QString, bienvenida);
    QFETCH(QString, otra_vez);
    crear_tablas_de(Forma::KioscoLuegoAdmin);
    // Both types get 3 classes. The pack must end with 2, one taken over three checks, and the
    // monthly member must keep all 3.
    alta(tipo, dia(5), 3);
    const PedidoDeControl pedido{nueva_clave_de_control()};
    const Decision primera = verificar_acceso(dni_socio, pedido);
    compara_decision(primera, true, bienvenida, quedan(5));
    QVERIFY(primera.intento_anotado);
    for (int vez = 0; vez < 2; ++vez) {
        const Decision repetida = verificar_acceso(dni_socio, pedido);
        compara_decision(repetida, tipo == tipo_mensual, otra_vez, quedan(5));
        // The window keeps a refusal's attempt with the check's key: once only.
        if (!repetida.intento_anotado) {
            // Does what the window does after a decision whose attempt isn't stored yet. The key
            // already has its attempt from the first check, so this must add no row, and the count
            // below stays at 1.
            registrar_intento(dni_socio, false, repetida.mensaje, ahora(), pedido.clave);
        }
    }
    QCOMPARE(ingresos(), 1);
    compara_clases(tipo == tipo_clases ? 2 : 3);
    QCOMPARE(contar_filas("intentos_acceso"), 1);
    QCOMPARE(contar_filas("claves_de_puerta"), 1);
    // Another key is another check: a monthly member enters again the same day.
    if (tipo == tipo_mensual) {
        compara_decision(verificar_acceso(dni_socio), true, bienvenida, quedan(5));
        QCOMPARE(ingresos(), 2);
    }
}

// The commit stood but its answer was lost on the way: the check is made once
// more with the same key, finds it written and answers as it was decided.
void TestAcceso::respuesta_perdida_tras_confirmar() {
    crear_tablas_de(Forma::Admin);
    alta(tipo_clases, dia(20), 3);
    // Makes one commit succeed and then look as if its answer never came.
    fijar_respuestas_perdidas_tras_confirmar(1);
    const Decision decision = verificar_acceso(dni_socio, PedidoDeControl{nueva_clave_de_control()});
    // Put back to zero before the first comparison, so that a failure below can't leave a lost
    // answer pending for the next test.
    fijar_respuestas_perdidas_tras_confirmar(0);
    compara_decision(decision, true, QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."), QString());
    QCOMPARE(ingresos(), 1);
    // Two and not one: the check ran again after the lost answer but took a single class.
    compara_clases(2);
    QCOMPARE(contar_filas("intentos_acceso"), 1);
}

// Needs PostgreSQL's own record of prepared statements, so it is skipped elsewhere. It builds a
// history large enough for plan costs to matter, makes eight checks, then reads how many of them
// were planned anew.
void TestAcceso::la_cuenta_se_planifica_una_vez() {
    if (!en_servidor()) QSKIP("solo en un servidor");
    crear_tablas_de(Forma::Admin);
    {
        // 50,000 entries of 500 other DNIs over 150 days; their statistics
        // are read once the indexes are there.
        Conexion conexion;
        // DNIs run from 00000000 to 00000499 with 100 entries each, dated from 2026-01-01 to
        // 2026-05-30. None belongs to the member checked below.
        conexion.ejecutar(QStringLiteral(
            "INSERT INTO accesos (dni, fecha_acceso) SELECT lpad((g % 500)::text, 8, '0'), "
            "to_char(timestamp '2026-01-01' + (g % 150) * interval '1 day', 'YYYY-MM-DD') || ' 10:00:00' "
            "FROM generate_series(1, 50000) g"));
    }
    QVERIFY(crear_indices());
    // The planner's statistics must include the rows just inserted; without them its cost
    // estimates would not reflect this history.
    Conexion().ejecutar(QStringLiteral("ANALYZE accesos"));
    alta(tipo_mensual, dia(60), 0);
    // PostgreSQL plans the first five executions with their values and can choose the generic plan
    // from the sixth on, so eight checks leave three where it may appear. The member is monthly,
    // so each day admits.
    for (int desplazamiento = 0; desplazamiento < 8; ++desplazamiento) {
        fijar_reloj(momento(desplazamiento));
        QVERIFY(verificar_acceso(dni_socio).admitido);
    }
    // The same thread's kept connection, where the door's statements live.
    Conexion conexion;
    // pg_prepared_statements lists the statements of the current session alone, so this has to run
    // on the connection the checks used.
    Consulta planes =
        conexion.lectura(QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE "
                                        "statement LIKE '%SUM(CASE WHEN fecha_acceso%'"));
    QVERIFY(planes.siguiente());
    // Generic and custom plans add up to the number of executions: eight checks, one count each. A
    // second matching row, ruled out at the end, would mean that the count had been prepared more
    // than once.
    QCOMPARE(planes.entero(0) + planes.entero(1), 8);
    QVERIFY2(planes.entero(0) > 0, "la cuenta de la puerta se planificó de nuevo en cada control");
    QVERIFY(!planes.siguiente());
}

void TestAcceso::saldo_y_congelamiento_en_la_puerta_data() {
    QTest::addColumn<int>("forma");
    QTest::newRow("tablas del kiosco") << int(Forma::Kiosco);
    QTest::newRow("tablas de ADMIN") << int(Forma::Admin);
    QTest::newRow("del kiosco, completadas por ADMIN") << int(Forma::KioscoLuegoAdmin);
}

// What the desk wrote reaches the door with the member's row: a debt said
// and, past the gym's days, refused; a freeze refused. A kiosk's own
// database has the accounts' table empty: nobody owes, the check works.
void TestAcceso::saldo_y_congelamiento_en_la_puerta() {
    QFETCH(int, forma);
    crear_tablas_de(static_cast<Forma>(forma));
    alta(tipo_mensual, dia(20), 0);
    QCOMPARE(verificar_acceso(dni_socio).deuda, QString());
    // The kiosk's own tables are done here: the check worked with the accounts' table present.
    // What follows uses the desk's operations and runs for the two forms completed by ADMIN.
    if (static_cast<Forma>(forma) == Forma::Kiosco) {
        QVERIFY(existe_tabla("cuentas_socios"));
        return;
    }
    // Amounts are in cents. One cent is paid in advance, so the renewal of 1250001 left owing
    // below ends as a debt of 1250000, shown as $ 12.500,00. The credit itself must not be
    // reported as a debt.
    QVERIFY(cobrar_saldo(dni_socio, 1, QStringLiteral("Débito"), QStringLiteral("Caja")).exito);  // in favour
    QCOMPARE(verificar_acceso(dni_socio).deuda, QString());
    QVERIFY(
        renovar_membresia(Renovacion{dni_socio, dia(20), {}, std::nullopt, {1250001, medio_efectivo, true, {}}}).exito);
    const Decision debe = verificar_acceso(dni_socio);
    compara_decision(debe, true, bienvenida, QString());
    QCOMPARE(debe.deuda, QStringLiteral("Tiene un saldo pendiente de $ 12.500,00."));
    // [puerta] dias_de_deuda_para_rechazar=10: ten days after the debt began, refused.
    QFile ini(ruta_configuracion());
    // Appended, not rewritten, so that the settings the environment put in the file remain.
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("\n[puerta]\ndias_de_deuda_para_rechazar=10\n");
    ini.close();
    // Besides checking the file, this call reads it afresh, as a start-up does, which is how the
    // new limit reaches the door.
    QCOMPARE(problema_de_configuracion(), QString());
    // Nine days after the debt began, on the 19th, the member still goes in. On the 20th the limit
    // of 10 is reached and the door refuses; the expiry on the 30th is then 10 days away, hence
    // the countdown beside the refusal.
    fijar_reloj(momento(9));
    QVERIFY(verificar_acceso(dni_socio).admitido);
    fijar_reloj(momento(10, QTime(11, 0)));
    // Counted just before the refusal, since the admissions above have already left entries.
    const int antes = ingresos();
    const Decision rechazo = verificar_acceso(dni_socio);
    compara_decision(
        rechazo, false,
        QStringLiteral("Ana Pérez\nSaldo pendiente de $ 12.500,00 desde el 2026-06-10. Pase por recepción."),
        quedan(10));
    QCOMPARE(ingresos(), antes);
    // Pays exactly what is owed. With the balance at zero the same day's check admits again, so
    // the refusal depends on the debt and not on the date alone.
    QVERIFY(cobrar_saldo(dni_socio, 1250000, QStringLiteral("Débito"), QStringLiteral("Caja")).exito);
    QVERIFY(verificar_acceso(dni_socio).admitido);
    // Frozen from today: refused, no entry.
    QVERIFY(congelar_membresia(dni_socio, hoy(), 5).exito);
    const int antes_de_congelar = ingresos();
    // The first day counts: five days from the 20th are the 20th to the 24th.
    compara_decision(verificar_acceso(dni_socio), false, QStringLiteral("Membresía congelada hasta 2026-06-24."),
                     QString());
    QCOMPARE(ingresos(), antes_de_congelar);
    // Lifting the freeze takes effect on the next check, the same day.
    QVERIFY(descongelar_membresia(dni_socio).exito);
    QVERIFY(verificar_acceso(dni_socio).admitido);
}

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows is required
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(TestAcceso)
#include "test_acceso.moc"
