#pragma once
// Freezing a membership ("Congelar membresía"): from a day, for a number of
// days, the expiry moves forward by those days and the door refuses the
// member ("Membresía congelada hasta {AAAA-MM-DD}."). "Descongelar" ends it
// early and gives back the days not used: the expiry moves back by them. Each
// is a movement of its own in the report.
#include "registros.h"

#include <QDate>
#include <QString>

inline constexpr int dias_maximos_de_congelamiento = 90;

// A freeze worked out, before anything is written.
struct CongelamientoCalculado {
    QDate hasta;              // its last day: `desde` plus `dias` minus one
    QDate nuevo_vencimiento;  // the expiry moved by `dias`
    QString error;            // why it cannot be; empty when it can
};
// For a member whose expiry is `vencimiento` and whose account is `cuenta`,
// asked on `dia`: from `desde` (today or later, not after the expiry) for
// 1 to 90 days; never for an expired membership nor over a freeze not yet over.
CongelamientoCalculado calcular_congelamiento(const QDate& vencimiento, const CuentaDelSocio& cuenta,
                                              const QDate& desde, int dias, const QDate& dia);

struct DescongelamientoCalculado {
    int dias_devueltos = 0;   // the freeze's days from `dia` to its last (all of them if it had not begun)
    QDate nuevo_vencimiento;  // the expiry moved back by them
    QString error;
};
// Ending the member's freeze on `dia`: the member may enter from `dia` on.
DescongelamientoCalculado calcular_descongelamiento(const QDate& vencimiento, const CuentaDelSocio& cuenta,
                                                    const QDate& dia);

// "CONGELAMIENTO": the freeze, the expiry moved and the movement in one transaction.
Resultado congelar_membresia(const QString& dni, const QDate& desde, int dias);
// "DESCONGELAMIENTO": the freeze ended today and the unused days given back.
Resultado descongelar_membresia(const QString& dni);
