/*
 * Registers, renews, edits, deletes and lists members in SQLite. The public reads and writes each
 * take a connection from conectar_db, and a write runs in one IMMEDIATE transaction that rolls
 * back when it is left before the commit. A change that belongs in the payment history adds its
 * movement on that same connection before committing. Writes hand a failure back as a Resultado,
 * while the member list logs it and comes back empty. The list normally reads the members first
 * and then fills in their last entries from ultimos_ingresos, inside one read transaction.
 */
#include "usuarios.h"

#include "base.h"
#include "conexion_sqlitecpp.h"
#include "diagnostico.h"
#include "fechas.h"
#include "fotos.h"
#include "indices.h"
#include "ultimos_ingresos.h"

#include <QDir>
#include <QFile>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

namespace {
Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

// The names and type of the member, read before a change.
std::optional<Usuario> leer_usuario(SQLite::Database& db, const QString& dni) {
    // Called inside the caller's IMMEDIATE transaction, so no other connection can change the row
    // between this read and the caller's UPDATE. Only the DNI, names and type are filled; the
    // other fields keep their defaults, so the result must not be taken for a complete member.
    SQLite::Statement consulta(db, "SELECT nombre, apellido, tipo_membresia FROM usuarios WHERE dni = ?");
    vincular(consulta, 1, dni);
    if (!consulta.executeStep()) return std::nullopt;
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = columna_texto(consulta, 0);
    usuario.apellido = columna_texto(consulta, 1);
    usuario.tipo_membresia = columna_texto(consulta, 2);
    return usuario;
}

// Commits a registration whose photo is already in place. A rollback does not reach the file
// system, so when the commit fails the file has to be deleted here, or a photo would stay behind
// for a member who was never stored.
void confirmar_o_quitar_foto(SQLite::Transaction& transaccion, const QString& dni, const QString& ruta_foto) {
    try {
        transaccion.commit();
    } catch (...) {
        // An empty path means the registration brought no photo. The file name is the DNI plus the
        // extension derived from the source path, and it must match the name under which the photo
        // was placed.
        if (!ruta_foto.isEmpty() && dni_apto_para_foto(dni)) {
            QFile::remove(QDir(ruta_fotos()).filePath(dni + extension_de_foto(ruta_foto)));
        }
        // Rethrown unchanged, so registrar_usuario can still tell a constraint error from any
        // other.
        throw;
    }
}

// Reads by position: both SELECTs of obtener_usuarios must keep these eight columns in this order.
// The one that does not join accesos selects NULL as the eighth, to be filled in afterwards.
Usuario leer_fila_usuario(SQLite::Statement& consulta) {
    Usuario usuario;
    usuario.dni = columna_texto(consulta, 0);
    usuario.nombre = columna_texto(consulta, 1);
    usuario.apellido = columna_texto(consulta, 2);
    usuario.tipo_membresia = columna_texto(consulta, 3);
    usuario.fecha_vencimiento = columna_texto_opcional(consulta, 4).value_or(QString());
    // An expiry that cannot be read becomes an invalid QDate while its stored text is kept;
    // avisar_fechas_ilegibles recognises such rows by that invalid date.
    usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    usuario.accesos = consulta.getColumn(5).getInt();
    usuario.numero_emergencia = columna_texto_opcional(consulta, 6);
    usuario.ultimo_ingreso = columna_texto_opcional(consulta, 7);
    return usuario;
}

// A member whose expiry does not read stays in the list with its stored text
// (one odd row must not empty the whole list) and gets its diagnostic line, once
// for each `ya_escritas`.
void avisar_fechas_ilegibles(const QList<Usuario>& usuarios, LineasEscritas* ya_escritas) {
    for (const Usuario& usuario : usuarios) {
        if (usuario.vencimiento.isValid()) continue;
        const QString linea = QStringLiteral("Error al obtener usuarios: fecha de vencimiento ilegible para el DNI ") +
                              usuario.dni + QStringLiteral(": '") + usuario.fecha_vencimiento + QStringLiteral("'");
        // Without a set, the line is written on every call. With one, the whole line is the key,
        // so a member whose unreadable text changes from '2025-13-01' to '2025-14-01' gets a
        // second line.
        if (ya_escritas != nullptr) {
            if (ya_escritas->contains(linea)) continue;
            ya_escritas->insert(linea);
        }
        escribir_linea(linea);
    }
}
// Appends one movement through the caller's connection and transaction; never
// commits and lets failures reach the caller, so that the movement and the change
// it records stand or fall together.
void registrar_pago_historial(SQLite::Database& db, const QString& dni, const QString& nombre,
                              const QString& apellido, const QString& tipo_mov, const QString& detalle) {
    SQLite::Statement insercion(db,
                                "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                "detalle_membresia, fecha_pago) VALUES (?, ?, ?, ?, ?)");
    vincular(insercion, 1, dni);
    // The name is stored as text in the movement itself, so a later change of name in usuarios
    // leaves this row as it was written.
    vincular(insercion, 2, nombre + QStringLiteral(" ") + apellido);
    vincular(insercion, 3, tipo_mov);
    vincular(insercion, 4, detalle);
    vincular(insercion, 5, texto_fecha_hora(ahora()));
    insercion.exec();
}
}  // namespace

