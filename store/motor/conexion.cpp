#include "conexion.h"

#include "base.h"
#include "esperas.h"
#include "vigilante.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThreadStorage>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
qint64 milisegundos(std::chrono::milliseconds espera) { return static_cast<qint64>(espera.count()); }

// The server's notices ("relation already exists, skipping") are kept off the
// programs' standard error.
const char* const avisos_del_servidor = "SET client_min_messages = warning";

// A staff operation's longest wait for one answer; the server gives up on a
// statement a second before, so that it says why itself when it can.
std::chrono::milliseconds espera_normal() { return esperas().respuesta_del_servidor + std::chrono::seconds(1); }
// An index build or the like: its work takes as long as the history is long.
constexpr std::chrono::minutes espera_larga{30};

// SQLite keeps a count of every allocation under one lock that all its
// connections share: two threads reading the file (the list's first read
// does, in two halves) would wait for each other at every text they take.
// Nothing here asks for that count. Set before the library's first use, at
// the program's start.
const bool sqlite_sin_contar_memoria = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

QString nombre_nuevo() {
    static std::atomic<quint64> contador{0};
    return QStringLiteral("gimnasio_%1").arg(++contador);
}

// The SQLite result codes the Parts call operational.
bool es_operacional_sqlite(int codigo) {
    switch (codigo & 0xff) {
        case 1:   // SQLITE_ERROR
        case 3:   // SQLITE_PERM
        case 4:   // SQLITE_ABORT
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
        case 8:   // SQLITE_READONLY
        case 9:   // SQLITE_INTERRUPT
        case 10:  // SQLITE_IOERR
        case 13:  // SQLITE_FULL
        case 14:  // SQLITE_CANTOPEN
        case 15:  // SQLITE_PROTOCOL
        case 16:  // SQLITE_EMPTY
        case 17:  // SQLITE_SCHEMA
            return true;
        default: return false;
    }
}

ErrorBase::Clase clase_sqlite(int codigo) {
    switch (codigo & 0xff) {
        case 19: return ErrorBase::Clase::restriccion;   // SQLITE_CONSTRAINT
        case 5:                                          // SQLITE_BUSY
        case 6: return ErrorBase::Clase::bloqueo;        // SQLITE_LOCKED
        case 14: return ErrorBase::Clase::sin_conexion;  // SQLITE_CANTOPEN
        case 11:                                         // SQLITE_CORRUPT
        case 26: return ErrorBase::Clase::danada;        // SQLITE_NOTADB
        default: return ErrorBase::Clase::otra;
    }
}

ErrorBase::Clase clase_postgresql(const QString& sqlstate) {
    if (sqlstate.startsWith(QLatin1String("23"))) return ErrorBase::Clase::restriccion;
    if (sqlstate == QLatin1String("55P03")) return ErrorBase::Clase::bloqueo;
    if (sqlstate.startsWith(QLatin1String("08")) || sqlstate.startsWith(QLatin1String("57P0"))) {
        return ErrorBase::Clase::sin_conexion;
    }
    if (sqlstate.startsWith(QLatin1String("XX"))) return ErrorBase::Clase::danada;
    return ErrorBase::Clase::otra;
}

// The server's first line ("ERROR:  canceling statement due to lock timeout"),
// without its level: what SQLite's own text is to the file.
QString primera_linea_del_servidor(const QString& texto) {
    QString linea = texto.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QLatin1String nivel : {QLatin1String("ERROR:"), QLatin1String("FATAL:"), QLatin1String("PANIC:")}) {
        if (linea.startsWith(nivel)) return linea.mid(nivel.size()).trimmed();
    }
    return linea;
}

QString citado_para_libpq(const QString& valor) {
    QString citado = valor;
    citado.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + citado + QLatin1Char('\'');
}

// What a connection text already says of the waits: libpq's own keys, and
// settings passed to the server in `options` ("-c lock_timeout=..."), which
// the programs then leave as written.
struct AjustesPropios {
    QStringList claves;
    QString opciones;
    bool tiene(const char* clave) const { return claves.contains(QString::fromLatin1(clave)); }
    bool fija(const char* ajuste) const { return opciones.contains(QString::fromLatin1(ajuste)); }
};

