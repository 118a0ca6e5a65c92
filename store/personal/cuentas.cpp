/*
 * Keeps the staff's accounts and decides who may sign in, at the desk and at the door. Changes to
 * accounts check the permission first, then write the change and its audit row in one transaction,
 * and hand failures back as a Resultado. Desk sign-in checks the password outside the transaction,
 * reads the account again inside it, and opens the session once the result is confirmed. The door
 * only reads the accounts and keeps its count of wrong passwords in memory, under a mutex.
 */
#include "cuentas.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "contrasenas.h"
#include "creacion.h"
#include "cuentas_con_conexion.h"
#include "fechas.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {
// Written once, in the engine's words (MotorDeDatos::en_sus_palabras).
const QString tabla_personal = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS personal (id {clave}, cuenta {texto_c} UNIQUE, rol TEXT, contrasena_cifrada TEXT, "
    "activa {entero} DEFAULT 1, fallos {entero} DEFAULT 0, bloqueada_hasta {momento}, creada {momento}, "
    "ultimo_ingreso {momento})");

Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// One text for an unknown account and for a wrong password, so the answer does not tell which it
// was.
const QString incorrecta = QStringLiteral("Cuenta o contraseña incorrecta.");

QString minutos_que_faltan(const QDateTime& hasta) {
    // Rounded up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and 60 give 1. The minimum
    // of one second makes a limit that has just passed read as 1 minute, not 0.
    const qint64 segundos = std::max<qint64>(1, ahora().secsTo(hasta));
    const qint64 minutos = (segundos + 59) / 60;
    return minutos == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(minutos);
}

QString bloqueada(const QString& cuenta, const QDateTime& hasta) {
    return QStringLiteral(
               "La cuenta «%1» quedó bloqueada por %2 contraseñas incorrectas seguidas. Probá de nuevo en %3.")
        .arg(cuenta)
        .arg(intentos_antes_del_bloqueo)
        .arg(minutos_que_faltan(hasta));
}

// An account's row as sign-in reads it.
struct FilaDeCuenta {
    Rol rol = Rol::recepcion;
    QString cifrada;
    bool activa = false;
    qint64 fallos = 0;
    QDateTime bloqueada_hasta;  // invalid when not locked
};

// No value means that there is no such account. It takes no lock of its own: whoever goes on to
// write what it read must call it inside the write transaction.
std::optional<FilaDeCuenta> leer_cuenta(Conexion& conexion, const QString& cuenta) {
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT rol, contrasena_cifrada, activa, fallos, bloqueada_hasta FROM personal WHERE cuenta = ?"));
    if (!consulta.vincular(cuenta).ejecutar().siguiente()) return std::nullopt;
    FilaDeCuenta fila;
    // A role name that is not recognised reads as recepcion instead of failing the whole read.
    fila.rol = rol_de_nombre(consulta.texto(0)).value_or(Rol::recepcion);
    fila.cifrada = consulta.texto(1);
    fila.activa = consulta.entero(2) != 0;
    fila.fallos = consulta.entero(3);
    // Text in another form, or none, gives an invalid date, which bloqueada_ahora() takes as not
    // locked.
    fila.bloqueada_hasta = QDateTime::fromString(consulta.texto(4), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return fila;
}

bool bloqueada_ahora(const FilaDeCuenta& fila) {
    // The lock ends at the very second it names, since the comparison is strict.
    return fila.bloqueada_hasta.isValid() && fila.bloqueada_hasta > ahora();
}

// Whatever refuses the staff's changes to accounts, in their words; none when allowed.
std::optional<QString> sin_permiso_sobre_cuentas() { return motivo_sin_permiso(Permiso::administrar_personal); }

qint64 administradores_activos(Conexion& conexion) {
    Consulta cuenta =
        conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM personal WHERE rol = 'administrador' AND activa = 1"));
    return cuenta.ejecutar().siguiente() ? cuenta.entero(0) : 0;
}

QString error_de_cuentas(const std::exception& e) {
    return QStringLiteral("Error al guardar la cuenta: ") + QString::fromUtf8(e.what());
}
}  // namespace