// Same day of the next month, or that month's last day when it is shorter. The membership type
// plays no part in the result. On 31 January 2025 the next month starts on 1 February and has 28
// days, so min(31, 28) gives 28 February 2025.
QString calcular_fecha_vencimiento(const QString& /*tipo_membresia*/) {
    const QDate fecha = hoy();
    // Counting from day 1 avoids days the next month lacks, and addMonths carries December over
    // into January of the following year.
    const QDate primero_del_mes_siguiente = QDate(fecha.year(), fecha.month(), 1).addMonths(1);
    const int dia = std::min(fecha.day(), primero_del_mes_siguiente.daysInMonth());
    return texto_fecha(QDate(primero_del_mes_siguiente.year(), primero_del_mes_siguiente.month(), dia));
}

// Member row, REGISTRO movement and photo succeed together or not at all: an exception from any
// step before the commit destroys the transaction and so rolls both inserts back.
Resultado registrar_usuario(const QString& dni, const QString& nombre, const QString& apellido,
                            const QString& tipo_membresia, const QString& numero_emergencia,
                            const QString& ruta_foto) {
    try {
        SQLite::Database db = conectar_db();
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through, when a read lock would have to be upgraded.
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insercion(db,
                                    "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_registro, "
                                    "fecha_vencimiento, numero_emergencia) VALUES (?, ?, ?, ?, ?, ?, ?)");
        vincular(insercion, 1, dni);
        vincular(insercion, 2, nombre);
        vincular(insercion, 3, apellido);
        vincular(insercion, 4, tipo_membresia);
        vincular(insercion, 5, texto_fecha_hora(ahora()));
        vincular(insercion, 6, calcular_fecha_vencimiento(tipo_membresia));
        vincular(insercion, 7, numero_emergencia);
        insercion.exec();
        registrar_pago_historial(db, dni, nombre, apellido, QStringLiteral("REGISTRO"), tipo_membresia);
        FotoEnEspera foto = preparar_foto_registro(dni, ruta_foto);
        // The photo goes in place before the commit, so that a failure to place
        // it leaves no member behind; a commit that fails takes the photo back.
        foto.colocar();
        confirmar_o_quitar_foto(transaccion, dni, ruta_foto);
        return exito(QStringLiteral("Usuario registrado exitosamente."));
    } catch (const SQLite::Exception& e) {
        // The low byte of an extended SQLite code is its primary code:
        // SQLITE_CONSTRAINT_PRIMARYKEY is 1555, and 1555 & 0xff gives 19, SQLITE_CONSTRAINT. This
        // handler must come before the std::exception one, which would catch SQLite::Exception
        // too.
        if ((e.getErrorCode() & 0xff) == SQLITE_CONSTRAINT) return fallo(QStringLiteral("El DNI ya existe."));
        return fallo(QStringLiteral("Error: ") + texto_error(e));
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error: ") + texto_error(e));
    }
}