// The waits a server connection gets unless its text sets them: a bounded
// connect, TCP keepalives that find a silently dropped link while the
// connection is idle, and tcp_user_timeout, which gives up on data the other
// end never acknowledged. Together with the watch on each answer
// (vigilante.h) they bound every wait on the network.
QStringList esperas_de_red(const AjustesPropios& propios) {
    QStringList agregadas;
    const auto agregar = [&](const char* clave, const QString& valor) {
        if (!propios.tiene(clave)) agregadas << QString::fromLatin1(clave) + QLatin1Char('=') + valor;
    };
    const Esperas e = esperas();
    agregar("connect_timeout", QString::number(std::max<qint64>(2, e.conexion.count())));
    agregar("keepalives", QStringLiteral("1"));
    agregar("keepalives_idle", QStringLiteral("5"));
    agregar("keepalives_interval", QStringLiteral("1"));
    agregar("keepalives_count", QStringLiteral("3"));
    agregar("tcp_user_timeout", QString::number(milisegundos(e.respuesta_de_puerta)));
    return agregadas;
}

// libpq reads the URI or key=value text; QPSQL takes no URI, so it gets the
// parts: host, database, user and password through its setters, everything
// else (the port included, which libpq then checks) as connection options.
AjustesPropios configurar_servidor(QSqlDatabase& db, const QString& conexion) {
    char* error = nullptr;
    PQconninfoOption* opciones = PQconninfoParse(conexion.toUtf8().constData(), &error);
    if (opciones == nullptr) {
        const QString motivo = error != nullptr ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw ErrorBase(Motor::postgresql, ocultar_clave_en(motivo, conexion), QString(),
                        ErrorBase::Clase::sin_conexion);
    }
    QStringList resto;
    AjustesPropios propios;
    for (PQconninfoOption* o = opciones; o->keyword != nullptr; ++o) {
        if (o->val == nullptr) continue;
        const QString clave = QString::fromUtf8(o->keyword);
        const QString valor = QString::fromUtf8(o->val);
        if (clave == QLatin1String("host"))
            db.setHostName(valor);
        else if (clave == QLatin1String("dbname"))
            db.setDatabaseName(valor);
        else if (clave == QLatin1String("user"))
            db.setUserName(valor);
        else if (clave == QLatin1String("password"))
            db.setPassword(valor);
        else
            resto << clave + QLatin1Char('=') + citado_para_libpq(valor);
        propios.claves << clave;
        if (clave == QLatin1String("options")) propios.opciones = valor;
    }
    PQconninfoFree(opciones);
    resto << esperas_de_red(propios);
    if (!propios.tiene("application_name") && !propios.tiene("fallback_application_name") &&
        QCoreApplication::instance() != nullptr) {
        resto << QStringLiteral("fallback_application_name=") + citado_para_libpq(QCoreApplication::applicationName());
    }
    db.setConnectOptions(resto.join(QLatin1Char(' ')));
    return propios;
}

// The session's settings, sent once the connection is open: the lock wait and
// the server's own bound on a statement, unless the text set them.
QString ajustes_de_sesion(const AjustesPropios& propios) {
    QStringList ajustes{QString::fromLatin1(avisos_del_servidor)};
    if (!propios.fija("lock_timeout")) {
        ajustes << QStringLiteral("SET lock_timeout = '%1ms'").arg(milisegundos(esperas().bloqueo));
    }
    if (!propios.fija("statement_timeout")) {
        ajustes << QStringLiteral("SET statement_timeout = '%1ms'").arg(milisegundos(esperas().respuesta_del_servidor));
    }
    return ajustes.join(QStringLiteral("; "));
}

PGconn* conexion_libpq(const QSqlDatabase& db) {
    if (db.driver() == nullptr || db.driver()->dbmsType() != QSqlDriver::PostgreSQL) return nullptr;
    const QVariant manija = db.driver()->handle();
    return manija.isValid() ? *static_cast<PGconn* const*>(manija.constData()) : nullptr;
}

sqlite3* conexion_sqlite(const QSqlDatabase& db) {
    if (db.driver() == nullptr || db.driver()->dbmsType() != QSqlDriver::SQLite) return nullptr;
    const QVariant manija = db.driver()->handle();
    return manija.isValid() ? *static_cast<sqlite3* const*>(manija.constData()) : nullptr;
}
}  // namespace

ErrorBase::ErrorBase(Motor motor, const QString& texto, const QString& codigo, Clase clase)
    : std::runtime_error(texto.toStdString()), motor_(motor), texto_(texto), codigo_(codigo), clase_(clase) {}

bool ErrorBase::es_operacional() const {
    if (motor_ == Motor::sqlite) {
        if (clase_ == Clase::sin_conexion) return true;
        bool numero = false;
        const int codigo = codigo_.toInt(&numero);
        return numero && es_operacional_sqlite(codigo);
    }
    return clase_ != Clase::danada && clase_ != Clase::restriccion;
}

