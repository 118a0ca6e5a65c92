// The door, the desk's counts and the member list on a PostgreSQL server:
// the chain's history (100,000 / 25,000,000) over the local socket, the large
// (20,000 / 5,000,000) and the small one (1,000 / 10,000) over the socket and
// over TCP; each figure beside the same read as first written, on the same database.
//   bench_postgresql [--rapido] [--vueltas N] [Google Benchmark flags]
// Runs inside tests/servidor_postgresql.sh (bench/medir_postgresql.sh does it):
// reads PG_CONNINFO_SOCKET and PG_CONNINFO_TCP, and expects empty databases
// owned by the server's test role: gimnasio (large), gimnasio_chico and
// gimnasio_cadena. The generated SQLite files (bench_gimnasio's cache, with
// the door's members planted) are moved into them by ADMIN's own migration
// verb, timed. --rapido leaves the chain's history out.
#include "archivos.h"
#include "base.h"
#include "caja.h"
#include "comun.h"
#include "conexion.h"
#include "db.h"
#include "estilo.h"
#include "historial.h"
#include "inactivos.h"
#include "informe.h"
#include "literal.h"
#include "orden_migrar.h"
#include "usuarios.h"
#include "ventanas.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <memory>

namespace {
// One base folder whose gimnasio.ini names a server database.
struct Destino {
    std::string transporte;  // "socket" / "tcp"
    std::string archivo;     // "cadena" / "grande" / "chico"
    QString carpeta;
    QDateTime referencia;
    DiasDeAdmision dias_de_admision;  // shared by both transports of one database
};

void situar(const Destino& destino) {
    fijar_ruta_base(destino.carpeta);
    fijar_reloj(destino.referencia);
}

void escribir_configuracion(const QString& carpeta, const QString& conexion) {
    QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("no se pudo escribir gimnasio.ini");
    ini.write(("[base_de_datos]\nmotor=postgresql\nconexion=" + conexion + "\n").toUtf8());
}

// The reference for an admission: a bare one-row insert committed on the
// same kept connection the door uses.
void costo_commit(benchmark::State& estado) {
    {
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_commit (x BIGINT)"));
    }
    for (auto _ : estado) {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        conexion.consulta(QStringLiteral("INSERT INTO bench_commit (x) VALUES (?)")).vincular(1).ejecutar();
        transaccion.confirmar();
    }
}

// The same with the server's wait for its log on disk left out, on the
// thread's kept connection the door uses (synchronous_commit off for the
// session): what an operation costs beyond the commit, without the disk's
// ups and downs of a few milliseconds on each side of the subtraction.
template <typename Medida>
void sin_esperas_del_disco(Medida medida) {
    Conexion().ejecutar(QStringLiteral("SET synchronous_commit = off"));
    medida();
    Conexion().ejecutar(QStringLiteral("SET synchronous_commit = on"));
}

using Operacion = std::function<void(benchmark::State&, const Destino&)>;

struct OperacionNombrada {
    std::string nombre;
    Operacion medir;
    bool solo_socket = false;  // the reads and the windows: the transport changes little there
    bool una_vez = false;      // a read of every member as first written
    bool escaneo = false;      // a first-design count that reads the whole history: 3 single runs
    // An admission: a fixed count of runs. Each takes the next day, and timed
    // runs as fast as these, with and without the disk's waits, would go past
    // the planted members' expiry.
    bool dias_contados = false;
};

template <typename Funcion>
Operacion cada_vez(Funcion funcion) {
    return [funcion](benchmark::State& e, const Destino&) {
        for (auto _ : e) benchmark::DoNotOptimize(funcion());
    };
}

std::vector<OperacionNombrada> operaciones() {
    std::vector<OperacionNombrada> lista;
    for (const Rechazo& rechazo : rechazos()) {
        for (const bool literal : {false, true}) {
            lista.push_back(
                {std::string(literal ? "literal/" : "") + rechazo.nombre,
                 [rechazo, literal](benchmark::State& e, const Destino&) { medir_rechazo(e, rechazo, literal); }});
        }
    }
    for (const Rechazo& rechazo : {rechazos().front(), rechazos().at(3)}) {
        for (const bool en_su_hilo : {false, true}) {
            lista.push_back({std::string(en_su_hilo ? "ventana_que_espera/" : "ventana/") + rechazo.nombre,
                             [rechazo, en_su_hilo](benchmark::State& e, const Destino&) {
                                 medir_rechazo_en_la_ventana(e, rechazo, en_su_hilo);
                             }});
        }
    }
    lista.push_back({"commit_de_una_fila", [](benchmark::State& e, const Destino&) { costo_commit(e); }});
    lista.push_back({"commit_de_una_fila_sin_fsync",
                     [](benchmark::State& e, const Destino&) { sin_esperas_del_disco([&] { costo_commit(e); }); }});
    for (const Admision& admision : admisiones()) {
        for (const bool literal : {false, true}) {
            auto admitir = [admision, literal](benchmark::State& e, const Destino& d) {
                medir_admision(e, d.referencia, d.dias_de_admision, admision, literal);
            };
            const std::string nombre = std::string(literal ? "literal/" : "") + admision.nombre;
            lista.push_back({nombre, admitir, false, false, false, true});
            lista.push_back(
                {nombre + "_sin_fsync",
                 [admitir](benchmark::State& e, const Destino& d) { sin_esperas_del_disco([&] { admitir(e, d); }); },
                 false, false, false, true});
        }
    }
    lista.push_back({"obtener_usuarios", [](benchmark::State& e, const Destino&) {
                         obtener_usuarios();  // the first read fills the list's cache of last entries
                         for (auto _ : e) benchmark::DoNotOptimize(obtener_usuarios());
                     }});
    const std::vector<OperacionNombrada> lecturas = {
        {"obtener_ingresos_hoy", cada_vez([] { return obtener_ingresos_hoy(); }), true},
        {"literal/obtener_ingresos_hoy", cada_vez([] { return literal::ingresos_hoy(); }), true, false, true},
        {"caja/movimientos_del_dia", cada_vez([] { return obtener_movimientos_del_dia(hoy().addDays(-1)); }), true},
        {"literal/caja/movimientos_del_dia", cada_vez([] { return literal::movimientos_del_dia(hoy().addDays(-1)); }),
         true, false, true},
        {"inactivos/buscar_inactivos", cada_vez([] { return buscar_inactivos(); }), true},
        {"literal/inactivos/buscar_inactivos", cada_vez([] { return literal::inactivos(); }), true},
    };
    lista.insert(lista.end(), lecturas.begin(), lecturas.end());
    for (auto& [nombre, operacion] :
         operaciones_de_caja([](const std::function<void()>& medida) { sin_esperas_del_disco(medida); })) {
        lista.push_back({nombre, [operacion](benchmark::State& e, const Destino&) { operacion(e); }, true});
    }
    for (const OperacionDeLista& operacion : operaciones_de_las_listas()) {
        lista.push_back({operacion.nombre, [operacion](benchmark::State& e, const Destino&) { operacion.medir(e); },
                         true, operacion.literal});
    }
    return lista;
}

std::vector<Figura> figuras() {
    std::vector<Figura> lista;
    for (const Rechazo& rechazo : rechazos()) {
        lista.push_back({rechazo.nombre, "literal/" + rechazo.nombre, "≤ 1 ms; ≤ 1,5× chico", 1.0, 1.0, true});
    }
    for (const Rechazo& rechazo : {rechazos().front(), rechazos().at(3)}) {
        lista.push_back({"ventana/" + rechazo.nombre, "", "≤ la ventana que espera + 0,2 ms", 0.2, 0.2, false,
                         "ventana_que_espera/" + rechazo.nombre});
        lista.push_back({"ventana_que_espera/" + rechazo.nombre, "", "(referencia)"});
    }
    lista.push_back({"commit_de_una_fila", "", "(commit del servidor)"});
    lista.push_back({"commit_de_una_fila_sin_fsync", "", ""});
    for (const Admision& admision : admisiones()) {
        lista.push_back(
            {admision.nombre, "literal/" + admision.nombre, "≤ commit + 1 ms", 0, 0, false, "commit_de_una_fila"});
        lista.push_back({admision.nombre + "_sin_fsync", "literal/" + admision.nombre + "_sin_fsync",
                         "≤ commit + 0,5 ms", 0.5, 0.5, false, "commit_de_una_fila_sin_fsync"});
    }
    const std::vector<Figura> resto = {
        {"obtener_usuarios", "literal/obtener_usuarios", "≤ 150 ms (100.000), ≤ 100 ms (20.000)", 150.0, 100.0},
        {"inactivos/buscar_inactivos", "literal/inactivos/buscar_inactivos", "≤ 150 ms (100.000)", 150.0},
        {"obtener_ingresos_hoy", "literal/obtener_ingresos_hoy", "≤ 1 ms", 1.0, 1.0},
        {"caja/movimientos_del_dia", "literal/caja/movimientos_del_dia", "≤ 1 ms", 1.0, 1.0},
        {"listado/abrir", "literal/obtener_usuarios", "≤ 300 ms (100.000)", 300.0},
        {"listado/abrir_primera_vez", "literal/obtener_usuarios", "≤ 300 ms (100.000)", 300.0},
    };
    lista.insert(lista.end(), resto.begin(), resto.end());
    for (const Figura& figura : figuras_de_caja()) lista.push_back(figura);
    for (const char* ventana : {"listado", "buscador"}) {
        for (const char* tecla : {"tecla_gonz", "tecla_sin_filtro", "tecla_tras_renombrar", "tecla_tras_ingreso"}) {
            lista.push_back({std::string(ventana) + "/" + tecla, "literal/tecla_gonz",
                             "≤ 50 ms (100.000), ≤ 16 ms (20.000)", 50.0, 16.0});
        }
    }
    return lista;
}

void registrar(const std::vector<Destino>& destinos) {
    for (const auto& [nombre, operacion, solo_socket, una_vez, escaneo, dias_contados] : operaciones()) {
        for (const Destino& destino : destinos) {
            if (solo_socket && destino.transporte != "socket") continue;
            const std::string completo = "pg_" + destino.transporte + "/" + destino.archivo + "/" + nombre;
            auto* registrado =
                benchmark::RegisterBenchmark(completo.c_str(), [destino, operacion](benchmark::State& estado) {
                    situar(destino);
                    operacion(estado, destino);
                });
            registrado->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true)->MeasureProcessCPUTime();
            if (nombre.rfind("ventana", 0) == 0)
                registrado->UseManualTime();
            else
                registrado->UseRealTime();
            if (una_vez && destino.archivo != "chico")
                registrado->Iterations(1)->Repetitions(1);
            else if (escaneo && destino.archivo != "chico")
                registrado->Iterations(1)->Repetitions(3);
            else if (dias_contados)
                registrado->Iterations(100)->Repetitions(5);
            else
                registrado->MinTime(0.2)->Repetitions(5);
        }
    }
}

