#include "usuarios.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "busqueda.h"
#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "indices.h"
#include "permisos.h"

namespace {
Resultado exito(const QString& mensaje) { return {true, mensaje}; }
Resultado fallo(const QString& mensaje) { return {false, mensaje}; }

QString texto_error(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The names and type of the member, read before a change (and, on a server,
// the row locked until the change is committed).
std::optional<Usuario> leer_usuario(Conexion& conexion, const QString& dni) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, "
                                                         "numero_emergencia, clases_disponibles FROM usuarios "
                                                         "WHERE dni = ?") +
                                          conexion.bloqueo_de_fila());
    if (!consulta.vincular(dni).ejecutar().siguiente()) return std::nullopt;
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = consulta.texto(0);
    usuario.apellido = consulta.texto(1);
    usuario.tipo_membresia = consulta.texto(2);
    usuario.fecha_vencimiento = consulta.texto(3);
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
    if (ya_escritas != nullptr) ya_escritas->version = leidos.version;
    for (const qsizetype fila : leidos.vencimientos_ilegibles()) {
        const Usuario& usuario = leidos.at(fila);
        const QString linea = QStringLiteral("Error al obtener usuarios: fecha de vencimiento ilegible para el DNI ") +
                              usuario.dni + QStringLiteral(": '") + usuario.fecha_vencimiento + QStringLiteral("'");
        if (ya_escritas != nullptr) {
            if (ya_escritas->lineas.contains(linea)) continue;
            ya_escritas->lineas.insert(linea);
        }
        escribir_linea(linea);
    }
}
// Appends one movement through the caller's connection and transaction; never
// commits and lets failures reach the caller, so that the movement and the change
// it records stand or fall together.
void registrar_pago_historial(Conexion& conexion, const QString& dni, const QString& nombre, const QString& apellido,
                              const QString& tipo_mov, const QString& detalle) {
    conexion
        .consulta(QStringLiteral("INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                 "detalle_membresia, fecha_pago) VALUES (?, ?, ?, ?, ?)"))
        .vincular(dni)
        .vincular(nombre + QStringLiteral(" ") + apellido)
        .vincular(tipo_mov)
        .vincular(detalle)
        .vincular(texto_fecha_hora(ahora()))
        .ejecutar();
}

// The trail's "before → after" of one field, or nothing when it did not change.
void anotar_cambio(QStringList& cambios, const char* campo, const QString& antes, const QString& despues) {
    if (antes == despues) return;
    cambios << QStringLiteral("%1: %2 → %3").arg(QLatin1String(campo), antes, despues);
}

// What the trail keeps of a member's record: the fields a person would read.
QString ficha(const Usuario& usuario) {
    return QStringLiteral("%1 %2; tipo: %3; vence: %4; emergencia: %5; clases: %6")
        .arg(usuario.nombre, usuario.apellido, usuario.tipo_membresia, usuario.fecha_vencimiento,
             usuario.numero_emergencia.value_or(QString()),
             usuario.clases_disponibles ? QString::number(*usuario.clases_disponibles) : QString());
}
}  // namespace

QString calcular_fecha_vencimiento(const QString& /*tipo_membresia*/) {
    const QDate fecha = hoy();
    const QDate primero_del_mes_siguiente = QDate(fecha.year(), fecha.month(), 1).addMonths(1);
    const int dia = std::min(fecha.day(), primero_del_mes_siguiente.daysInMonth());
    return texto_fecha(QDate(primero_del_mes_siguiente.year(), primero_del_mes_siguiente.month(), dia));
}

Resultado registrar_usuario(const QString& dni, const QString& nombre, const QString& apellido,
                            const QString& tipo_membresia, const QString& numero_emergencia, const QString& ruta_foto) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::registrar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        conexion
            .consulta(QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_registro, "
                                     "fecha_vencimiento, numero_emergencia) VALUES (?, ?, ?, ?, ?, ?, ?)"))
            .vincular(dni)
            .vincular(nombre)
            .vincular(apellido)
            .vincular(tipo_membresia)
            .vincular(texto_fecha_hora(ahora()))
            .vincular(calcular_fecha_vencimiento(tipo_membresia))
            .vincular(numero_emergencia)
            .ejecutar();
        registrar_pago_historial(conexion, dni, nombre, apellido, QStringLiteral("REGISTRO"), tipo_membresia);
        anotar_auditoria(conexion, accion_auditada::registro, dni,
                         QStringLiteral("%1 %2; tipo: %3; vence: %4; emergencia: %5%6")
                             .arg(nombre, apellido, tipo_membresia, calcular_fecha_vencimiento(tipo_membresia),
                                  numero_emergencia, ruta_foto.isEmpty() ? QString() : QStringLiteral("; con foto")));
        FotoEnEspera foto = preparar_foto_registro(conexion, dni, ruta_foto);
        // The photo goes in place before the commit, so that a failure to place
        // it leaves no member behind; a commit that fails takes the photo back
        // (on a server the photo is in the transaction itself).
        foto.colocar();
        try {
            transaccion.confirmar();
        } catch (...) {
            foto.retirar();
            throw;
        }
        return exito(QStringLiteral("Usuario registrado exitosamente."));
    } catch (const ErrorBase& e) {
        if (e.es_restriccion()) return fallo(QStringLiteral("El DNI ya existe."));
        return fallo(QStringLiteral("Error: ") + e.texto());
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error: ") + texto_error(e));
    }
}

