#pragma once
// A test's hands on the database, on the file or on the test server alike:
// seeding members, entries and movements as any writer may leave them, reading
// back single values, and faults to make a write fail. Only here (and in
// entorno_prueba.h) do tests meet the engine.
#include "base.h"
#include "conexion.h"
#include "registros.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace base_prueba {

// A member as one line of text, every field the lists read ("<null>" where there is none).
inline QString como_fila(const Usuario& u) {
    return QStringList{u.dni,
                       u.nombre,
                       u.apellido,
                       u.tipo_membresia,
                       u.fecha_vencimiento,
                       QString::number(u.accesos),
                       u.numero_emergencia.value_or(QStringLiteral("<null>")),
                       u.ultimo_ingreso.value_or(QStringLiteral("<null>"))}
        .join(u'|');
}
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

inline void vincular_valor(Consulta& consulta, const QVariant& valor) {
    if (!valor.isValid()) {
        consulta.vincular_nulo();
    } else if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong) {
        consulta.vincular(static_cast<qint64>(valor.toLongLong()));
    } else {
        consulta.vincular(valor.toString());
    }
}

inline bool en_servidor() {
    Conexion conexion;
    return conexion.en_servidor();
}

// The engine's own words for one fault: the file's, or the server's.
inline QString segun_motor(const char* en_archivo, const char* en_servidor_) {
    return QString::fromUtf8(en_servidor() ? en_servidor_ : en_archivo);
}

// The check on the membership type of ADMIN's table, as the server names it.
inline const QString control_de_tipo =
    QStringLiteral("CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales'))");

// The rows in one transaction. With `sin_control_de_tipo` the type check of
// ADMIN's table does not apply to them: rows only another writer leaves (on the
// server, the check is taken off and put back for new rows only).
inline void sembrar_usuarios(const QList<FilaUsuario>& filas, bool sin_control_de_tipo = false) {
    Conexion conexion;
    bool sin_control_en_servidor = false;
    if (sin_control_de_tipo && !conexion.en_servidor())
        conexion.ejecutar(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    if (sin_control_de_tipo && conexion.en_servidor()) {
        Consulta control = conexion.consulta(QStringLiteral(
            "SELECT conname FROM pg_constraint WHERE conrelid = 'usuarios'::regclass AND contype = 'c'"));
        control.ejecutar();
        while (control.siguiente()) {
            conexion.ejecutar(QStringLiteral("ALTER TABLE usuarios DROP CONSTRAINT \"%1\"").arg(control.texto(0)));
            sin_control_en_servidor = true;
        }
    }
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
        Consulta insercion = conexion.consulta(
            QStringLiteral("INSERT INTO usuarios (%1) VALUES (%2)").arg(nombres.join(QLatin1Char(',')), marcas));
        for (const QVariant& valor : valores) vincular_valor(insercion, valor);
        insercion.ejecutar();
    }
    if (sin_control_en_servidor) {
        conexion.ejecutar(QStringLiteral("ALTER TABLE usuarios ADD %1 NOT VALID").arg(control_de_tipo));
    }
    transaccion.confirmar();
}

inline void sembrar_usuario(const FilaUsuario& fila, bool sin_control_de_tipo = false) {
    sembrar_usuarios({fila}, sin_control_de_tipo);
}

// Entries (DNI, date-time as stored), in order.
inline void sembrar_ingresos(const QList<std::pair<QString, QString>>& ingresos) {
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    Consulta insercion = conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"));
    for (const auto& [dni, fecha_hora] : ingresos) insercion.vincular(dni).vincular(fecha_hora).ejecutar();
    transaccion.confirmar();
}

inline void sembrar_ingreso(const QString& dni, const QString& fecha_hora) { sembrar_ingresos({{dni, fecha_hora}}); }

inline void sembrar_movimientos(const QList<FilaMovimiento>& movimientos) {
    Conexion conexion;
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    Consulta insercion = conexion.consulta(QStringLiteral(
        "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, detalle_membresia, fecha_pago) "
        "VALUES (?, ?, ?, ?, ?)"));
    for (const FilaMovimiento& m : movimientos) {
        for (const QString& valor : {m.dni, m.nombre_completo, m.tipo_movimiento, m.detalle_membresia, m.fecha_pago}) {
            insercion.vincular(valor);
        }
        insercion.ejecutar();
    }
    transaccion.confirmar();
}

