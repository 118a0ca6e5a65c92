// The door's checks, from several door threads, while their server fails and
// comes back, on servers of this test's own (servidores_propios.h): one
// stopped and started again, and a primary with a synchronous standby killed
// (SIGKILL) and the standby promoted, reached through libpq's multi-host
// connection in both of its forms. Every admission the door answered is on
// the server, none twice; a check answered with the generic error and made
// again with its own key, as the door's queue delivers it, is written once at
// most, so that in the end the entries are exactly the admissions answered.
// After the failover the door and the desk find the new primary by themselves.
#include "acceso.h"
#include "base_prueba.h"
#include "conexion.h"
#include "db.h"
#include "entorno_prueba.h"
#include "entrega_de_la_cola.h"
#include "intentos.h"
#include "servidor_averiado.h"
#include "servidores_propios.h"
#include "usuarios.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
using std::chrono::milliseconds;

const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");
constexpr int puertas = 8;
constexpr int socios_por_puerta = 5;
const QString socio_vencido = QStringLiteral("40000000");
const QString no_registrado = QStringLiteral("49999999");
// How often a member reaches each door: the door's thread checks at this
// pace, so that an outage is a run of failed checks, not a spin.
constexpr milliseconds entre_controles{5};

QString socio(int puerta, int numero) {
    return QStringLiteral("3%1%2").arg(puerta, 3, 10, QLatin1Char('0')).arg(numero, 4, 10, QLatin1Char('0'));
}

// Each door's members, a "mensual" admitted at every check, between a
// refused one and a DNI nobody has.
QStringList turnos_de(int puerta) {
    QStringList turnos;
    for (int numero = 0; numero < socios_por_puerta; ++numero) turnos << socio(puerta, numero);
    turnos.insert(2, socio_vencido);
    turnos.insert(4, no_registrado);
    return turnos;
}

void alta_de_socios() {
    crear_tablas();
    crear_tabla_intentos();
    QList<base_prueba::FilaUsuario> filas{
        {socio_vencido, QStringLiteral("Vera"), QStringLiteral("Paz"), tipo_mensual, QStringLiteral("2026-06-01")}};
    for (int puerta = 0; puerta < puertas; ++puerta) {
        for (int numero = 0; numero < socios_por_puerta; ++numero) {
            filas.append({socio(puerta, numero), QStringLiteral("Ana"), QStringLiteral("Sol"), tipo_mensual,
                          QStringLiteral("2026-12-31")});
        }
    }
    base_prueba::sembrar_usuarios(filas);
}

// One check as the door answered it.
struct Respuesta {
    QString clave;
    QString dni;
    bool admitido = false;
    bool error = false;  // the generic error
    // Admitted, the entry not written: the door said so ("Error al registrar
    // ingreso"), and its entry is the door's to deliver later.
    bool sin_ingreso = false;
    Reloj::time_point inicio;
    Reloj::time_point fin;
};

// The door threads, each its own connection, checking its members in turn
// until parar().
class Puertas {
public:
    Puertas() {
        for (int puerta = 0; puerta < puertas; ++puerta) hilos_.emplace_back([this, puerta] { atender(puerta); });
    }
    ~Puertas() { parar(); }
    Puertas(const Puertas&) = delete;
    Puertas& operator=(const Puertas&) = delete;

    void parar() {
        seguir_ = false;
        for (std::thread& hilo : hilos_) {
            if (hilo.joinable()) hilo.join();
        }
    }
    // Admissions answered by checks that began at or after `desde`.
    int admitidas_desde(Reloj::time_point desde) const {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        int cuantas = 0;
        for (const Respuesta& r : respuestas_) cuantas += r.admitido && r.inicio >= desde ? 1 : 0;
        return cuantas;
    }
    int errores() const {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        int cuantos = 0;
        for (const Respuesta& r : respuestas_) cuantos += r.error ? 1 : 0;
        return cuantos;
    }
    QList<Respuesta> respuestas() const {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        return respuestas_;
    }

private:
    void atender(int puerta) {
        const QStringList turnos = turnos_de(puerta);
        auto siguiente = Reloj::now();
        for (qsizetype turno = 0; seguir_; ++turno) {
            const QString& dni = turnos.at(turno % turnos.size());
            Respuesta respuesta;
            respuesta.clave = nueva_clave_de_control();
            respuesta.dni = dni;
            respuesta.inicio = Reloj::now();
            const Decision decision = verificar_acceso(dni, PedidoDeControl{respuesta.clave});
            respuesta.fin = Reloj::now();
            respuesta.admitido = decision.admitido;
            respuesta.error = decision.mensaje == error_generico;
            respuesta.sin_ingreso = decision.admitido && !decision.intento_anotado;
            {
                const std::lock_guard<std::mutex> cerrojo(mutex_);
                respuestas_.append(respuesta);
            }
            siguiente += entre_controles;
            std::this_thread::sleep_until(siguiente);
        }
    }

