#pragma once
// The staff's accounts: one per person who works the desk (no shared
// accounts), each of a role, signed in with a password kept only as a slow
// hash. An account is never deleted, only disabled: the trail names it.
// Without any account the programs ask nobody to sign in.
#include "permisos.h"
#include "registros.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct CuentaDePersonal {
    QString cuenta;
    Rol rol = Rol::recepcion;
    bool activa = true;
    QString creada;           // "%Y-%m-%d %H:%M:%S"
    QString ultimo_ingreso;   // empty when it never signed in
    QString bloqueada_hasta;  // empty, or the end of a lock for wrong passwords (past or to come)
};

// Five wrong passwords in a row lock the account for five minutes.
inline constexpr int intentos_antes_del_bloqueo = 5;
inline constexpr int minutos_de_bloqueo = 5;
// A new password has at least this many characters.
inline constexpr int largo_minimo_de_contrasena = 8;

// ADMIN's start-up (and crear_tablas): the accounts' table where missing and,
// on a server, what the door asks of it without rights on it. Throws with the
// engine's text.
void crear_tabla_personal();

// Whether any account exists (enabled or not). A base without the table has
// none. Throws ErrorBase-derived std::runtime_error on a database failure.
bool hay_personal();

// Every account, by name. Throws on a database failure.
QList<CuentaDePersonal> obtener_cuentas();

// The name as kept: blanks around it removed, in lower case. Empty when it
// does not follow the rule (1 to 32 letters without accents, digits, '.', '_', '-').
QString normalizar_cuenta(const QString& nombre);
// Why a password cannot be used, or none.
std::optional<QString> problema_de_contrasena(const QString& contrasena);

// The staff's operations on accounts: an administrator's (or anybody's while
// no account exists, so that the first one can be made). Each writes its row
// of the trail in its own transaction.
Resultado crear_cuenta(const QString& nombre, Rol rol, const QString& contrasena);
Resultado habilitar_cuenta(const QString& nombre, bool activa);
Resultado restablecer_contrasena(const QString& nombre, const QString& contrasena);

// Signs in to this program: on success the account becomes the session
// (permisos.h) and "INICIO DE SESION" is written; a wrong password, an
// unknown, disabled or locked account is refused with the staff's words and
// "SESION FALLIDA" is written. Takes the hash's time (a fraction of a
// second): call it away from a window's thread.
Resultado iniciar_sesion(const QString& nombre, const QString& contrasena);
// Writes "CIERRE DE SESION" and ends the session. Never throws.
void cerrar_sesion();

// The door, which has no right on the accounts' table on a server: whether
// accounts exist (none known also when the question cannot be asked: then
// the answer is no value), and whether a staff password is right. Wrong
// passwords at the door lock that account's use at the door (this program's
// memory) for five minutes after five in a row; the door writes nothing.
std::optional<bool> personal_definido_en_puerta();
Resultado comprobar_contrasena_en_puerta(const QString& nombre, const QString& contrasena);
