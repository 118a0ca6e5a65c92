#pragma once
// Each member's last entry for the member lists, without a look into the
// access log per member on every key release.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Conexion;

// MAX(fecha_acceso) of each DNI in `dnis` (no value for a DNI that never
// entered), read through `conexion`, inside the caller's read transaction so
// that it matches the members read with it. Needs the (dni, fecha_acceso) index.
//
// Entries are only ever appended (a new entry gets a larger id; none is changed
// or removed), so what an earlier call read stays true: each call reads only
// the entries added since (and again the last thousand ids before them, which
// on a server another kiosk may commit after a larger one), and looks up only
// the DNIs it has not seen. A
// database whose last known entry is gone or different (another file, a
// restored copy) is read again from scratch. Older entries removed by hand
// while the program runs are noticed only at its next start. Throws ErrorBase.
const QHash<QString, std::optional<QString>>& ultimos_ingresos(Conexion& conexion, const QList<QString>& dnis);

// Forgets what was read (benchmarks of the first read; the programs never call it).
void olvidar_ultimos_ingresos();
