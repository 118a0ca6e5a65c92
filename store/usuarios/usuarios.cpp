/*
 * Carries out the staff's changes to members and the reads behind the list, the search and the
 * day's entry count. A change goes one way: a Conexion, a write Transaccion on it, the member's
 * old row where its values are needed, the change to usuarios, the movement and audit rows on that
 * same connection, and confirmar() last. Leaving before confirmar() commits nothing, and
 * exceptions thrown by a change come back as a failed Resultado. A charge needs the id of its
 * movement, so the movement is written first. Photos sit at the transaction's edge: placed just
 * before the commit on registration, removed after it on deletion. The list and the search work on
 * the shared picture from usuarios_al_dia() instead of querying the table themselves.
 */
#include "usuarios.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "busqueda.h"
#include "cobros_con_conexion.h"
#include "conexion.h"
#include "diagnostico.h"
#include "dinero.h"
#include "fechas.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "indices.h"
#include "movimientos_con_conexion.h"
#include "permisos.h"

namespace {
Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// what() hands over bytes; reading them as UTF-8 keeps the accents of the messages shown to the
// staff.
QString texto_error(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The names and type of the member, read before a change (and, on a server,
// the row locked until the change is committed).
std::optional<Usuario> leer_usuario(Conexion& conexion, const QString& dni) {
    // The lock text is joined on at the end because it belongs after the WHERE clause. The column
    // order here is the index order of the reads below, so a column added in the middle shifts
    // them.
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, "
                                                         "numero_emergencia, clases_disponibles FROM usuarios "
                                                         "WHERE dni = ?") +
                                          conexion.bloqueo_de_fila());
    if (!consulta.vincular(dni).ejecutar().siguiente()) return std::nullopt;
    // Only the stored columns are filled. The parsed expiry and the balance keep their defaults,
    // so callers must not rely on them; obtener_ficha_de_socio reads both.
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = consulta.texto(0);
    usuario.apellido = consulta.texto(1);
    usuario.tipo_membresia = consulta.texto(2);
    usuario.fecha_vencimiento = consulta.texto(3);
    // Optional, unlike the texts above, so that a missing number or class count stays apart from
    // an empty text or a 0; ficha() and the trail write a missing one as empty text.
    usuario.numero_emergencia = consulta.texto_opcional(4);
    usuario.clases_disponibles = consulta.entero_opcional(5);
    return usuario;
}

// A member whose expiry does not read stays in the list with its stored text
// (one odd row must not empty the whole list) and gets its diagnostic line, once
// for each `ya_escritas`.
void avisar_fechas_ilegibles(const UsuariosEnMemoria& leidos, LineasEscritas* ya_escritas) {
    // A key release with nothing changed: every line of this picture was written.
    if (ya_escritas != nullptr && leidos.version != 0 && ya_escritas->version == leidos.version) return;
    // Noted before the loop, so the next call with this same picture returns at once. A newer
    // version goes through the loop again, and there `lineas` holds back what was already written:
    // a bad date seen in version 5 and still there in version 6 writes nothing more.
    if (ya_escritas != nullptr) ya_escritas->version = leidos.version;
    for (const qsizetype fila : leidos.vencimientos_ilegibles()) {
        const Usuario& usuario = leidos.at(fila);
        const QString linea = QStringLiteral("Error al obtener usuarios: fecha de vencimiento ilegible para el DNI ") +
                              usuario.dni + QStringLiteral(": '") + usuario.fecha_vencimiento + QStringLiteral("'");
        if (ya_escritas != nullptr) {
            // The key is the whole line, DNI and stored text together, so a bad date replaced by
            // another bad one counts as new and is written.
            if (ya_escritas->lineas.contains(linea)) continue;
            ya_escritas->lineas.insert(linea);
        }
        // Without `ya_escritas` nothing is remembered, and each call writes every unreadable
        // expiry again.
        escribir_linea(linea);
    }
}
// The trail's "before → after" of one field, or nothing when it did not change.
void anotar_cambio(QStringList& cambios, const char* campo, const QString& antes, const QString& despues) {
    // An unchanged field adds nothing, which lets actualizar_usuario take an empty list to mean
    // that no field changed.
    if (antes == despues) return;
    // The three values go in one arg() call, which fills the places in a single pass: a "%2" typed
    // inside a name stays as text instead of being replaced by the next value.
    cambios << QStringLiteral("%1: %2 → %3").arg(QLatin1String(campo), antes, despues);
}

// What the trail keeps of a member's record: the fields a person would read.
QString ficha(const Usuario& usuario) {
    // Used for the audit row of a deletion, where it is the record of what the row held. Missing
    // optional values leave their label with nothing after it.
    return QStringLiteral("%1 %2; tipo: %3; vence: %4; emergencia: %5; clases: %6")
        .arg(usuario.nombre, usuario.apellido, usuario.tipo_membresia, usuario.fecha_vencimiento,
             usuario.numero_emergencia.value_or(QString()),
             usuario.clases_disponibles ? QString::number(*usuario.clases_disponibles) : QString());
}
}  // namespace

