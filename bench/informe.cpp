/*
 * Gathers the times of each benchmark over several rounds and prints them as Markdown tables.
 * correr_vueltas() runs the rounds, ReportRuns() files one figure per benchmark and round, and
 * imprimir_tabla() later reads them back as medians and extremes, joining a column's copy and an
 * operation into the benchmark's name. NaN stands for a figure that is missing; it passes through
 * the subtractions by itself and is tested with std::isnan, since comparisons with it are false.
 */
#include "informe.h"

#include "comun.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace {
constexpr double falta = std::numeric_limits<double>::quiet_NaN();

// Takes its own copy because it sorts. The values must hold no NaN, which would break the
// ordering; the callers filter them out. An even count averages the middle two: {1, 2, 4, 9} gives
// 3.
double mediana_de(std::vector<double> valores) {
    if (valores.empty()) return falta;
    std::sort(valores.begin(), valores.end());
    const std::size_t medio = valores.size() / 2;
    return valores.size() % 2 ? valores[medio] : (valores[medio - 1] + valores[medio]) / 2;
}

struct Medida {
    double valor = falta;
    double menor = falta;
    double mayor = falta;
    double referencia = falta;
};

Medida medir(const InformeConMedianas& informe, const std::string& copia, const Figura& figura) {
    const std::string nombre = copia + "/" + figura.operacion;
    Medida m{informe.mediana(nombre), informe.extremos(nombre).first, informe.extremos(nombre).second,
             figura.referencia.empty() ? falta : informe.mediana(copia + "/" + figura.referencia)};
    if (figura.restar.empty()) return m;
    // If the figure to subtract did not run, this is NaN and so is the result, which is then
    // printed as "-".
    const double restar = informe.mediana(copia + "/" + figura.restar);
    // The literal check has its own baseline when one was measured; otherwise the ordinary one
    // serves. With a reference of 20, a baseline of 2 and a literal baseline of 4, the result is
    // 16, or 18 without the latter.
    const double restar_referencia =
        figura.referencia.empty() ? falta : informe.mediana(copia + "/literal/" + figura.restar);
    return {m.valor - restar, m.menor - restar, m.mayor - restar,
            std::isnan(restar_referencia) ? m.referencia - restar : m.referencia - restar_referencia};
}

// "0.146 (0.139–0.160)" or the value alone after a single round.
std::string con_extremos(const Medida& m, int vueltas) {
    if (std::isnan(m.valor)) return "-";
    // The value decides the decimals and its extremes share them, so the three read alike: 0.146,
    // 12.3, 140.
    const int decimales = m.valor >= 100 ? 0 : (m.valor >= 10 ? 1 : 3);
    std::string texto = numero(m.valor, decimales);
    if (vueltas > 1 && !std::isnan(m.menor)) {
        texto += " (" + numero(m.menor, decimales) + "–" + numero(m.mayor, decimales) + ")";
    }
    return texto;
}

// Each judged column within its file's limit and, where asked, within 1.5x
// of the small file's column of the same kind (engine, transport).
std::string veredicto(const Figura& figura, const std::vector<ColumnaDelInforme>& columnas,
                      const std::map<std::string, Medida>& medidas) {
    auto valor = [&](const std::string& copia) {
        const auto m = medidas.find(copia);
        return m == medidas.end() ? falta : m->second.valor;
    };
    // The part before the first slash, or the whole name when there is none.
    auto tipo = [](const std::string& copia) { return copia.substr(0, copia.find('/')); };
    bool medido = false;
    bool cumple = true;
    for (const ColumnaDelInforme& columna : columnas) {
        const double v = valor(columna.copia);
        if (!columna.juzgada || std::isnan(v)) continue;
        // 0 means no limit to judge: a size other than these two, or a figure that sets none.
        const double limite = columna.tamano == "cadena"   ? figura.limite_cadena_ms
                              : columna.tamano == "grande" ? figura.limite_grande_ms
                                                           : 0;
        if (limite > 0) {
            medido = true;
            cumple = cumple && v <= limite;
        }
        // A small file's 0.2 ms allows up to 0.3 ms in the larger files of the same kind.
        if (!figura.igual_en_chico || columna.tamano == "chico") continue;
        for (const ColumnaDelInforme& chica : columnas) {
            if (chica.tamano != "chico" || !chica.juzgada || tipo(chica.copia) != tipo(columna.copia)) continue;
            if (std::isnan(valor(chica.copia))) continue;
            medido = true;
            cumple = cumple && v <= 1.5 * valor(chica.copia);
        }
    }
    // Nothing to judge is left blank, so that it is not read as a pass.
    if (!medido) return "";
    return cumple ? "✔" : "NO";
}
}  // namespace

