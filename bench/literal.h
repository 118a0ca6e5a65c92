#pragma once
// The reads as the front desk first did them, one plain statement each and
// no help from the indexes' shape or from what an earlier read kept: the
// benchmarks run them beside the reads of today on the same copy, in the same
// run, so that each figure has its ratio to them. Each opens its own
// connection, as the first programs did.
#include "registros.h"

#include <QDate>
#include <QList>
#include <QString>

namespace literal {
// One statement over `usuarios` LEFT JOIN `accesos` ON dni, GROUP BY u.dni,
// MAX(fecha_acceso), in ascending DNI text order.
QList<Usuario> usuarios();

// A key release in the member list or the renewal finder: every member read
// again with usuarios() and the search text matched against all of them.
// Returns how many match.
int filtrar(const QString& texto);

// COUNT of `accesos` whose DATE(fecha_acceso) is today.
int ingresos_hoy();

// One day of movements: DATE(fecha_pago) = the day, newest first.
QList<Movimiento> movimientos_del_dia(const QDate& dia);

// Every member's expiry read as "%d/%m/%Y" or else "%Y-%m-%d"; those taken at
// 00:00 before now minus 90 days.
QList<Usuario> inactivos();

// The door's check: the member's row by DNI, then its counts of the day and
// of the week over DATE(fecha_acceso), then (when admitted) the class taken
// and the entry written through a second connection. True when admitted.
bool verificar_acceso(const QString& dni);
}  // namespace literal
