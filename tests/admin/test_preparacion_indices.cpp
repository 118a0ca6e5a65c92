// Both start-ups build the missing indexes once: on a long access log behind a
// window whose bar follows the build; the other program, started meanwhile,
// waits behind the same window and then works; a build that fails leaves both
// programs working.
#include "acceso.h"
#include "arranque_admin.h"
#include "arranque_kiosco.h"
#include "aviso_preparacion.h"
#include "base_prueba.h"
#include "copia_base.h"
#include "db.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "indices.h"
#include "intentos.h"
#include "observador_avisos.h"
#include "salida_capturada.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
const QString texto_creando = QStringLiteral("Preparando la base de datos por única vez, espere por favor...");
const QString texto_esperando =
    QStringLiteral("Esperando a que el otro programa termine de preparar la base de datos...");
const QString dni_socio = QStringLiteral("30111222");
const char* const orden_crear_en_pausa = "--crear-indices-en-pausa";

int indices_del_proyecto() { return base_prueba::contar_indices_propios(); }

QWidget* aviso_visible() {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName() == QLatin1String("aviso_preparacion") && ventana->isVisible()) return ventana;
    }
    return nullptr;
}

// Every value the window's bar takes while it counts (not while it only moves
// to say "wait"), and the window's text at each change.
class RegistroDeLaBarra : public QObject {
public:
    RegistroDeLaBarra() { qApp->installEventFilter(this); }
    ~RegistroDeLaBarra() override { qApp->removeEventFilter(this); }
    QList<int> valores;
    QStringList textos;
    int maximo = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || objeto->objectName() != QLatin1String("aviso_preparacion")) return false;
        auto* barra = objeto->findChild<QProgressBar*>(QStringLiteral("barra_preparacion"));
        auto* texto = objeto->findChild<QLabel*>(QStringLiteral("texto_preparacion"));
        if (barra == nullptr || texto == nullptr) return false;
        textos << texto->text();
        connect(barra, &QProgressBar::valueChanged, this, [this, barra, texto](int valor) {
            if (textos.isEmpty() || textos.last() != texto->text()) textos << texto->text();
            if (barra->maximum() == 0) return;
            maximo = barra->maximum();
            valores << valor;
        });
        return false;
    }
};

// The program that builds, in a process of its own (this same test program,
// run with orden_crear_en_pausa): it stops inside its first index's
// transaction, the index made and not yet committed, until told to go on.
class ProgramaQueCrea {
public:
    explicit ProgramaQueCrea(const QString& carpeta) {
        proceso_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(orden_crear_en_pausa), carpeta});
    }
    ~ProgramaQueCrea() {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
    bool en_pausa() {
        QDeadlineTimer limite(30000);
        while (!limite.hasExpired() && proceso_.state() != QProcess::NotRunning) {
            if (proceso_.canReadLine() && proceso_.readLine().trimmed() == "en pausa") return true;
            proceso_.waitForReadyRead(50);
        }
        return false;
    }
    void seguir() { proceso_.write("seguir\n"); }
    void matar() {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
    // True when it ended, its build done.
    bool termino_bien() {
        if (proceso_.state() != QProcess::NotRunning) proceso_.waitForFinished(60000);
        const bool bien = proceso_.state() == QProcess::NotRunning && proceso_.exitStatus() == QProcess::NormalExit &&
                          proceso_.exitCode() == 0;
        if (!bien) qWarning("%s", (proceso_.readAllStandardOutput() + proceso_.readAllStandardError()).constData());
        return bien;
    }

private:
    QProcess proceso_;
};

// The other end of ProgramaQueCrea.
int crear_indices_en_pausa(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    fijar_ruta_base(QString::fromLocal8Bit(argv[2]));
    std::atomic<bool> primera{true};
    fijar_pausa_de_creacion([&primera] {
        if (!primera.exchange(false)) return;
        std::puts("en pausa");
        std::fflush(stdout);
        char linea[32];
        if (std::fgets(linea, sizeof linea, stdin) == nullptr) return;
    });
    return crear_indices() ? 0 : 1;
}

void sembrar_socio_al_dia() {
    base_prueba::FilaUsuario socio{dni_socio};
    socio.fecha_vencimiento = QStringLiteral("2026-07-10");
    base_prueba::sembrar_usuario(socio);
}

enum class Programa { admin, kiosco };

// The program's own start-up; true when it can go on to its window.
bool arrancar(Programa programa) {
    if (programa == Programa::admin) return preparar_base_admin();
    return abrir_kiosco() != nullptr;
}
}  // namespace

Q_DECLARE_METATYPE(Programa)

class TestPreparacionIndices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void cleanup() {
        fijar_umbral_de_creacion_lenta(50000);
        fijar_pausa_de_creacion({});
    }
    void ventana_viva_mientras_trabaja();
    void barra_sube_hasta_el_final();
    void arranque_crea_los_indices_una_vez_data();
    void arranque_crea_los_indices_una_vez();
    void otro_programa_espera_y_luego_atiende_data();
    void otro_programa_espera_y_luego_atiende();
    void creacion_cortada_no_deja_esperando();
    void creacion_fallida_deja_trabajar_data();
    void creacion_fallida_deja_trabajar();
};