void crear_tabla_personal() {
    Conexion conexion;
    // Spares the write transaction when the table is already there.
    if (existe_tabla(conexion, QStringLiteral("personal"))) return;
    try {
        // The door's functions in the same transaction as the table: where
        // the table is, they are.
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Asked again inside the transaction: another program may have made the table since the
        // first look.
        if (existe_tabla(conexion, QStringLiteral("personal"))) return;
        conexion.ejecutar(conexion.motor_de_datos().en_sus_palabras(tabla_personal));
        for (const QString& sentencia : conexion.motor_de_datos().funciones_de_personal()) conexion.ejecutar(sentencia);
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // Two programs starting at once on a new server: the second finds it made.
        if (!existe_tabla(conexion, QStringLiteral("personal"))) throw;
    }
}

QString sentencia_tabla_personal(const MotorDeDatos& motor) { return motor.en_sus_palabras(tabla_personal); }

bool hay_personal() {
    Conexion conexion;
    // A database without the table counts as one without staff, not as an error.
    if (!existe_tabla(conexion, QStringLiteral("personal"))) return false;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT 1 FROM personal LIMIT 1"));
    return consulta.ejecutar().siguiente();
}

QList<CuentaDePersonal> obtener_cuentas() {
    Conexion conexion;
    QList<CuentaDePersonal> cuentas;
    if (!existe_tabla(conexion, QStringLiteral("personal"))) return cuentas;
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT cuenta, rol, activa, creada, ultimo_ingreso, bloqueada_hasta FROM personal "
                       "ORDER BY cuenta"));
    consulta.ejecutar();
    while (consulta.siguiente()) {
        CuentaDePersonal cuenta;
        cuenta.cuenta = consulta.texto(0);
        cuenta.rol = rol_de_nombre(consulta.texto(1)).value_or(Rol::recepcion);
        cuenta.activa = consulta.entero(2) != 0;
        cuenta.creada = consulta.texto(3);
        cuenta.ultimo_ingreso = consulta.texto(4);
        // Passed on as stored, without comparing it to the present: a lock that has run out still
        // shows here until a sign-in or a password reset clears it.
        cuenta.bloqueada_hasta = consulta.texto(5);
        cuentas.append(cuenta);
    }
    return cuentas;
}

// Gives the form under which an account is stored and looked up, or an empty text when the name is
// not valid. « Ana.Perez » becomes «ana.perez»; «José» becomes empty because of its accent.
// Callers have to handle the empty result.
QString normalizar_cuenta(const QString& nombre) {
    static const QRegularExpression forma(QStringLiteral("^[a-z0-9._-]{1,32}$"));
    const QString cuenta = nombre.trimmed().toLower();
    return forma.match(cuenta).hasMatch() ? cuenta : QString();
}

std::optional<QString> problema_de_contrasena(const QString& contrasena) {
    if (contrasena.size() < largo_minimo_de_contrasena)
        return QStringLiteral("La contraseña debe tener al menos %1 caracteres.").arg(largo_minimo_de_contrasena);
    // Refused rather than trimmed, so nobody ends up with a password other than the one typed. One
    // made only of spaces fails here too.
    if (contrasena.trimmed() != contrasena)
        return QStringLiteral("La contraseña no puede empezar ni terminar con espacios.");
    return std::nullopt;
}

namespace {
const QString nombre_invalido = QStringLiteral(
    "El nombre de la cuenta debe tener de 1 a 32 letras sin acentos, números, puntos, guiones o guiones bajos.");
}  // namespace

