// The front desk's reads and writes on a large gym's history and on a small
// one, each with the project's indexes and on a copy with them dropped.
//   bench_gimnasio [Google Benchmark flags]
// Generated files are kept in GYM_BENCH_DATOS and reused; the first run
// generates them (about a minute).
#include "acceso.h"
#include "archivos.h"
#include "base.h"
#include "casos.h"
#include "conexion_sqlitecpp.h"
#include "db.h"
#include "estilo.h"
#include "historial.h"
#include "inactivos.h"
#include "informe.h"
#include "recepcion.h"
#include "sin_sincronizar.h"
#include "usuarios_en_memoria.h"
#include "usuarios.h"
#include "ventana_buscador.h"
#include "ventana_control_caja.h"
#include "ventana_listado.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <functional>
#include <iostream>
#include <memory>
#include <streambuf>

namespace {
// One working copy: where it lies, its "now", and the day the admissions have reached.
struct Copia {
    std::string variante;  // "con_indices" / "sin_indices"
    std::string archivo;   // "grande" / "chico"
    QString carpeta;
    QDateTime referencia;
    std::shared_ptr<int> dias_de_admision = std::make_shared<int>(0);
};

void situar(const Copia& copia) {
    fijar_ruta_base(copia.carpeta);
    fijar_reloj(copia.referencia);
}

// A key release in a search field, then the window painted as the user sees it.
void soltar_tecla(QWidget* ventana, QLineEdit* campo, const QString& texto) {
    campo->setText(texto);
    QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, texto.right(1));
    QCoreApplication::sendEvent(campo, &soltada);
    QCoreApplication::processEvents();
    ventana->repaint();
}

void esperar_rechazo(benchmark::State& estado, const QString& dni, const QString& fragmento) {
    const Decision prueba = verificar_acceso(dni);
    if (prueba.admitido || !prueba.mensaje.contains(fragmento)) {
        estado.SkipWithError(("decisión inesperada: " + prueba.mensaje.toStdString()).c_str());
        return;
    }
    for (auto _ : estado) benchmark::DoNotOptimize(verificar_acceso(dni));
}

void escribir_una_fila() {
    SQLite::Database db = conectar_db();
    SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
    db.exec("INSERT INTO bench_commit (x) VALUES (1)");
    transaccion.commit();
}

// Each iteration is a new day at the same hour, so the rules keep admitting.
void esperar_admision(benchmark::State& estado, const Copia& copia, const std::function<QString(int)>& dni_del_dia) {
    for (auto _ : estado) {
        const int dia = ++*copia.dias_de_admision;
        fijar_reloj(copia.referencia.addDays(dia));
        const Decision decision = verificar_acceso(dni_del_dia(dia));
        if (!decision.admitido) {
            estado.SkipWithError(("no admitido: " + decision.mensaje.toStdString()).c_str());
            break;
        }
    }
}

// The same, with the disk's waits left out: what the operation costs beyond
// the file system's commit, a figure that the disk's ups and downs leave alone.
template <typename Operacion>
void sin_esperas_del_disco(benchmark::State& estado, Operacion operacion) {
    omitir_esperas_del_disco(true);
    operacion();
    omitir_esperas_del_disco(false);
    (void)estado;
}

void costo_commit(benchmark::State& estado) {
    for (auto _ : estado) escribir_una_fila();
}

// A window is built on an empty folder (its first fill costs nothing there),
// then pointed back at the copy for the timed key releases.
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