void InformeConMedianas::ReportRuns(const std::vector<Run>& corridas) {
    // The base class still prints its usual lines; the rest only records.
    ConsoleReporter::ReportRuns(corridas);
    for (const Run& corrida : corridas) {
        // With repetitions, the library reports each run and also their aggregates, and only the
        // median is kept. A benchmark without repetitions has no aggregate, so its single run
        // counts.
        const bool es_mediana = corrida.run_type == Run::RT_Aggregate && corrida.aggregate_name == "median";
        const bool unica = corrida.run_type == Run::RT_Iteration && corrida.repetitions <= 1;
        if ((!es_mediana && !unica) || corrida.error_occurred) continue;
        // The adjusted time comes in the run's own unit. Dividing by the multiplier gives seconds,
        // then 1e3 gives milliseconds: 250 µs is 250 / 1e6 * 1e3 = 0.25.
        const double ms = corrida.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(corrida.time_unit) * 1e3;
        const double cpu = corrida.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(corrida.time_unit) * 1e3;
        for (auto [mapa, valor] : {std::pair{&medianas_, ms}, std::pair{&medianas_cpu_, cpu}}) {
            std::vector<double>& lista = (*mapa)[corrida.run_name.function_name];
            // The position in the list is the round, so rounds without a figure are filled with
            // NaN: one first measured in the third round gives {NaN, NaN, v}.
            lista.resize(static_cast<std::size_t>(vuelta_) + 1, falta);
            lista[static_cast<std::size_t>(vuelta_)] = valor;
        }
    }
}

double InformeConMedianas::mediana_cpu(const std::string& nombre) const {
    const auto encontrada = medianas_cpu_.find(nombre);
    if (encontrada == medianas_cpu_.end()) return falta;
    std::vector<double> medidas;
    for (double v : encontrada->second) {
        if (!std::isnan(v)) medidas.push_back(v);
    }
    return mediana_de(medidas);
}

// The median across rounds of what each round recorded. Rounds without a figure are skipped, and
// NaN comes back if none is left.
double InformeConMedianas::mediana(const std::string& nombre) const {
    const auto encontrada = medianas_.find(nombre);
    if (encontrada == medianas_.end()) return falta;
    std::vector<double> medidas;
    for (double v : encontrada->second) {
        if (!std::isnan(v)) medidas.push_back(v);
    }
    return mediana_de(medidas);
}

std::pair<double, double> InformeConMedianas::extremos(const std::string& nombre) const {
    const auto encontrada = medianas_.find(nombre);
    double menor = falta, mayor = falta;
    if (encontrada == medianas_.end()) return {menor, mayor};
    for (double v : encontrada->second) {
        if (std::isnan(v)) continue;
        // The first figure replaces the NaN outright; std::min would keep the NaN, as no value
        // compares less than it.
        menor = std::isnan(menor) ? v : std::min(menor, v);
        mayor = std::isnan(mayor) ? v : std::max(mayor, v);
    }
    return {menor, mayor};
}

