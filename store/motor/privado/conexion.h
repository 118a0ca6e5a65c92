#pragma once
// The store's one way to the database, the same code for the SQLite file and a
// PostgreSQL server (motor.h says which). Only the store, and the tools and
// test fixtures that build databases, include this; windows and the kiosk never do.
//
//   Conexion conexion;                                   // opens, or takes this thread's
//   Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
//   Consulta cambio = conexion.consulta("UPDATE usuarios SET nombre = ? WHERE dni = ?");
//   cambio.vincular(nombre).vincular(dni).ejecutar();
//   transaccion.confirmar();                             // else undone at the end of the scope
//
// Every failure is thrown as ErrorBase, with the engine's own text.
//
// Connections. Each thread keeps its connections until the program's owner
// closes them (propietario_conexiones.h) and each Conexion borrows one: on a
// server a connection costs a backend start; on the file, opening is cheap but
// each new connection reads the schema and every page again
// (docs/rendimiento.md). Between operations nothing is held: no
// transaction, no lock. A connection the server dropped is opened again by the
// next operation; so is the file's, when the file at its path is another one
// (removed, or put in its place), the file itself changed outside the
// write-ahead log (a checkpoint, its rights, a hand that wrote into it), or
// the base folder changed. A Conexion made
// while another lives on the same thread gets a second connection, never the
// first one's transaction.
//
// Waits. A lock held by another program is waited for up to 5 s: the file's
// busy wait, the server's lock_timeout. Then the statement fails
// (ErrorBase::es_bloqueo) with the engine's text: "database is locked",
// "canceling statement due to lock timeout".
#include "esperas.h"
#include "motor.h"
#include "motor_de_datos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

class QSqlQuery;
class EsperaVigilada;

class ErrorBase : public std::runtime_error {
public:
    enum class Clase {
        otra,
        restriccion,   // a key that exists already, a CHECK that fails
        bloqueo,       // another program's lock, waited for 5 s
        sin_conexion,  // the file cannot be opened, the server cannot be reached or was lost
        danada,        // the file is not a database or is damaged; damaged data on the server
    };
    // `texto`: the engine's own text; `codigo`: SQLite's result code or the
    // server's SQLSTATE, as text.
    ErrorBase(Motor motor, const QString& texto, const QString& codigo, Clase clase);

    QString texto() const { return texto_; }
    QString codigo() const { return codigo_; }
    Clase clase() const { return clase_; }
    bool es_restriccion() const { return clase_ == Clase::restriccion; }
    bool es_bloqueo() const { return clase_ == Clase::bloqueo; }
    // The failures of a database at work that the entry counter answers with
    // 0: a missing table, a lock, an unreachable file or server, a full disk...
    // Not a file that is no database or is damaged.
    bool es_operacional() const;

private:
    Motor motor_;
    QString texto_;
    QString codigo_;
    Clase clase_;
};

struct Sesion;

// One statement with `?` placeholders, its values bound in order and its rows
// read one by one. A Consulta can run again: the values bound after a run are
// the next run's.
class Consulta {
public:
    Consulta(Consulta&& otra) noexcept;
    Consulta& operator=(Consulta&&) = delete;
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;
    ~Consulta();

    // Values for the next `?`. A null QString is stored as an empty text, not NULL.
    Consulta& vincular(const QString& valor);
    Consulta& vincular(const char* valor) { return vincular(QString::fromUtf8(valor)); }
    Consulta& vincular(qint64 valor);
    Consulta& vincular(int valor) { return vincular(static_cast<qint64>(valor)); }
    Consulta& vincular(const QByteArray& bytes);
    Consulta& vincular(const std::optional<QString>& valor);  // no value: NULL
    Consulta& vincular_nulo();

    // Runs with the values bound since the last run. Throws ErrorBase.
    Consulta& ejecutar();

    // The next row; false after the last one. Throws ErrorBase when the read
    // fails on the way.
    bool siguiente();
    QString texto(int columna) const;  // NULL reads as an empty text
    std::optional<QString> texto_opcional(int columna) const;
    qint64 entero(int columna) const;                          // NULL reads as 0
    std::optional<qint64> entero_opcional(int columna) const;  // no value for NULL or a non-integer
    QByteArray bytes(int columna) const;
    bool es_nulo(int columna) const;
    int columnas() const;  // of the rows read
    QString nombre_de_columna(int columna) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    qint64 filas_afectadas() const;

private:
    friend class Conexion;
    enum class Forma { preparada, directa };
    Consulta(Sesion* sesion, QString sql, Forma forma);
    QVariant valor(int columna) const;
    QSqlQuery& sentencia();
    void soltar();

