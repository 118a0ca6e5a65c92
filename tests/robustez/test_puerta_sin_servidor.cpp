// The door on a server of the test's own that stops: each check decided from
// the door's copy of the server's data and kept in its queue (which outlives
// a killed kiosk), delivered once when the server is back, with the same
// counts as a day without the outage; two doors deciding apart and the
// conflicts they leave; the copy's bounds.
#include "acceso.h"
#include "base.h"
#include "base_prueba.h"
#include "cobros.h"
#include "cola_de_la_puerta.h"
#include "conexion.h"
#include "congelamientos.h"
#include "copia_de_la_puerta.h"
#include "db.h"
#include "entorno_prueba.h"
#include "entrega.h"
#include "entrega_de_la_cola.h"
#include "fechas.h"
#include "intentos.h"
#include "motor.h"
#include "proceso_ayudante.h"
#include "servidores_propios.h"
#include "usuarios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

void alta_de_socios() {
    crear_tablas();
    crear_tabla_intentos();
    using base_prueba::FilaUsuario;
    base_prueba::sembrar_usuarios({{QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Paz"), tipo_mensual,
                                    QStringLiteral("2026-07-01")},
                                   {QStringLiteral("8"), QStringLiteral("Bea"), QStringLiteral("Sol"), tipo_clases,
                                    QStringLiteral("2026-07-01"), std::nullopt, QVariant(1)},
                                   {QStringLiteral("9"), QStringLiteral("Eva"), QStringLiteral("Luz"), tipo_tres_veces,
                                    QStringLiteral("2026-07-01")}});
}

// A second door's folder: its own copy and queue, the same server.
QString otra_puerta(const QTemporaryDir& carpeta, const QString& conexion) {
    ServidoresPropios::usar(carpeta.path(), conexion);
    return carpeta.path();
}

void en_la_puerta(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    QCOMPARE(problema_de_configuracion(), QString());
}

struct Contado {
    int ingresos_7 = 0, ingresos_8 = 0, ingresos_9 = 0, intentos = 0;
    QString clases_8;
};
Contado contar() {
    Contado c;
    c.ingresos_7 = base_prueba::contar_ingresos(QStringLiteral("7"));
    c.ingresos_8 = base_prueba::contar_ingresos(QStringLiteral("8"));
    c.ingresos_9 = base_prueba::contar_ingresos(QStringLiteral("9"));
    c.intentos = base_prueba::contar_filas("intentos_acceso");
    c.clases_8 = base_prueba::dato_de_usuario(QStringLiteral("8"), "clases_disponibles").value_or(QString());
    return c;
}

#define PREPARAR(servidor)                                                                         \
    do {                                                                                           \
        if (qEnvironmentVariable("GYM_SIN_POSTGRESQL") == QLatin1String("1"))                      \
            QSKIP("sin PostgreSQL (GYM_SIN_POSTGRESQL=1)");                                        \
        QVERIFY2((servidor).listos(), qPrintable((servidor).error()));                             \
        QVERIFY(ServidoresPropios::usar(entorno_->carpeta(), (servidor).dato("PG_CONNINFO_TCP"))); \
        en_la_puerta(entorno_->carpeta());                                                         \
        alta_de_socios();                                                                          \
    } while (false)
}  // namespace

class TestPuertaSinServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() {
        volver_al_servidor();
        entorno_.reset();
    }
    void decide_con_su_copia_y_entrega_una_vez();
    void dos_puertas_sin_servidor_dejan_sus_conflictos();
    void una_copia_vieja_no_decide_data();
    void una_copia_vieja_no_decide();
    void lo_que_debe_y_el_congelamiento_viajan_en_la_copia();
    void una_copia_sin_cuentas_se_lee_entera();
    void la_cola_sobrevive_a_un_kiosco_matado();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    void decide(const QString& dni, bool admitido, const QString& mensaje) {
        const Decision decision = verificar_acceso(dni);
        QCOMPARE(decision.mensaje, mensaje);
        QCOMPARE(decision.admitido, admitido);
        QVERIFY(decision.sin_conexion);
        QVERIFY(decision.intento_anotado);  // kept in the queue with its attempt
    }
};

