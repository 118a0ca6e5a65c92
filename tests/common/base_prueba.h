#pragma once
// A test's hands on the database file: seeding members, entries and movements
// as any writer may leave them, reading back single values, and faults to make
// a write fail. Only here (and in entorno_prueba.h) do tests meet the engine.
#include "conexion_sqlitecpp.h"
#include "registros.h"

#include <SQLiteCpp/Transaction.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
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

// The member's columns joined by '|' (NULL as an empty text); no value when no such member.
inline std::optional<QString> fila_de_usuario(const QString& dni, const QStringList& columnas) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(
        db, ("SELECT " + columnas.join(QLatin1Char(',')) + " FROM usuarios WHERE dni = ?").toStdString());
    vincular(consulta, 1, dni);
    if (!consulta.executeStep()) return std::nullopt;
    QStringList valores;
    for (int i = 0; i < columnas.size(); ++i) valores.append(columna_texto(consulta, i));
    return valores.join(QLatin1Char('|'));
}

// Every member's DNI, in DNI text order.
inline QStringList dnis_de_usuarios() {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT dni FROM usuarios ORDER BY dni");
    QStringList dnis;
    while (consulta.executeStep()) dnis.append(columna_texto(consulta, 0));
    return dnis;
}

// Movements, oldest first, as their columns joined by '|'; of one kind and one
// member when those are given.
inline QStringList movimientos(const QStringList& columnas, const QString& tipo = {}, const QString& dni = {}) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, ("SELECT " + columnas.join(QLatin1Char(',')) +
                                    " FROM historial_pagos WHERE (? = '' OR tipo_movimiento = ?) "
                                    "AND (? = '' OR dni = ?) ORDER BY id")
                                       .toStdString());
    for (int i : {1, 2}) vincular(consulta, i, tipo);
    for (int i : {3, 4}) vincular(consulta, i, dni);
    QStringList filas;
    while (consulta.executeStep()) {
        QStringList valores;
        for (int i = 0; i < columnas.size(); ++i) valores.append(columna_texto(consulta, i));
        filas.append(valores.join(QLatin1Char('|')));
    }
    return filas;
}

inline int contar_movimientos(const QString& tipo = {}, const QString& dni = {}) {
    return static_cast<int>(movimientos({QStringLiteral("id")}, tipo, dni).size());
}

// `cantidad` entries of one day, spread over `socios` DNIs ("0" to socios - 1),
// written in one statement: a long access log in a blink.
inline void sembrar_muchos_ingresos(int cantidad, int socios, const QString& fecha_hora) {
    SQLite::Database db = conectar_db();
    SQLite::Statement insercion(db,
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                "INSERT INTO accesos (dni, fecha_acceso) SELECT CAST(i % ? AS TEXT), ? FROM n");
    insercion.bind(1, cantidad);
    insercion.bind(2, socios);
    vincular(insercion, 3, fecha_hora);
    insercion.exec();
}

// `cantidad` members, DNIs from `primer_dni` on, all monthly with that expiry.
inline void sembrar_muchos_usuarios(int cantidad, int primer_dni, const QString& vencimiento) {
    SQLite::Database db = conectar_db();
    SQLite::Statement insercion(db,
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                                "SELECT CAST(? + i AS TEXT), 'Nombre', 'Apellido', 'mensual', ? FROM n");
    insercion.bind(1, cantidad);
    insercion.bind(2, primer_dni);
    vincular(insercion, 3, vencimiento);
    insercion.exec();
}

inline bool existe_tabla(const char* tabla) {
    SQLite::Database db = conectar_db();
    return db.tableExists(tabla);
}

inline bool tiene_columna(const char* tabla, const char* columna) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, std::string("PRAGMA table_info(") + tabla + ")");
    while (consulta.executeStep()) {
        if (consulta.getColumn(1).getString() == columna) return true;
    }
    return false;
}

// The indexes of the programs' own ("idx_..."), of one table when given.
inline int contar_indices_propios(const QString& tabla = {}) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db,
                               "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' "
                               "AND (? = '' OR tbl_name = ?)");
    vincular(consulta, 1, tabla);
    vincular(consulta, 2, tabla);
    consulta.executeStep();
    return consulta.getColumn(0).getInt();
}

// The entries of the DNI at exactly that stored date-time.
inline int contar_ingresos_en(const QString& dni, const QString& fecha_hora) {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT COUNT(*) FROM accesos WHERE dni = ? AND fecha_acceso = ?");
    vincular(consulta, 1, dni);
    vincular(consulta, 2, fecha_hora);
    consulta.executeStep();
    return consulta.getColumn(0).getInt();
}