// One connection to the database with the statements kept on it.
struct Sesion {
    Motor motor;
    QString conexion;  // the configuration's text it was opened with; the file's path
    QByteArray ruta_local = QFile::encodeName(conexion);  // the file's path, for the system
    struct stat archivo {};                               // the file it opened (the file's)
    QString nombre = nombre_nuevo();
    QSqlDatabase db;
    struct Guardada {
        std::unique_ptr<QSqlQuery> consulta;
        bool prestada = false;  // a live Consulta is using it
    };
    std::unordered_map<QString, Guardada> preparadas;
    bool en_uso = false;
    bool intacta = true;      // nothing run yet in the operation that borrows it
    bool sin_tiempo = false;  // a wait of the operation passed its limit: nothing more is tried
    bool rota = false;        // the server said it is closing it, or it was found closed
    bool sin_espera = false;  // its lock wait was taken away for one operation
    AjustesPropios propios;   // what the server's connection text set itself
    // The bound on the waits of the operation that borrows it (a server's).
    Espera espera = Espera::normal;
    Reloj::time_point limite_de_la_operacion = Reloj::time_point::max();
    // A file of the program's own (ArchivoPropio), not the configured database.
    bool propia = false;

    Sesion(Motor m, const QString& texto, Espera e, Reloj::time_point limite, bool de_un_archivo_propio = false,
           AperturaDeArchivo apertura = AperturaDeArchivo::creacion)
        : motor(m), conexion(texto), espera(e), limite_de_la_operacion(limite), propia(de_un_archivo_propio) {
        db = QSqlDatabase::addDatabase(m == Motor::postgresql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                       nombre);
        try {
            if (motor == Motor::postgresql)
                propios = configurar_servidor(db, conexion);
            else
                configurar_archivo(apertura);
            abrir();
            if (motor == Motor::sqlite) ::stat(ruta_local.constData(), &archivo);
        } catch (...) {
            cerrar();
            throw;
        }
    }
    ~Sesion() { cerrar(); }

    // The file's path and how it is opened. QSQLITE creates a missing file
    // unless told to only read; a file that must exist to be written is named
    // by a URI whose mode says so.
    void configurar_archivo(AperturaDeArchivo apertura) {
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(milisegundos(esperas().bloqueo));
        db.setDatabaseName(conexion);
        if (apertura == AperturaDeArchivo::lectura) opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
        if (apertura == AperturaDeArchivo::escritura) {
            opciones += QStringLiteral(";QSQLITE_OPEN_URI");
            const QUrl url = QUrl::fromLocalFile(QFileInfo(conexion).absoluteFilePath());
            db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        }
        db.setConnectOptions(opciones);
    }
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    void abrir() {
        if (!db.open()) throw error_al_abrir();
        if (propia) {
            // What it keeps must outlive a crash or a power cut the moment its
            // commit returns: the log, written through to the disk at each commit.
            for (const char* ajuste : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
                QSqlQuery pragma(db);
                if (!pragma.exec(QString::fromLatin1(ajuste))) throw error_de(pragma.lastError());
            }
        }
        if (motor == Motor::postgresql) {
            const EsperaVigilada vigilada = vigilar();
            QSqlQuery ajuste(db);
            if (!ajuste.exec(ajustes_de_sesion(propios))) throw error_de(ajuste.lastError(), vigilada);
        }
    }

    // The server's socket while the connection is open; -1 for the file.
    int socket() const {
        if (motor != Motor::postgresql || !db.isOpen()) return -1;
        PGconn* pg = conexion_libpq(db);
        return pg != nullptr ? PQsocket(pg) : -1;
    }

    // The moment past which the wait that begins now is given up.
    Reloj::time_point limite_de_espera() const {
        switch (espera) {
            case Espera::puerta: return limite_de_la_operacion;
            case Espera::larga: return Reloj::now() + espera_larga;
            case Espera::normal: break;
        }
        return std::min(limite_de_la_operacion, Reloj::now() + espera_normal());
    }

    // Watches the server's socket while the caller waits on it (nothing on the file).
    EsperaVigilada vigilar() const { return EsperaVigilada(socket(), limite_de_espera()); }