// The permission, the name and the password are checked in that order, and the first problem is
// the one reported. No connection is opened here until all three pass.
Resultado crear_cuenta(const QString& nombre, Rol rol, const QString& contrasena) {
    if (const std::optional<QString> motivo = sin_permiso_sobre_cuentas()) return fallo(*motivo);
    const QString cuenta = normalizar_cuenta(nombre);
    if (cuenta.isEmpty()) return fallo(nombre_invalido);
    if (const std::optional<QString> problema = problema_de_contrasena(contrasena)) return fallo(*problema);
    try {
        const QString cifrada = cifrar_contrasena(contrasena);  // before the transaction: it takes a while
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        conexion
            .consulta(QStringLiteral("INSERT INTO personal (cuenta, rol, contrasena_cifrada, activa, fallos, creada) "
                                     "VALUES (?, ?, ?, 1, 0, ?)"))
            .vincular(cuenta)
            .vincular(nombre_de_rol(rol))
            .vincular(cifrada)
            .vincular(texto_fecha_hora(ahora()))
            .ejecutar();
        anotar_auditoria(conexion, accion_auditada::cuenta_creada, QString(),
                         QStringLiteral("cuenta: %1; rol: %2").arg(cuenta, nombre_de_rol(rol)));
        transaccion.confirmar();
    } catch (const ErrorBase& e) {
        // The UNIQUE on `cuenta` is what finds a duplicate, with no query beforehand, so two desks
        // creating the same name at once cannot both succeed. «Ana» and «ana» collide too, as both
        // are normalised to «ana».
        if (e.es_restriccion()) return fallo(QStringLiteral("Ya existe una cuenta con el nombre «%1».").arg(cuenta));
        return fallo(error_de_cuentas(e));
    } catch (const std::exception& e) {
        return fallo(error_de_cuentas(e));
    }
    return exito(QStringLiteral("Cuenta «%1» creada (%2).").arg(cuenta, rol_para_mostrar(rol)));
}

Resultado habilitar_cuenta(const QString& nombre, bool activa) {
    if (const std::optional<QString> motivo = sin_permiso_sobre_cuentas()) return fallo(*motivo);
    const QString cuenta = normalizar_cuenta(nombre);
    // Only disabling is refused for one's own account.
    if (!activa && !cuenta.isEmpty() && cuenta == personal_en_sesion())
        return fallo(QStringLiteral("No puede deshabilitar su propia cuenta mientras la usa."));
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<FilaDeCuenta> fila = leer_cuenta(conexion, cuenta);
        // An invalid name arrives here as an empty `cuenta` and finds no row; the message
        // therefore shows the name as typed.
        if (!fila) return fallo(QStringLiteral("No existe la cuenta «%1».").arg(nombre.trimmed()));
        // Already as asked: it succeeds with an empty message and leaves neither an update nor an
        // audit row.
        if (fila->activa == activa) return exito(QString());
        // The account is enabled at this point, so the count includes it: 1 means it is the last
        // one, 2 means another administrator remains. Counting and updating share the write
        // transaction; apart, two administrators disabled at once could each see the other still
        // enabled.
        if (!activa && fila->rol == Rol::administrador && administradores_activos(conexion) <= 1) {
            return fallo(QStringLiteral(
                             "«%1» es el único administrador habilitado: sin él nadie podría administrar las cuentas.")
                             .arg(cuenta));
        }
        conexion.consulta(QStringLiteral("UPDATE personal SET activa = ? WHERE cuenta = ?"))
            .vincular(activa ? 1 : 0)
            .vincular(cuenta)
            .ejecutar();
        anotar_auditoria(conexion, activa ? accion_auditada::cuenta_habilitada : accion_auditada::cuenta_deshabilitada,
                         QString(), QStringLiteral("cuenta: %1").arg(cuenta));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return fallo(error_de_cuentas(e));
    }
    return exito(activa ? QStringLiteral("Cuenta «%1» habilitada.").arg(cuenta)
                        : QStringLiteral("Cuenta «%1» deshabilitada.").arg(cuenta));
}