QString calcular_fecha_vencimiento(const QString& /*tipo_membresia*/) {
    const QDate fecha = hoy();
    // Counted from the 1st because every month has one: adding a month to it always lands in the
    // next month, and December's goes to 1 January of the next year.
    const QDate primero_del_mes_siguiente = QDate(fecha.year(), fecha.month(), 1).addMonths(1);
    // On 2026-01-31 the next month starts on 2026-02-01 and has 28 days, so min(31, 28) gives
    // 2026-02-28. On 2026-03-15 the day stays 15 and the result is 2026-04-15.
    const int dia = std::min(fecha.day(), primero_del_mes_siguiente.daysInMonth());
    return texto_fecha(QDate(primero_del_mes_siguiente.year(), primero_del_mes_siguiente.month(), dia));
}

namespace {
constexpr int clases_maximas = 99;  // the forms' class count takes two digits

// Compares the exact text, so a different spelling or capital letter counts as unknown and a
// renewal with it is refused.
bool tipo_conocido(const QString& tipo) {
    return tipo == tipo_mensual || tipo == tipo_tres_veces || tipo == tipo_clases;
}

// One text for both registration and renewal, so that the same mistake reads the same in either
// window.
QString clases_invalidas() { return QStringLiteral("Debe ingresar un número válido de clases disponibles."); }

// Stops at the first permission lacking and returns its reason, so the order of the list decides
// which message is shown. No value means that all of them are held.
std::optional<QString> sin_permiso(std::initializer_list<Permiso> permisos) {
    for (const Permiso permiso : permisos) {
        if (std::optional<QString> motivo = motivo_sin_permiso(permiso)) return motivo;
    }
    return std::nullopt;
}

// The charge of a movement, its "COBRO" row in the audit trail and the
// member's account; returns the receipt's number.
qint64 cobrar_con_movimiento(Conexion& conexion, const QString& dni, qint64 movimiento, const QString& concepto,
                             const Cobro& cobro, std::optional<int> clases_del_plan) {
    // The amount is always charged and only the payment varies: 5000 left owing is noted as monto
    // 5000 with pago 0 and no medio, while 5000 paid is noted as 5000 and 5000 with its medio.
    const qint64 pago = cobro.queda_debiendo ? 0 : cobro.monto;
    const QString medio = cobro.queda_debiendo ? QString() : cobro.medio;
    const qint64 recibo =
        anotar_cobro(conexion, {dni, movimiento, concepto, cobro.monto, pago, medio, cobro.caja, {}, {}});
    // Only a class pack passes a count; for the other plans this step is skipped.
    if (clases_del_plan) mover_cuenta(conexion, dni, 0, clases_del_plan);
    anotar_auditoria(conexion, accion_auditada::cobro, dni,
                     QStringLiteral("%1, recibo N° %2: %3")
                         .arg(concepto)
                         .arg(recibo)
                         .arg(cobro.queda_debiendo ? QStringLiteral("queda debiendo %1").arg(texto_pesos(cobro.monto))
                                                   : QStringLiteral("%1 en %2").arg(texto_pesos(cobro.monto), medio)));
    // The callers put this number in the message for the desk through texto_del_cobro.
    return recibo;
}

// A registration, with its charge when `cobro` has one. What the form
// refused (fields, classes) never reaches here; the store checks again.
Resultado registrar(const Alta& alta, const std::optional<Cobro>& cobro) {
    // Decides three things below: whether the class count is checked, whether it is stored, and
    // whether it reaches the member's account.
    const bool paquete = alta.tipo_membresia == tipo_clases;
    if (cobro) {
        // Permissions, charge and classes are checked in that order before a connection is taken,
        // so a refusal here has written nothing. A registration with a charge needs both
        // permissions.
        if (const std::optional<QString> motivo = sin_permiso({Permiso::registrar, Permiso::cobrar})) {
            return fallo(*motivo);
        }
        if (const std::optional<QString> problema = problema_del_cobro(*cobro)) return fallo(*problema);
        if (paquete && (alta.clases < 1 || alta.clases > clases_maximas)) return fallo(clases_invalidas());
    }
    try {
        Conexion conexion;
        // Declared after the connection and so destroyed before it: the transaction is over by the
        // time the connection is let go. The other operations depend on this same order.
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        Consulta insercion = conexion.consulta(QStringLiteral(
            "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_registro, "
            "fecha_vencimiento, numero_emergencia, clases_disponibles) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        insercion.vincular(alta.dni).vincular(alta.nombre).vincular(alta.apellido).vincular(alta.tipo_membresia);
        insercion.vincular(texto_fecha_hora(ahora())).vincular(calcular_fecha_vencimiento(alta.tipo_membresia));
        // A count given with another type is not stored; the column gets 0.
        insercion.vincular(alta.numero_emergencia).vincular(paquete ? alta.clases : 0).ejecutar();
        // The movement's id is kept because the charge below is tied to it.
        const qint64 movimiento = registrar_pago_historial(conexion, alta.dni, alta.nombre, alta.apellido,
                                                           tipo_de_movimiento::registro, alta.tipo_membresia);
        // The last two places take optional pieces that bring their own "; ", so a member without
        // classes or photo leaves no stray separator.
        anotar_auditoria(
            conexion, accion_auditada::registro, alta.dni,
            QStringLiteral("%1 %2; tipo: %3; vence: %4; emergencia: %5%6%7")
                .arg(alta.nombre, alta.apellido, alta.tipo_membresia, calcular_fecha_vencimiento(alta.tipo_membresia),
                     alta.numero_emergencia,
                     paquete && alta.clases > 0 ? QStringLiteral("; clases: %1").arg(alta.clases) : QString(),
                     alta.ruta_foto.isEmpty() ? QString() : QStringLiteral("; con foto")));
        // Stays empty without a charge, and the final message is then a single line.
        QString lineas;
        if (cobro) {
            const qint64 recibo =
                cobrar_con_movimiento(conexion, alta.dni, movimiento, tipo_de_movimiento::registro, *cobro,
                                      paquete ? std::optional<int>(alta.clases) : std::nullopt);
            lineas = QLatin1Char('\n') + texto_del_cobro(*cobro, recibo);
        }
        // Prepared after the rows are written and on the same connection. It is declared outside
        // the inner try so that its handler can still reach it.
        FotoEnEspera foto = preparar_foto_registro(conexion, alta.dni, alta.ruta_foto);
        // The photo goes in place before the commit, so that a failure to place
        // it leaves no member behind; a commit that fails takes the photo back
        // (on a server the photo is in the transaction itself).
        foto.colocar();
        // Guards the commit alone, the one step that can fail with the photo already in place. The
        // rethrow leaves the wording of the failure to the outer handlers.
        try {
            transaccion.confirmar();
        } catch (...) {
            foto.retirar();
            throw;
        }
        return exito(QStringLiteral("Usuario registrado exitosamente.") + lineas);
    } catch (const Rechazo& r) {
        // Handlers are tried in order, so the specific types must stay above std::exception.
        return fallo(r.motivo());
    } catch (const ErrorBase& e) {
        // No lookup comes before the insert: a DNI already taken shows up as the engine's
        // constraint failure, which is told here in plain words. This also covers two desks
        // registering the same DNI at once.
        if (e.es_restriccion()) return fallo(QStringLiteral("El DNI ya existe."));
        return fallo(QStringLiteral("Error: ") + e.texto());
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error: ") + texto_error(e));
    }
}
}  // namespace

Resultado registrar_usuario(const QString& dni, const QString& nombre, const QString& apellido,
                            const QString& tipo_membresia, const QString& numero_emergencia, const QString& ruta_foto) {
    // The empty Cobro only fills the struct. registrar looks at its second argument, and nullopt
    // there means no charge, no receipt and no charge checks.
    return registrar({dni, nombre, apellido, tipo_membresia, numero_emergencia, 0, ruta_foto, {}}, std::nullopt);
}

// Passes the form's charge every time, so the permission, charge and class checks always run on
// this path.
Resultado registrar_usuario(const Alta& alta) { return registrar(alta, alta.cobro); }

Resultado fijar_clases_disponibles(const QString& dni, int clases) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::registrar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Read before the UPDATE, since the trail needs the old count.
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        conexion.consulta(QStringLiteral("UPDATE usuarios SET clases_disponibles = ? WHERE dni = ?"))
            .vincular(clases)
            .vincular(dni)
            .ejecutar();
        // With an unknown DNI the UPDATE matches no row, and no audit row is written for a member
        // who is not there.
        if (usuario) {
            const std::optional<qint64> antes = usuario->clases_disponibles;
            anotar_auditoria(conexion, accion_auditada::modificacion, dni,
                             QStringLiteral("clases: %1 → %2")
                                 .arg(antes ? QString::number(*antes) : QString(), QString::number(clases)));
        }
        transaccion.confirmar();
        return exito(QString());
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

// Moves the expiry and nothing else: no charge, no classes, no change of plan. The overload taking
// a Renovacion does those.
Resultado renovar_membresia(const QString& dni, const QString& nueva_fecha_vencimiento) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::renovar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        // Leaves before the UPDATE and before confirmar(), so neither a movement nor an audit row
        // is left for a DNI that does not exist.
        if (!usuario) return fallo(QStringLiteral("Usuario no encontrado."));
        conexion.consulta(QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?"))
            .vincular(nueva_fecha_vencimiento)
            .vincular(dni)
            .ejecutar();
        // The movement carries the names and type as read under this transaction, not values
        // handed in by the window.
        registrar_pago_historial(conexion, dni, usuario->nombre, usuario->apellido, tipo_de_movimiento::renovacion,
                                 usuario->tipo_membresia);
        anotar_auditoria(conexion, accion_auditada::renovacion, dni,
                         QStringLiteral("vence: %1 → %2").arg(usuario->fecha_vencimiento, nueva_fecha_vencimiento));
        transaccion.confirmar();
        return exito(QStringLiteral("Membresía renovada correctamente."));
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

QDate proponer_vencimiento(const QDate& vencimiento_actual, const QDate& dia) {
    // Renewing early loses no days: an expiry of 2026-03-20 renewed on 2026-03-10 gives
    // 2026-04-20. One that lapsed on 2026-01-05 counts from the day itself and gives 2026-04-10.
    const QDate desde = vencimiento_actual.isValid() && vencimiento_actual > dia ? vencimiento_actual : dia;
    return desde.addMonths(1);  // a day the next month lacks becomes its last
}

namespace {
// The member as a renewal reads it, locked until the commit on a server.
struct SocioARenovar {
    QString nombre;
    QString apellido;
    QString tipo;
    // The stored text, never parsed here: it only goes into the trail, so an unreadable old expiry
    // does not stop a renewal.
    QString vencimiento;
    qint64 clases = 0;
};

std::optional<SocioARenovar> leer_para_renovar(Conexion& conexion, const QString& dni) {
    Consulta consulta = conexion.consulta(
        QStringLiteral("SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, clases_disponibles FROM usuarios "
                       "WHERE dni = ?") +
        conexion.bloqueo_de_fila());
    if (!consulta.vincular(dni).ejecutar().siguiente()) return std::nullopt;
    // Filled by position: the SELECT's columns, these indexes and the struct's fields must keep
    // the same order.
    return SocioARenovar{consulta.texto(0), consulta.texto(1), consulta.texto(2), consulta.texto(3),
                         consulta.entero(4)};
}

// What the renewal changes, for its row in the audit trail.
QString detalle_de_renovacion(const SocioARenovar& antes, const QString& vencimiento, const QString& tipo,
                              std::optional<int> clases) {
    // The expiry is always written, the plan only when it changed and the classes only for a pack,
    // for example "vencimiento 2026-07-10 → 2026-08-10; clases 3 → 8".
    QStringList partes{QStringLiteral("vencimiento %1 → %2").arg(antes.vencimiento, vencimiento)};
    if (tipo != antes.tipo) partes << QStringLiteral("membresía %1 → %2").arg(antes.tipo, tipo);
    if (clases) partes << QStringLiteral("clases %1 → %2").arg(antes.clases).arg(*clases);
    return partes.join(QStringLiteral("; "));
}

// Called twice for each renewal, first with the type as the form sent it and then with the type
// that will apply. An empty type passes the type and class checks, which is why the second call is
// needed.
std::optional<QString> problema_de_renovacion(const Renovacion& r, const QString& tipo) {
    if (const std::optional<QString> motivo = sin_permiso({Permiso::renovar, Permiso::cobrar})) return motivo;
    if (!leer_fecha(r.nueva_fecha_vencimiento, PatronFecha::AnioMesDia)) {
        return QStringLiteral("La fecha «%1» no es válida: escribila como AAAA-MM-DD, por ejemplo 2026-07-10.")
            .arg(r.nueva_fecha_vencimiento);
    }
    if (!tipo.isEmpty() && !tipo_conocido(tipo)) {
        return QStringLiteral("Tipo de membresía desconocido: «%1».").arg(tipo);
    }
    // A pack must bring its classes on every renewal: unset, 0 and 100 are refused, 1 and 99
    // accepted.
    if (tipo == tipo_clases && (!r.clases || *r.clases < 1 || *r.clases > clases_maximas)) return clases_invalidas();
    return problema_del_cobro(r.cobro);
}
}  // namespace

Resultado renovar_membresia(const Renovacion& r) {
    // Turns away what can be judged from the form alone, before a connection is taken or a row
    // locked.
    if (const std::optional<QString> problema = problema_de_renovacion(r, r.tipo_membresia)) return fallo(*problema);
    // Has a value, because the check above refused any text that does not read as a date. Writing
    // it back through texto_fecha stores the program's own date form rather than the typed text.
    const QString vencimiento = texto_fecha(*leer_fecha(r.nueva_fecha_vencimiento, PatronFecha::AnioMesDia));
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<SocioARenovar> socio = leer_para_renovar(conexion, r.dni);
        if (!socio) return fallo(QStringLiteral("Usuario no encontrado."));
        const QString tipo = r.tipo_membresia.isEmpty() ? socio->tipo : r.tipo_membresia;
        // Now the real type is known. A form with an empty type and no classes passed the first
        // check, but if the member's own plan is a class pack it is refused here, with nothing
        // written yet.
        if (const std::optional<QString> problema = problema_de_renovacion(r, tipo)) return fallo(*problema);
        // Classes sent along with another plan are dropped here, so neither the UPDATE, the trail
        // nor the account sees them.
        const std::optional<int> clases = tipo == tipo_clases ? r.clases : std::nullopt;
        // Only a real change of plan writes this movement; choosing the plan the member already
        // has does not. It comes before the renewal's own movement, which already carries the new
        // type.
        if (tipo != socio->tipo) {
            conexion.consulta(QStringLiteral("UPDATE usuarios SET tipo_membresia = ? WHERE dni = ?"))
                .vincular(tipo)
                .vincular(r.dni)
                .ejecutar();
            registrar_pago_historial(conexion, r.dni, socio->nombre, socio->apellido,
                                     tipo_de_movimiento::cambio_de_membresia,
                                     socio->tipo + QStringLiteral(" → ") + tipo);
        }
        // The two statements differ by one placeholder, so the binds below must follow the same
        // condition: expiry, classes if any, DNI.
        Consulta cambio = conexion.consulta(
            clases ? QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ?, clases_disponibles = ? WHERE dni = ?")
                   : QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?"));
        cambio.vincular(vencimiento);
        if (clases) cambio.vincular(*clases);
        cambio.vincular(r.dni).ejecutar();
        // This is the movement the charge is tied to, not the one for the change of plan.
        const qint64 movimiento = registrar_pago_historial(conexion, r.dni, socio->nombre, socio->apellido,
                                                           tipo_de_movimiento::renovacion, tipo);
        anotar_auditoria(conexion, accion_auditada::renovacion, r.dni,
                         detalle_de_renovacion(*socio, vencimiento, tipo, clases));
        const qint64 recibo =
            cobrar_con_movimiento(conexion, r.dni, movimiento, tipo_de_movimiento::renovacion, r.cobro, clases);
        transaccion.confirmar();
        // Built after the commit, so a receipt number is shown only once it is stored.
        return exito(QStringLiteral("Membresía renovada correctamente.\n") + texto_del_cobro(r.cobro, recibo));
    } catch (const Rechazo& rechazo) {
        return fallo(rechazo.motivo());
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

std::optional<FichaDeSocio> obtener_ficha_de_socio(const QString& dni) {
    Conexion conexion;
    // LEFT JOIN, so that a member without a row in cuentas_socios is still found; the account
    // columns, 6 to 10, are then NULL. With an inner join that member would look unregistered.
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.clases_disponibles, "
        "u.numero_emergencia, c.saldo, c.deuda_desde, c.congelada_desde, c.congelada_hasta, c.clases_del_plan "
        "FROM usuarios u LEFT JOIN cuentas_socios c ON c.dni = u.dni WHERE u.dni = ?"));
    if (!consulta.vincular(dni).ejecutar().siguiente()) return std::nullopt;
    FichaDeSocio ficha;
    Usuario& u = ficha.usuario;
    u.dni = dni;
    u.nombre = consulta.texto(0);
    u.apellido = consulta.texto(1);
    u.tipo_membresia = consulta.texto(2);
    u.fecha_vencimiento = consulta.texto(3);
    // An unreadable expiry becomes an invalid QDate while its text stays in fecha_vencimiento;
    // proponer_vencimiento then counts from the day given.
    u.vencimiento = leer_fecha(u.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    u.clases_disponibles = consulta.entero_opcional(4);
    u.numero_emergencia = consulta.texto_opcional(5);
    u.saldo = consulta.entero(6);
    CuentaDelSocio& c = ficha.cuenta;
    // Both structs carry the balance, taken from the same read so that they cannot differ.
    c.saldo = u.saldo;
    // The account's dates follow one rule: one that is missing or does not read becomes an invalid
    // QDate, so test isValid() before using it.
    c.deuda_desde = leer_fecha(consulta.texto(7), PatronFecha::AnioMesDia).value_or(QDate());
    c.congelada_desde = leer_fecha(consulta.texto(8), PatronFecha::AnioMesDia).value_or(QDate());
    c.congelada_hasta = leer_fecha(consulta.texto(9), PatronFecha::AnioMesDia).value_or(QDate());
    c.clases_del_plan = static_cast<int>(consulta.entero(10));
    return ficha;
}

Resultado actualizar_usuario(const QString& dni, const QString& nuevo_nombre, const QString& nuevo_apellido,
                             const QString& nuevo_tipo_membresia, const QString& nuevo_numero_emergencia) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::modificar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Gives the old values for the comparison further down; after the UPDATE they could no
        // longer be read.
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        if (!usuario) return fallo(QStringLiteral("DNI no encontrado."));
        conexion
            .consulta(QStringLiteral("UPDATE usuarios SET nombre = ?, apellido = ?, tipo_membresia = ?, "
                                     "numero_emergencia = ? WHERE dni = ?"))
            .vincular(nuevo_nombre)
            .vincular(nuevo_apellido)
            .vincular(nuevo_tipo_membresia)
            .vincular(nuevo_numero_emergencia)
            .vincular(dni)
            .ejecutar();
        // A change of type also goes into the movements, under the member's new names; changes to
        // the other fields are kept only in the audit trail.
        if (usuario->tipo_membresia != nuevo_tipo_membresia) {
            registrar_pago_historial(conexion, dni, nuevo_nombre, nuevo_apellido,
                                     tipo_de_movimiento::cambio_de_membresia,
                                     usuario->tipo_membresia + QStringLiteral(" → ") + nuevo_tipo_membresia);
        }
        QStringList cambios;
        anotar_cambio(cambios, "nombre", usuario->nombre, nuevo_nombre);
        anotar_cambio(cambios, "apellido", usuario->apellido, nuevo_apellido);
        anotar_cambio(cambios, "tipo", usuario->tipo_membresia, nuevo_tipo_membresia);
        anotar_cambio(cambios, "emergencia", usuario->numero_emergencia.value_or(QString()), nuevo_numero_emergencia);
        // Written even when nothing differs, as "sin cambios", so that each saved edit leaves a
        // row.
        anotar_auditoria(conexion, accion_auditada::modificacion, dni,
                         cambios.isEmpty() ? QStringLiteral("sin cambios") : cambios.join(QStringLiteral("; ")));
        transaccion.confirmar();
        return exito(QStringLiteral("Datos actualizados exitosamente."));
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al actualizar los datos: ") + texto_error(e));
    }
}

Resultado eliminar_usuario_desde_lista(const QString& dni) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::eliminar_usuario)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        conexion.consulta(QStringLiteral("DELETE FROM usuarios WHERE dni = ?")).vincular(dni).ejecutar();
        // Uses the copy read before the DELETE, as the row is gone by now. A DNI that was not
        // there leaves no audit row.
        if (usuario) anotar_auditoria(conexion, accion_auditada::eliminacion, dni, ficha(*usuario));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al eliminar el usuario: ") + texto_error(e));
    }
    const QString eliminado = QStringLiteral("Usuario con DNI %1 eliminado correctamente.").arg(dni);
    // Done only after the commit: a deletion that fails must not cost the member the photo. By now
    // the member is gone, so trouble with the photo is added to a success instead of turning it
    // into a failure.
    try {
        eliminar_foto_usuario(dni);
    } catch (const std::exception& e) {
        return exito(eliminado + QStringLiteral("\nNo se pudo eliminar su foto: ") + texto_error(e));
    }
    return exito(eliminado);
}