// The same checks with the server stopped and without: the same counts in the
// end, each written once however often the queue is delivered.
void TestPuertaSinServidor::decide_con_su_copia_y_entrega_una_vez() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    QVERIFY(sincronizar_la_puerta());  // the door's first round: its copy made
    QCOMPARE(estado_de_la_copia().usuarios, 3);
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    decide(QStringLiteral("7"), true, QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    QVERIFY(puerta_sin_servidor());
    decide(QStringLiteral("8"), true, QStringLiteral("¡Bienvenido/a! Te quedan 0 clases."));
    decide(QStringLiteral("9"), true, QStringLiteral("¡Bienvenido/a, Eva Luz!"));
    // What the queue holds counts: the day's one entry, the pack's one class.
    decide(QStringLiteral("9"), false, QStringLiteral("Eva Luz\nYa ingresó hoy. No puede ingresar nuevamente."));
    decide(QStringLiteral("8"), false, QStringLiteral("Bea Sol\nYa ingresó hoy."));
    decide(QStringLiteral("123"), false, QStringLiteral("DNI no encontrado."));
    QCOMPARE(cantidad_en_cola(), 6);
    QVERIFY(!sincronizar_la_puerta());  // still down: nothing lost, nothing written
    QCOMPARE(cantidad_en_cola(), 6);

    QVERIFY(servidor.ejecutar(QStringLiteral("arrancar")));
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(!puerta_sin_servidor());
    QCOMPARE(cantidad_en_cola(), 0);
    const Contado tras_el_corte = contar();
    QCOMPARE(tras_el_corte.ingresos_7, 1);
    QCOMPARE(tras_el_corte.ingresos_8, 1);
    QCOMPARE(tras_el_corte.ingresos_9, 1);
    QCOMPARE(tras_el_corte.intentos, 6);
    QCOMPARE(tras_el_corte.clases_8, QStringLiteral("0"));
    QCOMPARE(obtener_conflictos_del_dia(hoy()).size(), 0);
    QCOMPARE(entregar_cola(), 0);  // delivered again: nothing doubled

    // The same day on the server, without the outage, for the same counts.
    ServidoresPropios::usar(entorno_->carpeta(), servidor.dato("PG_CONNINFO_TCP"));
    Conexion().ejecutar(
        QStringLiteral("DELETE FROM accesos; DELETE FROM intentos_acceso; DELETE FROM claves_de_puerta; "
                       "UPDATE usuarios SET clases_disponibles = 1 WHERE dni = '8'"));
    for (const char* dni : {"7", "8", "9", "9", "8", "123"}) {
        const Decision decision = verificar_acceso(QString::fromLatin1(dni));
        QVERIFY(!decision.sin_conexion);
        if (!decision.intento_anotado) {
            registrar_intento(QString::fromLatin1(dni), decision.admitido, decision.mensaje, ahora());
        }
    }
    const Contado sin_corte = contar();
    QCOMPARE(sin_corte.ingresos_7, tras_el_corte.ingresos_7);
    QCOMPARE(sin_corte.ingresos_8, tras_el_corte.ingresos_8);
    QCOMPARE(sin_corte.ingresos_9, tras_el_corte.ingresos_9);
    QCOMPARE(sin_corte.intentos, tras_el_corte.intentos);
    QCOMPARE(sin_corte.clases_8, tras_el_corte.clases_8);
}

// Two doors, each deciding from its own copy while the server is down, both
// let in a "3 veces por semana" member on one day and a pack's last class: on
// delivery the entries stand, the count stays at zero, the conflicts are kept
// and shown with the attempts.
void TestPuertaSinServidor::dos_puertas_sin_servidor_dejan_sus_conflictos() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    QTemporaryDir carpeta_b;
    const QString puerta_a = entorno_->carpeta();
    const QString puerta_b = otra_puerta(carpeta_b, servidor.dato("PG_CONNINFO_TCP"));
    for (const QString& puerta : {puerta_a, puerta_b}) {
        en_la_puerta(puerta);
        QVERIFY(sincronizar_la_puerta());
    }
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    for (const QString& puerta : {puerta_a, puerta_b}) {
        en_la_puerta(puerta);
        volver_al_servidor();
        decide(QStringLiteral("9"), true, QStringLiteral("¡Bienvenido/a, Eva Luz!"));
        decide(QStringLiteral("8"), true, QStringLiteral("¡Bienvenido/a! Te quedan 0 clases."));
    }
    QVERIFY(servidor.ejecutar(QStringLiteral("arrancar")));
    for (const QString& puerta : {puerta_a, puerta_b}) {
        en_la_puerta(puerta);
        QVERIFY(sincronizar_la_puerta());
        QCOMPARE(cantidad_en_cola(), 0);
    }
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("9")), 2);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("8")), 2);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("8"), "clases_disponibles"), QStringLiteral("0"));
    QStringList motivos;
    for (const ConflictoDePuerta& conflicto : obtener_conflictos_del_dia(hoy())) {
        motivos << conflicto.dni + QLatin1Char(':') + conflicto.motivo;
    }
    motivos.sort();
    // The second pack's entry: its day's entry already there, and no class left to take.
    QCOMPARE(motivos, QStringList({QStringLiteral("8:Bea Sol\nYa ingresó hoy."),
                                   QStringLiteral("8:Sin clases disponibles: no se descontó la clase."),
                                   QStringLiteral("9:Eva Luz\nYa ingresó hoy. No puede ingresar nuevamente.")}));
    int con_conflicto = 0;
    for (const IntentoDeAcceso& intento : obtener_intentos_del_dia(hoy())) con_conflicto += intento.conflicto ? 1 : 0;
    QCOMPARE(con_conflicto, 2);
}