std::vector<std::pair<std::string, Operacion>> operaciones() {
    using namespace casos;
    auto rechazo = [](QString dni, QString fragmento) {
        return [dni, fragmento](benchmark::State& e, const Copia&) { esperar_rechazo(e, dni, fragmento); };
    };
    std::vector<std::pair<std::string, Operacion>> lista = {
        {"verificar_acceso/rechazo_no_registrado", rechazo(no_registrado, QStringLiteral("DNI no encontrado."))},
        {"verificar_acceso/rechazo_mensual_vencido", rechazo(mensual_vencido, QStringLiteral("Membresía vencida"))},
        {"verificar_acceso/rechazo_3veces_ya_hoy", rechazo(tres_veces_ya_hoy, QStringLiteral("Ya ingresó hoy"))},
        {"verificar_acceso/rechazo_3veces_limite", rechazo(tres_veces_limite, QStringLiteral("Límite semanal"))},
        {"verificar_acceso/rechazo_3veces_vencido", rechazo(tres_veces_vencido, QStringLiteral("Membresía vencida"))},
        {"verificar_acceso/rechazo_clases_vencido", rechazo(clases_vencido, QStringLiteral("Membresía vencida"))},
        {"verificar_acceso/rechazo_clases_ya_hoy", rechazo(clases_ya_hoy, QStringLiteral("Ya ingresó hoy"))},
        {"verificar_acceso/rechazo_clases_sin_clases", rechazo(clases_sin_clases, QStringLiteral("Sin clases"))},
        {"commit_de_una_fila", [](benchmark::State& e, const Copia&) { costo_commit(e); }},
        {"commit_de_una_fila_sin_fsync",
         [](benchmark::State& e, const Copia&) { sin_esperas_del_disco(e, [&] { costo_commit(e); }); }},
    };
    for (const auto& [caso, dni_del_dia] : std::vector<std::pair<std::string, std::function<QString(int)>>>{
             {"mensual", [](int) { return mensual_admitido; }},
             {"3veces", [](int dia) { return tres_veces_admitido[dia % 3]; }},
             {"clases", [](int) { return clases_admitido; }}}) {
        lista.push_back({"verificar_acceso/admision_" + caso, [dni_del_dia](benchmark::State& e, const Copia& c) {
                             esperar_admision(e, c, dni_del_dia);
                         }});
        lista.push_back({"verificar_acceso/admision_" + caso + "_sin_fsync",
                         [dni_del_dia](benchmark::State& e, const Copia& c) {
                             sin_esperas_del_disco(e, [&] { esperar_admision(e, c, dni_del_dia); });
                         }});
    }
    std::vector<std::pair<std::string, Operacion>> resto = {
        {"obtener_ingresos_hoy",
         [](benchmark::State& e, const Copia&) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_ingresos_hoy());
         }},
        // A day without entries: what the count costs apart from the day's traffic.
        {"obtener_ingresos_hoy_dia_vacio",
         [](benchmark::State& e, const Copia&) {
             fijar_reloj(QDateTime(QDate(2000, 1, 3), QTime(10, 0)));
             for (auto _ : e) benchmark::DoNotOptimize(obtener_ingresos_hoy());
         }},
        {"obtener_usuarios",
         [](benchmark::State& e, const Copia&) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_usuarios());
         }},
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
         }},
        {"listado/tecla_sin_filtro",
         [](benchmark::State& e, const Copia& c) {
             const auto ventana = ventana_en_blanco<VentanaListado>(c, nullptr);
             auto* campo = ventana->findChild<QLineEdit*>(QStringLiteral("campo_busqueda"));
             for (auto _ : e) soltar_tecla(ventana.get(), campo, QString());
         }},
        {"listado/tecla_gonz",
         [](benchmark::State& e, const Copia& c) {
             const auto ventana = ventana_en_blanco<VentanaListado>(c, nullptr);
             auto* campo = ventana->findChild<QLineEdit*>(QStringLiteral("campo_busqueda"));
             for (auto _ : e) soltar_tecla(ventana.get(), campo, QStringLiteral("gonz"));
         }},
        {"buscador/tecla_gonz",
         [](benchmark::State& e, const Copia& c) {
             QLineEdit campo_dni;
             const auto buscador = ventana_en_blanco<BuscadorUsuarios>(c, nullptr, &campo_dni);
             auto* campo = buscador->findChild<QLineEdit*>(QStringLiteral("campo_filtro"));
             for (auto _ : e) soltar_tecla(buscador.get(), campo, QStringLiteral("gonz"));
         }},
        {"caja/movimientos_del_dia",
         [](benchmark::State& e, const Copia&) {
             for (auto _ : e) benchmark::DoNotOptimize(obtener_movimientos_del_dia(hoy().addDays(-1)));
         }},
        {"caja/ventana_cargar_datos",
         [](benchmark::State& e, const Copia& c) {
             const auto ventana = ventana_en_blanco<VentanaControlCaja>(c, nullptr);
             for (auto _ : e) {
                 ventana->cargar_datos();
                 QCoreApplication::processEvents();
                 ventana->repaint();
             }
         }},
        {"inactivos/buscar_inactivos",
         [](benchmark::State& e, const Copia&) {
             for (auto _ : e) benchmark::DoNotOptimize(buscar_inactivos());
         }},
    };
    lista.insert(lista.end(), resto.begin(), resto.end());
    for (auto& [nombre, operacion] : operaciones_de_la_recepcion()) {
        lista.push_back({nombre, [operacion](benchmark::State& e, const Copia&) { operacion(e); }});
    }
    return lista;
}

