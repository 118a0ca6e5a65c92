#include "db.h"
#include "tablas_completas.h"

#include "auditoria.h"
#include "base.h"
#include "conexion.h"
#include "creacion.h"
#include "cuentas.h"
#include "diagnostico.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "registro_de_cambios.h"
#include "tablas_caja.h"

#include <mutex>

namespace {
// The tables, each written once: the kinds of the columns in braces are put in
// each engine's words by the engine (MotorDeDatos::en_sus_palabras). The same
// tables, columns and order on both engines.
struct Esquema {
    const char* usuarios_completa;
    const char* accesos_completa;
    const char* historial;
    const char* accesos_reducida;
    const char* usuarios_reducida;
    const char* cuentas_socios;
};

const Esquema esquema = {
    R"(
CREATE TABLE IF NOT EXISTS usuarios (
    dni {texto_c} PRIMARY KEY,
    nombre TEXT,
    apellido TEXT,
    tipo_membresia TEXT CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales')),
    fecha_registro {momento},
    fecha_vencimiento {fecha},
    numero_emergencia TEXT,
    clases_disponibles {entero} DEFAULT 0,
    accesos {entero} DEFAULT 0
))",
    R"(
CREATE TABLE IF NOT EXISTS accesos (
    id {clave},
    dni {texto_c},
    fecha_acceso {momento}{referencia_a_usuarios}
))",
    R"(
CREATE TABLE IF NOT EXISTS historial_pagos (
    id {clave},
    dni {texto_c},
    nombre_completo TEXT,
    tipo_movimiento TEXT,
    detalle_membresia TEXT,
    fecha_pago {momento}
))",
    R"(
CREATE TABLE IF NOT EXISTS accesos (
    id {clave},
    dni {texto_c},
    fecha_acceso {momento}
))",
    R"(
CREATE TABLE IF NOT EXISTS usuarios (
    dni {texto_c} PRIMARY KEY,
    nombre TEXT,
    apellido TEXT,
    tipo_membresia TEXT,
    fecha_vencimiento {fecha},
    accesos {entero} DEFAULT 0,
    clases_disponibles {entero} DEFAULT 0
))",
    // What each member owes and whether the membership is frozen: the door
    // reads it with the member (a LEFT JOIN: a member without a row owes
    // nothing), so both programs make it, the same on both.
    R"(
CREATE TABLE IF NOT EXISTS cuentas_socios (
    dni {texto_c} PRIMARY KEY,
    saldo {entero} NOT NULL DEFAULT 0,
    deuda_desde {fecha},
    congelada_desde {fecha},
    congelada_hasta {fecha},
    clases_del_plan {entero}
))",
};

// `definicion` in the words of the engine behind `conexion`.
QString en_palabras_de(const Conexion& conexion, const char* definicion) {
    return conexion.motor_de_datos().en_sus_palabras(QString::fromUtf8(definicion));
}

// The columns of `usuarios` that ADMIN's operations need and the kiosk's
// reduced table lacks, in the order a table the kiosk made gets them (the
// emergency column first, as the start-up's first step adds it).
struct ColumnaDeAdmin {
    const char* nombre;
    const char* tipo;
};
const ColumnaDeAdmin columnas_de_admin[] = {
    {"numero_emergencia", "TEXT"},
    {"fecha_registro", "{momento}"},
};

std::mutex mutex_pausa;
std::function<void(const QString&)> pausa_de_esquema;

void pausar_antes_de(const char* paso) {
    std::function<void(const QString&)> pausa;
    {
        std::lock_guard bloqueo(mutex_pausa);
        pausa = pausa_de_esquema;
    }
    if (pausa) pausa(QString::fromUtf8(paso));
}

// Adds to a member table the kiosk made the columns ADMIN needs. A column that
// cannot be added says why, unless it is there after all (another ADMIN
// starting at the same moment added it first).
void completar_usuarios(Conexion& conexion) {
    const QString tabla = QStringLiteral("usuarios");
    if (!existe_tabla(conexion, tabla)) return;
    for (const ColumnaDeAdmin& columna : columnas_de_admin) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        if (existe_columna(conexion, tabla, nombre)) continue;
        const QString tipo = en_palabras_de(conexion, columna.tipo);
        try {
            conexion.ejecutar(QStringLiteral("ALTER TABLE usuarios ADD COLUMN %1 %2").arg(nombre, tipo));
            escribir_linea(QStringLiteral("Columna '%1' agregada correctamente.").arg(nombre));
        } catch (const std::exception& e) {
            if (!existe_columna(conexion, tabla, nombre)) {
                escribir_linea(QStringLiteral("Error al agregar la columna: ") + QString::fromUtf8(e.what()));
            }
        }
    }
}
}  // namespace

