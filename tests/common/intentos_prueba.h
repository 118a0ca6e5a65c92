#pragma once
// Many attempts at the door at once, in one transaction, as a busy day leaves them.
#include "conexion.h"
#include "intentos.h"

#include <QList>

namespace intentos_prueba {
inline void sembrar_intentos(const QList<IntentoDeAcceso>& intentos) {
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    Consulta insercion = conexion.consulta(
        QStringLiteral("INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES (?, ?, ?, ?)"));
    for (const IntentoDeAcceso& intento : intentos) {
        insercion.vincular(intento.dni)
            .vincular(intento.fecha)
            .vincular(intento.admitido ? 1 : 0)
            .vincular(intento.motivo)
            .ejecutar();
    }
    transaccion.confirmar();
}

// `cantidad` attempts of `dia`, one every `cada_segundos` from 06:00, every
// third one admitted, DNIs "1000" on.
inline void sembrar_dia_de_intentos(const QDate& dia, int cantidad, int cada_segundos = 10) {
    QList<IntentoDeAcceso> intentos;
    for (int i = 0; i < cantidad; ++i) {
        IntentoDeAcceso intento;
        intento.dni = QString::number(1000 + i % 500);
        intento.fecha = QDateTime(dia, QTime(6, 0))
                            .addSecs(static_cast<qint64>(i) * cada_segundos)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        intento.admitido = i % 3 == 0;
        intento.motivo = intento.admitido ? QStringLiteral("¡Bienvenido/a!") : QStringLiteral("DNI no encontrado.");
        intentos.append(intento);
    }
    sembrar_intentos(intentos);
}
}  // namespace intentos_prueba
