#include "migracion.h"

#include "archivos.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "cuentas_con_conexion.h"
#include "db.h"
#include "fotos.h"
#include "fotos_con_conexion.h"
#include "indices.h"
#include "intentos.h"
#include "intentos_con_conexion.h"
#include "motor.h"
#include "motor_de_datos.h"
#include "tablas_caja.h"
#include "tablas_completas.h"
#include "ultimos_accesos.h"

#include <libpq-fe.h>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <memory>
#include <stdexcept>

// The copy goes through libpq itself, not through the store's connection: it
// needs the file and a server open side by side whatever gimnasio.ini says, and
// COPY, which moves millions of entries in seconds where one INSERT per row
// would take many minutes.

namespace {
struct Fallo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fallar(const QString& mensaje) { throw Fallo(mensaje.toStdString()); }

constexpr qint64 filas_por_aviso = 200000;
constexpr int bytes_por_envio = 1 << 20;

// One table's columns, in the server's order; the file may lack some (a table
// the kiosk made, a file from before a migration): they are copied as NULL.
struct Tabla {
    const char* nombre;
    QStringList columnas;
    bool con_identidad;                  // an id that continues after the copied ones
    bool tras_las_del_servidor = false;  // the server may hold rows already: kept, the file's go after them
};

const Tabla tablas[] = {
    {"usuarios",
     {"dni", "nombre", "apellido", "tipo_membresia", "fecha_registro", "fecha_vencimiento", "numero_emergencia",
      "clases_disponibles", "accesos"},
     false},
    {"accesos", {"id", "dni", "fecha_acceso"}, true},
    {"historial_pagos", {"id", "dni", "nombre_completo", "tipo_movimiento", "detalle_membresia", "fecha_pago"}, true},
    // The door's attempts. A kiosk started on the new server before the move
    // (docs/servidor.md's step 2 comes before its step 3) has written some there:
    // refusals, the server having no members yet. Refusing the move for them
    // would leave two bad ways on, deleting them by hand or staying on the
    // file; both logs are kept instead, the server's rows as they are and the
    // file's after them (Copia::hueco_tras_el_servidor).
    {"intentos_acceso", {"id", "dni", "fecha", "admitido", "motivo"}, true, true},
    // The cash desk's: what each member owes, the prices, every charge, the
    // drawers' shifts and withdrawals, the freezes.
    {"cuentas_socios", {"dni", "saldo", "deuda_desde", "congelada_desde", "congelada_hasta", "clases_del_plan"}, false},
    {"precios", {"tipo_membresia", "clases", "monto", "actualizado"}, false},
    {"cobros",
     {"id", "dni", "momento", "movimiento", "concepto", "cargo", "pago", "medio", "caja", "turno", "anula", "motivo",
      "personal"},
     true},
    {"turnos_caja",
     {"id", "caja", "abierto", "abierto_por", "inicial", "cerrado", "cerrado_por", "contado", "esperado"},
     true},
    {"retiros_caja", {"id", "turno", "momento", "monto", "motivo", "personal"}, true},
    {"congelamientos",
     {"id", "dni", "desde", "hasta", "dias", "vencimiento_anterior", "movimiento", "terminado", "dias_devueltos",
      "movimiento_final"},
     true},
    // The staff's accounts, and the trail: like the attempts, a desk started
    // on the server before the move may have written rows there already.
    {"personal",
     {"id", "cuenta", "rol", "contrasena_cifrada", "activa", "fallos", "bloqueada_hasta", "creada", "ultimo_ingreso"},
     true},
    {"auditoria", {"id", "momento", "personal", "accion", "dni", "detalle"}, true, true},
};

// ---- the file, read-only, one moment of it ----

class Origen {
public:
    Origen() {
        static std::atomic<int> contador{0};
        nombre_ = QStringLiteral("gimnasio_migracion_%1").arg(++contador);
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        db_.setDatabaseName(ruta_db());
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db_.open()) fallar(QStringLiteral("No se pudo abrir %1: %2").arg(ruta_db(), texto(db_.lastError())));
        // Every read from here on sees the same moment of the file.
        ejecutar(QStringLiteral("BEGIN"));
        ejecutar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    }
    ~Origen() {
        {
            QSqlQuery fin(db_);
            fin.exec(QStringLiteral("ROLLBACK"));
        }
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre_);
    }
    Origen(const Origen&) = delete;
    Origen& operator=(const Origen&) = delete;

    QSqlQuery ejecutar(const QString& sql, const QVariantList& valores = {}) {
        QSqlQuery consulta(db_);
        consulta.setForwardOnly(true);
        bool hecho = false;
        if (valores.isEmpty()) {
            hecho = consulta.exec(sql);
        } else {
            hecho = consulta.prepare(sql);
            for (int i = 0; hecho && i < valores.size(); ++i) consulta.bindValue(i, valores[i]);
            hecho = hecho && consulta.exec();
        }
        if (!hecho) fallar(QStringLiteral("No se pudo leer %1: %2").arg(ruta_db(), texto(consulta.lastError())));
        return consulta;
    }

    qint64 entero(const QString& sql, const QVariantList& valores = {}) {
        QSqlQuery consulta = ejecutar(sql, valores);
        return consulta.next() ? consulta.value(0).toLongLong() : 0;
    }

    bool existe_tabla(const QString& tabla) {
        return entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {tabla}) >
               0;
    }

    QStringList columnas(const QString& tabla) {
        QStringList nombres;
        QSqlQuery consulta = ejecutar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla});
        while (consulta.next()) nombres.append(consulta.value(0).toString());
        return nombres;
    }