    std::atomic<bool> seguir_{true};
    mutable std::mutex mutex_;
    QList<Respuesta> respuestas_;
    std::vector<std::thread> hilos_;
};

// What the server keeps: each check's key that wrote, and each member's entries.
struct EnElServidor {
    QHash<QString, bool> claves;   // key -> admitted
    QHash<QString, int> ingresos;  // DNI -> entries
};

EnElServidor leer_servidor() {
    EnElServidor leido;
    Conexion conexion;
    Consulta claves = conexion.consulta(QStringLiteral("SELECT clave, admitido FROM claves_de_puerta"));
    claves.ejecutar();
    while (claves.siguiente()) leido.claves.insert(claves.texto(0), claves.entero(1) != 0);
    Consulta ingresos = conexion.consulta(QStringLiteral("SELECT dni, COUNT(*) FROM accesos GROUP BY dni"));
    ingresos.ejecutar();
    while (ingresos.siguiente()) leido.ingresos.insert(ingresos.texto(0), static_cast<int>(ingresos.entero(1)));
    return leido;
}

// What was answered against what the server kept.
struct Cotejo {
    int escritas_sin_respuesta = 0;  // keys written whose check answered the generic error (its answer lost)
    int sin_ingreso = 0;             // admissions answered whose entry the door said it could not write
};

// Every admission answered is on the server with its key, but those the door
// said it could not write; no refusal wrote one; every key there is one of
// the checks'; each member's entries are its admitted keys, none twice. No
// value when one of these fails (a warning says which).
std::optional<Cotejo> cotejar(const QList<Respuesta>& respuestas) {
    const EnElServidor servidor = leer_servidor();
    QHash<QString, const Respuesta*> por_clave;
    Cotejo cotejo;
    for (const Respuesta& r : respuestas) {
        por_clave.insert(r.clave, &r);
        const auto hallada = servidor.claves.constFind(r.clave);
        const bool escrita = hallada != servidor.claves.cend() && hallada.value();
        if (r.admitido && !escrita && !r.sin_ingreso) {
            qWarning("admisión respondida que no está en el servidor: %s %s", qPrintable(r.dni), qPrintable(r.clave));
            return std::nullopt;
        }
        if (!r.admitido && !r.error && escrita) {
            qWarning("rechazo que escribió una admisión: %s", qPrintable(r.dni));
            return std::nullopt;
        }
        cotejo.escritas_sin_respuesta += r.error && escrita ? 1 : 0;
        cotejo.sin_ingreso += r.sin_ingreso && !escrita ? 1 : 0;
    }
    QHash<QString, int> admitidas_por_socio;
    for (auto clave = servidor.claves.cbegin(); clave != servidor.claves.cend(); ++clave) {
        const auto r = por_clave.constFind(clave.key());
        if (r == por_clave.cend()) {
            qWarning("clave que ninguna comprobación usó: %s", qPrintable(clave.key()));
            return std::nullopt;
        }
        if (clave.value()) ++admitidas_por_socio[r.value()->dni];
    }
    if (admitidas_por_socio != servidor.ingresos) {
        qWarning("ingresos por socio distintos de sus admisiones escritas");
        return std::nullopt;
    }
    return cotejo;
}

// The checks answered with the generic error, and the admissions whose entry
// was not written, made again with their own keys as the door's queue
// delivers them once the server is back: each is decided now, or answered as
// its commit that stood decided. Then the entries are exactly the admissions
// answered.
void entregar_de_nuevo(QList<Respuesta>& respuestas) {
    for (Respuesta& r : respuestas) {
        if (!r.error && !r.sin_ingreso) continue;
        const bool admitida = r.admitido;
        const Decision decision = verificar_acceso(r.dni, PedidoDeControl{r.clave});
        QVERIFY2(decision.mensaje != error_generico, qPrintable(r.dni));
        QVERIFY2(!admitida || decision.admitido, qPrintable(r.dni));
        r.admitido = decision.admitido;
        r.error = false;
        r.sin_ingreso = decision.admitido && !decision.intento_anotado;
        QVERIFY(!r.sin_ingreso);
    }
    QHash<QString, int> admitidas;
    for (const Respuesta& r : respuestas) admitidas[r.dni] += r.admitido ? 1 : 0;
    admitidas.removeIf([](const auto& par) { return par.value() == 0; });
    QCOMPARE(leer_servidor().ingresos, admitidas);
    const std::optional<Cotejo> final = cotejar(respuestas);
    QVERIFY(final);
    QCOMPARE(final->escritas_sin_respuesta, 0);
    QCOMPARE(final->sin_ingreso, 0);
}

