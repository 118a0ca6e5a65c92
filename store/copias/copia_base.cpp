#include "copia_base.h"

#include "motor.h"
#include "motor_de_datos.h"

#include "archivos.h"
#include "base.h"
#include "conexion_sqlitecpp.h"

#include <SQLiteCpp/Exception.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
constexpr int paginas_por_paso = 1024;  // 4 MiB of the usual 4 KiB pages between two reports
constexpr int intentos_con_la_base_ocupada = 3;

[[noreturn]] void fallar(const QString& motivo) { throw std::runtime_error(motivo.toStdString()); }

qint64 contar(SQLite::Database& db, const char* tabla) {
    if (!db.tableExists(tabla)) return 0;
    return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + tabla).getInt64();
}

FilasDeLaBase contar_filas(SQLite::Database& db) {
    return {contar(db, "usuarios"), contar(db, "accesos"), contar(db, "historial_pagos")};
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
void copiar_paginas(SQLite::Database& destino, SQLite::Database& origen, const AvanceDePaginas& avance,
                    bool asentar_cada_paso = false) {
    sqlite3_backup* copia = sqlite3_backup_init(destino.getHandle(), "main", origen.getHandle(), "main");
    if (copia == nullptr) fallar(QString::fromUtf8(sqlite3_errmsg(destino.getHandle())));
    const EscrituraPausada escritura(asentar_cada_paso ? sqlite3_db_filename(destino.getHandle(), "main") : nullptr);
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
               QString::fromUtf8(sqlite3_errmsg(destino.getHandle())));
    }
}

SQLite::Database abrir_copia_existente(const QString& ruta, int modo) {
    const ClaseDeArchivo clase = clase_de_archivo(ruta);
    if (clase != ClaseDeArchivo::comun) {
        fallar(QStringLiteral("'%1' no es un archivo común: %2").arg(ruta, motivo_no_comun(clase)));
    }
    return SQLite::Database(ruta.toStdString(), modo);
}
}  // namespace

QString activar_registro_anticipado() {
    try {
        if (!motor_configurado().copias_por_los_programas()) return {};  // a server keeps its own log
        SQLite::Database db = conectar_db();
        const std::string modo = db.execAndGet("PRAGMA journal_mode = WAL").getString();
        if (modo == "wal") return {};
        return QStringLiteral("la base sigue en modo %1").arg(QString::fromStdString(modo));
    } catch (const std::exception& e) {
        return texto_error(e);
    }
}

FilasDeLaBase copiar_base(const QString& destino, const AvanceDePaginas& avance) {
    try {
        FilasDeLaBase filas;
        {
            SQLite::Database origen = conectar_db();
            // One read transaction: the counts and every page come from one snapshot,
            // whatever the door commits meanwhile.
            origen.exec("BEGIN");
            filas = contar_filas(origen);
            SQLite::Database copia(destino.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            copiar_paginas(copia, origen, avance, true);
            origen.exec("COMMIT");
        }
        // The pages carry the live file's log mode: opened again, the copy becomes
        // one plain file.
        SQLite::Database copia(destino.toStdString(), SQLite::OPEN_READWRITE);
        copia.exec("PRAGMA journal_mode = DELETE");
        return filas;
    } catch (const SQLite::Exception& e) {
        fallar(texto_error(e));
    }
}

FilasDeLaBase comprobar_base_copiada(const QString& ruta) {
    try {
        SQLite::Database db = abrir_copia_existente(ruta, SQLite::OPEN_READONLY);
        SQLite::Statement integridad(db, "PRAGMA integrity_check");
        integridad.executeStep();
        const QString veredicto = columna_texto(integridad, 0);
        if (veredicto != QLatin1String("ok"))
            fallar(QStringLiteral("la base de datos está dañada (%1)").arg(veredicto));
        integridad.reset();
        if (!db.tableExists("usuarios") || !db.tableExists("accesos")) {
            fallar(QStringLiteral("no es una base de datos del gimnasio: le faltan las tablas de socios e ingresos"));
        }
        return contar_filas(db);
    } catch (const SQLite::Exception& e) {
        fallar(QStringLiteral("no es una base de datos del gimnasio que se pueda leer (%1)").arg(texto_error(e)));
    }
}

qint64 marca_de_la_base(const QString& ruta) {
    try {
        // The live file through the programs' own connection (made when missing).
        SQLite::Database db =
            ruta == ruta_db() ? conectar_db() : SQLite::Database(ruta.toStdString(), SQLite::OPEN_READONLY, 5000);
        return db.execAndGet("PRAGMA user_version").getInt64();
    } catch (const SQLite::Exception& e) {
        fallar(texto_error(e));
    }
}

void fijar_marca_de_la_base(const QString& ruta, qint64 marca) {
    try {
        SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READWRITE, 5000);
        db.exec("PRAGMA user_version = " + std::to_string(static_cast<qint32>(marca)));
    } catch (const SQLite::Exception& e) {
        fallar(texto_error(e));
    }
}

void restaurar_base(const QString& origen, const AvanceDePaginas& avance) {
    try {
        SQLite::Database vivo = conectar_db();
        {
            SQLite::Database fuente = abrir_copia_existente(origen, SQLite::OPEN_READONLY);
            copiar_paginas(vivo, fuente, avance);
        }
        // The restored pages sit in the log: folded back now, here, rather than by
        // the door's next commit.
        vivo.exec("PRAGMA wal_checkpoint(PASSIVE)");
        vivo.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const SQLite::Exception& e) {
        fallar(texto_error(e));
    }
}
