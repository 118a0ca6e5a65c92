#pragma once
// What the attendance charts read: entries per day and hour of the access log,
// refusals per day of the door's attempts.
#include <QDate>
#include <QList>

struct IngresosEnUnaHora {
    QDate dia;
    int hora = 0;  // 0 to 23
    int cantidad = 0;
};

struct RechazosEnUnDia {
    QDate dia;
    int cantidad = 0;
};

struct LecturaDeAsistencia {
    QList<IngresosEnUnaHora> ingresos;  // only the hours that had entries
    QList<RechazosEnUnDia> rechazos;    // only the days that had refusals
};

// The days from `desde` to `hasta`, both included. Rows whose date-time does
// not read as "%Y-%m-%d %H..." are left out. Throws on a database failure.
LecturaDeAsistencia obtener_asistencia(const QDate& desde, const QDate& hasta);