qint64 ms(Reloj::duration duracion) { return std::chrono::duration_cast<milliseconds>(duracion).count(); }

// The first check begun after `desde` that was admitted: when it ended.
Reloj::time_point primera_admision_desde(const QList<Respuesta>& respuestas, Reloj::time_point desde) {
    Reloj::time_point primera = Reloj::time_point::max();
    for (const Respuesta& r : respuestas) {
        if (r.admitido && r.inicio >= desde) primera = std::min(primera, r.fin);
    }
    return primera;
}

#define PREPARAR_SERVIDORES(servidores)                                       \
    do {                                                                      \
        if (qEnvironmentVariable("GYM_SIN_POSTGRESQL") == QLatin1String("1")) \
            QSKIP("sin PostgreSQL (GYM_SIN_POSTGRESQL=1)");                   \
        QVERIFY2((servidores).listos(), qPrintable((servidores).error()));    \
    } while (false)
}  // namespace

class TestEspejo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void servidor_detenido_durante_los_controles();
    void primario_matado_y_espejo_promovido_data();
    void primario_matado_y_espejo_promovido();
    void espejo_de_solo_lectura();
};

// Stopped (a service stop) and started again while the doors check.
void TestEspejo::servidor_detenido_durante_los_controles() {
    ServidoresPropios servidor(ServidoresPropios::Forma::solo);
    PREPARAR_SERVIDORES(servidor);
    EntornoPrueba entorno;
    QVERIFY(ServidoresPropios::usar(entorno.carpeta(), servidor.dato("PG_CONNINFO_TCP")));
    alta_de_socios();

    Puertas puerta;
    QTRY_VERIFY_WITH_TIMEOUT(puerta.admitidas_desde(Reloj::time_point::min()) >= 4 * puertas, 20000);
    QVERIFY(servidor.ejecutar(QStringLiteral("parar")));
    const int errores_antes = puerta.errores();
    QTRY_VERIFY_WITH_TIMEOUT(puerta.errores() >= errores_antes + 2 * puertas, 20000);  // the doors meet it down
    const Reloj::time_point de_vuelta = Reloj::now();
    QVERIFY(servidor.ejecutar(QStringLiteral("arrancar")));
    QTRY_VERIFY_WITH_TIMEOUT(puerta.admitidas_desde(de_vuelta) >= 4 * puertas, 20000);
    puerta.parar();
    // The door's background round: what its queue kept while the server was
    // out of reach (admissions whose entry could not be written) is written now.
    entregar_cola();

    QList<Respuesta> respuestas = puerta.respuestas();
    const std::optional<Cotejo> cotejo = cotejar(respuestas);
    QVERIFY(cotejo);
    qInfo(
        "%lld comprobaciones, %d con el error genérico (%d de ellas escritas), %d admitidas sin su ingreso; "
        "primera admisión %lld ms después del arranque",
        static_cast<long long>(respuestas.size()), puerta.errores(), cotejo->escritas_sin_respuesta,
        cotejo->sin_ingreso, static_cast<long long>(ms(primera_admision_desde(respuestas, de_vuelta) - de_vuelta)));
    entregar_de_nuevo(respuestas);
}

void TestEspejo::primario_matado_y_espejo_promovido_data() {
    QTest::addColumn<QString>("forma");
    QTest::addColumn<bool>("sin_respuesta");
    QTest::newRow("SIGKILL, clave=valor") << QStringLiteral("PG_MULTI_CONNINFO_TCP") << false;
    QTest::newRow("SIGKILL, URI") << QStringLiteral("PG_MULTI_URI_TCP") << false;
    // A machine gone without a word (power lost, a cable pulled): every packet
    // of the primary's port dropped, so that each wait on it runs to its bound.
    QTest::newRow("sin respuesta, clave=valor") << QStringLiteral("PG_MULTI_CONNINFO_TCP") << true;
}

