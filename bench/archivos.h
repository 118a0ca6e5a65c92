#pragma once
// The files the benchmarks run on. A generated history, with the
// benchmark's members planted and the project's indexes built, is kept in a
// cache folder and reused (one copy per size: the largest takes some 3 GB);
// each run works on a fresh copy of it and, when asked, on a second copy with
// the indexes dropped.
#include "generador.h"

#include <QString>
#include <cstdint>
#include <vector>

struct TamanoIndice {
    QString nombre;
    std::int64_t bytes = 0;
};

struct ArchivoDePrueba {
    QString nombre;  // "grande", "chico"
    ParametrosGenerador parametros;
    QString carpeta_con;             // base folder of the working copy with indexes
    QString carpeta_sin;             // and of the one with them dropped; empty when not made
    double segundos_generacion = 0;  // when it was generated (cached)
    double segundos_indices = 0;     // crear_indices() on the generated file (cached)
    std::int64_t bytes_datos = 0;    // file without indexes
    std::vector<TamanoIndice> indices;
};

// Generates {cache}/{nombre}_con_indices when missing, then lays the working
// copies in {cache}/trabajo/{nombre} and, with `sin_indices`,
// {nombre}_sin_indices. Prints what it does; throws on failure.
ArchivoDePrueba preparar_archivo(const QString& cache, const QString& nombre, const ParametrosGenerador& parametros,
                                 bool sin_indices);

// The cached copy alone, generated when missing: its folder. For readers that
// change nothing in it (the migration to a server).
QString archivo_en_cache(const QString& cache, const QString& nombre, const ParametrosGenerador& parametros);

// Removes the working copies of every file (the cache stays).
void borrar_copias_de_trabajo(const QString& cache);
