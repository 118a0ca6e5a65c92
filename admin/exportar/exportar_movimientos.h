#pragma once
// The movements of a range of days taken out of the program: from "Control de
// Caja" and from the command line (`ADMIN --exportar-movimientos`).
#include "exportar.h"
#include "historial.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <iosfwd>

// "Día 2026-06-10" for one day, "Del 2026-05-01 al 2026-05-31" for several.
QString texto_periodo(const QDate& desde, const QDate& hasta);

// Fecha, Hora, Movimiento, Nombre, DNI, Membresía, Monto, Medio de pago: one
// row per movement, in the order given; "Monto" as "12500,00" (decimal comma,
// no currency sign, no thousands' dots), so that a spreadsheet sums it.
TablaExportable tabla_de_movimientos(const QDate& desde, const QDate& hasta,
                                     const QList<MovimientoFechado>& movimientos);

// Reads the movements of the days from `desde` to `hasta` (both included,
// oldest first) and writes them to `ruta` in the format its extension names.
// Returns how many were written. Throws ErrorArchivo for the file and
// std::exception for the database.
qsizetype exportar_movimientos(const QDate& desde, const QDate& hasta, const QString& ruta);

// "Se exportó 1 movimiento" / "Se exportaron 3 movimientos" (and the same for
// other things: `uno` and `varios` name them).
QString texto_exportados(qsizetype cantidad, const QString& uno, const QString& varios);

// A date typed as AAAA-MM-DD, exactly; none otherwise.
std::optional<QDate> leer_fecha_de_linea(const QString& texto);

// `ADMIN --exportar-movimientos DESDE HASTA ARCHIVO` once the data folder is
// ready: 0 and a line saying what was written on `salida`, or a Spanish reason
// on `errores` and 2 for a mistake in the values (dates, extension), 1 when the
// database cannot be read or the file cannot be written.
int exportar_movimientos_desde_linea(const QStringList& valores, std::ostream& salida, std::ostream& errores);