void imprimir_tabla(std::ostream& salida, const InformeConMedianas& informe, const std::vector<Figura>& figuras,
                    const std::vector<ColumnaDelInforme>& columnas, const std::string& carga) {
    const int vueltas = informe.vueltas();
    salida << "\nMedianas en ms de " << vueltas << (vueltas == 1 ? " vuelta" : " vueltas")
           << (vueltas > 1 ? " (entre paréntesis, la menor y la mayor)" : "")
           << "; \"x lit.\" = la consulta literal del primer diseño, medida en la misma copia, dividida por la cifra.\n"
           << "Carga (load average 1, 5, 15 min) durante la corrida: " << carga << "\n\n";
    salida << "| operación |";
    for (const ColumnaDelInforme& columna : columnas)
        salida << " " << columna.titulo << " |" << (columna.juzgada ? " x lit. |" : "");
    salida << " objetivo | |\n|---|";
    // Judged columns take two cells, here as in the heading and in the rows; the three must agree
    // or the table breaks.
    for (const ColumnaDelInforme& columna : columnas) salida << (columna.juzgada ? "---:|---:|" : "---:|");
    salida << "---|---|\n";
    for (const Figura& figura : figuras) {
        std::map<std::string, Medida> medidas;
        bool alguna = false;
        for (const ColumnaDelInforme& columna : columnas) {
            const Medida m = medir(informe, columna.copia, figura);
            medidas[columna.copia] = m;
            alguna = alguna || !std::isnan(m.valor);
        }
        // Operations that no column measured get no row.
        if (!alguna) continue;
        const bool commit = figura.restar.rfind("commit", 0) == 0;
        salida << "| " << figura.operacion
               << (figura.restar.empty() ? ""
                   : commit              ? " − commit"
                                         : " − referencia")
               << " |";
        for (const ColumnaDelInforme& columna : columnas) {
            const Medida& m = medidas[columna.copia];
            salida << " " << con_extremos(m, vueltas) << " |";
            if (columna.juzgada) salida << " " << cociente(m.referencia, m.valor) << " |";
        }
        salida << " " << figura.objetivo << " | " << veredicto(figura, columnas, medidas) << " |\n";
    }
    salida << "\nTiempo de CPU del proceso (ms, mediana de las vueltas): lo que cuesta cada operación sin la espera"
              " de un núcleo libre cuando la máquina está ocupada.\n\n| operación |";
    for (const ColumnaDelInforme& columna : columnas) salida << " " << columna.titulo << " |";
    salida << "\n|---|";
    for (std::size_t i = 0; i < columnas.size(); ++i) salida << "---:|";
    salida << "\n";
    for (const Figura& figura : figuras) {
        // Built apart, because whether any column has a figure is known only at the end of the
        // row. These CPU times are shown whole, without the subtraction of the first table.
        std::ostringstream fila;
        fila << "| " << figura.operacion << " |";
        bool alguna = false;
        for (const ColumnaDelInforme& columna : columnas) {
            const double cpu = informe.mediana_cpu(columna.copia + "/" + figura.operacion);
            alguna = alguna || !std::isnan(cpu);
            fila << " " << numero(cpu, cpu >= 100 ? 0 : (cpu >= 10 ? 1 : 3)) << " |";
        }
        if (alguna) salida << fila.str() << "\n";
    }
}

std::string carga_de_la_maquina() {
    QFile archivo(QStringLiteral("/proc/loadavg"));
    if (!archivo.open(QIODevice::ReadOnly)) return "?";
    // Linux puts the three averages first in this file, separated by spaces. Where it cannot be
    // opened the answer is "?".
    const QList<QByteArray> partes = archivo.readAll().split(' ');
    return partes.size() >= 3 ? (partes[0] + " " + partes[1] + " " + partes[2]).toStdString() : "?";
}

void imprimir_espacio(std::ostream& salida, const ArchivoDePrueba& archivo) {
    salida << "\nEspacio, archivo " << archivo.nombre.toStdString() << " (" << archivo.parametros.socios << " socios, "
           << archivo.parametros.ingresos << " ingresos): datos " << numero(archivo.bytes_datos / 1048576.0, 1)
           << " MiB";
    std::int64_t total = 0;
    for (const TamanoIndice& indice : archivo.indices) {
        salida << ", " << indice.nombre.toStdString() << " " << numero(indice.bytes / 1048576.0, 1) << " MiB";
        total += indice.bytes;
    }
    // Without data bytes the percentage is NaN, which numero() prints as "-", and the division is
    // avoided.
    salida << "; índices " << numero(total / 1048576.0, 1) << " MiB ("
           << numero(archivo.bytes_datos > 0 ? 100.0 * total / archivo.bytes_datos : falta, 0)
           << " % de los datos). Generación: " << numero(archivo.segundos_generacion, 1)
           << " s; crear_indices(): " << numero(archivo.segundos_indices, 1) << " s.\n";
}

std::string correr_vueltas(InformeConMedianas& informe, int vueltas) {
    // Takes the terminal's buffer before std::cout is redirected, so the reports stay visible
    // while the benchmarks' own output is dropped.
    std::ostream terminal(std::cout.rdbuf());
    informe.SetOutputStream(&terminal);
    SinSalida nada;
    std::string carga = carga_de_la_maquina();
    std::streambuf* salida_original = std::cout.rdbuf(&nada);
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        // The first round uses the report's initial position; only later ones move it on.
        if (vuelta > 0) informe.nueva_vuelta();
        terminal << "\nVuelta " << vuelta + 1 << " de " << vueltas << ", carga " << carga_de_la_maquina() << std::endl;
        benchmark::RunSpecifiedBenchmarks(&informe);
        // One reading before the rounds and one after each: two rounds leave three, joined by
        // arrows.
        carga += " → " + carga_de_la_maquina();
    }
    // Restored before returning, as `nada` dies with this function and std::cout would be left
    // pointing at it.
    std::cout.rdbuf(salida_original);
    return carga;
}
