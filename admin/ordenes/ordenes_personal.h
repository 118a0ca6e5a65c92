#pragma once
// ADMIN's verbs for the staff's accounts and a server's roles, from a
// terminal or a script, without a window.
#include <QStringList>

#include <iosfwd>

// --crear-personal NOMBRE --rol administrador|recepcion: the password read
// twice from `entrada` (never from the command line; without echo when it is
// a terminal, plain lines when piped), the outcome on `salida` and 0, or the
// reason on `errores` and 1 (2: the verb written wrongly).
int crear_personal_desde_linea(const QStringList& valores, std::istream& entrada, std::ostream& salida,
                               std::ostream& errores);
// --listar-personal: one line per account (name, role, state, created, last sign-in).
int listar_personal_desde_linea(std::ostream& salida, std::ostream& errores);
// --permisos-puerta ROL, --permisos-recepcion ROL: the tables made where
// missing (by the schema's owner, who runs it), then the role's rights.
int permisos_de_puerta_desde_linea(const QString& rol, std::ostream& salida, std::ostream& errores);
int permisos_de_recepcion_desde_linea(const QString& rol, std::ostream& salida, std::ostream& errores);