// Also lifts a lock and clears the count of wrong passwords, but leaves `activa` alone: a disabled
// account stays disabled with its new password.
Resultado restablecer_contrasena(const QString& nombre, const QString& contrasena) {
    if (const std::optional<QString> motivo = sin_permiso_sobre_cuentas()) return fallo(*motivo);
    const QString cuenta = normalizar_cuenta(nombre);
    if (const std::optional<QString> problema = problema_de_contrasena(contrasena)) return fallo(*problema);
    try {
        // Hashed before the transaction opens, so other writers do not wait for it.
        const QString cifrada = cifrar_contrasena(contrasena);
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        Consulta cambio = conexion.consulta(QStringLiteral(
            "UPDATE personal SET contrasena_cifrada = ?, fallos = 0, bloqueada_hasta = NULL WHERE cuenta = ?"));
        cambio.vincular(cifrada).vincular(cuenta).ejecutar();
        // No row changed means no such account. It returns before the audit row is written, so the
        // trail does not name a reset that did not happen.
        if (cambio.filas_afectadas() == 0)
            return fallo(QStringLiteral("No existe la cuenta «%1».").arg(nombre.trimmed()));
        anotar_auditoria(conexion, accion_auditada::clave_restablecida, QString(),
                         QStringLiteral("cuenta: %1").arg(cuenta));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return fallo(error_de_cuentas(e));
    }
    return exito(QStringLiteral("Contraseña de «%1» restablecida.").arg(cuenta));
}

namespace {
// A wrong password counted, in the same transaction as its row of the trail:
// the fifth in a row locks the account and starts the count again.
QString contar_fallo(Conexion& conexion, const QString& cuenta, const FilaDeCuenta& fila) {
    // Returns the text for the audit row and leaves confirming to the caller. With a limit of 5, a
    // stored 3 becomes 4 and only the count is updated; a stored 4 reaches 5, which sets the lock
    // and puts the count back to 0, so after the lock there are five tries again.
    const qint64 fallos = fila.fallos + 1;
    if (fallos < intentos_antes_del_bloqueo) {
        conexion.consulta(QStringLiteral("UPDATE personal SET fallos = fallos + 1 WHERE cuenta = ?"))
            .vincular(cuenta)
            .ejecutar();
        return QStringLiteral("contraseña incorrecta (%1 de %2)").arg(fallos).arg(intentos_antes_del_bloqueo);
    }
    const QDateTime hasta = ahora().addSecs(60LL * minutos_de_bloqueo);
    conexion.consulta(QStringLiteral("UPDATE personal SET fallos = 0, bloqueada_hasta = ? WHERE cuenta = ?"))
        .vincular(texto_fecha_hora(hasta))
        .vincular(cuenta)
        .ejecutar();
    // One arg() fills both %1, which gives «5 de 5» with a limit of 5.
    return QStringLiteral("contraseña incorrecta (%1 de %1): bloqueada hasta %2")
        .arg(intentos_antes_del_bloqueo)
        .arg(texto_fecha_hora(hasta));
}

// For refusals that leave the account's row as it was; it needs a transaction of its own because
// none is open yet.
void anotar_fallo(const QString& personal, const QString& detalle) {
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    anotar_auditoria_de(conexion, personal, accion_auditada::sesion_fallida, QString(), detalle);
    transaccion.confirmar();
}

// The connection is released on return, so none is held from here while the slow password check
// runs. An empty name, which is what an invalid one is normalised to, is answered like an unknown
// account.
std::optional<FilaDeCuenta> leer_cuenta_para_entrar(const QString& cuenta) {
    Conexion conexion;
    if (cuenta.isEmpty() || !existe_tabla(conexion, QStringLiteral("personal"))) return std::nullopt;
    return leer_cuenta(conexion, cuenta);
}

Resultado entrar(const QString& cuenta, const QString& contrasena) {
    const std::optional<FilaDeCuenta> leida = leer_cuenta_para_entrar(cuenta);
    if (!leida) {
        // As long as a wrong password; the name typed is not kept (it may be a password typed in the wrong field).
        (void)contrasena_coincide(contrasena, cifrado_de_relleno());
        anotar_fallo(QString(), QStringLiteral("cuenta desconocida"));
        return fallo(incorrecta);
    }
    // Refused before looking at the password and without counting the try, so insisting during a
    // lock does not prolong it.
    if (bloqueada_ahora(*leida)) {
        anotar_fallo(cuenta, QStringLiteral("cuenta bloqueada hasta %1").arg(texto_fecha_hora(leida->bloqueada_hasta)));
        return fallo(bloqueada(cuenta, leida->bloqueada_hasta));
    }
    // The slow part, done before the write transaction so that other desks are not kept waiting.
    const bool coincide = contrasena_coincide(contrasena, leida->cifrada);
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    // Read again under the write lock: a sign-in at another desk meanwhile counts too.
    const std::optional<FilaDeCuenta> fila = leer_cuenta(conexion, cuenta);
    // The account was there at the first read and is gone now: there is nothing to count against.
    if (!fila) return fallo(incorrecta);
    if (!coincide) {
        // The count and its audit row are confirmed together. The text comes from contar_fallo(),
        // which updates the account as it builds it.
        anotar_auditoria_de(conexion, cuenta, accion_auditada::sesion_fallida, QString(),
                            contar_fallo(conexion, cuenta, *fila));
        transaccion.confirmar();
        // Read once more to learn whether this try was the one that set the lock, and so to say
        // until when instead of only that the password is wrong.
        const std::optional<FilaDeCuenta> despues = leer_cuenta(conexion, cuenta);
        if (despues && bloqueada_ahora(*despues)) return fallo(bloqueada(cuenta, despues->bloqueada_hasta));
        return fallo(incorrecta);
    }
    // Looked at only after the password has matched: whoever does not know it is told nothing
    // about the account being disabled. The count of failures is left as it was.
    if (!fila->activa) {
        anotar_auditoria_de(conexion, cuenta, accion_auditada::sesion_fallida, QString(),
                            QStringLiteral("cuenta deshabilitada"));
        transaccion.confirmar();
        return fallo(QStringLiteral("La cuenta «%1» está deshabilitada. Pedile a un administrador que la habilite.")
                         .arg(cuenta));
    }
    conexion
        .consulta(QStringLiteral(
            "UPDATE personal SET fallos = 0, bloqueada_hasta = NULL, ultimo_ingreso = ? WHERE cuenta = ?"))
        .vincular(texto_fecha_hora(ahora()))
        .vincular(cuenta)
        .ejecutar();
    // The account is given by name because the session does not exist yet.
    anotar_auditoria_de(conexion, cuenta, accion_auditada::inicio_de_sesion, QString(),
                        QStringLiteral("rol: %1").arg(nombre_de_rol(fila->rol)));
    transaccion.confirmar();
    // Last, after confirming: if the transaction throws, no session is left open without its row
    // in the trail.
    iniciar_sesion_de_personal({cuenta, fila->rol});
    return exito(QStringLiteral("Sesión iniciada: %1 (%2).").arg(cuenta, rol_para_mostrar(fila->rol)));
}
}  // namespace

