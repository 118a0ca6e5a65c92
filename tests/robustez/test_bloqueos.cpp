// A third process holds the database's exclusive lock: shorter than the
// 5-second wait, every operation waits and succeeds; longer, each fails with the
// engine's "database is locked" (the server's "canceling statement due to lock
// timeout") in its own message, and succeeds once the lock is gone.
#include "acceso.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "inactivos.h"
#include "proceso_ayudante.h"
#include "usuarios.h"

#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <future>
#include <vector>

namespace {
// Each test seeds the same members, starts a helper process, and makes its calls only after the
// helper has printed "bloqueado". operaciones() pairs each call with the text expected of it under
// the lock, and llamar_todas() returns the outcomes in that same order, so the loops match the two
// lists by index. Only after the outcomes are in do the tests look at the rows, since under the
// lock their own reads would be held up too.
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

struct Operacion {
    const char* nombre;
    std::function<Resultado()> llamar;
    QString mensaje_bloqueado;  // the failure's text while the lock lasts
};

// Folds the door's decision into a Resultado, admission counting as success, so that door checks
// fit in the same list as the staff's operations.
Resultado puerta(const QString& dni) {
    const Decision d = verificar_acceso(dni);
    return {d.admitido, d.mensaje};
}

// Each operation on members of its own, so that they can run side by side.
QList<Operacion> operaciones() {
    const QString bloqueada = base_prueba::en_servidor() ? QStringLiteral("canceling statement due to lock timeout")
                                                         : QStringLiteral("database is locked");
    return {
        {"registrar",
         [] {
             return registrar_usuario(QStringLiteral("700"), QStringLiteral("Ana"), QStringLiteral("Paz"),
                                      QStringLiteral("mensual"), QString());
         },
         QStringLiteral("Error: ") + bloqueada},
        {"actualizar",
         [] {
             return actualizar_usuario(QStringLiteral("701"), QStringLiteral("Bea"), QStringLiteral("Sol"),
                                       QStringLiteral("3 veces por semana"), QStringLiteral("11"));
         },
         QStringLiteral("Error al actualizar los datos: ") + bloqueada},
        {"renovar", [] { return renovar_membresia(QStringLiteral("702"), QStringLiteral("2027-01-01")); }, bloqueada},
        {"eliminar", [] { return eliminar_usuario_desde_lista(QStringLiteral("703")); },
         QStringLiteral("Error al eliminar el usuario: ") + bloqueada},
        {"puerta mensual", [] { return puerta(QStringLiteral("704")); }, error_generico},
        {"puerta clases", [] { return puerta(QStringLiteral("705")); }, error_generico},
        {"purga",
         [] {
             Usuario candidato;
             candidato.dni = QStringLiteral("706");
             candidato.fecha_vencimiento = QStringLiteral("2026-01-01");
             const ResultadoPurga r = eliminar_inactivos({candidato});
             return Resultado{r.exito, r.mensaje};
         },
         bloqueada},
    };
}

// 700 is left out on purpose: "registrar" has to find that DNI free. The other six rows each serve
// one operation.
void sembrar() {
    crear_tablas();
    using base_prueba::FilaUsuario;
    base_prueba::sembrar_usuarios({FilaUsuario{"701", "B", "S", tipo_mensual, "2026-07-01", "", 0},
                                   FilaUsuario{"702", "C", "T", tipo_mensual, "2026-07-01", "", 0},
                                   FilaUsuario{"703", "D", "U", tipo_mensual, "2026-07-01", "", 0},
                                   FilaUsuario{"704", "E", "V", tipo_mensual, "2026-07-01", "", 0},
                                   FilaUsuario{"705", "F", "W", tipo_clases, "2026-07-01", "", 4},
                                   FilaUsuario{"706", "G", "X", tipo_mensual, "2026-01-01", "", 0}});
}

// All operations at once (threads, each with its own connection), so that the
// waits overlap.
QList<Resultado> llamar_todas(const QList<Operacion>& lista) {
    // One after another, the first call would sit out a short lock and the rest would find the
    // database free. Under a long lock, seven waits of five seconds would add up to 35 instead of
    // overlapping.
    std::vector<std::future<Resultado>> futuros;
    for (const Operacion& op : lista) futuros.push_back(std::async(std::launch::async, op.llamar));
    QList<Resultado> resultados;
    // get() blocks until that call ends, so results come in list order whichever thread finishes
    // first.
    for (auto& futuro : futuros) resultados.append(futuro.get());
    return resultados;
}

QString estado_de_las_filas() { return base_prueba::estado_de_las_filas(); }
}  // namespace