Resultado fijar_clases_disponibles(const QString& dni, int clases) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::registrar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        conexion.consulta(QStringLiteral("UPDATE usuarios SET clases_disponibles = ? WHERE dni = ?"))
            .vincular(clases)
            .vincular(dni)
            .ejecutar();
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

Resultado renovar_membresia(const QString& dni, const QString& nueva_fecha_vencimiento) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::renovar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        const std::optional<Usuario> usuario = leer_usuario(conexion, dni);
        if (!usuario) return fallo(QStringLiteral("Usuario no encontrado."));
        conexion.consulta(QStringLiteral("UPDATE usuarios SET fecha_vencimiento = ? WHERE dni = ?"))
            .vincular(nueva_fecha_vencimiento)
            .vincular(dni)
            .ejecutar();
        registrar_pago_historial(conexion, dni, usuario->nombre, usuario->apellido, QStringLiteral("RENOVACION"),
                                 usuario->tipo_membresia);
        anotar_auditoria(conexion, accion_auditada::renovacion, dni,
                         QStringLiteral("vence: %1 → %2").arg(usuario->fecha_vencimiento, nueva_fecha_vencimiento));
        transaccion.confirmar();
        return exito(QStringLiteral("Membresía renovada correctamente."));
    } catch (const std::exception& e) {
        return fallo(texto_error(e));
    }
}

Resultado actualizar_usuario(const QString& dni, const QString& nuevo_nombre, const QString& nuevo_apellido,
                             const QString& nuevo_tipo_membresia, const QString& nuevo_numero_emergencia) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::modificar)) return fallo(*motivo);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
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
        if (usuario->tipo_membresia != nuevo_tipo_membresia) {
            registrar_pago_historial(conexion, dni, nuevo_nombre, nuevo_apellido, QStringLiteral("MEMBRESIA CAMBIADA"),
                                     usuario->tipo_membresia + QStringLiteral(" → ") + nuevo_tipo_membresia);
        }
        QStringList cambios;
        anotar_cambio(cambios, "nombre", usuario->nombre, nuevo_nombre);
        anotar_cambio(cambios, "apellido", usuario->apellido, nuevo_apellido);
        anotar_cambio(cambios, "tipo", usuario->tipo_membresia, nuevo_tipo_membresia);
        anotar_cambio(cambios, "emergencia", usuario->numero_emergencia.value_or(QString()), nuevo_numero_emergencia);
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
        if (usuario) anotar_auditoria(conexion, accion_auditada::eliminacion, dni, ficha(*usuario));
        transaccion.confirmar();
    } catch (const std::exception& e) {
        return fallo(QStringLiteral("Error al eliminar el usuario: ") + texto_error(e));
    }
    const QString eliminado = QStringLiteral("Usuario con DNI %1 eliminado correctamente.").arg(dni);
    try {
        eliminar_foto_usuario(dni);
    } catch (const std::exception& e) {
        return exito(eliminado + QStringLiteral("\nNo se pudo eliminar su foto: ") + texto_error(e));
    }
    return exito(eliminado);
}

QList<Usuario> obtener_usuarios(LineasEscritas* ya_escritas) {
    try {
        const std::shared_ptr<const UsuariosEnMemoria> leidos = usuarios_al_dia();
        avisar_fechas_ilegibles(*leidos, ya_escritas);
        return leidos->lista();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al obtener usuarios: ") + texto_error(e));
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
        encontrados.todos = leidos;
    } catch (const std::exception& e) {
        encontrados.error = texto_error(e);
        escribir_linea(QStringLiteral("Error al obtener usuarios: ") + encontrados.error);
    }
    return encontrados;
}

int contar_ingresos_de_hoy() {
    Conexion conexion;
    const QDate dia = hoy();
    // The date range lets the fecha_acceso index answer. Every entry is
    // written "%Y-%m-%d %H:%M:%S", so the texts from the day's date up to
    // the next day's are exactly the day's entries.
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE fecha_acceso >= ? AND fecha_acceso < ?"));
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    return consulta.siguiente() ? static_cast<int>(consulta.entero(0)) : 0;
}

int obtener_ingresos_hoy() {
    try {
        return contar_ingresos_de_hoy();
    } catch (const ErrorBase& e) {
        if (e.es_operacional()) return 0;
        throw;
    }
}