QList<Usuario> obtener_usuarios(LineasEscritas* ya_escritas) {
    try {
        // Holding the pointer keeps this picture alive for the whole call, even if a newer one
        // takes its place meanwhile.
        const std::shared_ptr<const UsuariosEnMemoria> leidos = usuarios_al_dia();
        avisar_fechas_ilegibles(*leidos, ya_escritas);
        return leidos->lista();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al obtener usuarios: ") + texto_error(e));
        // The caller cannot tell this from a gym without members; buscar_usuarios reports the
        // failure in `leidos` and `error`.
        return {};
    }
}

UsuariosEncontrados buscar_usuarios(const QString& texto, LineasEscritas* ya_escritas) {
    UsuariosEncontrados encontrados;
    try {
        const std::shared_ptr<const UsuariosEnMemoria> leidos = usuarios_al_dia();
        avisar_fechas_ilegibles(*leidos, ya_escritas);
        encontrados.leidos = true;
        encontrados.total = leidos->size();
        encontrados.version = leidos->version;
        encontrados.filas = filas_que_coinciden(*leidos, preparar_busqueda(texto));
        // The positions in `filas` mean something only in this very picture, so the result holds
        // on to it; using them on a later one could pick other members.
        encontrados.todos = leidos;
    } catch (const std::exception& e) {
        // Keeps the bare text for the window; the prefix goes only into the diagnostic line.
        encontrados.error = texto_error(e);
        escribir_linea(QStringLiteral("Error al obtener usuarios: ") + encontrados.error);
    }
    return encontrados;
}

int contar_ingresos_de_hoy() {
    Conexion conexion;
    // Read once, so that both bounds come from the same day even if midnight passes in between.
    const QDate dia = hoy();
    // The date range lets the fecha_acceso index answer. Every entry is
    // written "%Y-%m-%d %H:%M:%S", so the texts from the day's date up to
    // the next day's are exactly the day's entries.
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE fecha_acceso >= ? AND fecha_acceso < ?"));
    // For 2026-07-10 the bounds are "2026-07-10" and "2026-07-11". "2026-07-10 00:00:00" sorts
    // after the first, being longer with the same start, and "2026-07-10 23:59:59" sorts before
    // the second.
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    return consulta.siguiente() ? static_cast<int>(consulta.entero(0)) : 0;
}

int obtener_ingresos_hoy() {
    try {
        return contar_ingresos_de_hoy();
    } catch (const ErrorBase& e) {
        // Only operational failures become 0. The bare throw passes the others on with their type
        // intact, and exceptions that are not ErrorBase are not caught here.
        if (e.es_operacional()) return 0;
        throw;
    }
}
