#pragma once
// Each DNI's last entry, kept beside the entries by the database itself:
//
//   ultimos_accesos(dni, fecha_acceso)   one row per DNI that has or had
//                                        entries, holding MAX(fecha_acceso)
//                                        of them (no date once all are gone)
//
// The member list shows every member's last entry; looking each one up in
// the entries' index costs one leaf page per member, this table one small read. Triggers on
// accesos keep it equal to MAX(fecha_acceso) on every insert, change and
// removal, whoever makes them (the door, the desk, a hand in a SQL tool).
// An entry without a DNI has no row. A database without the table (an older
// file, a copy restored from before it) is read as before, from the index.
// On a server two transactions that write entries of one DNI go one after
// the other (the row is locked until the first commits); the door already
// does, as it locks the member first.
#include <QString>
#include <QStringList>
#include <functional>

class Conexion;

inline constexpr const char* tabla_ultimos_accesos = "ultimos_accesos";

// True when the database has its members and entries but not the table yet.
bool sin_ultimos_accesos(Conexion& conexion);
// The same, and the entries' (dni, fecha_acceso) index is there: the next
// crear_ultimos_accesos() fills it.
bool faltan_ultimos_accesos(Conexion& conexion);

// Makes the table, its triggers and its rows in one transaction, taking the
// write lock of the entries meanwhile (nobody records an entry half-counted).
// The rows are filled one range of DNIs at a time; `parte` hears the share
// done (0 to 1) after each. Nothing when the table is there. Throws ErrorBase.
void crear_ultimos_accesos(Conexion& conexion, const std::function<void(double)>& parte = {});

// The table and its triggers in each engine's words, for a database being
// filled by other means (the migration), and their removal: the engine's
// ultimos_accesos() and quitar_ultimos_accesos() (motor_de_datos.h). The
// empty table is filled in one statement:
QString llenado_completo();
