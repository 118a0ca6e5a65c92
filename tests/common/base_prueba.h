#pragma once
// A test's hands on the database file: seeding members, entries and movements
// as any writer may leave them, reading back single values, and faults to make
// a write fail. Only here (and in entorno_prueba.h) do tests meet the engine.
#include "conexion.h"
#include "registros.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <SQLiteCpp/Transaction.h>
#include <optional>
#include <utility>

namespace base_prueba {
// One member row. A column without a value here is left out of the insert (the
// table's default); an invalid QVariant stores NULL.
struct FilaUsuario {
    QString dni;
    std::optional<QVariant> nombre = QVariant(QStringLiteral("Ana"));
    std::optional<QVariant> apellido = QVariant(QStringLiteral("Pérez"));
    std::optional<QVariant> tipo_membresia = QVariant(tipo_mensual);
    std::optional<QVariant> fecha_vencimiento = QVariant(QStringLiteral("2026-07-01"));
    std::optional<QVariant> numero_emergencia = std::nullopt;
    std::optional<QVariant> clases_disponibles = std::nullopt;
    std::optional<QVariant> fecha_registro = std::nullopt;
};

struct FilaMovimiento {
    QString dni;
    QString nombre_completo;
    QString tipo_movimiento;
    QString detalle_membresia;
    QString fecha_pago;
};

inline void vincular_valor(SQLite::Statement& consulta, int indice, const QVariant& valor) {
    if (!valor.isValid()) return;  // stays NULL
    if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong) {
        consulta.bind(indice, static_cast<int64_t>(valor.toLongLong()));
    } else {
        consulta.bind(indice, valor.toString().toStdString());
    }
}

// The rows in one transaction. With `sin_control_de_tipo` the type check of
// ADMIN's table is off on this connection: rows only another writer leaves.
inline void sembrar_usuarios(const QList<FilaUsuario>& filas, bool sin_control_de_tipo = false) {
    SQLite::Database db = conectar_db();
    if (sin_control_de_tipo) db.exec("PRAGMA ignore_check_constraints = ON");
    SQLite::Transaction transaccion(db);
    for (const FilaUsuario& fila : filas) {
        const std::pair<const char*, const std::optional<QVariant>*> columnas[] = {
            {"nombre", &fila.nombre},
            {"apellido", &fila.apellido},
            {"tipo_membresia", &fila.tipo_membresia},
            {"fecha_vencimiento", &fila.fecha_vencimiento},
            {"numero_emergencia", &fila.numero_emergencia},
            {"clases_disponibles", &fila.clases_disponibles},
            {"fecha_registro", &fila.fecha_registro}};
        QStringList nombres{QStringLiteral("dni")};
        QList<QVariant> valores{fila.dni};
        for (const auto& [nombre, valor] : columnas) {
            if (!valor->has_value()) continue;
            nombres.append(QString::fromLatin1(nombre));
            valores.append(**valor);
        }
        const QString marcas = QStringList(valores.size(), QStringLiteral("?")).join(QLatin1Char(','));
        SQLite::Statement insercion(db, QStringLiteral("INSERT INTO usuarios (%1) VALUES (%2)")
                                            .arg(nombres.join(QLatin1Char(',')), marcas)
                                            .toStdString());
        for (int i = 0; i < valores.size(); ++i) vincular_valor(insercion, i + 1, valores[i]);
        insercion.exec();
    }
    transaccion.commit();
}

inline void sembrar_usuario(const FilaUsuario& fila, bool sin_control_de_tipo = false) {
    sembrar_usuarios({fila}, sin_control_de_tipo);
}

// Entries (DNI, date-time as stored), in order.
inline void sembrar_ingresos(const QList<std::pair<QString, QString>>& ingresos) {
    SQLite::Database db = conectar_db();
    SQLite::Transaction transaccion(db);
    SQLite::Statement insercion(db, "INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)");
    for (const auto& [dni, fecha_hora] : ingresos) {
        vincular(insercion, 1, dni);
        vincular(insercion, 2, fecha_hora);
        insercion.exec();
        insercion.reset();
    }
    transaccion.commit();
}

inline void sembrar_ingreso(const QString& dni, const QString& fecha_hora) { sembrar_ingresos({{dni, fecha_hora}}); }