void TestPuertaSinServidor::una_copia_vieja_no_decide_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<int>("horas_despues");
    QTest::addColumn<QString>("mensual");
    QTest::addColumn<QString>("clases");
    const QString bienvenida = QStringLiteral("¡Bienvenido/a, Ana Paz!");
    const QString clase = QStringLiteral("¡Bienvenido/a! Te quedan 0 clases.");
    QTest::newRow("al día") << QString() << 23 << bienvenida << clase;
    QTest::newRow("más de 24 horas") << QString() << 25 << error_generico << error_generico;
    QTest::newRow("48 horas admitidas") << QStringLiteral("horas_de_la_copia=48") << 47 << bienvenida << clase;
    QTest::newRow("sin clases sin conexión")
        << QStringLiteral("clases_sin_conexion=no") << 1 << bienvenida << error_generico;
}

void TestPuertaSinServidor::una_copia_vieja_no_decide() {
    QFETCH(QString, ajustes);
    QFETCH(int, horas_despues);
    QFETCH(QString, mensual);
    QFETCH(QString, clases);
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    if (!ajustes.isEmpty()) {
        QFile ini(QDir(entorno_->carpeta()).filePath(QStringLiteral("gimnasio.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(("[puerta]\n" + ajustes + "\n").toUtf8());
        ini.close();
        QCOMPARE(problema_de_configuracion(), QString());
    }
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    fijar_reloj(ahora().addSecs(horas_despues * 3600));
    QCOMPARE(verificar_acceso(QStringLiteral("7")).mensaje, mensual);
    QCOMPARE(verificar_acceso(QStringLiteral("8")).mensaje, clases);
}

// A balance left owing and a freeze made at the desk after the copy was
// first made reach it with the next round (the change log names them), and
// the door without the server decides by them as it would with it.
void TestPuertaSinServidor::lo_que_debe_y_el_congelamiento_viajan_en_la_copia() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(
        renovar_membresia(Renovacion{"7", "2026-08-01", {}, std::nullopt, {1250000, medio_efectivo, true, {}}}).exito);
    QVERIFY(congelar_membresia(QStringLiteral("9"), hoy(), 10).exito);
    const std::optional<FichaDeSocio> eva = obtener_ficha_de_socio(QStringLiteral("9"));
    QVERIFY(eva && eva->cuenta.congelada_hasta.isValid());
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    decide(QStringLiteral("7"), true, QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    QCOMPARE(verificar_acceso(QStringLiteral("7")).deuda, QStringLiteral("Tiene un saldo pendiente de $ 12.500,00."));
    decide(QStringLiteral("9"), false,
           QStringLiteral("Membresía congelada hasta %1.").arg(texto_fecha(eva->cuenta.congelada_hasta)));
    QCOMPARE(verificar_acceso(QStringLiteral("8")).deuda, QString());
}

// A copy made before the door kept the members' accounts (no account rows,
// no mark) is read whole at its next round, so that a debt that has not
// changed since, and so is in no line of the change log, reaches it.
void TestPuertaSinServidor::una_copia_sin_cuentas_se_lee_entera() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    Conexion().ejecutar(
        QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, deuda_desde) VALUES ('9', 250000, '2026-06-01')"));
    // Eva's lines in the change log far behind the next round's look (a busy desk's day of other changes).
    Conexion().ejecutar(QStringLiteral("INSERT INTO cambios_usuarios (dni) SELECT '7' FROM generate_series(1, 2000)"));
    QVERIFY(sincronizar_la_puerta());
    {
        Conexion copia(ArchivoPropio{ruta_de_la_copia_de_la_puerta()});
        copia.ejecutar(QStringLiteral("DELETE FROM cuentas_socios"));
        copia.ejecutar(QStringLiteral("DELETE FROM estado WHERE clave = 'con_cuentas'"));
    }
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    const Decision eva = verificar_acceso(QStringLiteral("9"));
    QVERIFY(eva.sin_conexion);
    QCOMPARE(eva.deuda, QStringLiteral("Tiene un saldo pendiente de $ 2.500,00."));
}

// The kiosk killed (SIGKILL) right after its checks decided without the
// server: what it showed is in its queue, and is written once the server is back.
void TestPuertaSinServidor::la_cola_sobrevive_a_un_kiosco_matado() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR(servidor);
    // The kiosk's process reads the real clock: so does the copy it decides from.
    liberar_reloj();
    for (const char* dni : {"7", "8", "9"}) {
        base_prueba::cambiar_dato_de_usuario(QString::fromLatin1(dni), "fecha_vencimiento",
                                             QStringLiteral("2099-01-01"));
    }
    QVERIFY(sincronizar_la_puerta());
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    {
        ProcesoAyudante kiosco({QStringLiteral("decidir"), entorno_->carpeta(), QStringLiteral("7"),
                                QStringLiteral("8"), QStringLiteral("9")});
        QVERIFY(kiosco.esperar_linea(QStringLiteral("listos")));
        QVERIFY2(kiosco.salida().contains(QStringLiteral("decidido 1 7")), qPrintable(kiosco.salida()));
        kiosco.matar();
    }
    QCOMPARE(cantidad_en_cola(), 3);
    QVERIFY(servidor.ejecutar(QStringLiteral("arrancar")));
    QVERIFY(sincronizar_la_puerta());
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7")), 1);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("8")), 1);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("9")), 1);
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 3);
}

QTEST_MAIN(TestPuertaSinServidor)
#include "test_puerta_sin_servidor.moc"
