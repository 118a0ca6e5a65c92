#pragma once
// The audit trail: who changed what at the desk, and when. One row per change,
// written in the same transaction as the change it records (so there is no
// change without its row, nor a row without its change); the programs never
// change or delete a row (the purge keeps them).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The actions the trail names, as stored.
namespace accion_auditada {
inline const QString registro = QStringLiteral("REGISTRO");
inline const QString renovacion = QStringLiteral("RENOVACION");
inline const QString modificacion = QStringLiteral("MODIFICACION");
inline const QString eliminacion = QStringLiteral("ELIMINACION");
inline const QString purga = QStringLiteral("PURGA");
inline const QString cambio_de_foto = QStringLiteral("FOTO");
inline const QString cobro = QStringLiteral("COBRO");
inline const QString anulacion = QStringLiteral("ANULACION");
inline const QString precio = QStringLiteral("PRECIO");
inline const QString congelamiento = QStringLiteral("CONGELAMIENTO");
inline const QString descongelamiento = QStringLiteral("DESCONGELAMIENTO");
inline const QString apertura_de_caja = QStringLiteral("APERTURA DE CAJA");
inline const QString retiro_de_caja = QStringLiteral("RETIRO DE CAJA");
inline const QString cierre_de_caja = QStringLiteral("CIERRE DE CAJA");
inline const QString restauracion = QStringLiteral("RESTAURACION");
inline const QString inicio_de_sesion = QStringLiteral("INICIO DE SESION");
inline const QString sesion_fallida = QStringLiteral("SESION FALLIDA");
inline const QString cierre_de_sesion = QStringLiteral("CIERRE DE SESION");
inline const QString cuenta_creada = QStringLiteral("CUENTA CREADA");
inline const QString cuenta_deshabilitada = QStringLiteral("CUENTA DESHABILITADA");
inline const QString cuenta_habilitada = QStringLiteral("CUENTA HABILITADA");
inline const QString clave_restablecida = QStringLiteral("CLAVE RESTABLECIDA");
inline const QString datos_entregados = QStringLiteral("DATOS ENTREGADOS");
inline const QString permisos_de_servidor = QStringLiteral("PERMISOS");
}  // namespace accion_auditada

// Every action above, in the order a filter offers them.
QStringList acciones_auditadas();

struct FilaDeAuditoria {
    qint64 id = 0;
    QString momento;   // "%Y-%m-%d %H:%M:%S"
    QString personal;  // the account; empty where no account is defined
    QString accion;
    std::optional<QString> dni;  // where there is a member
    QString detalle;             // what changed: before and after
};

// Every field optional: an empty one does not filter.
struct FiltroDeAuditoria {
    QDate desde;
    QDate hasta;
    QString personal;
    QString accion;
    QString dni;
};

// ADMIN's start-up: the table and its index where missing. Throws with the engine's text.
void crear_tabla_auditoria();

// The rows that pass `filtro`, oldest first. Throws on a database failure.
QList<FilaDeAuditoria> obtener_auditoria(const FiltroDeAuditoria& filtro);