private:
    static QString texto(const QSqlError& error) {
        return error.databaseText().isEmpty() ? error.text() : error.databaseText();
    }
    QString nombre_;
    QSqlDatabase db_;
};

// ---- the server, through libpq ----

class Destino {
public:
    explicit Destino(const QString& conexion) : conexion_(conexion) {
        const QByteArray texto = conexion.toUtf8();
        // connect_timeout first: the text's own, when it has one, overrides it.
        const char* claves[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
        const char* valores[] = {"10", "ADMIN", texto.constData(), nullptr};
        pg_ = PQconnectdbParams(claves, valores, 1);
        if (pg_ == nullptr || PQstatus(pg_) != CONNECTION_OK) {
            fallar(QStringLiteral("No se pudo conectar con el servidor %1: %2")
                       .arg(ocultar_clave(conexion_), error_del_servidor()));
        }
        ejecutar("SET client_min_messages = warning");
        ejecutar("SET lock_timeout = '5s'");
    }
    ~Destino() { PQfinish(pg_); }
    Destino(const Destino&) = delete;
    Destino& operator=(const Destino&) = delete;

    // The words of the engine behind this connection: the tables made here are a server's.
    const MotorDeDatos& motor() const { return motor_de_un_servidor(); }

    void ejecutar(const QString& sql) { ejecutar(sql.toUtf8().constData()); }
    void ejecutar(const char* sql) { resultado(PQexec(pg_, sql), PGRES_COMMAND_OK); }

    qint64 entero(const QString& sql) {
        PGresult* r = resultado(PQexec(pg_, sql.toUtf8().constData()), PGRES_TUPLES_OK);
        const qint64 valor = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : 0;
        PQclear(r);
        return valor;
    }

    void guardar_foto(const QString& nombre, const QByteArray& datos) {
        const QByteArray nombre_utf8 = nombre.toUtf8();
        const char* valores[] = {nombre_utf8.constData(), datos.constData()};
        const int largos[] = {0, static_cast<int>(datos.size())};
        const int formatos[] = {0, 1};
        PQclear(resultado(PQexecParams(pg_, "INSERT INTO fotos (nombre, datos) VALUES ($1, $2)", 2, nullptr, valores,
                                       largos, formatos, 0),
                          PGRES_COMMAND_OK));
    }

    void empezar_copia(const QString& sql) { PQclear(resultado(PQexec(pg_, sql.toUtf8().constData()), PGRES_COPY_IN)); }

    void enviar(QByteArray& bloque) {
        if (bloque.isEmpty()) return;
        if (PQputCopyData(pg_, bloque.constData(), static_cast<int>(bloque.size())) != 1) fallar(error_del_servidor());
        bloque.clear();
    }

    void terminar_copia(QByteArray& bloque) {
        enviar(bloque);
        if (PQputCopyEnd(pg_, nullptr) != 1) fallar(error_del_servidor());
        PGresult* r = nullptr;
        QString error;
        while ((r = PQgetResult(pg_)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty()) error = error_de(r);
            PQclear(r);
        }
        if (!error.isEmpty()) fallar(error);
    }

private:
    PGresult* resultado(PGresult* r, ExecStatusType esperado) {
        if (r != nullptr && PQresultStatus(r) == esperado) return r;
        const QString error = r != nullptr ? error_de(r) : error_del_servidor();
        PQclear(r);
        fallar(error);
    }
    // The server's first line without its level, the password hidden.
    QString limpio(QString texto) const {
        texto = texto.trimmed();
        for (const QLatin1String nivel : {QLatin1String("ERROR:"), QLatin1String("FATAL:")}) {
            if (texto.startsWith(nivel)) texto = texto.mid(nivel.size()).trimmed();
        }
        return ocultar_clave_en(texto, conexion_);
    }
    QString error_de(PGresult* r) const {
        const char* primaria = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        const char* detalle = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
        const char* contexto = PQresultErrorField(r, PG_DIAG_CONTEXT);
        if (primaria == nullptr) return limpio(QString::fromUtf8(PQresultErrorMessage(r)));
        QString texto = QString::fromUtf8(primaria);
        if (detalle != nullptr) texto += QStringLiteral(" (") + QString::fromUtf8(detalle) + QLatin1Char(')');
        if (contexto != nullptr)
            texto +=
                QStringLiteral(" [") + QString::fromUtf8(contexto).section(QLatin1Char('\n'), 0, 0) + QLatin1Char(']');
        return limpio(texto);
    }
    QString error_del_servidor() const {
        return limpio(pg_ != nullptr ? QString::fromUtf8(PQerrorMessage(pg_)) : QStringLiteral("sin memoria"));
    }

    QString conexion_;
    PGconn* pg_ = nullptr;
};

// A value in COPY's text form: \N for NULL, the four characters that mean
// something there escaped.
void agregar_valor(QByteArray& linea, const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) {
        linea += "\\N";
        return;
    }
    const QByteArray bytes = valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toUtf8();
    for (const char c : bytes) {
        switch (c) {
            case '\\': linea += "\\\\"; break;
            case '\n': linea += "\\n"; break;
            case '\r': linea += "\\r"; break;
            case '\t': linea += "\\t"; break;
            default: linea += c;
        }
    }
}

