// The front desk's reads and writes on a chain's history (100,000 members,
// 25,000,000 entries), on a large gym's (20,000 / 5,000,000) and on a small
// one's (1,000 / 10,000), each beside the same read as first written (the
// "literal" benchmarks, run on the same copy), and on the two smaller files
// also on a copy with the indexes dropped.
//   bench_gimnasio [--rapido] [--vueltas N] [Google Benchmark flags]
// --rapido: the large and the small file only, with their indexes (a few
// minutes); --vueltas N: N rounds over every benchmark, the table giving the
// median of the rounds and their spread (default 1).
// Generated files are kept in GYM_BENCH_DATOS and reused; the first run
// generates them (about 5 minutes with the chain's).
#include "archivos.h"
#include "base.h"
#include "caja.h"
#include "casos.h"
#include "comun.h"
#include "conexion.h"
#include "db.h"
#include "estilo.h"
#include "historial.h"
#include "inactivos.h"
#include "informe.h"
#include "literal.h"
#include "recepcion.h"
#include "sin_sincronizar.h"
#include "usuarios.h"
#include "usuarios_en_memoria.h"
#include "ventana_control_caja.h"
#include "ventanas.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <memory>

namespace {
// One working copy: where it lies, its "now", and the day the admissions have reached.
struct Copia {
    std::string variante;  // "con_indices" / "sin_indices"
    std::string archivo;   // "cadena" / "grande" / "chico"
    QString carpeta;
    QDateTime referencia;
    DiasDeAdmision dias_de_admision = std::make_shared<int>(0);
};

void situar(const Copia& copia) {
    fijar_ruta_base(copia.carpeta);
    fijar_reloj(copia.referencia);
}

// A one-row write in a transaction of its own: the commit each admission pays.
void escribir_una_fila() {
    Conexion conexion;  // the thread's kept connection, as the door's check takes it
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    conexion.consulta(QStringLiteral("INSERT INTO bench_commit (x) VALUES (?)")).vincular(1).ejecutar();
    transaccion.confirmar();
}

// The same, with the disk's waits left out: what the operation costs beyond
// the file system's commit, a figure that the disk's ups and downs leave alone.
template <typename Operacion>
void sin_esperas_del_disco(Operacion operacion) {
    omitir_esperas_del_disco(true);
    operacion();
    omitir_esperas_del_disco(false);
}

void costo_commit(benchmark::State& estado) {
    for (auto _ : estado) escribir_una_fila();
}

// A window is built on an empty folder (its first fill costs nothing there),
// then pointed back at the copy for the timed refills.
template <typename Ventana, typename... Argumentos>
std::unique_ptr<Ventana> ventana_en_blanco(const Copia& copia, Argumentos... argumentos) {
    static QTemporaryDir vacia;
    fijar_ruta_base(vacia.path());
    auto ventana = std::make_unique<Ventana>(argumentos...);
    ventana->show();
    QCoreApplication::processEvents();
    situar(copia);
    return ventana;
}

using Operacion = std::function<void(benchmark::State&, const Copia&)>;

// How an operation runs on each copy.
enum class Clase {
    comun,    // everywhere, repeated
    lista,    // reads of every member and the windows: not on the copies without
              // indexes (minutes per read there; the literal query is their reference)
    una_vez,  // a read of every member as first written: once on the two large files
    escaneo,  // a first-design count that reads the whole history: 3 single runs on them
    // An admission: a fixed count of runs. Each takes the next day, and timed
    // runs as fast as these (the write-ahead log's commit) would go past the
    // planted members' expiry.
    dias_contados,
};

struct OperacionNombrada {
    std::string nombre;
    Operacion medir;
    Clase clase = Clase::comun;
};

template <typename Funcion>
Operacion cada_vez(Funcion funcion) {
    return [funcion](benchmark::State& e, const Copia&) {
        for (auto _ : e) benchmark::DoNotOptimize(funcion());
    };
}

void agregar_puerta(std::vector<OperacionNombrada>& lista) {
    for (const Rechazo& rechazo : rechazos()) {
        for (const bool literal : {false, true}) {
            lista.push_back(
                {std::string(literal ? "literal/" : "") + "verificar_acceso/" + rechazo.nombre,
                 [rechazo, literal](benchmark::State& e, const Copia&) { medir_rechazo(e, rechazo, literal); }});
        }
    }
    lista.push_back({"commit_de_una_fila", [](benchmark::State& e, const Copia&) { costo_commit(e); }});
    lista.push_back({"commit_de_una_fila_sin_fsync",
                     [](benchmark::State& e, const Copia&) { sin_esperas_del_disco([&] { costo_commit(e); }); }});
    for (const Admision& admision : admisiones()) {
        auto admitir = [admision](bool literal) {
            return [admision, literal](benchmark::State& e, const Copia& c) {
                medir_admision(e, c.referencia, c.dias_de_admision, admision, literal);
            };
        };
        const std::string nombre = "verificar_acceso/" + admision.nombre;
        lista.push_back({nombre, admitir(false), Clase::dias_contados});
        lista.push_back({"literal/" + nombre, admitir(true), Clase::dias_contados});
        lista.push_back(
            {nombre + "_sin_fsync",
             [admitir](benchmark::State& e, const Copia& c) { sin_esperas_del_disco([&] { admitir(false)(e, c); }); },
             Clase::dias_contados});
        lista.push_back(
            {"literal/" + nombre + "_sin_fsync",
             [admitir](benchmark::State& e, const Copia& c) { sin_esperas_del_disco([&] { admitir(true)(e, c); }); },
             Clase::dias_contados});
    }
}

void agregar_lecturas(std::vector<OperacionNombrada>& lista) {
    // A day without entries: what the count costs apart from the day's traffic.
    auto dia_vacio = [](auto funcion) {
        return [funcion](benchmark::State& e, const Copia&) {
            fijar_reloj(QDateTime(QDate(2000, 1, 3), QTime(10, 0)));
            for (auto _ : e) benchmark::DoNotOptimize(funcion());
        };
    };
    std::vector<OperacionNombrada> resto = {
        {"obtener_ingresos_hoy", cada_vez([] { return obtener_ingresos_hoy(); })},
        {"literal/obtener_ingresos_hoy", cada_vez([] { return literal::ingresos_hoy(); }), Clase::escaneo},
        {"obtener_ingresos_hoy_dia_vacio", dia_vacio([] { return obtener_ingresos_hoy(); })},
        {"literal/obtener_ingresos_hoy_dia_vacio", dia_vacio([] { return literal::ingresos_hoy(); }), Clase::escaneo},
        {"obtener_usuarios", cada_vez([] { return obtener_usuarios(); }), Clase::lista},
        // The first read after the program starts (the list's first opening):
        // every member's last entry looked up in the index.
        {"obtener_usuarios_primera_vez",
         [](benchmark::State& e, const Copia&) {
             for (auto _ : e) {
                 e.PauseTiming();
                 olvidar_usuarios_leidos();
                 e.ResumeTiming();
                 benchmark::DoNotOptimize(obtener_usuarios());
             }
         },
         Clase::lista},
        {"caja/movimientos_del_dia", cada_vez([] { return obtener_movimientos_del_dia(hoy().addDays(-1)); })},
        {"literal/caja/movimientos_del_dia", cada_vez([] { return literal::movimientos_del_dia(hoy().addDays(-1)); }),
         Clase::escaneo},
        {"caja/ventana_cargar_datos",
         [](benchmark::State& e, const Copia& c) {
             const auto ventana = ventana_en_blanco<VentanaControlCaja>(c, nullptr);
             for (auto _ : e) {
                 ventana->cargar_datos();
                 QCoreApplication::processEvents();
                 ventana->repaint();
             }
         }},
        {"inactivos/buscar_inactivos", cada_vez([] { return buscar_inactivos(); })},
        {"literal/inactivos/buscar_inactivos", cada_vez([] { return literal::inactivos(); })},
    };
    lista.insert(lista.end(), resto.begin(), resto.end());
}

std::vector<OperacionNombrada> operaciones() {
    std::vector<OperacionNombrada> lista;
    agregar_puerta(lista);
    agregar_lecturas(lista);
    for (auto& [nombre, operacion] : operaciones_de_la_recepcion()) {
        lista.push_back({nombre, [operacion](benchmark::State& e, const Copia&) { operacion(e); }});
    }
    for (auto& [nombre, operacion] :
         operaciones_de_caja([](const std::function<void()>& medida) { sin_esperas_del_disco(medida); })) {
        lista.push_back({nombre, [operacion](benchmark::State& e, const Copia&) { operacion(e); }, Clase::lista});
    }
    for (const OperacionDeLista& operacion : operaciones_de_las_listas()) {
        lista.push_back({operacion.nombre, [operacion](benchmark::State& e, const Copia&) { operacion.medir(e); },
                         operacion.literal ? Clase::una_vez : Clase::lista});
    }
    return lista;
}

std::vector<Figura> figuras() {
    std::vector<Figura> lista;
    for (const Rechazo& rechazo : rechazos()) {
        const std::string nombre = "verificar_acceso/" + rechazo.nombre;
        lista.push_back({nombre, "literal/" + nombre, "≤ 0,5 ms; ≤ 1,5× chico", 0.5, 0.5, true});
    }
    lista.push_back({"commit_de_una_fila", "", "(costo del disco)"});
    lista.push_back({"commit_de_una_fila_sin_fsync", "", ""});
    for (const Admision& admision : admisiones()) {
        const std::string nombre = "verificar_acceso/" + admision.nombre;
        lista.push_back({nombre, "literal/" + nombre, "≤ 1,5× chico", 0, 0, true});
        lista.push_back({nombre + "_sin_fsync", "literal/" + nombre + "_sin_fsync", "≤ commit + 0,5 ms", 0.5, 0.5,
                         false, "commit_de_una_fila_sin_fsync"});
    }
    const std::vector<Figura> resto = {
        // Today's count grows with today's traffic (the chain's day holds more
        // entries than the small file's); its flatness with the history is the
        // empty day's figure.
        {"obtener_ingresos_hoy", "literal/obtener_ingresos_hoy", "≤ 1 ms", 1.0, 1.0},
        {"obtener_ingresos_hoy_dia_vacio", "literal/obtener_ingresos_hoy_dia_vacio", "≤ 1,5× chico", 0, 0, true},
        {"caja/movimientos_del_dia", "literal/caja/movimientos_del_dia", "≤ 1 ms", 1.0, 1.0},
        {"caja/ventana_cargar_datos", "literal/caja/movimientos_del_dia", ""},
        {"obtener_usuarios", "literal/obtener_usuarios", "≤ 150 ms (100.000)", 150.0},
        {"obtener_usuarios_primera_vez", "literal/obtener_usuarios", ""},
        {"inactivos/buscar_inactivos", "literal/inactivos/buscar_inactivos", "≤ 150 ms (100.000)", 150.0},
        {"listado/abrir", "literal/obtener_usuarios", "≤ 300 ms (100.000)", 300.0},
        {"listado/abrir_primera_vez", "literal/obtener_usuarios", "≤ 300 ms (100.000)", 300.0},
    };
    lista.insert(lista.end(), resto.begin(), resto.end());
    for (const char* ventana : {"listado", "buscador"}) {
        for (const char* tecla : {"tecla_gonz", "tecla_sin_filtro", "tecla_tras_renombrar", "tecla_tras_ingreso"}) {
            lista.push_back({std::string(ventana) + "/" + tecla, "literal/tecla_gonz",
                             "≤ 50 ms (100.000), ≤ 16 ms (20.000)", 50.0, 16.0});
        }
    }
    for (const FiguraDeLaRecepcion& figura : figuras_de_la_recepcion()) {
        lista.push_back({figura.operacion, "", figura.objetivo, 0, figura.limite_ms});  // the 20,000 file's target
    }
    for (const Figura& figura : figuras_de_caja()) lista.push_back(figura);
    return lista;
}

void registrar(const std::vector<Copia>& copias) {
    for (const auto& [nombre, operacion, clase] : operaciones()) {
        for (const Copia& copia : copias) {
            const bool sin_indices = copia.variante == "sin_indices";
            const bool grande = copia.archivo != "chico";
            if ((clase == Clase::lista || clase == Clase::una_vez) && sin_indices) continue;
            const std::string completo = copia.variante + "/" + copia.archivo + "/" + nombre;
            auto* registrado =
                benchmark::RegisterBenchmark(completo.c_str(), [copia, operacion](benchmark::State& estado) {
                    situar(copia);
                    operacion(estado, copia);
                });
            registrado->Unit(benchmark::kMillisecond)
                ->ReportAggregatesOnly(true)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
            if (clase == Clase::una_vez && grande)
                registrado->Iterations(1)->Repetitions(1);
            else if (clase == Clase::escaneo && grande)
                registrado->Iterations(1)->Repetitions(3);
            // Before the list filters in memory, each of its key releases on the chain's
            // file reads every member (a second and more): 3 repetitions there.
            else if (clase == Clase::lista && copia.archivo == "cadena")
                registrado->MinTime(0.2)->Repetitions(3);
            else if (clase == Clase::dias_contados)
                registrado->Iterations(100)->Repetitions(5);
            else
                registrado->MinTime(0.2)->Repetitions(sin_indices && grande ? 3 : 5);
        }
    }
}

ParametrosGenerador tamano(int socios, std::int64_t ingresos) {
    ParametrosGenerador p;
    p.socios = socios;
    p.ingresos = ingresos;
    return p;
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

    struct Tamano {
        std::string nombre, titulo;
        ParametrosGenerador parametros;
        bool sin_indices;
    };
    std::vector<Tamano> tamanos;
    if (!opciones.rapido) tamanos.push_back({"cadena", "100.000 / 25.000.000", tamano(100000, 25000000), false});
    tamanos.push_back({"grande", "20.000 / 5.000.000", tamano(20000, 5000000), !opciones.rapido});
    tamanos.push_back({"chico", "1.000 / 10.000", tamano(1000, 10000), !opciones.rapido});

    std::vector<ArchivoDePrueba> archivos;
    std::vector<ColumnaDelInforme> columnas;
    std::vector<Copia> copias;
    try {
        for (const Tamano& t : tamanos) {
            archivos.push_back(preparar_archivo(QStringLiteral(GYM_BENCH_DATOS), QString::fromStdString(t.nombre),
                                                t.parametros, t.sin_indices));
            const ArchivoDePrueba& archivo = archivos.back();
            columnas.push_back({"con_indices/" + t.nombre, t.titulo, t.nombre});
            if (t.sin_indices)
                columnas.push_back({"sin_indices/" + t.nombre, t.titulo + " sin índices", t.nombre, false});
            const QDateTime referencia(t.parametros.dia_referencia, t.parametros.hora_referencia);
            copias.push_back({"con_indices", t.nombre, archivo.carpeta_con, referencia});
            plantar_intentos(archivo.carpeta_con, referencia);
            plantar_caja(referencia);  // the copy plantar_intentos pointed the store at
            if (t.sin_indices) {
                copias.push_back({"sin_indices", t.nombre, archivo.carpeta_sin, referencia});
                plantar_intentos(archivo.carpeta_sin, referencia);
                quitar_indice_de_intentos(archivo.carpeta_sin);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "No se pudieron preparar los archivos: " << e.what() << "\n";
        return 1;
    }
    registrar(copias);

    InformeConMedianas informe;
    const std::string carga = correr_vueltas(informe, opciones.vueltas);
    imprimir_tabla(std::cout, informe, figuras(), columnas, carga);
    for (const ArchivoDePrueba& archivo : archivos) imprimir_espacio(std::cout, archivo);
    benchmark::Shutdown();
    return 0;
}