// The primary's machine gone at once in the middle of admissions; the standby
// promoted. Nothing the doors admitted is missing on the new primary, nothing
// is there twice, and the doors' and the desk's kept connections find it.
void TestEspejo::primario_matado_y_espejo_promovido() {
    QFETCH(QString, forma);
    QFETCH(bool, sin_respuesta);
    if (sin_respuesta && !PaquetesPerdidos::puede()) QSKIP("hace falta iptables como root");
    ServidoresPropios par(ServidoresPropios::Forma::con_espejo);
    PREPARAR_SERVIDORES(par);
    EntornoPrueba entorno;
    QVERIFY(ServidoresPropios::usar(entorno.carpeta(), par.dato(qPrintable(forma))));
    alta_de_socios();

    Puertas puerta;
    QTRY_VERIFY_WITH_TIMEOUT(puerta.admitidas_desde(Reloj::time_point::min()) >= 4 * puertas, 20000);
    const Reloj::time_point matado = Reloj::now();
    std::optional<PaquetesPerdidos> perdidos;
    if (sin_respuesta) {
        perdidos.emplace(par.dato("PG_PORT"));
        QVERIFY(perdidos->activo());
    } else {
        QVERIFY(par.ejecutar(QStringLiteral("matar")));
    }
    const int errores_antes = puerta.errores();
    QTRY_VERIFY_WITH_TIMEOUT(puerta.errores() >= errores_antes + puertas, 20000);  // the doors meet no primary
    const Reloj::time_point promovido_desde = Reloj::now();
    QVERIFY(par.ejecutar(QStringLiteral("promover")));
    const Reloj::time_point promovido = Reloj::now();
    QTRY_VERIFY_WITH_TIMEOUT(puerta.admitidas_desde(promovido) >= 4 * puertas, 20000);
    puerta.parar();
    // The door's background round: what its queue kept while the server was
    // out of reach (admissions whose entry could not be written) is written now.
    entregar_cola();

    // The desk's program, on this thread's connection kept from before: its next operation finds the new primary.
    const Resultado alta = registrar_usuario(QStringLiteral("45000000"), QStringLiteral("Eva"), QStringLiteral("Luz"),
                                             tipo_mensual, QString());
    QVERIFY2(alta.exito, qPrintable(alta.mensaje));

    QList<Respuesta> respuestas = puerta.respuestas();
    const std::optional<Cotejo> cotejo = cotejar(respuestas);
    QVERIFY(cotejo);
    const Reloj::time_point primera = primera_admision_desde(respuestas, promovido_desde);
    qInfo(
        "%lld comprobaciones, %d con el error genérico (%d escritas), %d admitidas sin su ingreso; la promoción "
        "tardó %lld ms y la primera admisión llegó %lld ms después de pedirla, %lld ms después de la falla",
        static_cast<long long>(respuestas.size()), puerta.errores(), cotejo->escritas_sin_respuesta,
        cotejo->sin_ingreso, static_cast<long long>(ms(promovido - promovido_desde)),
        static_cast<long long>(ms(primera - promovido_desde)), static_cast<long long>(ms(primera - matado)));
    entregar_de_nuevo(respuestas);
}

// A standby not promoted takes no writes: named alone with
// target_session_attrs=read-write it is refused at connection, so the door
// answers the generic error and the desk says why; nothing is written on the primary.
void TestEspejo::espejo_de_solo_lectura() {
    ServidoresPropios par(ServidoresPropios::Forma::con_espejo);
    PREPARAR_SERVIDORES(par);
    EntornoPrueba entorno;
    QVERIFY(ServidoresPropios::usar(entorno.carpeta(), par.dato("PG_CONNINFO_TCP")));
    alta_de_socios();
    QVERIFY(ServidoresPropios::usar(
        entorno.carpeta(), par.dato("PG_ESPEJO_CONNINFO_TCP") + QStringLiteral(" target_session_attrs=read-write")));

    const Decision decision = verificar_acceso(socio(0, 0));
    QVERIFY(!decision.admitido);
    QCOMPARE(decision.mensaje, error_generico);
    const Resultado alta = registrar_usuario(QStringLiteral("45000000"), QStringLiteral("Eva"), QStringLiteral("Luz"),
                                             tipo_mensual, QString());
    QVERIFY(!alta.exito);
    QVERIFY2(alta.mensaje.contains(QStringLiteral("read-only")), qPrintable(alta.mensaje));

    QVERIFY(ServidoresPropios::usar(entorno.carpeta(), par.dato("PG_CONNINFO_TCP")));
    QCOMPARE(base_prueba::contar_filas("accesos"), 0);
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("45000000"), "dni"));
}

QTEST_GUILESS_MAIN(TestEspejo)
#include "test_espejo.moc"