struct Copia {
    Origen& origen;
    Destino& destino;
    const AvisoDeAvance& avance;
    ResultadoMigracion& resultado;
    qint64 fotos_omitidas = 0;  // unreadable photo files, listed in resultado.omitidas
    // Of a table whose server rows are kept: the highest id the server had. The
    // file's rows are those after it.
    QHash<QString, qint64> ids_del_servidor;

    void avisar(const QString& linea) const {
        if (avance) avance(linea);
    }

    // One table by COPY; returns the rows the file holds.
    qint64 copiar_tabla(const Tabla& tabla) {
        const QString nombre = QString::fromLatin1(tabla.nombre);
        const qint64 hueco = tabla.tras_las_del_servidor ? hueco_tras_el_servidor(nombre) : 0;
        if (!origen.existe_tabla(nombre)) {
            if (hueco == 0)
                avisar(QStringLiteral("%1: el archivo no tiene esta tabla; queda vacía.").arg(nombre));
            else
                avisar(
                    QStringLiteral("%1: el archivo no tiene esta tabla; quedan las filas del servidor.").arg(nombre));
            return 0;
        }
        const qint64 total = origen.entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(nombre));
        avisar(QStringLiteral("%1: copiando %2 filas...").arg(nombre).arg(total));
        const QStringList presentes = origen.columnas(nombre);
        QStringList lectura;
        for (const QString& columna : tabla.columnas) {
            if (!presentes.contains(columna))
                lectura << QStringLiteral("NULL");
            else if (columna == QLatin1String("id") && hueco > 0)
                lectura << QStringLiteral("id + %1").arg(hueco);
            else
                lectura << columna;
        }
        QSqlQuery filas =
            origen.ejecutar(QStringLiteral("SELECT %1 FROM %2").arg(lectura.join(QStringLiteral(", ")), nombre));
        destino.empezar_copia(
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(nombre, tabla.columnas.join(QStringLiteral(", "))));
        QByteArray bloque;
        qint64 copiadas = 0;
        const int columnas = static_cast<int>(tabla.columnas.size());
        while (filas.next()) {
            for (int i = 0; i < columnas; ++i) {
                if (i > 0) bloque += '\t';
                agregar_valor(bloque, filas.value(i));
            }
            bloque += '\n';
            if (bloque.size() >= bytes_por_envio) destino.enviar(bloque);
            if (++copiadas % filas_por_aviso == 0)
                avisar(QStringLiteral("%1: %2 de %3 filas").arg(nombre).arg(copiadas).arg(total));
        }
        destino.terminar_copia(bloque);
        if (tabla.con_identidad) continuar_numeracion(nombre, hueco);
        return copiadas;
    }

    // How far up the file's ids of `tabla` go to follow the server's own
    // rows: the server's highest id. The file's rows keep their order and
    // their gaps. 0 on an empty table, the common case: the file's ids are
    // kept as the other tables' are. The programs are closed during the move
    // (docs/servidor.md), so no row is written between this read and the commit.
    qint64 hueco_tras_el_servidor(const QString& tabla) {
        const qint64 filas = destino.entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla));
        if (filas == 0) return 0;
        avisar(QStringLiteral("%1: el servidor ya tiene %2 filas; se conservan y las del archivo van después.")
                   .arg(tabla)
                   .arg(filas));
        const qint64 ultimo = destino.entero(QStringLiteral("SELECT MAX(id) FROM %1").arg(tabla));
        ids_del_servidor.insert(tabla, ultimo);
        return ultimo;
    }

    // The copied rows as the server counts them: a table's own rows, kept
    // from before the copy, are not the file's.
    qint64 contar_en_el_servidor(const QString& tabla) {
        const auto propias = ids_del_servidor.constFind(tabla);
        if (propias == ids_del_servidor.cend())
            return destino.entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla));
        return destino.entero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id > %2").arg(tabla).arg(*propias));
    }

    // The server's next id after the highest the file ever gave (its
    // AUTOINCREMENT never reuses one, not even a deleted row's), moved up by
    // `hueco` as the copied ids were.
    void continuar_numeracion(const QString& tabla, qint64 hueco) {
        qint64 ultimo = origen.entero(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(tabla));
        if (origen.existe_tabla(QStringLiteral("sqlite_sequence"))) {
            ultimo = std::max(ultimo, origen.entero(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence "
                                                                   "WHERE name = ?"),
                                                    {tabla}));
        }
        if (ultimo <= 0) return;
        destino.entero(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), %2, true)")
                           .arg(tabla)
                           .arg(ultimo + hueco));
    }

    // The photo files: "{dni}" and "{dni}.{anything}", regular files (symlinks
    // followed). Returns how many the folder offers; those that cannot be read
    // are listed and left out.
    qint64 copiar_fotos() {
        static const QRegularExpression nombre_de_foto(QStringLiteral(R"(^[0-9]+(\..*)?$)"));
        const QDir carpeta(ruta_fotos());
        if (!carpeta.exists()) {
            avisar(QStringLiteral("fotos: no hay carpeta de fotos."));
            return 0;
        }
        const QStringList nombres = carpeta.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        QStringList aptas;
        for (const QString& nombre : nombres) {
            if (nombre_de_foto.match(nombre).hasMatch())
                aptas << nombre;
            else if (!nombre.startsWith(QLatin1Char('.')))
                resultado.omitidas << nombre + QStringLiteral(": no es la foto de un DNI");
        }
        avisar(QStringLiteral("fotos: copiando %1 archivos...").arg(aptas.size()));
        qint64 copiadas = 0;
        for (const QString& nombre : aptas) {
            try {
                const std::unique_ptr<QFile> archivo = abrir_archivo_comun(carpeta.filePath(nombre));
                if (archivo->size() > tamano_maximo_foto_en_la_base) {
                    throw ErrorArchivo(QStringLiteral("pesa más de %1 MB")
                                           .arg(tamano_maximo_foto_en_la_base / (1024 * 1024))
                                           .toStdString());
                }
                const QByteArray datos = archivo->readAll();
                if (archivo->error() != QFileDevice::NoError) throw ErrorArchivo(archivo->errorString().toStdString());
                destino.guardar_foto(nombre, datos);
            } catch (const ErrorArchivo& e) {
                resultado.omitidas << nombre + QStringLiteral(": ") + QString::fromUtf8(e.what());
                ++fotos_omitidas;
                continue;
            }
            if (++copiadas % 500 == 0) avisar(QStringLiteral("fotos: %1 de %2").arg(copiadas).arg(aptas.size()));
        }
        return aptas.size();
    }
};

