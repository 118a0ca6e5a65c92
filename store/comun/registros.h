#pragma once
// Plain records that cross the store's border, and the gym's rules in numbers.
#include <QDate>
#include <QString>
#include <optional>

// What every changing operation returns; windows show `mensaje` unchanged.
struct Resultado {
    bool exito = false;
    QString mensaje;
};

// One member. Each reader fills what it reads: the lists everything but the
// class count, the door what its rules need, the purge the names and expiry.
struct Usuario {
    QString dni;
    QString nombre;
    QString apellido;
    QString tipo_membresia;
    QString fecha_vencimiento;  // as stored; empty when it has no value
    QDate vencimiento;          // fecha_vencimiento read as "%Y-%m-%d"; invalid when it does not follow it
    int accesos = 0;
    std::optional<QString> numero_emergencia;  // no value in rows older than the column
    std::optional<qint64> clases_disponibles;  // no value when missing or not a number
    std::optional<QString> ultimo_ingreso;     // stored text of the latest entry; none if never entered

    QString nombre_completo() const { return nombre + QLatin1Char(' ') + apellido; }
};

// The door's answer.
struct Decision {
    bool admitido = false;
    QString mensaje;
    std::optional<QString> aviso;  // expiry notice: absent only for an unknown DNI and for a failure
    bool intento_anotado = false;  // the admission's transaction took care of its attempt (kept, or its failure said)
    bool sin_conexion = false;     // decided from the door's own copy: the server was out of reach
};

// One row of the movement report.
struct Movimiento {
    QString hora;  // "%H:%M"
    QString tipo_movimiento;
    QString nombre_completo;
    QString dni;
    QString detalle_membresia;
};

inline const QString tipo_mensual = QStringLiteral("mensual");
inline const QString tipo_tres_veces = QStringLiteral("3 veces por semana");
inline const QString tipo_clases = QStringLiteral("clases mensuales");

// "3 veces por semana": entries a member of that type may have from Monday to Sunday.
inline constexpr int ingresos_por_semana = 3;
// The door's expiry notice starts this many days before the expiry date.
inline constexpr int dias_de_aviso_de_vencimiento = 10;
// "Eliminar Inactivos": members whose expiry lies this many days back or more.
inline constexpr int dias_de_inactividad_para_purga = 90;