// Sets the count outright instead of adding to it, and records no movement. A DNI without a row
// updates nothing and still returns success, whose message is empty.
Resultado fijar_clases_disponibles(const QString& dni, int clases) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement actualizacion(db, "UPDATE usuarios SET clases_disponibles = ? WHERE dni = ?");
        actualizacion.bind(1, clases);
        vincular(actualizacion, 2, dni);
        actualizacion.exec();
        transaccion.commit();
        return exito(QString());
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

// Stores the new expiry exactly as the caller passes it, without parsing it; a text that does not
// read as a date would later be reported by the member list.
Resultado renovar_membresia(const QString& dni, const QString& nueva_fecha_vencimiento) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        // Read first because the movement needs the member's names and type, and because an UPDATE
        // on a missing DNI would raise no error. The early return below leaves without a commit.
        const std::optional<Usuario> usuario = leer_usuario(db, dni);
        if (!usuario) return fallo(QStringLiteral("Usuario no encontrado."));
        SQLite::Statement actualizacion(db, "UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?");
        vincular(actualizacion, 1, nueva_fecha_vencimiento);
        vincular(actualizacion, 2, dni);
        actualizacion.exec();
        registrar_pago_historial(db, dni, usuario->nombre, usuario->apellido, QStringLiteral("RENOVACION"),
                                 usuario->tipo_membresia);
        transaccion.commit();
        return exito(QStringLiteral("Membresía renovada correctamente."));
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

Resultado actualizar_usuario(const QString& dni, const QString& nuevo_nombre, const QString& nuevo_apellido,
                             const QString& nuevo_tipo_membresia, const QString& nuevo_numero_emergencia) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        // Must come before the UPDATE: afterwards the old membership type, needed for the
        // comparison and the movement's detail, is gone.
        const std::optional<Usuario> usuario = leer_usuario(db, dni);
        if (!usuario) return fallo(QStringLiteral("DNI no encontrado."));
        SQLite::Statement actualizacion(db,
                                        "UPDATE usuarios SET nombre = ?, apellido = ?, tipo_membresia = ?, "
                                        "numero_emergencia = ? WHERE dni = ?");
        vincular(actualizacion, 1, nuevo_nombre);
        vincular(actualizacion, 2, nuevo_apellido);
        vincular(actualizacion, 3, nuevo_tipo_membresia);
        vincular(actualizacion, 4, nuevo_numero_emergencia);
        vincular(actualizacion, 5, dni);
        actualizacion.exec();
        // Only a change of type is a movement; new names or a new emergency number leave no trace
        // in the history. Going from type A to type B is recorded as "A → B" under the new names.
        if (usuario->tipo_membresia != nuevo_tipo_membresia) {
            registrar_pago_historial(db, dni, nuevo_nombre, nuevo_apellido, QStringLiteral("MEMBRESIA CAMBIADA"),
                                     usuario->tipo_membresia + QStringLiteral(" → ") + nuevo_tipo_membresia);
        }
        transaccion.commit();
        return exito(QStringLiteral("Datos actualizados exitosamente."));
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al actualizar los datos: ") + texto_error(e));
    }
}