// The door's attempts table even when the file has none (an older file, a
// kiosk never started on it): the kiosk writes it and the desk reads it from
// their first start on the server, and their own creation of it at start-up
// only says so when it fails.
//
// A server where the programs already started has the table of last entries
// and its triggers: they go until the copy is in (a trigger per copied entry
// would double the copy's time) and are made again, filled, after it.
void crear_esquema(Destino& destino) {
    for (const QString& tabla : tablas_completas(destino.motor())) destino.ejecutar(tabla);
    for (const QString& sentencia : destino.motor().quitar_ultimos_accesos()) destino.ejecutar(sentencia);
    destino.ejecutar(sentencia_tabla_intentos(destino.motor()));
    destino.ejecutar(sentencia_tabla_claves(destino.motor()));
    destino.ejecutar(sentencia_tabla_conflictos(destino.motor()));
    destino.ejecutar(sentencia_tabla_fotos());
    destino.ejecutar(tabla_cuentas_socios(destino.motor()));
    for (const QString& tabla : sentencias_tablas_de_caja(destino.motor())) destino.ejecutar(tabla);
    destino.ejecutar(sentencia_tabla_personal(destino.motor()));
    for (const QString& sentencia : destino.motor().funciones_de_personal()) destino.ejecutar(sentencia);
    destino.ejecutar(sentencia_tabla_auditoria(destino.motor()));
}