inline void sembrar_movimientos(const QList<FilaMovimiento>& movimientos) {
    SQLite::Database db = conectar_db();
    SQLite::Transaction transaccion(db);
    SQLite::Statement insercion(db,
                                "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                "detalle_membresia, fecha_pago) VALUES (?, ?, ?, ?, ?)");
    for (const FilaMovimiento& m : movimientos) {
        int i = 0;
        for (const QString& valor : {m.dni, m.nombre_completo, m.tipo_movimiento, m.detalle_membresia, m.fecha_pago}) {
            vincular(insercion, ++i, valor);
        }
        insercion.exec();
        insercion.reset();
    }
    transaccion.commit();
}

// Rows of a table, of every table the programs make.
inline int contar_filas(const char* tabla) {
    SQLite::Database db = conectar_db();
    return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + tabla).getInt();
}

inline int contar_ingresos(const QString& dni) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT COUNT(*) FROM accesos WHERE dni = ?");
    vincular(consulta, 1, dni);
    consulta.executeStep();
    return consulta.getColumn(0).getInt();
}

// The member's latest entry as stored; no value when it never entered.
inline std::optional<QString> ultimo_ingreso_de(const QString& dni) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT MAX(fecha_acceso) FROM accesos WHERE dni = ?");
    vincular(consulta, 1, dni);
    consulta.executeStep();
    return columna_texto_opcional(consulta, 0);
}

// One column of the member's row as text; no value for NULL or no such member.
inline std::optional<QString> dato_de_usuario(const QString& dni, const char* columna) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, std::string("SELECT ") + columna + " FROM usuarios WHERE dni = ?");
    vincular(consulta, 1, dni);
    if (!consulta.executeStep()) return std::nullopt;
    return columna_texto_opcional(consulta, 0);
}

// Changes one column of the member's row behind the programs' back.
inline void cambiar_dato_de_usuario(const QString& dni, const char* columna, const QVariant& valor) {
    SQLite::Database db = conectar_db();
    SQLite::Statement cambio(db, std::string("UPDATE usuarios SET ") + columna + " = ? WHERE dni = ?");
    vincular_valor(cambio, 1, valor);
    vincular(cambio, 2, dni);
    cambio.exec();
}

inline void borrar_tabla(const char* tabla) {
    SQLite::Database db = conectar_db();
    db.exec(std::string("DROP TABLE ") + tabla);
}

// "ok" from the engine's own check of the whole file.
inline QString integridad() {
    SQLite::Database db = conectar_db();
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

// While it lives, another connection holds the write lock, as the staff's
// program does in the middle of a write: readers go on, writers wait.
class BloqueoDeEscritura {
public:
    BloqueoDeEscritura() : db_(conectar_db()), transaccion_(db_, SQLite::TransactionBehavior::IMMEDIATE) {}

private:
    SQLite::Database db_;
    SQLite::Transaction transaccion_;
};

enum class Escritura { Alta, Cambio, Baja };  // a new row, a changed row, a removed row

// While it lives, every `escritura` of `tabla` fails with the engine's error
// `mensaje`; with a `dni`, only the writes of that member's rows.
class FallaDeEscritura {
public:
    FallaDeEscritura(const char* tabla, Escritura escritura, const QString& mensaje = QStringLiteral("x"),
                     const QString& dni = {}) {
        const char* operacion = escritura == Escritura::Alta ? "INSERT" : escritura == Escritura::Cambio ? "UPDATE" : "DELETE";
        const char* fila = escritura == Escritura::Alta ? "new" : "old";
        SQLite::Database db = conectar_db();
        const QString condicion =
            dni.isEmpty() ? QString() : QStringLiteral(" WHEN %1.dni = '%2'").arg(QString::fromLatin1(fila), dni);
        db.exec(QStringLiteral("CREATE TRIGGER falla_de_prueba BEFORE %1 ON %2%3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                    .arg(QString::fromLatin1(operacion), QString::fromLatin1(tabla), condicion, mensaje)
                    .toStdString());
    }
    ~FallaDeEscritura() { quitar(); }
    FallaDeEscritura(const FallaDeEscritura&) = delete;
    FallaDeEscritura& operator=(const FallaDeEscritura&) = delete;
    void quitar() {
        if (quitada_) return;
        quitada_ = true;
        SQLite::Database db = conectar_db();
        db.exec("DROP TRIGGER IF EXISTS falla_de_prueba");
    }

private:
    bool quitada_ = false;
};
}  // namespace base_prueba

// Plain files of a test: photos, junk in place of a database.
inline bool escribir_archivo(const QString& ruta, const QByteArray& contenido) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    return archivo.write(contenido) == contenido.size();
}

inline QByteArray leer_archivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}