Resultado iniciar_sesion(const QString& nombre, const QString& contrasena) {
    if (nombre.trimmed().isEmpty()) return fallo(QStringLiteral("Escribí el nombre de tu cuenta."));
    if (contrasena.isEmpty()) return fallo(QStringLiteral("Escribí tu contraseña."));
    try {
        // Only a blank name gets its own message above. A badly formed one is passed on as empty
        // and ends as an unknown account, with the same answer as a wrong password.
        return entrar(normalizar_cuenta(nombre), contrasena);
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("No se pudo iniciar la sesión: ") + QString::fromUtf8(e.what()));
    }
}

void cerrar_sesion() {
    const std::optional<SesionDePersonal> sesion = sesion_de_personal();
    if (!sesion) return;
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Before the session is closed, since the row takes its account from it.
        anotar_auditoria(conexion, accion_auditada::cierre_de_sesion, QString(), QString());
        transaccion.confirmar();
    } catch (const std::exception&) {
        // The session ends all the same: whoever comes next signs in again.
    }
    cerrar_sesion_de_personal();
}

namespace {
// The door's own count of wrong staff passwords, per account: the door may
// not write the accounts' table, and a queue at the door must not lock the
// desk out either.
struct FallosEnPuerta {
    // Guards both tables, which are read and changed only while it is held.
    QMutex candado;
    // Wrong passwords in a row; an account with none has no entry.
    QHash<QString, int> seguidos;
    // The end of each lock. An entry may have run out: bloqueo_en_puerta() compares it with the
    // present.
    QHash<QString, QDateTime> hasta;
};
FallosEnPuerta& fallos_en_puerta() {
    // One instance for the process, kept in memory only: starting the program again clears the
    // counts and locks.
    static FallosEnPuerta fallos;
    return fallos;
}

// The account's lock at the door, if it is on now.
std::optional<QDateTime> bloqueo_en_puerta(const QString& cuenta) {
    FallosEnPuerta& f = fallos_en_puerta();
    QMutexLocker cerrado(&f.candado);
    const auto hasta = f.hasta.constFind(cuenta);
    if (hasta == f.hasta.constEnd() || *hasta <= ahora()) return std::nullopt;
    // A copy, so the caller does not depend on the table once the mutex is released.
    return *hasta;
}

void contar_en_puerta(const QString& cuenta, bool acierto) {
    FallosEnPuerta& f = fallos_en_puerta();
    QMutexLocker cerrado(&f.candado);
    // A right password wipes the slate: earlier failures no longer count towards a lock.
    if (acierto) {
        f.seguidos.remove(cuenta);
        f.hasta.remove(cuenta);
        return;
    }
    // A missing entry starts at 0, so the first failure leaves 1. With a limit of 5, the first
    // four return here and the fifth drops the count and sets the lock.
    if (++f.seguidos[cuenta] < intentos_antes_del_bloqueo) return;
    f.seguidos.remove(cuenta);
    f.hasta.insert(cuenta, ahora().addSecs(60LL * minutos_de_bloqueo));
}

// An unknown table or function: the schema has no accounts (made before them).
bool sin_cuentas_en_el_esquema(const ErrorBase& e) {
    // The codes are PostgreSQL's for an undefined table and an undefined function; SQLite's case
    // is recognised by its message.
    return e.codigo() == QLatin1String("42P01") || e.codigo() == QLatin1String("42883") ||
           e.texto().contains(QLatin1String("no such table"));
}
}  // namespace