    // An idle connection that the server closed meanwhile (a restart, a
    // stopped server, a network that came back after the server gave up on
    // it) has its socket readable: what it reads then is the server's last
    // word and the end of the stream. Found here, the connection is opened
    // again before the operation, instead of failing in its middle.
    bool cerrada_por_el_servidor() {
        const int fd = socket();
        if (fd < 0) return false;
        pollfd sondeo{fd, POLLIN, 0};
        if (::poll(&sondeo, 1, 0) <= 0) return false;
        PGconn* pg = conexion_libpq(db);
        for (int i = 0; i < 2 && PQstatus(pg) != CONNECTION_BAD; ++i) {
            if (PQconsumeInput(pg) == 0) break;
            sondeo.revents = 0;
            if (::poll(&sondeo, 1, 0) <= 0) break;
        }
        return PQstatus(pg) == CONNECTION_BAD || (sondeo.revents & (POLLHUP | POLLERR)) != 0;
    }

    // The file at its path is another one (removed, or replaced), or was
    // changed from outside the connection's own writes, which go to the
    // write-ahead log: its rights (a file made read-only), its bytes (a
    // checkpoint, or a hand that damaged a page). The connection then opens
    // again, as a new one would, instead of trusting what it keeps.
    bool archivo_cambiado() const {
        struct stat ahora {};
        if (::stat(ruta_local.constData(), &ahora) != 0) return true;
        return ahora.st_dev != archivo.st_dev || ahora.st_ino != archivo.st_ino ||
               ahora.st_ctim.tv_sec != archivo.st_ctim.tv_sec || ahora.st_ctim.tv_nsec != archivo.st_ctim.tv_nsec;
    }

    // The server dropped it (stopped, restarted, a lost network).
    bool perdida() const {
        if (motor != Motor::postgresql) return false;
        if (rota || !db.isOpen()) return true;
        PGconn* pg = conexion_libpq(db);
        return pg != nullptr && PQstatus(pg) == CONNECTION_BAD;
    }

    // A lost connection is opened again only before the operation has run
    // anything on it: then nothing of the operation was lost with it.
    bool puede_reintentar() const { return intacta && !sin_tiempo && perdida(); }

    void reabrir() {
        db.close();  // first: the kept statements then go without trying to free themselves on the server
        preparadas.clear();
        rota = false;
        abrir();
    }

    void cerrar() {
        // A live connection frees its kept statements on the server; a lost one
        // is closed first, so that they go without trying.
        if (!perdida()) {
            espera = Espera::normal;
            limite_de_la_operacion = Reloj::time_point::max();
            const EsperaVigilada vigilada = vigilar();
            preparadas.clear();
        }
        db.close();
        preparadas.clear();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }

    // A new statement, prepared. A failed prepare() must not be run: it would
    // report a misleading error.
    std::unique_ptr<QSqlQuery> preparar(const QString& sql) {
        auto nueva = std::make_unique<QSqlQuery>(db);
        // Forward-only makes the server's driver fetch row by row and leaves the
        // connection busy until its next statement: the kept statements, whose
        // results are small, take theirs whole.
        nueva->setForwardOnly(motor == Motor::sqlite);
        const EsperaVigilada vigilada = vigilar();
        if (!nueva->prepare(sql)) throw error_de(nueva->lastError(), vigilada);
        return nueva;
    }

    // The statement kept for this text, lent to one Consulta at a time; null
    // while another Consulta of the same text has it.
    QSqlQuery* prestar(const QString& sql) {
        auto hallada = preparadas.find(sql);
        if (hallada == preparadas.end()) hallada = preparadas.emplace(sql, Guardada{preparar(sql), false}).first;
        if (hallada->second.prestada) return nullptr;
        hallada->second.prestada = true;
        return hallada->second.consulta.get();
    }

    void devolver(const QString& sql, QSqlQuery* consulta) {
        const auto hallada = preparadas.find(sql);
        if (hallada == preparadas.end() || hallada->second.consulta.get() != consulta) return;
        const EsperaVigilada vigilada = vigilar();
        consulta->finish();  // its rows let go; it stays prepared
        hallada->second.prestada = false;
    }

    // At the end of an operation: a transaction left open or broken is
    // undone, so that the next operation starts clean.
    void liberar() {
        en_uso = false;
        if (motor == Motor::sqlite) {
            liberar_archivo();
            return;
        }
        if (!db.isOpen()) return;
        PGconn* pg = conexion_libpq(db);
        if (pg == nullptr) return;
        const EsperaVigilada vigilada = vigilar();
        if (sin_espera) {
            sin_espera = false;
            QSqlQuery espera(db);
            if (!espera.exec(ajustes_de_sesion(propios))) rota = true;
        }
        // ACTIVE: the rest of a forward-only read, which the driver finishes
        // before the next statement.
        const PGTransactionStatusType estado = PQtransactionStatus(pg);
        if (estado == PQTRANS_IDLE || estado == PQTRANS_ACTIVE) return;
        QSqlQuery deshacer(db);
        if (estado == PQTRANS_UNKNOWN || !deshacer.exec(QStringLiteral("ROLLBACK"))) {
            rota = true;  // opened again by the next operation
        }
    }