void crear_indices(Destino& destino) {
    for (const IndiceDelSistema& indice : indices_del_sistema) {
        destino.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                             .arg(QString::fromLatin1(indice.nombre), QString::fromLatin1(indice.tabla),
                                  QString::fromLatin1(indice.columnas)));
    }
    destino.ejecutar(sentencia_indice_intentos());
    for (const QString& indice : sentencias_indices_de_caja()) destino.ejecutar(indice);
    destino.ejecutar(sentencia_indice_auditoria());
    for (const QString& sentencia : destino.motor().ultimos_accesos()) destino.ejecutar(sentencia);
    destino.ejecutar(llenado_completo());
}

// Only into an empty database: the copy keeps the file's ids and keys. The
// door's attempts are not asked for: the server's are kept beside the file's.
void comprobar_vacia(Destino& destino) {
    const qint64 cantidad_de_usuarios = destino.entero(QStringLiteral("SELECT COUNT(*) FROM usuarios"));
    if (cantidad_de_usuarios > 0) {
        fallar(QStringLiteral("La base de datos del servidor ya tiene %1 socios: la copia se hace solo a una base "
                              "vacía. No se copió nada.")
                   .arg(cantidad_de_usuarios));
    }
    for (const char* tabla : {"accesos", "historial_pagos", "fotos", "cobros", "turnos_caja", "personal"}) {
        const qint64 filas = destino.entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabla)));
        if (filas > 0) {
            fallar(QStringLiteral("La base de datos del servidor ya tiene datos (%1 filas en «%2»): la copia se hace "
                                  "solo a una base vacía. No se copió nada.")
                       .arg(filas)
                       .arg(QString::fromLatin1(tabla)));
        }
    }
}
}  // namespace