// Every member row (DNI, name, type, expiry, classes) in DNI order, and the
// number of entries and movements: what "nothing changed" compares.
inline QString estado_de_las_filas() {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db,
                               "SELECT group_concat(dni || nombre || tipo_membresia || fecha_vencimiento || "
                               "clases_disponibles, ';') FROM (SELECT * FROM usuarios ORDER BY dni)");
    consulta.executeStep();
    return columna_texto(consulta, 0) + QLatin1Char('|') + QString::number(contar_filas("accesos")) + QLatin1Char('|') +
           QString::number(contar_filas("historial_pagos"));
}

// Registrations that do not stand whole: members without exactly one
// "REGISTRO" movement, and "REGISTRO" movements without their member.
inline int usuarios_sin_su_registro() {
    SQLite::Database db = conectar_db();
    return db
        .execAndGet(
            "SELECT COUNT(*) FROM usuarios u WHERE (SELECT COUNT(*) FROM historial_pagos h "
            "WHERE h.dni = u.dni AND h.tipo_movimiento = 'REGISTRO') != 1")
        .getInt();
}
inline int registros_sin_usuario() {
    SQLite::Database db = conectar_db();
    return db
        .execAndGet(
            "SELECT COUNT(*) FROM historial_pagos h WHERE h.tipo_movimiento = 'REGISTRO' "
            "AND NOT EXISTS (SELECT 1 FROM usuarios u WHERE u.dni = h.dni)")
        .getInt();
}

// Changes one column of the member's row behind the programs' back.
inline void cambiar_dato_de_usuario(const QString& dni, const char* columna, const QVariant& valor) {
    SQLite::Database db = conectar_db();
    SQLite::Statement cambio(db, std::string("UPDATE usuarios SET ") + columna + " = ? WHERE dni = ?");
    vincular_valor(cambio, 1, valor);
    vincular(cambio, 2, dni);
    cambio.exec();
}

inline void renombrar_tabla(const char* tabla, const char* nuevo_nombre) {
    SQLite::Database db = conectar_db();
    db.exec(std::string("ALTER TABLE ") + tabla + " RENAME TO " + nuevo_nombre);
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

// While it lives, another connection is in the middle of a write: one entry
// written and not yet committed (the journal exists); it is rolled back at the end.
class EscrituraEnCurso {
public:
    EscrituraEnCurso() : db_(conectar_db()), transaccion_(db_, SQLite::TransactionBehavior::IMMEDIATE) {
        db_.exec("INSERT INTO accesos (dni, fecha_acceso) VALUES ('1', '2026-06-10 10:00:00')");
    }

private:
    SQLite::Database db_;
    SQLite::Transaction transaccion_;
};

// While it lives (or until liberar()), another connection holds the exclusive
// lock: nobody reads or writes the file.
class BloqueoExclusivo {
public:
    BloqueoExclusivo() : db_(conectar_db()) { db_.exec("BEGIN EXCLUSIVE"); }
    ~BloqueoExclusivo() { liberar(); }
    BloqueoExclusivo(const BloqueoExclusivo&) = delete;
    BloqueoExclusivo& operator=(const BloqueoExclusivo&) = delete;
    void liberar() {
        if (liberado_) return;
        liberado_ = true;
        db_.exec("ROLLBACK");
    }

private:
    SQLite::Database db_;
    bool liberado_ = false;
};

// The file's tables by name, in name order.
inline QStringList tablas() {
    SQLite::Database db = conectar_db();
    SQLite::Statement consulta(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    QStringList nombres;
    while (consulta.executeStep()) nombres << columna_texto(consulta, 0);
    return nombres;
}

// A table of some other program's, with one column.
inline void crear_tabla_ajena(const char* nombre) {
    SQLite::Database db = conectar_db();
    db.exec(std::string("CREATE TABLE ") + nombre + " (x)");
}

enum class Escritura { Alta, Cambio, Baja };  // a new row, a changed row, a removed row

// While it lives, every `escritura` of `tabla` fails with the engine's error
// `mensaje`; with a `dni`, only the writes of that member's rows.
class FallaDeEscritura {
public:
    FallaDeEscritura(const char* tabla, Escritura escritura, const QString& mensaje = QStringLiteral("x"),
                     const QString& dni = {}) {
        const char* operacion = escritura == Escritura::Alta     ? "INSERT"
                                : escritura == Escritura::Cambio ? "UPDATE"
                                                                 : "DELETE";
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
