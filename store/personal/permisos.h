#pragma once
// Who may do what at the desk. Staff sign in with an account of a role; what
// a role may not do is refused by the store itself, and the windows show its
// button disabled with the reason. Without any account defined nobody signs
// in and everything is allowed, as in a one-person gym.
#include <QString>
#include <optional>

enum class Rol { administrador, recepcion };

// The operations a role is asked about.
enum class Permiso {
    registrar,
    renovar,
    cobrar,
    congelar,
    listar,
    modificar,
    cambiar_foto,
    ver_puerta,
    ver_asistencia,
    ver_caja,
    manejar_caja,  // open, take out, close the drawer
    exportar,
    hacer_copia,
    eliminar_usuario,
    purgar,
    restaurar_copia,
    fijar_precios,
    anular_cobro,
    ver_auditoria,
    administrar_personal,
};

// "administrador", "recepcion": the words stored and typed on the command line.
QString nombre_de_rol(Rol rol);
std::optional<Rol> rol_de_nombre(const QString& nombre);
// "Administrador", "Recepción": as the windows show it.
QString rol_para_mostrar(Rol rol);

bool rol_permite(Rol rol, Permiso permiso);

// The account signed in to this program, if any. Safe from any thread.
struct SesionDePersonal {
    QString cuenta;
    Rol rol = Rol::recepcion;
};
void iniciar_sesion_de_personal(const SesionDePersonal& sesion);
void cerrar_sesion_de_personal();
std::optional<SesionDePersonal> sesion_de_personal();
// The account's name, or empty when nobody signed in (no accounts defined).
QString personal_en_sesion();

// Whether the signed-in account (or, with nobody signed in, anybody) may do it.
bool permitido(Permiso permiso);
// Why not, in the staff's words ("Solo un administrador puede eliminar
// socios."); none when it is allowed. The same text refuses the operation in
// the store and is the disabled button's tooltip.
std::optional<QString> motivo_sin_permiso(Permiso permiso);

// The registration form's notice in small type: who keeps the data, what for,
// and the member's right to see, correct and delete it. gimnasio.ini's
// [privacidad] aviso when it says one (motor.h), else a plain default.
QString aviso_de_privacidad();