ResultadoMigracion migrar_a_postgresql(const QString& conexion, const AvisoDeAvance& avance) {
    ResultadoMigracion resultado;
    try {
        char* error = nullptr;
        PQconninfoOption* opciones = PQconninfoParse(conexion.toUtf8().constData(), &error);
        if (opciones == nullptr) {
            const QString motivo =
                error != nullptr ? QString::fromUtf8(error).trimmed() : QStringLiteral("no se entiende");
            PQfreemem(error);
            fallar(QStringLiteral("«%1» no es una conexión de PostgreSQL válida: %2")
                       .arg(ocultar_clave(conexion), ocultar_clave_en(motivo, conexion)));
        }
        PQconninfoFree(opciones);
        if (!QFileInfo(ruta_db()).isFile()) {
            fallar(QStringLiteral("No hay un archivo %1: no hay nada que copiar.").arg(ruta_db()));
        }
        Origen origen;
        Destino destino(conexion);
        Copia copia{origen, destino, avance, resultado, 0, {}};
        destino.ejecutar("BEGIN");
        crear_esquema(destino);
        comprobar_vacia(destino);
        QList<ConteoMigrado> conteos;
        for (const Tabla& tabla : tablas)
            conteos.append({QString::fromLatin1(tabla.nombre), copia.copiar_tabla(tabla), 0});
        conteos.append({QStringLiteral("fotos"), copia.copiar_fotos(), 0});
        copia.avisar(QStringLiteral("Creando índices..."));
        crear_indices(destino);
        bool iguales = true;
        for (ConteoMigrado& conteo : conteos) {
            conteo.en_el_servidor = copia.contar_en_el_servidor(conteo.tabla);
            const qint64 omitidas = conteo.tabla == QLatin1String("fotos") ? copia.fotos_omitidas : 0;
            iguales = iguales && conteo.en_el_servidor + omitidas == conteo.en_el_archivo;
        }
        resultado.conteos = conteos;
        if (!iguales) fallar(QStringLiteral("Los conteos no coinciden: no se copió nada."));
        destino.ejecutar("COMMIT");
        destino.ejecutar(
            "ANALYZE usuarios, accesos, historial_pagos, intentos_acceso, fotos, ultimos_accesos, cuentas_socios, "
            "cobros, turnos_caja");
        resultado.exito = true;
        resultado.mensaje = QStringLiteral("Copia terminada en %1.").arg(ocultar_clave(conexion));
    } catch (const std::exception& e) {
        resultado.exito = false;
        resultado.mensaje = ocultar_clave_en(QString::fromUtf8(e.what()), conexion);
    }
    return resultado;
}