// The first column of the first row of a read, as text; no value for NULL or no row.
inline std::optional<QString> valor_de(const QString& sql, const QList<QVariant>& valores = {}) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(sql);
    for (const QVariant& valor : valores) vincular_valor(consulta, valor);
    consulta.ejecutar();
    if (!consulta.siguiente()) return std::nullopt;
    return consulta.texto_opcional(0);
}

inline int entero_de(const QString& sql, const QList<QVariant>& valores = {}) {
    return valor_de(sql, valores).value_or(QString()).toInt();
}

// Rows of a table, of every table the programs make.
inline int contar_filas(const char* tabla) {
    return entero_de(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla));
}

inline int contar_ingresos(const QString& dni) {
    return entero_de(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ?"), {dni});
}

// The member's latest entry as stored; no value when it never entered.
inline std::optional<QString> ultimo_ingreso_de(const QString& dni) {
    return valor_de(QStringLiteral("SELECT MAX(fecha_acceso) FROM accesos WHERE dni = ?"), {dni});
}

// One column of the member's row as text; no value for NULL or no such member.
inline std::optional<QString> dato_de_usuario(const QString& dni, const char* columna) {
    return valor_de(QStringLiteral("SELECT %1 FROM usuarios WHERE dni = ?").arg(QString::fromLatin1(columna)), {dni});
}

// The member's columns joined by '|' (NULL as an empty text); no value when no such member.
inline std::optional<QString> fila_de_usuario(const QString& dni, const QStringList& columnas) {
    Conexion conexion;
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT %1 FROM usuarios WHERE dni = ?").arg(columnas.join(QLatin1Char(','))));
    consulta.vincular(dni).ejecutar();
    if (!consulta.siguiente()) return std::nullopt;
    QStringList valores;
    for (int i = 0; i < columnas.size(); ++i) valores.append(consulta.texto(i));
    return valores.join(QLatin1Char('|'));
}

// Every member's DNI, in DNI text order.
inline QStringList dnis_de_usuarios() {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT dni FROM usuarios ORDER BY dni"));
    consulta.ejecutar();
    QStringList dnis;
    while (consulta.siguiente()) dnis.append(consulta.texto(0));
    return dnis;
}

// Movements, oldest first, as their columns joined by '|'; of one kind and one
// member when those are given.
inline QStringList movimientos(const QStringList& columnas, const QString& tipo = {}, const QString& dni = {}) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT %1 FROM historial_pagos "
                                                         "WHERE (? = '' OR tipo_movimiento = ?) "
                                                         "AND (? = '' OR dni = ?) ORDER BY id")
                                              .arg(columnas.join(QLatin1Char(','))));
    consulta.vincular(tipo).vincular(tipo).vincular(dni).vincular(dni).ejecutar();
    QStringList filas;
    while (consulta.siguiente()) {
        QStringList valores;
        for (int i = 0; i < columnas.size(); ++i) valores.append(consulta.texto(i));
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
    Conexion conexion;
    conexion
        .consulta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO accesos (dni, fecha_acceso) SELECT CAST(i % ? AS TEXT), ? FROM n"))
        .vincular(cantidad)
        .vincular(socios)
        .vincular(fecha_hora)
        .ejecutar();
}

// `cantidad` renewals of one day, spread over `socios` DNIs, in one statement.
inline void sembrar_muchos_movimientos(int cantidad, int socios, const QString& fecha_hora) {
    Conexion conexion;
    conexion
        .consulta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                 "detalle_membresia, fecha_pago) "
                                 "SELECT CAST(i % ? AS TEXT), 'Nombre Apellido', 'RENOVACION', 'mensual', ? FROM n"))
        .vincular(cantidad)
        .vincular(socios)
        .vincular(fecha_hora)
        .ejecutar();
}

// `cantidad` members, DNIs from `primer_dni` on, all monthly with that expiry.
inline void sembrar_muchos_usuarios(int cantidad, int primer_dni, const QString& vencimiento) {
    Conexion conexion;
    conexion
        .consulta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                 "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                                 "SELECT CAST(? + i AS TEXT), 'Nombre', 'Apellido', 'mensual', ? FROM n"))
        .vincular(cantidad)
        .vincular(primer_dni)
        .vincular(vencimiento)
        .ejecutar();
}