    // The file's: its lock wait given back, a transaction left open undone.
    void liberar_archivo() {
        if (!db.isOpen()) return;
        if (sin_espera) {
            sin_espera = false;
            const QString espera = QStringLiteral("PRAGMA busy_timeout = %1").arg(milisegundos(esperas().bloqueo));
            if (!QSqlQuery(db).exec(espera)) rota = true;
        }
        sqlite3* base = conexion_sqlite(db);
        if (base != nullptr && sqlite3_get_autocommit(base) == 0 && !QSqlQuery(db).exec(QStringLiteral("ROLLBACK"))) {
            rota = true;
        }
    }

    ErrorBase error_al_abrir() const {
        const QSqlError e = db.lastError();
        QString texto = e.databaseText().trimmed();
        if (texto.isEmpty()) texto = e.driverText().trimmed();
        if (texto.isEmpty()) texto = e.text().trimmed();
        if (motor == Motor::postgresql) {
            texto = ocultar_clave_en(texto, conexion);
            return ErrorBase(motor, texto, e.nativeErrorCode(), ErrorBase::Clase::sin_conexion);
        }
        bool numero = false;
        const int codigo = e.nativeErrorCode().toInt(&numero);
        return ErrorBase(motor, texto, e.nativeErrorCode(),
                         numero ? clase_sqlite(codigo) : ErrorBase::Clase::sin_conexion);
    }

    // The failure of a wait that was watched: given up on past its limit, it
    // says so in the staff's words rather than as the socket's end.
    ErrorBase error_de(const QSqlError& e, const EsperaVigilada& vigilada) {
        if (!vigilada.vencida()) return error_de(e);
        rota = true;
        sin_tiempo = true;
        return ErrorBase(motor, sin_respuesta(), e.nativeErrorCode(), ErrorBase::Clase::sin_conexion);
    }

    QString sin_respuesta() const {
        const std::chrono::milliseconds plazo = espera == Espera::puerta  ? esperas().respuesta_de_puerta
                                                : espera == Espera::larga ? std::chrono::milliseconds(espera_larga)
                                                                          : espera_normal();
        const qint64 segundos = std::max<qint64>(1, (milisegundos(plazo) + 999) / 1000);
        return QStringLiteral("el servidor no respondió en %1 s").arg(segundos);
    }

    ErrorBase error_de(const QSqlError& e) {
        if (motor == Motor::sqlite) {
            QString texto = e.databaseText();
            if (texto.isEmpty()) texto = e.driverText();
            bool numero = false;
            const int codigo = e.nativeErrorCode().toInt(&numero);
            return ErrorBase(motor, texto, e.nativeErrorCode(), numero ? clase_sqlite(codigo) : ErrorBase::Clase::otra);
        }
        QString texto = primera_linea_del_servidor(e.databaseText());
        ErrorBase::Clase clase = clase_postgresql(e.nativeErrorCode());
        // The server closing the connection (57P01...) leaves it looking open: marked here.
        if (clase == ErrorBase::Clase::sin_conexion) rota = true;
        if (perdida()) clase = ErrorBase::Clase::sin_conexion;
        if (texto.isEmpty()) {
            texto = clase == ErrorBase::Clase::sin_conexion ? QStringLiteral("se perdió la conexión con el servidor")
                                                            : e.driverText();
        }
        return ErrorBase(motor, ocultar_clave_en(texto, conexion), e.nativeErrorCode(), clase);
    }
};