std::vector<Figura> figuras() {
    const std::string rechazo = "<= 0,5 ms; <= 1,5x chico";
    std::vector<Figura> lista;
    for (const char* caso : {"no_registrado", "mensual_vencido", "3veces_ya_hoy", "3veces_limite", "3veces_vencido",
                             "clases_vencido", "clases_ya_hoy", "clases_sin_clases"}) {
        lista.push_back({std::string("verificar_acceso/rechazo_") + caso, rechazo, 0.5, true});
    }
    lista.push_back({"commit_de_una_fila", "(costo del disco)", 0, false});
    lista.push_back({"commit_de_una_fila_sin_fsync", "", 0, false});
    for (const char* caso : {"mensual", "3veces", "clases"}) {
        const std::string admision = std::string("verificar_acceso/admision_") + caso;
        lista.push_back({admision, "<= 1,5x chico", 0, true});
        lista.push_back({admision + "_sin_fsync", "<= 0,5 ms", 0.5, false,
                         "commit_de_una_fila_sin_fsync"});
    }
    lista.push_back({"obtener_ingresos_hoy", "<= 1 ms; <= 1,5x chico", 1.0, true});
    lista.push_back({"obtener_ingresos_hoy_dia_vacio", "<= 1,5x chico", 0, true});
    lista.push_back({"obtener_usuarios", "<= 60 ms", 60.0, false});
    lista.push_back({"obtener_usuarios_primera_vez", "", 0, false});
    lista.push_back({"listado/tecla_sin_filtro", "<= 100 ms", 100.0, false});
    lista.push_back({"listado/tecla_gonz", "<= 100 ms", 100.0, false});
    lista.push_back({"buscador/tecla_gonz", "", 0, false});
    lista.push_back({"caja/movimientos_del_dia", "<= 1 ms", 1.0, false});
    lista.push_back({"caja/ventana_cargar_datos", "", 0, false});
    lista.push_back({"inactivos/buscar_inactivos", "", 0, false});
    for (const FiguraDeLaRecepcion& figura : figuras_de_la_recepcion()) {
        lista.push_back({figura.operacion, figura.objetivo, figura.limite_ms, false});
    }
    return lista;
}

// Without indexes, every read of the whole list on the large file takes
// minutes: once is enough for those.
bool lee_la_lista(const std::string& operacion) {
    return operacion.starts_with("obtener_usuarios") || operacion.starts_with("listado/") ||
           operacion.starts_with("buscador/");
}

void registrar(const std::vector<Copia>& copias) {
    for (const auto& [nombre, operacion] : operaciones()) {
        for (const Copia& copia : copias) {
            const std::string completo = copia.variante + "/" + copia.archivo + "/" + nombre;
            const bool lenta = copia.variante == "sin_indices" && copia.archivo == "grande";
            auto* registrado = benchmark::RegisterBenchmark(completo.c_str(),
                                                            [copia, operacion](benchmark::State& estado) {
                                                                situar(copia);
                                                                operacion(estado, copia);
                                                            });
            registrado->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
            if (lenta && lee_la_lista(nombre)) registrado->Iterations(1)->Repetitions(1);
            else registrado->MinTime(0.2)->Repetitions(lenta ? 3 : 5);
            registrado->UseRealTime();
        }
    }
}

// The store's diagnostic lines (a member whose expiry is written another way,
// on every read of the list) would bury the figures: standard output goes
// nowhere while the benchmarks run, the report keeps the terminal.
class SinSalida : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplicacion(argc, argv);
    instalar_fuentes();
    benchmark::Initialize(&argc, argv);

    ParametrosGenerador grande;
    ParametrosGenerador chico;
    chico.socios = 1000;
    chico.ingresos = 10000;
    ArchivoDePrueba archivo_grande, archivo_chico;
    try {
        archivo_grande = preparar_archivo(QStringLiteral(GYM_BENCH_DATOS), QStringLiteral("grande"), grande);
        archivo_chico = preparar_archivo(QStringLiteral(GYM_BENCH_DATOS), QStringLiteral("chico"), chico);
    } catch (const std::exception& e) {
        std::cerr << "No se pudieron preparar los archivos: " << e.what() << "\n";
        return 1;
    }
    std::vector<Copia> copias;
    for (const ArchivoDePrueba* archivo : {&archivo_grande, &archivo_chico}) {
        const QDateTime referencia(archivo->parametros.dia_referencia, archivo->parametros.hora_referencia);
        copias.push_back({"con_indices", archivo->nombre.toStdString(), archivo->carpeta_con, referencia});
        copias.push_back({"sin_indices", archivo->nombre.toStdString(), archivo->carpeta_sin, referencia});
        try {
            plantar_intentos(archivo->carpeta_con, referencia);
            plantar_intentos(archivo->carpeta_sin, referencia);
            quitar_indice_de_intentos(archivo->carpeta_sin);
        } catch (const std::exception& e) {
            std::cerr << "No se pudieron plantar los intentos: " << e.what() << "\n";
            return 1;
        }
    }
    registrar(copias);

    InformeConMedianas informe;
    std::ostream terminal(std::cout.rdbuf());
    informe.SetOutputStream(&terminal);
    SinSalida nada;
    std::streambuf* salida_original = std::cout.rdbuf(&nada);
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::cout.rdbuf(salida_original);
    imprimir_tabla(std::cout, informe, figuras(), archivo_grande, archivo_chico);
    benchmark::Shutdown();
    return 0;
}
