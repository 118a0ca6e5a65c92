#include "informe.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
constexpr double falta = std::numeric_limits<double>::quiet_NaN();

std::string numero(double valor, int decimales = 3) {
    if (std::isnan(valor)) return "-";
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.*f", decimales, valor);
    return texto;
}

std::string cociente(double arriba, double abajo) {
    if (std::isnan(arriba) || std::isnan(abajo) || abajo <= 0 || arriba < 0) return "-";
    return numero(arriba / abajo, arriba / abajo >= 100 ? 0 : 1) + "x";
}

std::string celda(const std::string& texto, std::size_t ancho) {
    // Width in characters, not bytes: the names carry no accents, the marks may.
    std::size_t visibles = 0;
    for (unsigned char c : texto) visibles += (c & 0xC0) != 0x80;
    return texto + std::string(ancho > visibles ? ancho - visibles : 0, ' ');
}

struct Medidas {
    double con = falta;
    double sin = falta;
};

Medidas medir(const InformeConMedianas& informe, const std::string& archivo, const Figura& figura) {
    Medidas m{informe.mediana("con_indices/" + archivo + "/" + figura.operacion),
              informe.mediana("sin_indices/" + archivo + "/" + figura.operacion)};
    if (figura.restar.empty()) return m;
    const double con = informe.mediana("con_indices/" + archivo + "/" + figura.restar);
    const double sin = informe.mediana("sin_indices/" + archivo + "/" + figura.restar);
    return {m.con - con, m.sin - sin};  // NaN stays NaN
}

std::string veredicto(const Figura& figura, const Medidas& grande, const Medidas& chico) {
    bool cumple = true;
    if (figura.limite_ms > 0) cumple = !std::isnan(grande.con) && grande.con <= figura.limite_ms;
    if (figura.igual_en_chico) cumple = cumple && !std::isnan(grande.con) && chico.con > 0 && grande.con <= 1.5 * chico.con;
    if (figura.limite_ms <= 0 && !figura.igual_en_chico) return "";
    return cumple ? "cumple" : "NO CUMPLE";
}
}  // namespace

void InformeConMedianas::ReportRuns(const std::vector<Run>& corridas) {
    ConsoleReporter::ReportRuns(corridas);
    for (const Run& corrida : corridas) {
        const bool es_mediana = corrida.run_type == Run::RT_Aggregate && corrida.aggregate_name == "median";
        const bool unica = corrida.run_type == Run::RT_Iteration && corrida.repetitions <= 1;
        if (!es_mediana && !unica) continue;
        if (corrida.error_occurred) continue;
        const double ms = corrida.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(corrida.time_unit) * 1e3;
        medianas_[corrida.run_name.function_name] = ms;
    }
}

double InformeConMedianas::mediana(const std::string& nombre) const {
    const auto encontrada = medianas_.find(nombre);
    return encontrada == medianas_.end() ? falta : encontrada->second;
}

void imprimir_tabla(std::ostream& salida, const InformeConMedianas& informe, const std::vector<Figura>& figuras,
                    const ArchivoDePrueba& grande, const ArchivoDePrueba& chico) {
    auto titulo_archivo = [](const ArchivoDePrueba& a) {
        return std::to_string(a.parametros.socios) + " socios / " + std::to_string(a.parametros.ingresos) + " ingresos";
    };
    salida << "\nMedianas en ms. Grande: " << titulo_archivo(grande) << ". Chico: " << titulo_archivo(chico)
           << ".\n'sin' es una copia del mismo archivo con los índices del sistema borrados; 'x' = sin / con.\n\n";
    const std::vector<std::size_t> anchos = {54, 10, 12, 8, 9, 11, 7, 14, 30, 10};
    const std::vector<std::string> cabecera = {"operación", "grande", "grande sin", "x", "chico", "chico sin", "x",
                                               "grande/chico", "objetivo", ""};
    for (std::size_t i = 0; i < cabecera.size(); ++i) salida << celda(cabecera[i], anchos[i]);
    salida << "\n";
    for (const Figura& figura : figuras) {
        const Medidas g = medir(informe, "grande", figura);
        const Medidas c = medir(informe, "chico", figura);
        const std::vector<std::string> fila = {
            figura.operacion + (figura.restar.empty() ? "" : " - commit"), numero(g.con), numero(g.sin),
            cociente(g.sin, g.con), numero(c.con), numero(c.sin), cociente(c.sin, c.con),
            figura.igual_en_chico ? cociente(g.con, c.con) : "", figura.objetivo, veredicto(figura, g, c)};
        for (std::size_t i = 0; i < fila.size(); ++i) salida << celda(fila[i], anchos[i]);
        salida << "\n";
    }
    for (const ArchivoDePrueba* archivo : {&grande, &chico}) {
        salida << "\nEspacio, archivo " << archivo->nombre.toStdString() << ": datos "
               << numero(archivo->bytes_datos / 1048576.0, 1) << " MiB";
        std::int64_t total = 0;
        for (const TamanoIndice& indice : archivo->indices) {
            salida << ", " << indice.nombre.toStdString() << " " << numero(indice.bytes / 1048576.0, 1) << " MiB";
            total += indice.bytes;
        }
        salida << "; índices " << numero(total / 1048576.0, 1) << " MiB ("
               << numero(archivo->bytes_datos > 0 ? 100.0 * total / archivo->bytes_datos : falta, 0)
               << " % de los datos). crear_indices(): " << numero(archivo->segundos_indices, 1)
               << " s; generación: " << numero(archivo->segundos_generacion, 1) << " s.\n";
    }
}