    Sesion* sesion_;
    QString sql_;
    Forma forma_;
    QList<QVariant> valores_;
    std::unique_ptr<QSqlQuery> propia_;  // when not kept by the connection
    QSqlQuery* consulta_ = nullptr;
    std::unique_ptr<EsperaVigilada> lectura_vigilada_;  // a server's read row by row, while it lasts
};

// What bounds an operation's waits for a server's answer (esperas.h). On the
// file there is no such wait: only the lock wait.
enum class Espera {
    normal,  // each wait up to respuesta_del_servidor (and a second)
    // A check at the door: the whole operation until its limit, and another
    // program's lock waited for only as long as fits in it.
    puerta,
    larga,  // an index build and the like, as long as the history makes it
};

// A SQLite file of the program's own at `ruta` (created when missing),
// whatever database the configuration names: the door's copy of a server's
// data and its queue. Its commits reach the disk before they return.
struct ArchivoPropio {
    QString ruta;
};

// How a connection of its own opens a SQLite file (Conexion's third constructor).
enum class AperturaDeArchivo {
    lectura,    // to read only; the file must exist
    escritura,  // to read and write; the file must exist
    creacion,   // to read and write; created empty when missing
};

class Conexion {
public:
    // Opens the database the configuration names (a new file is created
    // empty). Throws ErrorBase (Clase::sin_conexion) with the engine's or
    // libpq's text, password hidden, and ErrorDeConfiguracion. A connection
    // this thread keeps is looked at first: one that the server closed while
    // idle is opened again now, before the operation runs anything.
    explicit Conexion(Espera espera = Espera::normal, Reloj::time_point limite = Reloj::time_point::max());
    // A file of the program's own: kept by this thread as its connection to
    // the configured database is.
    explicit Conexion(const ArchivoPropio& archivo);
    // A connection of its own to the SQLite file at `ruta`, whatever the
    // configuration names (a copy being made or checked, the file a restore
    // brings, the live file for the copies' own work): never kept, it closes
    // when it ends, with the engine's own settings (no durability pragma of
    // ArchivoPropio's). Another program's lock is waited for as on the store's
    // own connections. Throws ErrorBase (Clase::sin_conexion, or the class of
    // what the engine said).
    Conexion(const QString& ruta, AperturaDeArchivo apertura);
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    Motor motor() const;
    // What differs between the engines, asked of the engine itself.
    const MotorDeDatos& motor_de_datos() const { return ::motor_de_datos(motor()); }
    // For the tests' fixtures, which seed and read either engine; the store
    // asks motor_de_datos() instead.
    bool en_servidor() const { return motor() == Motor::postgresql; }

    // A statement to bind and run. It stays prepared on this thread's
    // connection, so the next operation sends (or binds) only its values.
    Consulta consulta(const QString& sql);
    // A statement without values, run now (schema, settings).
    void ejecutar(const QString& sql);
    // A read of many rows without values, run now: sent as it is and its rows
    // fetched as they are read (the member list).
    Consulta lectura(const QString& sql);

    // After a SELECT that reads a row the transaction will change
    // (MotorDeDatos::bloqueo_de_fila).
    QString bloqueo_de_fila() const;
    QString bloqueo_de_fila_de(const QString& tabla) const;

    // For the rest of this operation, a statement that meets another program's
    // lock fails at once instead of waiting 5 s (the wait was already spent).
    void dejar_de_esperar();

    // The engine's own handle, as the driver gives it (a sqlite3* or a
    // PGconn*): for what Qt SQL does not reach, such as a long statement's progress.
    QVariant manija() const;

    Sesion& sesion() { return *sesion_; }

private:
    Sesion* sesion_;
    std::unique_ptr<Sesion> propia_;  // a connection of its own, closed with it
};

class Transaccion {
public:
    using Tipo = TipoDeTransaccion;              // motor_de_datos.h
    Transaccion(Conexion& conexion, Tipo tipo);  // throws ErrorBase
    ~Transaccion();                              // undoes what was not confirmed
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void confirmar();  // throws ErrorBase; nothing is written then
    void deshacer();

private:
    Conexion& conexion_;
    bool abierta_ = true;
};

// For the owners of connections (propietario_conexiones.h).
// cerrar_conexiones_del_hilo() closes this thread's connections; with
// `rechazar`, no thread gets a new connection after it (Conexion throws
// ErrorBase, Clase::sin_conexion) until admitir_conexiones().
void cerrar_conexiones_del_hilo(bool rechazar);
void admitir_conexiones();

// A look at the schema, on either engine: whether the database has the table,
// the table the column, the index. Throw ErrorBase.
bool existe_tabla(Conexion& conexion, const QString& tabla);
bool existe_columna(Conexion& conexion, const QString& tabla, const QString& columna);
bool existe_indice(Conexion& conexion, const QString& indice);