// Three answers: true when there is staff, false when there is none or the schema has no accounts,
// and no value when the database could not say. The last must not be read as false.
std::optional<bool> personal_definido_en_puerta() {
    try {
        Conexion conexion;
        Consulta consulta = conexion.consulta(conexion.motor_de_datos().consulta_de_personal_definido());
        return consulta.ejecutar().siguiente();
    } catch (const ErrorBase& e) {
        if (sin_cuentas_en_el_esquema(e)) return false;
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Checks a staff password at the door without opening a session or writing to the database. The
// lock is looked at first, so tries made while it lasts are neither checked nor counted.
Resultado comprobar_contrasena_en_puerta(const QString& nombre, const QString& contrasena) {
    const QString cuenta = normalizar_cuenta(nombre);
    if (cuenta.isEmpty() || contrasena.isEmpty()) return fallo(incorrecta);
    if (const std::optional<QDateTime> hasta = bloqueo_en_puerta(cuenta)) return fallo(bloqueada(cuenta, *hasta));
    QString cifrada;
    try {
        Conexion conexion;
        Consulta consulta = conexion.consulta(conexion.motor_de_datos().consulta_de_contrasena_de_personal());
        if (consulta.vincular(cuenta).ejecutar().siguiente()) cifrada = consulta.texto(0);
    } catch (const std::exception& e) {
        // Returns before contar_en_puerta(): a database failure does not count as a wrong
        // password.
        return fallo(QStringLiteral("No se pudo comprobar la contraseña: ") + QString::fromUtf8(e.what()));
    }
    // Without a hash the filler is checked instead, so an unknown name takes about as long as a
    // wrong password.
    const bool coincide = contrasena_coincide(contrasena, cifrada.isEmpty() ? cifrado_de_relleno() : cifrada);
    // The second condition keeps a match with the filler from ever letting anyone through.
    const bool acierto = coincide && !cifrada.isEmpty();
    // Names without an account are counted as well, so they end up locked just like real ones and
    // the answers do not tell them apart.
    contar_en_puerta(cuenta, acierto);
    if (acierto) return exito(QString());
    // Asked again because the failure just counted may have set the lock.
    if (const std::optional<QDateTime> hasta = bloqueo_en_puerta(cuenta)) return fallo(bloqueada(cuenta, *hasta));
    return fallo(incorrecta);
}
