#pragma once
// The price of each plan, kept in the database so that every desk sees the
// same list: "mensual", "3 veces por semana", and class packs by their count
// of classes. A price applies from when it is set; a charge keeps the amount
// it was made with.
#include "registros.h"

#include <QList>
#include <QString>
#include <optional>

struct Precio {
    QString tipo_membresia;  // one of the three types
    int clases = 0;          // a class pack's count of classes (1 to 99); 0 for the other two types
    qint64 monto = 0;        // centavos

    bool operator==(const Precio&) const = default;
};

// "Mensual", "3 veces/semana", "Paquete de 8 clases": as the windows name a plan.
QString nombre_del_plan(const QString& tipo_membresia, int clases = 0);

// Every price: the monthly, the three times a week, then the packs by their
// count. Throws on a database failure.
QList<Precio> obtener_precios();

// The price of the plan in `precios`; none when it has none (a pack's by its
// exact count).
std::optional<qint64> precio_del_plan(const QList<Precio>& precios, const QString& tipo_membresia, int clases = 0);

// Why the list cannot be kept as it is (an unknown type, a pack without a
// count or given twice, an amount out of range); none when it can.
std::optional<QString> problema_de_los_precios(const QList<Precio>& precios);

// Makes `precios` the list: the prices changed, added and removed, each with
// its "PRECIO" row in the audit trail, in one transaction. Administrators only.
Resultado guardar_precios(const QList<Precio>& precios);
