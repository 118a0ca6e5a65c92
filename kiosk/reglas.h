#pragma once
// The door's rules as one pure function: the member as read, the member's
// entries of the day and of the week, the member's account (balance and
// freeze), the day of the check and the gym's setting for debts in; the
// decision and what an admission writes out. No database, no clock.
#include "puerta.h"
#include "registros.h"

#include <QDate>
#include <QString>

struct Dictamen {
    Decision decision;
    EscrituraDePuerta escritura;  // nothing for a refusal
    QString error;                // why the member could not be judged; empty when it could
};

// The first day of the week of `dia`: the week runs Monday to Sunday.
QDate inicio_de_semana(const QDate& dia);

// The decision for `usuario` on `dia`, by its membership type:
//   "mensual": admitted until the expiry date, no limit;
//   "3 veces por semana": once a day, `ingresos_por_semana` times a week, until expiry;
//   "clases mensuales": once a day while classes are left, one taken per entry, until expiry.
// Every decision carries the expiry notice. A member without a readable expiry
// date, of an unknown type, or a class pack without a class count cannot be
// judged: the generic error decision, with the cause in `error`.
//
// Before the type's rules: a membership frozen on `dia` is refused,
// "Membresía congelada hasta {AAAA-MM-DD}.". After them: a member who owes is
// admitted as the rules say, and every decision for the member carries
// "Tiene un saldo pendiente de $ {monto}." in `deuda`; with
// `dias_de_deuda_para_rechazar` above 0, an admission of a member who has
// owed for that many days or more becomes a refusal that says so.
Dictamen decidir_acceso(const Usuario& usuario, int ingresos_hoy, int ingresos_semana, const QDate& dia,
                        const CuentaDelSocio& cuenta = {}, int dias_de_deuda_para_rechazar = 0);

// The decision for a DNI that is not registered, and for a check that failed.
Decision decision_no_encontrado();
Decision decision_de_error();
