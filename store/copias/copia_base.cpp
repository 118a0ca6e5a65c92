#include "copia_base.h"

#include "motor.h"
#include "motor_de_datos.h"

#include "archivos.h"
#include "base.h"
#include "conexion.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
constexpr int paginas_por_paso = 1024;  // 4 MiB of the usual 4 KiB pages between two reports
constexpr int intentos_con_la_base_ocupada = 3;

[[noreturn]] void fallar(const QString& motivo) { throw std::runtime_error(motivo.toStdString()); }

QString texto_error(const std::exception& error) { return QString::fromUtf8(error.what()); }

// SQLite's own handle of a connection to a file, for its backup API, which Qt
// SQL does not reach.
sqlite3* manija_de(const Conexion& conexion) {
    const QVariant manija = conexion.manija();
    if (!manija.isValid() || qstrcmp(manija.typeName(), "sqlite3*") != 0)
        fallar(QStringLiteral("no es un archivo SQLite"));
    return *static_cast<sqlite3* const*>(manija.constData());
}

// The first column of the first row of a statement without values.
QString leer_texto(Conexion& conexion, const QString& sql) {
    Consulta consulta = conexion.lectura(sql);
    return consulta.siguiente() ? consulta.texto(0) : QString();
}

qint64 leer_entero(Conexion& conexion, const QString& sql) {
    Consulta consulta = conexion.lectura(sql);
    return consulta.siguiente() ? consulta.entero(0) : 0;
}

qint64 contar(Conexion& conexion, const QString& tabla) {
    if (!existe_tabla(conexion, tabla)) return 0;
    return leer_entero(conexion, QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
}

FilasDeLaBase contar_filas(Conexion& conexion) {
    return {contar(conexion, QStringLiteral("usuarios")), contar(conexion, QStringLiteral("accesos")),
            contar(conexion, QStringLiteral("historial_pagos"))};
}

// The pages a step left in the system's cache written to disk now, a few MiB at
// a time: left to pile up, hundreds of MiB would be flushed together, and the
// door's next commit (its fsync) would wait behind them.
class EscrituraPausada {
public:
    explicit EscrituraPausada(const char* ruta) : descriptor_(ruta ? ::open(ruta, O_WRONLY | O_CLOEXEC) : -1) {}
    ~EscrituraPausada() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    EscrituraPausada(const EscrituraPausada&) = delete;
    EscrituraPausada& operator=(const EscrituraPausada&) = delete;
    void asentar() const {
        if (descriptor_ >= 0) ::fdatasync(descriptor_);
    }

private:
    int descriptor_;
};

// Copies every page of `origen` into `destino` in steps. The destination's
// write transaction lasts from the first step to the last: an interruption
// leaves it as it was. `asentar_cada_paso`: the destination's file is written
// to disk after each step (a new file; not the live one, whose pages go to its log).
void copiar_paginas(Conexion& destino, Conexion& origen, const AvanceDePaginas& avance,
                    bool asentar_cada_paso = false) {
    sqlite3* base_destino = manija_de(destino);
    sqlite3_backup* copia = sqlite3_backup_init(base_destino, "main", manija_de(origen), "main");
    if (copia == nullptr) fallar(QString::fromUtf8(sqlite3_errmsg(base_destino)));
    const EscrituraPausada escritura(asentar_cada_paso ? sqlite3_db_filename(base_destino, "main") : nullptr);
    int ocupada = 0;
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(copia, paginas_por_paso);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++ocupada >= intentos_con_la_base_ocupada) break;
            continue;
        }
        escritura.asentar();
        const qint64 total = sqlite3_backup_pagecount(copia);
        if (avance) avance(total - sqlite3_backup_remaining(copia), total);
    }
    sqlite3_backup_finish(copia);
    if (rc != SQLITE_DONE) {
        fallar(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") +
               QString::fromUtf8(sqlite3_errmsg(base_destino)));
    }
}

