#pragma once
// Plain records that cross the store's border.
#include <QDate>
#include <QString>
#include <optional>

// What every changing operation returns; windows show `mensaje` unchanged.
struct Resultado {
    bool exito = false;
    QString mensaje;
};

// One member as the lists show it, in the order the store delivers it.
struct Usuario {
    QString dni;
    QString nombre;
    QString apellido;
    QString tipo_membresia;
    QString fecha_vencimiento;       // "%Y-%m-%d", or the stored text when it does not parse
    QDate vencimiento;               // invalid when the stored text does not parse
    int accesos = 0;
    std::optional<QString> numero_emergencia;  // no value in rows older than the column
    std::optional<QString> ultimo_acceso;      // stored text of the latest entry; none if never entered
};

// The door's answer.
struct Decision {
    bool admitido = false;
    QString mensaje;
    std::optional<QString> aviso;  // expiry notice: absent only for an unknown DNI and for a failure
};

// One row of the movement report.
struct Movimiento {
    QString hora;              // "%H:%M"
    QString tipo_movimiento;
    QString nombre_completo;
    QString dni;
    QString detalle_membresia;
};

inline const QString tipo_mensual = QStringLiteral("mensual");
inline const QString tipo_tres_veces = QStringLiteral("3 veces por semana");
inline const QString tipo_clases = QStringLiteral("clases mensuales");
