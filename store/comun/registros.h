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
    qint64 saldo = 0;                          // centavos the member owes (charged minus paid); the lists'

    QString nombre_completo() const { return nombre + QLatin1Char(' ') + apellido; }
};

// What a member owes and whether the membership is frozen (cuentas_socios).
struct CuentaDelSocio {
    qint64 saldo = 0;         // centavos: charged minus paid; above 0 the member owes
    QDate deuda_desde;        // the day the balance last turned owing; invalid when nothing is owed
    QDate congelada_desde;    // the last freeze's first and last day; invalid when there was none
    QDate congelada_hasta;    //   (or it was ended early)
    int clases_del_plan = 0;  // a class pack's count of classes as last charged; 0 when unknown

    bool congelada_el(const QDate& dia) const {
        return congelada_desde.isValid() && congelada_desde <= dia && dia <= congelada_hasta;
    }
};

// The door's answer.
struct Decision {
    bool admitido = false;
    QString mensaje;
    std::optional<QString> aviso;  // expiry notice: absent only for an unknown DNI and for a failure
    bool intento_anotado = false;  // the admission's transaction took care of its attempt (kept, or its failure said)
    QString deuda{};               // "Tiene un saldo pendiente de $ {monto}." for a member who owes; else empty
    bool sin_conexion = false;     // decided from the door's own copy: the server was out of reach
};

// One row of the movement report, with its charge when it has one.
struct Movimiento {
    QString hora;  // "%H:%M"
    QString tipo_movimiento;
    QString nombre_completo;
    QString dni;
    QString detalle_membresia;
    qint64 cobro = 0;      // the charge's number (its receipt); 0: the movement charged nothing
    qint64 cargo = 0;      // centavos added to what the member owes
    qint64 pago = 0;       // centavos paid (negative in a reverse entry)
    QString medio{};       // how `pago` was paid; empty when nothing was
    bool anulado = false;  // the charge was reversed later ("Anular cobro")
};

// The movement kinds of historial_pagos.
namespace tipo_de_movimiento {
inline const QString registro = QStringLiteral("REGISTRO");
inline const QString renovacion = QStringLiteral("RENOVACION");
inline const QString cambio_de_membresia = QStringLiteral("MEMBRESIA CAMBIADA");
inline const QString cobro_de_saldo = QStringLiteral("COBRO DE SALDO");
inline const QString anulacion = QStringLiteral("ANULACION");
inline const QString congelamiento = QStringLiteral("CONGELAMIENTO");
inline const QString descongelamiento = QStringLiteral("DESCONGELAMIENTO");
}  // namespace tipo_de_movimiento

inline const QString tipo_mensual = QStringLiteral("mensual");
inline const QString tipo_tres_veces = QStringLiteral("3 veces por semana");
inline const QString tipo_clases = QStringLiteral("clases mensuales");

// "3 veces por semana": entries a member of that type may have from Monday to Sunday.
inline constexpr int ingresos_por_semana = 3;
// The door's expiry notice starts this many days before the expiry date.
inline constexpr int dias_de_aviso_de_vencimiento = 10;
// "Eliminar Inactivos": members whose expiry lies this many days back or more.
inline constexpr int dias_de_inactividad_para_purga = 90;