inline bool existe_tabla(const char* tabla) {
    Conexion conexion;
    return ::existe_tabla(conexion, QString::fromLatin1(tabla));
}

inline bool tiene_columna(const char* tabla, const char* columna) {
    Conexion conexion;
    return ::existe_columna(conexion, QString::fromLatin1(tabla), QString::fromLatin1(columna));
}

// The indexes of the programs' own ("idx_...") that the start-up builds over
// the door's and the report's tables (indices.h), the door's attempts and the
// audit trail, of one table when given. The cash desk's small tables get
// theirs with the table, and are not counted.
inline int contar_indices_propios(const QString& tabla = {}) {
    Conexion conexion;
    const QString tablas = QStringLiteral("('accesos', 'historial_pagos', 'usuarios', 'intentos_acceso', 'auditoria')");
    const QString sql = conexion.en_servidor()
                            ? QStringLiteral(
                                  "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                  "AND indexname LIKE 'idx\\_%' AND (? = '' OR tablename = ?) AND tablename IN ") +
                                  tablas
                            : QStringLiteral(
                                  "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                  "AND name LIKE 'idx_%' AND (? = '' OR tbl_name = ?) AND tbl_name IN ") +
                                  tablas;
    Consulta consulta = conexion.consulta(sql);
    consulta.vincular(tabla).vincular(tabla).ejecutar();
    return consulta.siguiente() ? static_cast<int>(consulta.entero(0)) : 0;
}

// The entries of the DNI at exactly that stored date-time.
inline int contar_ingresos_en(const QString& dni, const QString& fecha_hora) {
    return entero_de(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ? AND fecha_acceso = ?"),
                     {dni, fecha_hora});
}

// Every member row (DNI, name, type, expiry, classes) in DNI order, and the
// number of entries and movements: what "nothing changed" compares.
inline QString estado_de_las_filas() {
    const QString filas = [] {
        Conexion conexion;
        Consulta consulta = conexion.consulta(QStringLiteral(
            "SELECT dni, nombre, tipo_membresia, fecha_vencimiento, clases_disponibles FROM usuarios ORDER BY dni"));
        consulta.ejecutar();
        QStringList lista;
        while (consulta.siguiente()) {
            QStringList columnas;
            for (int i = 0; i < 5; ++i) columnas << consulta.texto_opcional(i).value_or(QStringLiteral("<null>"));
            lista << columnas.join(QString());
        }
        return lista.join(QLatin1Char(';'));
    }();
    return filas + QLatin1Char('|') + QString::number(contar_filas("accesos")) + QLatin1Char('|') +
           QString::number(contar_filas("historial_pagos"));
}

// Registrations that do not stand whole: members without exactly one
// "REGISTRO" movement, and "REGISTRO" movements without their member.
inline int usuarios_sin_su_registro() {
    return entero_de(
        QStringLiteral("SELECT COUNT(*) FROM usuarios u WHERE (SELECT COUNT(*) FROM historial_pagos h "
                       "WHERE h.dni = u.dni AND h.tipo_movimiento = 'REGISTRO') != 1"));
}
inline int registros_sin_usuario() {
    return entero_de(
        QStringLiteral("SELECT COUNT(*) FROM historial_pagos h WHERE h.tipo_movimiento = 'REGISTRO' "
                       "AND NOT EXISTS (SELECT 1 FROM usuarios u WHERE u.dni = h.dni)"));
}

// Changes one column of the member's row behind the programs' back.
inline void cambiar_dato_de_usuario(const QString& dni, const char* columna, const QVariant& valor) {
    Conexion conexion;
    Consulta cambio =
        conexion.consulta(QStringLiteral("UPDATE usuarios SET %1 = ? WHERE dni = ?").arg(QString::fromLatin1(columna)));
    vincular_valor(cambio, valor);
    cambio.vincular(dni).ejecutar();
}

inline void renombrar_tabla(const char* tabla, const char* nuevo_nombre) {
    Conexion conexion;
    conexion.ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                          .arg(QString::fromLatin1(tabla), QString::fromLatin1(nuevo_nombre)));
}

inline void borrar_tabla(const char* tabla) {
    Conexion conexion;
    conexion.ejecutar(QStringLiteral("DROP TABLE ") + QString::fromLatin1(tabla));
}

// "ok" from the engine's own check of the whole file; the server keeps no file
// of ours to check: "ok" there.
inline QString integridad() {
    Conexion conexion;
    if (conexion.en_servidor()) return QStringLiteral("ok");
    Consulta consulta = conexion.lectura(QStringLiteral("PRAGMA integrity_check"));
    return consulta.siguiente() ? consulta.texto(0) : QString();
}

// Spoils, in the file itself, a leaf page halfway through `tabla` (its page
// header overwritten), as a failing disk would: a read of the table meets it
// after the rows before it. False when the table has too few pages.
inline bool danar_pagina_de_en_medio(const char* tabla) {
    qint64 pagina = 0;
    qint64 tamano = 0;
    {
        Conexion conexion;
        Consulta paginas = conexion.lectura(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' ORDER BY path")
                .arg(QLatin1String(tabla)));
        QList<qint64> hojas;
        while (paginas.siguiente()) hojas.append(paginas.entero(0));
        if (hojas.size() < 3) return false;
        pagina = hojas.at(hojas.size() / 2);
        Consulta consulta = conexion.lectura(QStringLiteral("PRAGMA page_size"));
        tamano = consulta.siguiente() ? consulta.entero(0) : 0;
    }
    QFile archivo(ruta_db());
    if (tamano <= 0 || !archivo.open(QIODevice::ReadWrite) || !archivo.seek((pagina - 1) * tamano)) return false;
    return archivo.write(QByteArray(16, '\xff')) == 16;
}

// Every row of `tabla` read in the table's own order, one after the other
// (no count, no sort first): how many came. Throws when the read fails.
inline int filas_leidas_de_corrido(const char* tabla) {
    Conexion conexion;
    Consulta consulta = conexion.lectura(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabla)));
    int filas = 0;
    while (consulta.siguiente()) ++filas;
    return filas;
}