namespace {
// The connections of this thread, kept for its life: usually one; a second
// only while an operation runs inside another. A connection keeps its
// statements prepared and, on the file, the pages it read and the schema.
//
// Kept in Qt's per-thread storage, not in a C++ thread_local: Qt frees it
// while the thread finishes, before QThread::wait() returns, so a pool
// thread's connections are closed once the pool has been waited for. A
// thread_local is destroyed after that, when Qt SQL may already be gone at
// the program's exit. The main thread's are closed by the program's
// PropietarioDeConexiones before the application object ends.
struct SesionesDelHilo {
    std::vector<std::unique_ptr<Sesion>> lista;
    std::vector<std::unique_ptr<Sesion>> propias;  // to files of the program's own, by path
};
QThreadStorage<SesionesDelHilo>& sesiones_de_cada_hilo() {
    static QThreadStorage<SesionesDelHilo> sesiones;
    return sesiones;
}

// Whether a program's owner of connections was closed (propietario_conexiones.h):
// no new connection after that, until another owner is made.
std::atomic<bool> conexiones_cerradas{false};

Sesion& sesion_del_hilo(Motor motor, const QString& conexion, Espera espera, Reloj::time_point limite) {
    if (conexiones_cerradas.load()) {
        throw ErrorBase(motor, QStringLiteral("el programa se está cerrando"), QString(),
                        ErrorBase::Clase::sin_conexion);
    }
    auto& lista = sesiones_de_cada_hilo().localData().lista;
    // A connection to another server or file (the base folder or the engine
    // changed), to a file no longer there, or broken, is of no more use.
    std::erase_if(lista, [&](const std::unique_ptr<Sesion>& s) {
        if (s->en_uso) return false;
        if (s->motor != motor || s->conexion != conexion) return true;
        return s->motor == Motor::sqlite && (s->rota || s->archivo_cambiado());
    });
    for (const std::unique_ptr<Sesion>& s : lista) {
        if (s->en_uso) continue;
        s->espera = espera;
        s->limite_de_la_operacion = limite;
        s->sin_tiempo = false;
        if (s->perdida() || s->cerrada_por_el_servidor()) s->reabrir();
        return *s;
    }
    lista.push_back(std::make_unique<Sesion>(motor, conexion, espera, limite));
    return *lista.back();
}

Sesion& sesion_propia_del_hilo(const QString& ruta) {
    if (conexiones_cerradas.load()) {
        throw ErrorBase(Motor::sqlite, QStringLiteral("el programa se está cerrando"), QString(),
                        ErrorBase::Clase::sin_conexion);
    }
    auto& lista = sesiones_de_cada_hilo().localData().propias;
    std::erase_if(lista,
                  [](const std::unique_ptr<Sesion>& s) { return !s->en_uso && (s->rota || s->archivo_cambiado()); });
    for (const std::unique_ptr<Sesion>& s : lista) {
        if (!s->en_uso && s->conexion == ruta) return *s;
    }
    lista.push_back(std::make_unique<Sesion>(Motor::sqlite, ruta, Espera::normal, Reloj::time_point::max(), true));
    return *lista.back();
}

QVariant nulo() { return QVariant(QMetaType::fromType<QString>()); }
}  // namespace

void admitir_conexiones() { conexiones_cerradas.store(false); }

void cerrar_conexiones_del_hilo(bool rechazar) {
    if (rechazar) conexiones_cerradas.store(true);
    if (!sesiones_de_cada_hilo().hasLocalData()) return;
    auto& sesiones = sesiones_de_cada_hilo().localData();
    std::erase_if(sesiones.lista, [](const std::unique_ptr<Sesion>& s) { return !s->en_uso; });
    std::erase_if(sesiones.propias, [](const std::unique_ptr<Sesion>& s) { return !s->en_uso; });
}

// ---- Consulta ----

Consulta::Consulta(Sesion* sesion, QString sql, Forma forma) : sesion_(sesion), sql_(std::move(sql)), forma_(forma) {}

Consulta::Consulta(Consulta&& otra) noexcept
    : sesion_(otra.sesion_),
      sql_(std::move(otra.sql_)),
      forma_(otra.forma_),
      valores_(std::move(otra.valores_)),
      propia_(std::move(otra.propia_)),
      consulta_(otra.consulta_),
      lectura_vigilada_(std::move(otra.lectura_vigilada_)) {
    otra.consulta_ = nullptr;
}

Consulta::~Consulta() { soltar(); }

// Gives a kept statement back to its connection.
void Consulta::soltar() {
    lectura_vigilada_.reset();
    if (consulta_ != nullptr && consulta_ != propia_.get()) sesion_->devolver(sql_, consulta_);
    consulta_ = nullptr;
}

Consulta& Consulta::vincular(const QString& valor) {
    valores_.append(valor.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(valor));
    return *this;
}
Consulta& Consulta::vincular(qint64 valor) {
    valores_.append(QVariant(static_cast<qlonglong>(valor)));
    return *this;
}
Consulta& Consulta::vincular(const QByteArray& bytes) {
    valores_.append(QVariant(bytes));
    return *this;
}
Consulta& Consulta::vincular(const std::optional<QString>& valor) { return valor ? vincular(*valor) : vincular_nulo(); }
Consulta& Consulta::vincular_nulo() {
    valores_.append(nulo());
    return *this;
}

