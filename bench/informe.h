#pragma once
// Collects the median of every benchmark in each round (a round is one
// pass over all of them; the program may run several), and prints the table
// to paste: per file the median of the rounds' medians, their spread, the
// ratio to the first design's query run on the same copy, and the machine's
// load during the rounds.
#include "archivos.h"

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

class InformeConMedianas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& corridas) override;
    // The next ReportRuns belong to a new round.
    void nueva_vuelta() { ++vuelta_; }
    int vueltas() const { return vuelta_ + 1; }
    // Median over the rounds of each round's median, in milliseconds; NaN when it did not run.
    double mediana(const std::string& nombre) const;
    // Lowest and highest round median.
    std::pair<double, double> extremos(const std::string& nombre) const;
    // The same median of this process's CPU time: on a busy machine, what the
    // operation cost apart from waiting for a core.
    double mediana_cpu(const std::string& nombre) const;

private:
    int vuelta_ = 0;
    std::map<std::string, std::vector<double>> medianas_;      // one per round
    std::map<std::string, std::vector<double>> medianas_cpu_;  // one per round
};

// One line of the table, for the benchmarks "{variante}/{archivo}/{operacion}".
struct Figura {
    std::string operacion;
    std::string referencia;       // the literal query's benchmark on the same copy; empty for none
    std::string objetivo;         // the target, as text
    double limite_cadena_ms = 0;  // on the 100,000-member file; 0 for none
    double limite_grande_ms = 0;  // on the 20,000-member file; 0 for none
    bool igual_en_chico = false;  // the large files within 1.5x of the small one
    std::string restar = {};      // an operation whose figure is taken off first (the commit)
};

// One column: the benchmarks "{copia}/{operacion}".
struct ColumnaDelInforme {
    std::string copia;    // "con_indices/cadena", "sin_indices/grande", "pg_tcp/chico"
    std::string titulo;   // "100.000 / 25.000.000"
    std::string tamano;   // "cadena", "grande" or "chico": which limit applies
    bool juzgada = true;  // measured against the targets, with its ratio to the literal query
};

// The Markdown table (ms, wall clock), a line on the load, then the same
// figures in this process's CPU time.
void imprimir_tabla(std::ostream& salida, const InformeConMedianas& informe, const std::vector<Figura>& figuras,
                    const std::vector<ColumnaDelInforme>& columnas, const std::string& carga);

// Runs every registered benchmark `vueltas` times into `informe`, the
// progress on the terminal and the store's lines on standard output
// discarded; returns the load at the start and after each round.
std::string correr_vueltas(InformeConMedianas& informe, int vueltas);

// "0.42 0.61 0.80" from /proc/loadavg.
std::string carga_de_la_maquina();

// The file's size, its indexes' share, and how long it took to generate and index.
void imprimir_espacio(std::ostream& salida, const ArchivoDePrueba& archivo);