class TestBloqueos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bloqueo_breve_se_espera();
    void bloqueo_largo_falla_y_luego_funciona();
};

void TestBloqueos::bloqueo_breve_se_espera() {
    EntornoPrueba entorno;
    sembrar();
    // A door on a server answers within its 3 s whatever happens on the way,
    // so it waits for another program's lock only as long as fits in them.
    const QString breve = base_prueba::en_servidor() ? QStringLiteral("1500") : QStringLiteral("3000");
    ProcesoAyudante bloqueo({QStringLiteral("bloquear"), entorno.carpeta(), breve});
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("bloqueado")));
    const QList<Operacion> lista = operaciones();
    const QList<Resultado> resultados = llamar_todas(lista);
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("liberado")));
    for (int i = 0; i < lista.size(); ++i) {
        QVERIFY2(resultados[i].exito,
                 qPrintable(QString::fromLatin1(lista[i].nombre) + QStringLiteral(": ") + resultados[i].mensaje));
    }
    QCOMPARE(base_prueba::contar_filas("accesos"), 2);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("705"), "clases_disponibles").value_or(QString()).toInt(), 3);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

void TestBloqueos::bloqueo_largo_falla_y_luego_funciona() {
    // Every operation waits the whole lock wait out and fails: a short one,
    // so that the test spends little real time on it.
    Esperas cortas;
    cortas.bloqueo = std::chrono::milliseconds(500);
    fijar_esperas(cortas);
    const auto restablecer = qScopeGuard([] { restablecer_esperas(); });
    EntornoPrueba entorno;
    sembrar();
    const QString antes = estado_de_las_filas();
    ProcesoAyudante bloqueo({QStringLiteral("bloquear"), entorno.carpeta(), QStringLiteral("120000")});
    QVERIFY(bloqueo.esperar_linea(QStringLiteral("bloqueado")));
    auto listado_futuro = std::async(std::launch::async, [] { return obtener_usuarios(); });
    auto ingresos_futuro = std::async(std::launch::async, obtener_ingresos_hoy);
    const QList<Operacion> lista = operaciones();
    const QList<Resultado> resultados = llamar_todas(lista);
    const QList<Usuario> listado = listado_futuro.get();
    const int ingresos = ingresos_futuro.get();
    bloqueo.matar();

    for (int i = 0; i < lista.size(); ++i) {
        QVERIFY2(!resultados[i].exito, lista[i].nombre);
        QCOMPARE(resultados[i].mensaje, lista[i].mensaje_bloqueado);
    }
    QVERIFY(listado.isEmpty());
    QCOMPARE(ingresos, 0);
    QCOMPARE(estado_de_las_filas(), antes);  // the failed operations left nothing

    const QList<Resultado> de_nuevo = llamar_todas(lista);
    for (int i = 0; i < lista.size(); ++i) {
        QVERIFY2(de_nuevo[i].exito,
                 qPrintable(QString::fromLatin1(lista[i].nombre) + QStringLiteral(": ") + de_nuevo[i].mensaje));
    }
    QCOMPARE(obtener_usuarios().size(), 5);
    QCOMPARE(obtener_ingresos_hoy(), 2);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestBloqueos)
#include "test_bloqueos.moc"