// The statement this run uses: the connection's kept one (or one of its own
// while another Consulta holds that).
QSqlQuery& Consulta::sentencia() {
    if (consulta_ != nullptr) return *consulta_;
    if (forma_ == Forma::preparada) consulta_ = sesion_->prestar(sql_);
    if (consulta_ == nullptr) {
        if (!propia_) {
            if (forma_ == Forma::preparada) {
                propia_ = sesion_->preparar(sql_);
            } else {
                propia_ = std::make_unique<QSqlQuery>(sesion_->db);
                propia_->setForwardOnly(true);
            }
        }
        consulta_ = propia_.get();
    }
    return *consulta_;
}

Consulta& Consulta::ejecutar() {
    const QList<QVariant> valores = std::exchange(valores_, {});
    for (int intento = 0;; ++intento) {
        std::optional<QSqlError> error;
        try {
            QSqlQuery& q = sentencia();
            const EsperaVigilada vigilada = sesion_->vigilar();
            bool hecho = false;
            if (forma_ == Forma::directa) {
                hecho = q.exec(sql_);
            } else {
                for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
                hecho = q.exec();
            }
            if (!hecho && vigilada.vencida()) {
                sesion_->intacta = false;
                throw sesion_->error_de(q.lastError(), vigilada);
            }
            if (!hecho) error = q.lastError();
        } catch (const ErrorBase&) {
            if (intento > 0 || !sesion_->puede_reintentar()) {
                sesion_->intacta = false;
                throw;
            }
            soltar();
            propia_.reset();
            sesion_->reabrir();
            continue;
        }
        if (!error) {
            sesion_->intacta = false;
            return *this;
        }
        if (intento == 0 && sesion_->puede_reintentar()) {
            soltar();
            propia_.reset();
            sesion_->reabrir();
            continue;
        }
        sesion_->intacta = false;
        throw sesion_->error_de(*error);
    }
}

bool Consulta::siguiente() {
    if (consulta_ == nullptr) return false;
    // A server's long read waits for its rows as they come: one watch for the
    // whole read, its limit moved on at each row.
    if (lectura_vigilada_) {
        lectura_vigilada_->extender(sesion_->limite_de_espera());
    } else {
        lectura_vigilada_ = std::make_unique<EsperaVigilada>(sesion_->socket(), sesion_->limite_de_espera());
    }
    if (consulta_->next()) return true;
    // The rows' end, or a failure on the way (a damaged page, a lost disk): a
    // read cut short must not pass for a whole one.
    const QSqlError error = consulta_->lastError();
    const std::unique_ptr<EsperaVigilada> vigilada = std::move(lectura_vigilada_);
    if (error.type() != QSqlError::NoError) {
        sesion_->intacta = false;
        throw sesion_->error_de(error, *vigilada);
    }
    return false;
}

QVariant Consulta::valor(int columna) const { return consulta_ != nullptr ? consulta_->value(columna) : QVariant(); }

QString Consulta::texto(int columna) const {
    const QVariant v = valor(columna);
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

std::optional<QString> Consulta::texto_opcional(int columna) const {
    const QVariant v = valor(columna);
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toString();
}

qint64 Consulta::entero(int columna) const { return valor(columna).toLongLong(); }

std::optional<qint64> Consulta::entero_opcional(int columna) const {
    const QVariant v = valor(columna);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return v.toLongLong();
        default: return std::nullopt;  // the file keeps any text or fraction in an INTEGER column
    }
}

QByteArray Consulta::bytes(int columna) const { return valor(columna).toByteArray(); }

bool Consulta::es_nulo(int columna) const { return valor(columna).isNull(); }

int Consulta::columnas() const { return consulta_ != nullptr ? consulta_->record().count() : 0; }

QString Consulta::nombre_de_columna(int columna) const {
    return consulta_ != nullptr ? consulta_->record().fieldName(columna) : QString();
}

qint64 Consulta::filas_afectadas() const { return consulta_ != nullptr ? consulta_->numRowsAffected() : 0; }

// ---- Conexion ----

Conexion::Conexion(Espera espera, Reloj::time_point limite) {
    const Configuracion actual = configuracion();
    sesion_ = actual.motor == Motor::postgresql ? &sesion_del_hilo(Motor::postgresql, actual.conexion, espera, limite)
                                                : &sesion_del_hilo(Motor::sqlite, ruta_db(), espera, limite);
    sesion_->en_uso = true;
    sesion_->intacta = true;
}

