#pragma once
// Collects the median of every benchmark while the console shows the runs, and
// prints at the end each figure with indexes beside its figure without them.
#include "archivos.h"

#include <benchmark/benchmark.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class InformeConMedianas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& corridas) override;
    // Milliseconds; NaN when the benchmark did not run.
    double mediana(const std::string& nombre) const;

private:
    std::map<std::string, double> medianas_;
};

// One line of the final table: the benchmark "{variante}/{archivo}/{operacion}".
struct Figura {
    std::string operacion;
    std::string objetivo;        // the target, as text; empty when none
    double limite_ms = 0;        // on the large file with indexes; 0 when none
    bool igual_en_chico = false; // the large file within 1.5x of the small one
    std::string restar = {};     // an operation whose figure is taken off first
};

void imprimir_tabla(std::ostream& salida, const InformeConMedianas& informe, const std::vector<Figura>& figuras,
                    const ArchivoDePrueba& grande, const ArchivoDePrueba& chico);