// Deletes the row and commits before touching the photo. In the opposite order, a failed commit
// would leave a member without their photo.
Resultado eliminar_usuario_desde_lista(const QString& dni) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement borrado(db, "DELETE FROM usuarios WHERE dni = ?");
        vincular(borrado, 1, dni);
        borrado.exec();
        transaccion.commit();
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al eliminar el usuario: ") + texto_error(e));
    }
    const QString eliminado = QStringLiteral("Usuario con DNI %1 eliminado correctamente.").arg(dni);
    // The member is already gone for good at this point, so a photo that cannot be deleted only
    // adds a note to a result that is still a success.
    try {
        eliminar_foto_usuario(dni);
    } catch (const std::exception& e) {
        return exito(eliminado + QStringLiteral("\nNo se pudo eliminar su foto: ") + texto_error(e));
    }
    return exito(eliminado);
}

// Gives the members in DNI order. A failure yields an empty list, which the caller cannot tell
// from a gym without members except by the logged line.
QList<Usuario> obtener_usuarios(LineasEscritas* ya_escritas) {
    QList<Usuario> usuarios;
    try {
        SQLite::Database db = conectar_db();
        if (!tiene_indice(db, "idx_accesos_dni_fecha")) {
            // Without the access index (its creation failed at start-up) the
            // join lets the engine build a temporary index once for all members.
            SQLite::Statement consulta(db,
                                       "SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, "
                                       "u.accesos, u.numero_emergencia, MAX(a.fecha_acceso) FROM usuarios u "
                                       "LEFT JOIN accesos a ON u.dni = a.dni GROUP BY u.dni ORDER BY u.dni");
            while (consulta.executeStep()) usuarios.append(leer_fila_usuario(consulta));
            avisar_fechas_ilegibles(usuarios, ya_escritas);
            return usuarios;
        }
        // Members and their last entries from one snapshot of the file.
        SQLite::Transaction lectura(db);
        SQLite::Statement consulta(db,
                                   "SELECT dni, nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, "
                                   "numero_emergencia, NULL FROM usuarios ORDER BY dni");
        QList<QString> dnis;
        while (consulta.executeStep()) {
            usuarios.append(leer_fila_usuario(consulta));
            dnis.append(usuarios.last().dni);
        }
        // A reference into the memory that ultimos_ingresos keeps between calls, so the values are
        // copied into the members before anything can call it again. It must run before the commit
        // below, which ends the snapshot.
        const auto& ultimos = ultimos_ingresos(db, dnis);
        // A DNI missing from the hash gives an empty optional, the same as a member who never
        // entered.
        for (Usuario& usuario : usuarios) usuario.ultimo_ingreso = ultimos.value(usuario.dni);
        lectura.commit();
        avisar_fechas_ilegibles(usuarios, ya_escritas);
        return usuarios;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al obtener usuarios: ") + texto_error(e));
        // Returns a new empty list, not `usuarios`, which may already hold part of the members.
        return {};
    }
}

int obtener_ingresos_hoy() {
    try {
        SQLite::Database db = conectar_db();
        // Read once, so that both limits belong to the same day even if midnight passes in
        // between.
        const QDate dia = hoy();
        // The date range lets the fecha_acceso index answer. Every entry is
        // written "%Y-%m-%d %H:%M:%S", so the texts from the day's date up to
        // the next day's are exactly the day's entries: no DATE() to work out
        // for each of a busy day's entries every five seconds.
        SQLite::Statement consulta(db, "SELECT COUNT(*) FROM accesos WHERE fecha_acceso >= ? AND fecha_acceso < ?");
        // For 10 March 2025 the limits are '2025-03-10' and '2025-03-11'. '2025-03-10 00:00:00'
        // sorts after the first because a longer text follows its own prefix, so midnight is
        // counted.
        vincular(consulta, 1, texto_fecha(dia));
        vincular(consulta, 2, texto_fecha(dia.addDays(1)));
        // COUNT(*) without GROUP BY yields one row even when nothing matches, so the step's result
        // needs no check.
        consulta.executeStep();
        return consulta.getColumn(0).getInt();
    } catch (const SQLite::Exception& e) {
        // An operational error counts as zero entries; other errors reach the caller, unlike in
        // the functions above.
        if (es_error_operacional(e.getErrorCode())) return 0;
        throw;
    }
}
