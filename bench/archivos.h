#pragma once
// The files the benchmarks run on. A generated history is kept in a cache
// folder and reused; each run works on fresh copies of it: one with the
// project's indexes, one with them dropped.
#include "generador.h"

#include <QString>
#include <cstdint>
#include <vector>

struct TamanoIndice {
    QString nombre;
    std::int64_t bytes = 0;
};

struct ArchivoDePrueba {
    QString nombre;            // "grande", "chico"
    ParametrosGenerador parametros;
    QString carpeta_con;       // base folder of the working copy with indexes
    QString carpeta_sin;       // and of the one with them dropped
    double segundos_generacion = 0;  // when it was generated (cached)
    double segundos_indices = 0;     // crear_indices() on the generated file (cached)
    std::int64_t bytes_datos = 0;    // file without indexes
    std::vector<TamanoIndice> indices;
};

// Generates {cache}/{nombre} when missing, then lays the working copies in
// {cache}/trabajo/{nombre} and {nombre}_sin_indices, the benchmark's own
// members planted in both. Prints what it does; throws on failure.
ArchivoDePrueba preparar_archivo(const QString& cache, const QString& nombre, const ParametrosGenerador& parametros);
