// The door and the member list on a PostgreSQL server, over the local socket
// and over TCP, on the large and the small history.
//   bench_postgresql [Google Benchmark flags]
// Runs inside tests/servidor_postgresql.sh (bench/medir_postgresql.sh does it):
// reads PG_CONNINFO_SOCKET and PG_CONNINFO_TCP, and expects two empty
// databases owned by the server's test role, gimnasio (large) and
// gimnasio_chico (small). The generated SQLite files (bench_gimnasio's cache,
// with the door's members planted) are moved into them by ADMIN's own
// migration verb, timed.
#include "acceso.h"
#include "archivos.h"
#include "base.h"
#include "casos.h"
#include "conexion.h"
#include "informe.h"
#include "orden_migrar.h"
#include "usuarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <streambuf>

namespace {
// One base folder whose gimnasio.ini names a server database.
struct Destino {
    std::string transporte;  // "socket" / "tcp"
    std::string archivo;     // "grande" / "chico"
    QString carpeta;
    QDateTime referencia;
    std::shared_ptr<int> dias_de_admision;  // shared by both transports of one database
};

void situar(const Destino& destino) {
    fijar_ruta_base(destino.carpeta);
    fijar_reloj(destino.referencia);
}

void escribir_configuracion(const QString& carpeta, const QString& conexion) {
    QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("no se pudo escribir gimnasio.ini");
    ini.write(("[base_de_datos]\nmotor=postgresql\nconexion=" + conexion + "\n").toUtf8());
}

void esperar_rechazo(benchmark::State& estado, const QString& dni, const QString& fragmento) {
    const Decision prueba = verificar_acceso(dni);
    if (prueba.admitido || !prueba.mensaje.contains(fragmento)) {
        estado.SkipWithError(("decisión inesperada: " + prueba.mensaje.toStdString()).c_str());
        return;
    }
    for (auto _ : estado) benchmark::DoNotOptimize(verificar_acceso(dni));
}

// Each iteration is a new day at the same hour, so the rules keep admitting.
void esperar_admision(benchmark::State& estado, const Destino& destino, const std::function<QString(int)>& dni_del_dia) {
    for (auto _ : estado) {
        const int dia = ++*destino.dias_de_admision;
        fijar_reloj(destino.referencia.addDays(dia));
        const Decision decision = verificar_acceso(dni_del_dia(dia));
        if (!decision.admitido) {
            estado.SkipWithError(("no admitido: " + decision.mensaje.toStdString()).c_str());
            break;
        }
    }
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

using Operacion = std::function<void(benchmark::State&, const Destino&)>;

const std::vector<std::pair<std::string, std::pair<QString, QString>>>& rechazos() {
    using namespace casos;
    static const std::vector<std::pair<std::string, std::pair<QString, QString>>> lista = {
        {"rechazo_no_registrado", {no_registrado, QStringLiteral("DNI no encontrado.")}},
        {"rechazo_mensual_vencido", {mensual_vencido, QStringLiteral("Membresía vencida")}},
        {"rechazo_3veces_ya_hoy", {tres_veces_ya_hoy, QStringLiteral("Ya ingresó hoy")}},
        {"rechazo_3veces_limite", {tres_veces_limite, QStringLiteral("Límite semanal")}},
        {"rechazo_3veces_vencido", {tres_veces_vencido, QStringLiteral("Membresía vencida")}},
        {"rechazo_clases_vencido", {clases_vencido, QStringLiteral("Membresía vencida")}},
        {"rechazo_clases_ya_hoy", {clases_ya_hoy, QStringLiteral("Ya ingresó hoy")}},
        {"rechazo_clases_sin_clases", {clases_sin_clases, QStringLiteral("Sin clases")}},
    };
    return lista;
}

const std::vector<std::pair<std::string, std::function<QString(int)>>>& admisiones() {
    using namespace casos;
    static const std::vector<std::pair<std::string, std::function<QString(int)>>> lista = {
        {"admision_mensual", [](int) { return mensual_admitido; }},
        {"admision_3veces", [](int dia) { return tres_veces_admitido[dia % 3]; }},
        {"admision_clases", [](int) { return clases_admitido; }},
    };
    return lista;
}

std::vector<std::pair<std::string, Operacion>> operaciones() {
    std::vector<std::pair<std::string, Operacion>> lista;
    for (const auto& [nombre, caso] : rechazos()) {
        lista.push_back({nombre, [caso](benchmark::State& e, const Destino&) { esperar_rechazo(e, caso.first, caso.second); }});
    }
    lista.push_back({"commit_de_una_fila", [](benchmark::State& e, const Destino&) { costo_commit(e); }});
    for (const auto& [nombre, dni_del_dia] : admisiones()) {
        lista.push_back({nombre, [dni_del_dia](benchmark::State& e, const Destino& d) { esperar_admision(e, d, dni_del_dia); }});
    }
    lista.push_back({"obtener_usuarios", [](benchmark::State& e, const Destino&) {
                         obtener_usuarios();  // the first read fills the list's cache of last entries
                         for (auto _ : e) benchmark::DoNotOptimize(obtener_usuarios());
                     }});
    return lista;
}

void registrar(const std::vector<Destino>& destinos) {
    for (const auto& [nombre, operacion] : operaciones()) {
        for (const Destino& destino : destinos) {
            const std::string completo = "pg_" + destino.transporte + "/" + destino.archivo + "/" + nombre;
            benchmark::RegisterBenchmark(completo.c_str(),
                                         [destino, operacion](benchmark::State& estado) {
                                             situar(destino);
                                             operacion(estado, destino);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->ReportAggregatesOnly(true)
                ->MinTime(0.2)
                ->Repetitions(5)
                ->UseRealTime();
        }
    }
}

std::string cifra(double ms) {
    if (std::isnan(ms)) return "—";
    char texto[32];
    std::snprintf(texto, sizeof texto, ms < 10 ? "%.3f" : "%.1f", ms);
    return texto;
}

const char* marca(bool cumple) { return cumple ? "sí" : "NO"; }

// Per transport: each refusal and admission on both histories, the ratio and
// whether it meets its target; the commit it is measured against; the list.
void imprimir_tabla(std::ostream& salida, const InformeConMedianas& informe) {
    for (const char* transporte : {"socket", "tcp"}) {
        auto mediana = [&](const std::string& archivo, const std::string& operacion) {
            return informe.mediana(std::string("pg_") + transporte + "/" + archivo + "/" + operacion);
        };
        const double commit = mediana("grande", "commit_de_una_fila");
        salida << "\nPostgreSQL por " << (std::string(transporte) == "tcp" ? "TCP 127.0.0.1" : "socket local")
               << " (ms, medianas)\n";
        salida << "| operación | grande | chico | grande/chico | objetivo | cumple |\n|---|---:|---:|---:|---|---|\n";
        for (const auto& [nombre, caso] : rechazos()) {
            const double g = mediana("grande", nombre), c = mediana("chico", nombre);
            salida << "| " << nombre << " | " << cifra(g) << " | " << cifra(c) << " | " << cifra(g / c)
                   << " | <= 1 ms; <= 1,5x chico | " << marca(g <= 1.0 && g / c <= 1.5) << " |\n";
        }
        salida << "| commit_de_una_fila | " << cifra(commit) << " | " << cifra(mediana("chico", "commit_de_una_fila"))
               << " | | (referencia) | |\n";
        for (const auto& [nombre, dni] : admisiones()) {
            const double g = mediana("grande", nombre), c = mediana("chico", nombre);
            salida << "| " << nombre << " | " << cifra(g) << " | " << cifra(c) << " | " << cifra(g / c)
                   << " | <= commit + 1 ms (" << cifra(commit + 1.0) << ") | " << marca(g <= commit + 1.0) << " |\n";
        }
        const double lista = mediana("grande", "obtener_usuarios");
        salida << "| obtener_usuarios | " << cifra(lista) << " | " << cifra(mediana("chico", "obtener_usuarios"))
               << " | | <= 100 ms | " << marca(lista <= 100.0) << " |\n";
    }
}

class SinSalida : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

// A key=value connection string with its dbname replaced (libpq takes the
// last of repeated keys, so appending would do too, but shows it twice).
QString con_base(QString conexion, const QString& base_de_datos) {
    conexion.replace(QRegularExpression(QStringLiteral("(^| )dbname=\\S*")), QString());
    return conexion + QStringLiteral(" dbname=") + base_de_datos;
}

QString variable(const char* nombre) {
    const QString valor = qEnvironmentVariable(nombre);
    if (valor.isEmpty()) throw std::runtime_error(std::string("falta la variable ") + nombre + " (servidor_postgresql.sh)");
    return valor;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);

    ParametrosGenerador grande;
    ParametrosGenerador chico;
    chico.socios = 1000;
    chico.ingresos = 10000;
    std::vector<Destino> destinos;
    std::vector<std::unique_ptr<QTemporaryDir>> carpetas;
    std::vector<std::pair<std::string, double>> migraciones;
    std::vector<std::pair<std::string, double>> vacios;
    try {
        const QString socket = variable("PG_CONNINFO_SOCKET");
        const QString tcp = variable("PG_CONNINFO_TCP");
        for (const auto& [nombre, parametros, base_de_datos] :
             {std::tuple{QStringLiteral("grande"), grande, QStringLiteral("gimnasio")},
              std::tuple{QStringLiteral("chico"), chico, QStringLiteral("gimnasio_chico")}}) {
            const ArchivoDePrueba archivo = preparar_archivo(QStringLiteral(GYM_BENCH_DATOS), nombre, parametros);
            // The same server and role, this database.
            const QString en_socket = con_base(socket, base_de_datos);
            const QString en_tcp = con_base(tcp, base_de_datos);
            fijar_ruta_base(archivo.carpeta_con);
            QElapsedTimer reloj;
            reloj.start();
            if (migrar_a_postgresql_en_la_consola(en_socket) != 0) throw std::runtime_error("la migración falló");
            migraciones.push_back({nombre.toStdString(), reloj.elapsed() / 1000.0});
            const QDateTime referencia(parametros.dia_referencia, parametros.hora_referencia);
            auto dias = std::make_shared<int>(0);
            // A gym's server has long since vacuumed its history: done here
            // before measuring, or the autovacuum of the rows just copied
            // would run during the figures (and the counts would read the table).
            reloj.restart();
            const std::size_t primero = destinos.size();
            for (const auto& [transporte, conexion] : {std::pair{std::string("socket"), en_socket},
                                                        std::pair{std::string("tcp"), en_tcp}}) {
                auto carpeta = std::make_unique<QTemporaryDir>();
                escribir_configuracion(carpeta->path(), conexion);
                destinos.push_back({transporte, nombre.toStdString(), carpeta->path(), referencia, dias});
                carpetas.push_back(std::move(carpeta));
            }
            fijar_ruta_base(destinos[primero].carpeta);
            Conexion conexion;
            conexion.ejecutar(QStringLiteral("VACUUM (ANALYZE)"));
            vacios.push_back({nombre.toStdString(), reloj.elapsed() / 1000.0});
        }
    } catch (const std::exception& e) {
        std::cerr << "No se pudieron preparar las bases del servidor: " << e.what() << "\n";
        return 1;
    }
    registrar(destinos);

    InformeConMedianas informe;
    std::ostream terminal(std::cout.rdbuf());
    informe.SetOutputStream(&terminal);
    SinSalida nada;
    std::streambuf* salida_original = std::cout.rdbuf(&nada);
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::cout.rdbuf(salida_original);
    std::cout << "\nMigración con ADMIN --migrar-a-postgresql (objetivo del grande: <= 120 s)\n";
    for (const auto& [nombre, segundos] : migraciones) {
        std::cout << "| " << nombre << " | " << segundos << " s |"
                  << (nombre == "grande" ? (segundos <= 120 ? " cumple" : " NO cumple") : "") << "\n";
    }
    for (const auto& [nombre, segundos] : vacios) std::cout << "VACUUM (ANALYZE) " << nombre << ": " << segundos << " s\n";
    imprimir_tabla(std::cout, informe);
    benchmark::Shutdown();
    return 0;
}