Conexion::Conexion(const ArchivoPropio& archivo) {
    sesion_ = &sesion_propia_del_hilo(archivo.ruta);
    sesion_->en_uso = true;
    sesion_->intacta = true;
}

Conexion::Conexion(const QString& ruta, AperturaDeArchivo apertura) {
    if (conexiones_cerradas.load()) {
        throw ErrorBase(Motor::sqlite, QStringLiteral("el programa se está cerrando"), QString(),
                        ErrorBase::Clase::sin_conexion);
    }
    propia_ = std::make_unique<Sesion>(Motor::sqlite, ruta, Espera::normal, Reloj::time_point::max(), false, apertura);
    sesion_ = propia_.get();
    sesion_->en_uso = true;
}

Conexion::~Conexion() { sesion_->liberar(); }

Motor Conexion::motor() const { return sesion_->motor; }

Consulta Conexion::consulta(const QString& sql) { return Consulta(sesion_, sql, Consulta::Forma::preparada); }

void Conexion::ejecutar(const QString& sql) { Consulta(sesion_, sql, Consulta::Forma::directa).ejecutar(); }

Consulta Conexion::lectura(const QString& sql) {
    Consulta consulta(sesion_, sql, Consulta::Forma::directa);
    consulta.ejecutar();
    return consulta;
}

QString Conexion::bloqueo_de_fila() const { return motor_de_datos().bloqueo_de_fila(); }

QString Conexion::bloqueo_de_fila_de(const QString& tabla) const { return motor_de_datos().bloqueo_de_fila_de(tabla); }

void Conexion::dejar_de_esperar() {
    sesion_->sin_espera = true;  // given back when the operation lets the connection go
    ejecutar(motor_de_datos().sin_espera_de_bloqueo());
}

QVariant Conexion::manija() const {
    const QSqlDriver* driver = sesion_->db.driver();
    return driver != nullptr ? driver->handle() : QVariant();
}

// ---- Transaccion ----

namespace {
// A check at the door on a server: its lock wait and the server's bound on
// each statement fit in what is left of the check's time, so that the server
// itself gives up in time and says why; sent with the BEGIN, in its round trip.
QString esperas_de_la_puerta(const Sesion& sesion) {
    using namespace std::chrono;
    const Esperas e = esperas();
    const milliseconds queda = duration_cast<milliseconds>(sesion.limite_de_la_operacion - Reloj::now());
    const milliseconds bloqueo =
        std::clamp(std::min(e.bloqueo, e.respuesta_de_puerta - milliseconds(500)), milliseconds(1), e.bloqueo);
    const milliseconds sentencia = std::max(milliseconds(1), queda - milliseconds(250));
    return QStringLiteral("; SET LOCAL lock_timeout = '%1ms'; SET LOCAL statement_timeout = '%2ms'")
        .arg(milisegundos(std::min(bloqueo, sentencia)))
        .arg(milisegundos(sentencia));
}
}  // namespace

Transaccion::Transaccion(Conexion& conexion, Tipo tipo) : conexion_(conexion) {
    QString inicio = conexion_.motor_de_datos().inicio_de(tipo);
    const Sesion& sesion = conexion_.sesion();
    if (sesion.motor == Motor::postgresql && sesion.espera == Espera::puerta) inicio += esperas_de_la_puerta(sesion);
    conexion_.ejecutar(inicio);
}

Transaccion::~Transaccion() { deshacer(); }

void Transaccion::confirmar() {
    abierta_ = false;
    conexion_.ejecutar(QStringLiteral("COMMIT"));
}

void Transaccion::deshacer() {
    if (!abierta_) return;
    abierta_ = false;
    try {
        conexion_.ejecutar(QStringLiteral("ROLLBACK"));
    } catch (const ErrorBase&) {
        // A lost connection undid it already; a file keeps nothing uncommitted.
    }
}

// ---- the schema ----

namespace {
bool hay_fila(Consulta&& consulta) { return consulta.ejecutar().siguiente(); }
}  // namespace

bool existe_tabla(Conexion& conexion, const QString& tabla) {
    return hay_fila(std::move(conexion.consulta(conexion.motor_de_datos().consulta_de_tabla()).vincular(tabla)));
}

bool existe_columna(Conexion& conexion, const QString& tabla, const QString& columna) {
    return hay_fila(std::move(
        conexion.consulta(conexion.motor_de_datos().consulta_de_columna()).vincular(tabla).vincular(columna)));
}

bool existe_indice(Conexion& conexion, const QString& indice) {
    return hay_fila(std::move(conexion.consulta(conexion.motor_de_datos().consulta_de_indice()).vincular(indice)));
}