void fijar_pausa_de_esquema(std::function<void(const QString& paso)> pausa) {
    std::lock_guard bloqueo(mutex_pausa);
    pausa_de_esquema = std::move(pausa);
}

void agregar_columna_numero_emergencia() {
    pausar_antes_de("ADMIN: numero_emergencia");
    try {
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("ALTER TABLE usuarios ADD COLUMN numero_emergencia TEXT"));
        escribir_linea(QStringLiteral("Columna 'numero_emergencia' agregada correctamente."));
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al agregar la columna: ") + QString::fromUtf8(e.what()));
    }
}

void crear_tablas() {
    try {
        Conexion conexion;
        pausar_antes_de("ADMIN: usuarios");
        crear_tabla_si_falta(conexion, QStringLiteral("usuarios"), en_palabras_de(conexion, esquema.usuarios_completa));
        pausar_antes_de("ADMIN: accesos");
        crear_tabla_si_falta(conexion, QStringLiteral("accesos"), en_palabras_de(conexion, esquema.accesos_completa));
        pausar_antes_de("ADMIN: historial_pagos");
        crear_tabla_si_falta(conexion, QStringLiteral("historial_pagos"), en_palabras_de(conexion, esquema.historial));
        // Whatever made the member table, and whenever: before anything reads
        // or writes its columns (the change log's trigger names them too).
        pausar_antes_de("ADMIN: completar usuarios");
        completar_usuarios(conexion);
        crear_tabla_fotos(conexion);
        crear_tabla_si_falta(conexion, QStringLiteral("cuentas_socios"),
                             en_palabras_de(conexion, esquema.cuentas_socios));
        crear_tablas_de_caja(conexion);
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
        return;  // the line said it; the change log would fail the same way
    }
    try {
        crear_registro_de_cambios();
    } catch (const std::exception& e) {
        // The lists then read every member on each look, as they always could.
        escribir_linea(QStringLiteral("Error al crear el registro de cambios: ") + QString::fromUtf8(e.what()));
    }
    try {
        crear_tabla_auditoria();
        crear_tabla_personal();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
    }
}

void inicializar_db_cliente() {
    Conexion conexion;
    pausar_antes_de("usuario: accesos");
    crear_tabla_si_falta(conexion, QStringLiteral("accesos"), en_palabras_de(conexion, esquema.accesos_reducida));
    pausar_antes_de("usuario: usuarios");
    crear_tabla_si_falta(conexion, QStringLiteral("usuarios"), en_palabras_de(conexion, esquema.usuarios_reducida));
    crear_tabla_fotos(conexion);
    crear_tabla_si_falta(conexion, QStringLiteral("cuentas_socios"), en_palabras_de(conexion, esquema.cuentas_socios));
}

EstadoDeLaBase comprobar_db() {
    try {
        Conexion conexion;
        const QString comprobacion = conexion.motor_de_datos().comprobacion_al_abrir();
        if (!comprobacion.isEmpty()) conexion.lectura(comprobacion);
        return {};
    } catch (const ErrorBase& e) {
        return {e.es_bloqueo() ? EstadoDeLaBase::Bloqueada : EstadoDeLaBase::Inutilizable, e.texto()};
    } catch (const std::exception& e) {
        return {EstadoDeLaBase::Inutilizable, QString::fromUtf8(e.what())};
    }
}

QStringList tablas_completas(const MotorDeDatos& motor) {
    QStringList tablas;
    for (const char* tabla : {esquema.usuarios_completa, esquema.accesos_completa, esquema.historial}) {
        tablas.append(motor.en_sus_palabras(QString::fromUtf8(tabla)));
    }
    return tablas;
}

QString tabla_cuentas_socios(const MotorDeDatos& motor) {
    return motor.en_sus_palabras(QString::fromUtf8(esquema.cuentas_socios));
}