// The work runs off the window's thread: the window keeps handling its events
// (a timer fires) while the work waits for it; the window goes at the end.
void TestPreparacionIndices::ventana_viva_mientras_trabaja() {
    std::atomic<bool> latido{false};
    bool visible_y_sin_modo = false;
    QTimer reloj;
    reloj.setInterval(10);
    connect(&reloj, &QTimer::timeout, this, [&] {
        latido = true;
        if (QWidget* aviso = aviso_visible()) visible_y_sin_modo = !aviso->isModal();
    });
    reloj.start();
    bool fuera_del_hilo_de_la_ventana = false;
    mostrar_avance_mientras(AvanceDeIndices::Etapa::creando, [&](const AvisoDeIndices&) {
        fuera_del_hilo_de_la_ventana = QThread::currentThread() != qApp->thread();
        latido = false;
        QDeadlineTimer limite(5000);
        while (!latido && !limite.hasExpired()) QThread::msleep(5);
    });
    QVERIFY(fuera_del_hilo_de_la_ventana);
    QVERIFY(latido);
    QVERIFY(visible_y_sin_modo);
    QCOMPARE(aviso_visible(), nullptr);
}

// A build long enough to be seen: the bar only rises, passes through several
// values, shows the end only at the end. ADMIN's file: three indexes.
void TestPreparacionIndices::barra_sube_hasta_el_final() {
    EntornoPrueba entorno;
    crear_tablas();
    base_prueba::sembrar_muchos_ingresos(300000, 5000, QStringLiteral("2026-06-10 09:00:00"));
    base_prueba::sembrar_muchos_movimientos(100000, 5000, QStringLiteral("2026-06-10 09:00:00"));
    RegistroDeLaBarra registro;
    QVERIFY(preparar_base_admin());
    QCOMPARE(registro.textos, QStringList{texto_creando});
    QCOMPARE(registro.maximo, 1000);
    const QList<int>& valores = registro.valores;
    QVERIFY(!valores.isEmpty());
    QCOMPARE(valores.last(), 1000);
    QSet<int> intermedios;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i > 0) QVERIFY2(valores[i] > valores[i - 1], "the bar went back or stood still on a change");
        if (i + 1 < valores.size()) QVERIFY2(valores[i] < 1000, "the bar was full before the end");
        if (valores[i] > 0 && valores[i] < 1000) intermedios.insert(valores[i]);
    }
    QVERIFY2(intermedios.size() >= 2, qPrintable(QStringLiteral("values: ") + QString::number(valores.size())));
    QVERIFY(!faltan_indices());
    QCOMPARE(aviso_visible(), nullptr);
}

void TestPreparacionIndices::arranque_crea_los_indices_una_vez_data() {
    QTest::addColumn<bool>("hecha_por_el_kiosco");
    QTest::addColumn<bool>("historia_larga");
    QTest::newRow("carpeta nueva: sin aviso") << false << false;
    QTest::newRow("base del kiosco con una historia larga: aviso") << true << true;
    QTest::newRow("base de ADMIN con una historia larga: aviso") << false << true;
}

void TestPreparacionIndices::arranque_crea_los_indices_una_vez() {
    QFETCH(bool, hecha_por_el_kiosco);
    QFETCH(bool, historia_larga);
    EntornoPrueba entorno;
    if (hecha_por_el_kiosco)
        inicializar_db_cliente();
    else
        crear_tablas();
    // An access log long enough for the notice: 50,000 entries.
    if (historia_larga) base_prueba::sembrar_muchos_ingresos(50000, 700, QStringLiteral("2026-06-10 09:00:00"));
    const int ingresos = base_prueba::contar_filas("accesos");
    ObservadorDeAvisos observador;
    QVERIFY(preparar_base_admin());
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    // Those of the entries, the movements and the members, the door's attempts' one and the audit trail's.
    QCOMPARE(indices_del_proyecto(), static_cast<int>(std::size(indices_del_sistema)) + 2);
    QVERIFY(!faltan_indices());
    QVERIFY(preparar_base_admin());  // the next start finds them: no notice
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QCOMPARE(base_prueba::contar_filas("accesos"), ingresos);
}

void TestPreparacionIndices::otro_programa_espera_y_luego_atiende_data() {
    QTest::addColumn<Programa>("programa");
    QTest::newRow("el kiosco arranca mientras ADMIN crea") << Programa::kiosco;
    QTest::newRow("ADMIN arranca mientras el kiosco crea") << Programa::admin;
}