// A copied file, refused unless it is a regular file (a named pipe would
// block the opening).
void exigir_archivo_comun(const QString& ruta) {
    const ClaseDeArchivo clase = clase_de_archivo(ruta);
    if (clase != ClaseDeArchivo::comun) {
        fallar(QStringLiteral("'%1' no es un archivo común: %2").arg(ruta, motivo_no_comun(clase)));
    }
}
}  // namespace

QString activar_registro_anticipado() {
    try {
        if (!motor_configurado().copias_por_los_programas()) return {};  // a server keeps its own log
        Conexion conexion(ruta_db(), AperturaDeArchivo::creacion);
        const QString modo = leer_texto(conexion, QStringLiteral("PRAGMA journal_mode = WAL"));
        if (modo == QLatin1String("wal")) return {};
        return QStringLiteral("la base sigue en modo %1").arg(modo);
    } catch (const std::exception& e) {
        return texto_error(e);
    }
}

FilasDeLaBase copiar_base(const QString& destino, const AvanceDePaginas& avance) {
    try {
        FilasDeLaBase filas;
        {
            Conexion origen(ruta_db(), AperturaDeArchivo::creacion);
            // One read transaction: the counts and every page come from one snapshot,
            // whatever the door commits meanwhile.
            Transaccion instantanea(origen, Transaccion::Tipo::lectura);
            filas = contar_filas(origen);
            Conexion copia(destino, AperturaDeArchivo::creacion);
            copiar_paginas(copia, origen, avance, true);
            instantanea.confirmar();
        }
        // The pages carry the live file's log mode: opened again, the copy becomes
        // one plain file.
        Conexion copia(destino, AperturaDeArchivo::escritura);
        leer_texto(copia, QStringLiteral("PRAGMA journal_mode = DELETE"));
        return filas;
    } catch (const ErrorBase& e) {
        fallar(texto_error(e));
    }
}

FilasDeLaBase comprobar_base_copiada(const QString& ruta) {
    exigir_archivo_comun(ruta);
    try {
        Conexion copia(ruta, AperturaDeArchivo::lectura);
        const QString veredicto = leer_texto(copia, QStringLiteral("PRAGMA integrity_check"));
        if (veredicto != QLatin1String("ok"))
            fallar(QStringLiteral("la base de datos está dañada (%1)").arg(veredicto));
        if (!existe_tabla(copia, QStringLiteral("usuarios")) || !existe_tabla(copia, QStringLiteral("accesos"))) {
            fallar(QStringLiteral("no es una base de datos del gimnasio: le faltan las tablas de socios e ingresos"));
        }
        return contar_filas(copia);
    } catch (const ErrorBase& e) {
        fallar(QStringLiteral("no es una base de datos del gimnasio que se pueda leer (%1)").arg(texto_error(e)));
    }
}

qint64 marca_de_la_base(const QString& ruta) {
    try {
        // The live file as the programs open it (made when missing); any other only read.
        Conexion conexion(ruta, ruta == ruta_db() ? AperturaDeArchivo::creacion : AperturaDeArchivo::lectura);
        return leer_entero(conexion, QStringLiteral("PRAGMA user_version"));
    } catch (const ErrorBase& e) {
        fallar(texto_error(e));
    }
}

void fijar_marca_de_la_base(const QString& ruta, qint64 marca) {
    try {
        Conexion conexion(ruta, AperturaDeArchivo::escritura);
        conexion.ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(static_cast<qint32>(marca)));
    } catch (const ErrorBase& e) {
        fallar(texto_error(e));
    }
}

void restaurar_base(const QString& origen, const AvanceDePaginas& avance) {
    try {
        Conexion vivo(ruta_db(), AperturaDeArchivo::creacion);
        {
            exigir_archivo_comun(origen);
            Conexion fuente(origen, AperturaDeArchivo::lectura);
            copiar_paginas(vivo, fuente, avance);
        }
        // The restored pages sit in the log: folded back now, here, rather than by
        // the door's next commit.
        leer_texto(vivo, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        leer_texto(vivo, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const ErrorBase& e) {
        fallar(texto_error(e));
    }
}
