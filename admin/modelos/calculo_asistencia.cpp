/*
 * Turns counts by day and hour into the series that the attendance charts use. Periods include
 * both ends, and an invalid or reversed one gives an empty list or zeros. The hourly average takes
 * its divisor from the day count, so both must apply the same range and weekday rules.
 */
#include "calculo_asistencia.h"

namespace {
bool dentro(const QDate& dia, const QDate& desde, const QDate& hasta) { return dia >= desde && dia <= hasta; }
}  // namespace

QList<AsistenciaDeUnDia> asistencia_por_dia(const QDate& desde, const QDate& hasta,
                                            const LecturaDeAsistencia& lectura) {
    QList<AsistenciaDeUnDia> dias;
    if (!desde.isValid() || !hasta.isValid() || hasta < desde) return dias;
    for (QDate dia = desde; dia <= hasta; dia = dia.addDays(1)) dias.append({dia, 0, 0});
    for (const IngresosEnUnaHora& ingresos : lectura.ingresos) {
        // The list holds one entry per day, so the distance from `desde` is the index: from 1 May,
        // 4 May is index 3. The range test keeps that index inside the list.
        if (dentro(ingresos.dia, desde, hasta)) dias[desde.daysTo(ingresos.dia)].ingresos += ingresos.cantidad;
    }
    for (const RechazosEnUnDia& rechazos : lectura.rechazos) {
        if (dentro(rechazos.dia, desde, hasta)) dias[desde.daysTo(rechazos.dia)].rechazos += rechazos.cantidad;
    }
    return dias;
}

int contar_dias(const QDate& desde, const QDate& hasta, const DiasDeLaSemana& dias) {
    if (!desde.isValid() || !hasta.isValid() || hasta < desde) return 0;
    int cuenta = 0;
    for (QDate dia = desde; dia <= hasta; dia = dia.addDays(1)) {
        if (dias.contains(dia.dayOfWeek())) ++cuenta;
    }
    return cuenta;
}

std::array<double, 24> promedio_por_hora(const QDate& desde, const QDate& hasta, const DiasDeLaSemana& dias,
                                         const LecturaDeAsistencia& lectura) {
    std::array<double, 24> promedio{};
    const int cuantos = contar_dias(desde, hasta, dias);
    // Also covers an invalid period, and prevents a division by zero below.
    if (cuantos == 0) return promedio;
    for (const IngresosEnUnaHora& ingresos : lectura.ingresos) {
        if (ingresos.hora < 0 || ingresos.hora > 23) continue;
        if (!dentro(ingresos.dia, desde, hasta) || !dias.contains(ingresos.dia.dayOfWeek())) continue;
        promedio[static_cast<std::size_t>(ingresos.hora)] += ingresos.cantidad;
    }
    // Two chosen Mondays with 10 and 0 entries in an hour average 5.
    for (double& hora : promedio) hora /= cuantos;
    return promedio;
}
