#pragma once
// The door's attempts: every decision the kiosk took on a DNI of digits,
// admitted or refused (an unknown DNI included), with the message line it
// showed. The desk watches them live and the attendance charts count the
// refusals. Empty and non-numeric input never reach here.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

struct IntentoDeAcceso {
    qint64 id = 0;
    QString dni;
    QString fecha;  // "%Y-%m-%d %H:%M:%S", as stored
    bool admitido = false;
    QString motivo;                          // the kiosk's message line
    std::optional<QString> nombre_completo;  // "{nombre} {apellido}" as the member is now; none if not registered
    // Decided by the door without the server, and not borne out by the
    // server's data when it was written: what the rules answered then.
    std::optional<QString> conflicto;
};

// Attempts older than this many days go with the inactive purge.
inline constexpr int dias_de_conservacion_de_intentos = 400;

// Each check at the door carries a key of its own, made by the kiosk, kept in
// `claves_de_puerta` in the same transaction as what the check writes: a
// check written again with its key (a retry after its commit's answer was
// lost, a queued check delivered twice) finds it there and writes nothing.
// Keys older than this many days are of no more use and are dropped.
inline constexpr int dias_de_conservacion_de_claves = 30;
QString nueva_clave_de_control();

// Creates intentos_acceso and its index, and claves_de_puerta, where missing
// (both programs, at start-up). Throws with the engine's text.
void crear_tabla_intentos();
// What a check with this key wrote before, if it did.
struct ControlYaEscrito {
    bool admitido = false;
    QString mensaje;
    std::optional<QString> aviso;
};

// Drops the keys older than dias_de_conservacion_de_claves. Never throws: a
// failure writes "Error al limpiar las claves de la puerta: {e}".
void olvidar_claves_viejas();

// Keeps one attempt dated `momento` on a connection of its own, committed;
// with the check's `clave`, once only however often it is kept. Never throws:
// a failure writes "Error al registrar intento: {e}".
void registrar_intento(const QString& dni, bool admitido, const QString& motivo, const QDateTime& momento,
                       const QString& clave = {});

// The attempts of `dia` from `desde` on (the whole day by default), oldest
// first, each with its member's name. Throws on a database failure.
QList<IntentoDeAcceso> obtener_intentos_del_dia(const QDate& dia, const QTime& desde = QTime(0, 0));
// The attempts of `dia` written after the one whose id is `despues_de` (all
// with 0), whatever moment they are dated at: a check the door kept in its
// queue is written later, dated at its own moment. Throws on a database failure.
QList<IntentoDeAcceso> obtener_intentos_nuevos(const QDate& dia, qint64 despues_de);