// The programs' tables, for the locks below.
inline const QString tablas_del_programa = QStringLiteral("usuarios, accesos, historial_pagos, intentos_acceso, fotos");

// While it lives, another connection holds the write lock, as the staff's
// program does in the middle of a write: readers go on, writers wait. On the
// server, a lock on the tables that every write waits for and no read does.
// On the server: the backend serving `conexion`, whose locks others may wait for.
inline qint64 proceso_del_servidor(Conexion& conexion) {
    Consulta pid = conexion.lectura(QStringLiteral("SELECT pg_backend_pid()"));
    return pid.siguiente() ? pid.entero(0) : -1;
}

// On the server: waits, up to `limite_ms`, until another connection is
// waiting for a lock that the backend `proceso` holds. True once one is: a
// test then knows that the other side got there, instead of guessing a time.
inline bool esperar_a_quien_espera(qint64 proceso, int limite_ms = 10000) {
    const QDeadlineTimer limite(limite_ms);
    Conexion conexion;
    Consulta espera = conexion.consulta(
        QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE ?::integer = ANY(pg_blocking_pids(pid))"));
    while (!espera.vincular(proceso).ejecutar().siguiente()) {
        if (limite.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class BloqueoDeEscritura {
public:
    BloqueoDeEscritura() : transaccion_(conexion_, Transaccion::Tipo::escritura) {
        if (conexion_.en_servidor()) {
            conexion_.ejecutar(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tablas_presentes()));
        }
    }
    // On the server: waits until another connection waits for this lock.
    bool esperar_a_quien_espera(int limite_ms = 10000) {
        return base_prueba::esperar_a_quien_espera(proceso_del_servidor(conexion_), limite_ms);
    }

private:
    QString tablas_presentes() {
        QStringList presentes;
        for (const QString& tabla : tablas_del_programa.split(QStringLiteral(", "))) {
            if (::existe_tabla(conexion_, tabla)) presentes << tabla;
        }
        return presentes.join(QStringLiteral(", "));
    }
    Conexion conexion_;
    Transaccion transaccion_;
};

// While it lives, another connection is in the middle of a write: one entry
// written and not yet committed (the journal exists); it is rolled back at the end.
class EscrituraEnCurso {
public:
    EscrituraEnCurso() : transaccion_(conexion_, Transaccion::Tipo::escritura) {
        conexion_.ejecutar(
            QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('1', '2026-06-10 10:00:00')"));
    }

private:
    Conexion conexion_;
    Transaccion transaccion_;
};

// While it lives (or until liberar()), another connection holds the exclusive
// lock: nobody reads or writes the database.
class BloqueoExclusivo {
public:
    BloqueoExclusivo() {
        if (conexion_.en_servidor()) {
            conexion_.ejecutar(QStringLiteral("BEGIN"));
            QStringList presentes;
            for (const QString& tabla : tablas_del_programa.split(QStringLiteral(", "))) {
                if (::existe_tabla(conexion_, tabla)) presentes << tabla;
            }
            conexion_.ejecutar(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(presentes.join(u',')));
        } else {
            conexion_.ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
        }
    }
    ~BloqueoExclusivo() { liberar(); }
    BloqueoExclusivo(const BloqueoExclusivo&) = delete;
    BloqueoExclusivo& operator=(const BloqueoExclusivo&) = delete;
    void liberar() {
        if (liberado_) return;
        liberado_ = true;
        conexion_.ejecutar(QStringLiteral("ROLLBACK"));
    }

private:
    Conexion conexion_;
    bool liberado_ = false;
};

// The database's tables by name, in name order.
inline QStringList tablas() {
    Conexion conexion;
    Consulta consulta = conexion.lectura(
        conexion.en_servidor()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                             "ORDER BY table_name COLLATE \"C\"")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList nombres;
    while (consulta.siguiente()) nombres << consulta.texto(0);
    return nombres;
}

// A table of some other program's, with one column.
inline void crear_tabla_ajena(const char* nombre) {
    Conexion conexion;
    conexion.ejecutar(QStringLiteral("CREATE TABLE %1 (x TEXT)").arg(QString::fromLatin1(nombre)));
}

enum class Escritura { Alta, Cambio, Baja };  // a new row, a changed row, a removed row

// While it lives, every `escritura` of `tabla` fails with the engine's error
// `mensaje`; with a `dni`, only the writes of that member's rows.
class FallaDeEscritura {
public:
    FallaDeEscritura(const char* tabla, Escritura escritura, const QString& mensaje = QStringLiteral("x"),
                     const QString& dni = {})
        : tabla_(QString::fromLatin1(tabla)) {
        const char* operacion = escritura == Escritura::Alta     ? "INSERT"
                                : escritura == Escritura::Cambio ? "UPDATE"
                                                                 : "DELETE";
        const QString fila = QString::fromLatin1(escritura == Escritura::Alta ? "new" : "old");
        const QString mensaje_citado = QString(mensaje).replace(u'\'', QStringLiteral("''"));
        const QString dni_citado = QString(dni).replace(u'\'', QStringLiteral("''"));
        Conexion conexion;
        if (conexion.en_servidor()) {
            conexion.ejecutar(QStringLiteral("CREATE FUNCTION falla_de_prueba() RETURNS trigger LANGUAGE plpgsql AS "
                                             "$$ BEGIN RAISE EXCEPTION '%1'; END $$")
                                  .arg(QString(mensaje_citado).replace(u'%', QStringLiteral("%%"))));
            const QString condicion =
                dni.isEmpty() ? QString() : QStringLiteral(" WHEN (%1.dni = '%2')").arg(fila.toUpper(), dni_citado);
            conexion.ejecutar(QStringLiteral("CREATE TRIGGER falla_de_prueba BEFORE %1 ON %2 FOR EACH ROW%3 "
                                             "EXECUTE FUNCTION falla_de_prueba()")
                                  .arg(QString::fromLatin1(operacion), tabla_, condicion));
            return;
        }
        const QString condicion =
            dni.isEmpty() ? QString() : QStringLiteral(" WHEN %1.dni = '%2'").arg(fila, dni_citado);
        conexion.ejecutar(
            QStringLiteral("CREATE TRIGGER falla_de_prueba BEFORE %1 ON %2%3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                .arg(QString::fromLatin1(operacion), tabla_, condicion, mensaje_citado));
    }
    ~FallaDeEscritura() { quitar(); }
    FallaDeEscritura(const FallaDeEscritura&) = delete;
    FallaDeEscritura& operator=(const FallaDeEscritura&) = delete;
    void quitar() {
        if (quitada_) return;
        quitada_ = true;
        Conexion conexion;
        if (conexion.en_servidor()) {
            conexion.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS falla_de_prueba ON ") + tabla_);
            conexion.ejecutar(QStringLiteral("DROP FUNCTION IF EXISTS falla_de_prueba()"));
        } else {
            conexion.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS falla_de_prueba"));
        }
    }

private:
    QString tabla_;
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