// A program started while the other one builds (its first index made and not
// committed, holding the lock) waits behind the window saying so, with no
// error, and once the build is done checks a member at the door.
void TestPreparacionIndices::otro_programa_espera_y_luego_atiende() {
    QFETCH(Programa, programa);
    EntornoPrueba entorno;
    crear_tablas();
    crear_tabla_intentos();
    QVERIFY(activar_registro_anticipado().isEmpty());  // as the first program's start-up left it
    sembrar_socio_al_dia();
    base_prueba::sembrar_muchos_ingresos(2000, 50, QStringLiteral("2026-06-01 09:00:00"));  // a short log

    ProgramaQueCrea otro(entorno.carpeta());
    QVERIFY(otro.en_pausa());
    QVERIFY(otro_programa_crea_indices());

    // Once the window says it waits (and has waited a little), the build goes on.
    bool visto_esperando = false;
    QTimer reloj;
    QElapsedTimer desde_que_espera;
    reloj.setInterval(20);
    connect(&reloj, &QTimer::timeout, this, [&] {
        QWidget* aviso = aviso_visible();
        auto* texto = aviso != nullptr ? aviso->findChild<QLabel*>(QStringLiteral("texto_preparacion")) : nullptr;
        if (!visto_esperando && texto != nullptr && texto->text() == texto_esperando) {
            visto_esperando = true;
            desde_que_espera.start();
        }
        if (visto_esperando && desde_que_espera.elapsed() > 300) {
            otro.seguir();
            reloj.stop();
        }
    });
    reloj.start();
    QTimer sin_colgarse;  // never a test that hangs
    sin_colgarse.setSingleShot(true);
    connect(&sin_colgarse, &QTimer::timeout, this, [&] { otro.seguir(); });
    sin_colgarse.start(20000);

    SalidaCapturada salida;
    QVERIFY(arrancar(programa));
    QVERIFY(visto_esperando);
    QVERIFY(otro.termino_bien());
    QCOMPARE(aviso_visible(), nullptr);
    // Nothing of the start-up met the build's lock.
    for (const QString& senal : {QStringLiteral("Error al crear"), QStringLiteral("locked"),
                                 QStringLiteral("lock timeout"), QStringLiteral("registro anticipado")}) {
        QVERIFY2(!salida.texto().contains(senal), qPrintable(salida.texto()));
    }
    QVERIFY(!faltan_indices());
    QVERIFY(!otro_programa_crea_indices());

    const Decision decision = verificar_acceso(dni_socio);
    QVERIFY2(decision.admitido, qPrintable(decision.mensaje));
    QCOMPARE(base_prueba::contar_ingresos(dni_socio), 1);
}

// A program killed in the middle of its build leaves no mark behind that would
// keep the next start waiting: that start builds the indexes itself.
void TestPreparacionIndices::creacion_cortada_no_deja_esperando() {
    EntornoPrueba entorno;
    crear_tablas();
    QVERIFY(activar_registro_anticipado().isEmpty());
    sembrar_socio_al_dia();
    base_prueba::sembrar_muchos_ingresos(2000, 50, QStringLiteral("2026-06-01 09:00:00"));
    {
        ProgramaQueCrea otro(entorno.carpeta());
        QVERIFY(otro.en_pausa());
        otro.matar();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!otro_programa_crea_indices(), 10000);  // the server ends the dead one's session
    SalidaCapturada salida;
    QVERIFY(arrancar(Programa::kiosco));
    QVERIFY2(!salida.texto().contains(QStringLiteral("Error al crear")), qPrintable(salida.texto()));
    QVERIFY(!faltan_indices());
    const Decision decision = verificar_acceso(dni_socio);
    QVERIFY2(decision.admitido, qPrintable(decision.mensaje));
}

void TestPreparacionIndices::creacion_fallida_deja_trabajar_data() {
    QTest::addColumn<Programa>("programa");
    QTest::newRow("kiosco") << Programa::kiosco;
    QTest::newRow("ADMIN") << Programa::admin;
}

// A build that fails (here: a table already holds one index's name) is said on
// standard output; the window goes, and the program works without the index.
void TestPreparacionIndices::creacion_fallida_deja_trabajar() {
    QFETCH(Programa, programa);
    EntornoPrueba entorno;
    crear_tablas();
    sembrar_socio_al_dia();
    base_prueba::sembrar_muchos_ingresos(2000, 50, QStringLiteral("2026-06-01 09:00:00"));
    {
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("CREATE TABLE idx_accesos_fecha (x INTEGER)"));
    }
    fijar_umbral_de_creacion_lenta(1000);  // this short log counts as long: the window's path
    ObservadorDeAvisos observador;
    SalidaCapturada salida;
    QVERIFY(arrancar(programa));
    QCOMPARE(observador.mostrados, 1);
    QVERIFY2(salida.texto().contains(QStringLiteral("Error al crear índices: ")), qPrintable(salida.texto()));
    QCOMPARE(aviso_visible(), nullptr);
    QVERIFY(!otro_programa_crea_indices());  // the mark went with the failed build

    const Decision decision = verificar_acceso(dni_socio);
    QVERIFY2(decision.admitido, qPrintable(decision.mensaje));
    QCOMPARE(base_prueba::contar_ingresos(dni_socio), 1);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], orden_crear_en_pausa) == 0) return crear_indices_en_pausa(argc, argv);
    QApplication aplicacion(argc, argv);
    TestPreparacionIndices prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_preparacion_indices.moc"