// A key=value connection string with its dbname replaced (libpq takes the
// last of repeated keys, so appending would do too, but shows it twice).
QString con_base(QString conexion, const QString& base_de_datos) {
    conexion.replace(QRegularExpression(QStringLiteral("(^| )dbname=\\S*")), QString());
    return conexion + QStringLiteral(" dbname=") + base_de_datos;
}

QString variable(const char* nombre) {
    const QString valor = qEnvironmentVariable(nombre);
    if (valor.isEmpty())
        throw std::runtime_error(std::string("falta la variable ") + nombre + " (servidor_postgresql.sh)");
    return valor;
}

struct Tamano {
    std::string nombre;
    std::string titulo;
    ParametrosGenerador parametros;
    QString base_de_datos;
    bool por_tcp;
};

ParametrosGenerador tamano(int socios, std::int64_t ingresos) {
    ParametrosGenerador p;
    p.socios = socios;
    p.ingresos = ingresos;
    return p;
}

struct Preparacion {
    std::vector<Destino> destinos;
    std::vector<ColumnaDelInforme> columnas;
    std::vector<std::unique_ptr<QTemporaryDir>> carpetas;
    std::vector<std::string> notas;  // migration and VACUUM times
};

// Each history moved into its database with ADMIN's migration verb, timed,
// then vacuumed (a gym's server has long since done it; otherwise the
// autovacuum of the rows just copied would run during the figures).
void preparar(const Tamano& t, Preparacion& p) {
    // The cached file itself: the migration only reads it.
    const QString carpeta =
        archivo_en_cache(QStringLiteral(GYM_BENCH_DATOS), QString::fromStdString(t.nombre), t.parametros);
    const QString en_socket = con_base(variable("PG_CONNINFO_SOCKET"), t.base_de_datos);
    const QString en_tcp = con_base(variable("PG_CONNINFO_TCP"), t.base_de_datos);
    fijar_ruta_base(carpeta);
    QElapsedTimer reloj;
    reloj.start();
    if (migrar_a_postgresql_en_la_consola(en_socket) != 0) throw std::runtime_error("la migración falló");
    p.notas.push_back("Migración del archivo " + t.nombre + " con ADMIN --migrar-a-postgresql: " +
                      numero(reloj.elapsed() / 1000.0, 1) + " s" + (t.nombre == "grande" ? " (objetivo ≤ 120 s)" : ""));
    const QDateTime referencia(t.parametros.dia_referencia, t.parametros.hora_referencia);
    auto dias = std::make_shared<int>(0);
    reloj.restart();
    std::vector<std::pair<std::string, QString>> transportes = {{"socket", en_socket}};
    if (t.por_tcp) transportes.push_back({"tcp", en_tcp});
    const std::size_t primero = p.destinos.size();
    for (const auto& [transporte, conexion] : transportes) {
        auto carpeta = std::make_unique<QTemporaryDir>();
        escribir_configuracion(carpeta->path(), conexion);
        p.destinos.push_back({transporte, t.nombre, carpeta->path(), referencia, dias});
        p.columnas.push_back({"pg_" + transporte + "/" + t.nombre, t.titulo + " " + transporte, t.nombre});
        p.carpetas.push_back(std::move(carpeta));
    }
    fijar_ruta_base(p.destinos[primero].carpeta);
    crear_tablas();  // what ADMIN's first start on the server adds to a migrated database: its change log
    plantar_caja(referencia);
    Conexion conexion;
    conexion.ejecutar(QStringLiteral("VACUUM (ANALYZE)"));
    p.notas.push_back("VACUUM (ANALYZE) " + t.nombre + ": " + numero(reloj.elapsed() / 1000.0, 1) + " s");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const Opciones opciones = leer_opciones(argc, argv);
    QApplication aplicacion(argc, argv);
    callar_avisos_de_la_plataforma();
    instalar_fuentes();
    benchmark::Initialize(&argc, argv);

    std::vector<Tamano> tamanos;
    if (!opciones.rapido) {
        tamanos.push_back(
            {"cadena", "100.000 / 25.000.000", tamano(100000, 25000000), QStringLiteral("gimnasio_cadena"), false});
    }
    tamanos.push_back({"grande", "20.000 / 5.000.000", tamano(20000, 5000000), QStringLiteral("gimnasio"), true});
    tamanos.push_back({"chico", "1.000 / 10.000", tamano(1000, 10000), QStringLiteral("gimnasio_chico"), true});
    Preparacion preparacion;
    try {
        for (const Tamano& t : tamanos) preparar(t, preparacion);
    } catch (const std::exception& e) {
        std::cerr << "No se pudieron preparar las bases del servidor: " << e.what() << "\n";
        return 1;
    }
    registrar(preparacion.destinos);

    InformeConMedianas informe;
    const std::string carga = correr_vueltas(informe, opciones.vueltas);
    std::cout << "\nPostgreSQL";
    imprimir_tabla(std::cout, informe, figuras(), preparacion.columnas, carga);
    std::cout << "\n";
    for (const std::string& nota : preparacion.notas) std::cout << nota << "\n";
    benchmark::Shutdown();
    return 0;
}
