#pragma once
// What differs between the SQLite file and a PostgreSQL server, behind one
// face: one class per engine (motor_archivo.cpp, motor_servidor.cpp), chosen
// once from the configuration. The store's libraries ask the engine for its
// words and its ways; none of them asks which engine runs. A third engine is
// a third class here.
#include "motor.h"

#include <QString>
#include <QStringList>

// How a transaction reads and writes (Transaccion::Tipo).
enum class TipoDeTransaccion {
    // Writes: on the file the write lock from the start (BEGIN IMMEDIATE), so
    // that the other program waits for this one, not the other way round.
    escritura,
    // Several reads that see one moment of the database.
    lectura,
    // Reads that may lead to a write: the file's write lock only at the
    // first write; on the server the rows read with bloqueo_de_fila() are locked.
    lectura_y_luego_escritura,
};

// Where the members' photos live (store/fotos/privado/deposito_de_fotos.h).
enum class LugarDeFotos {
    // The photo folder {base}/fotos, beside the SQLite file.
    carpeta,
    // The database's table `fotos`, so that a kiosk on another computer sees
    // them with nothing shared but the connection.
    tabla,
};

class MotorDeDatos {
public:
    virtual ~MotorDeDatos() = default;
    MotorDeDatos() = default;
    MotorDeDatos(const MotorDeDatos&) = delete;
    MotorDeDatos& operator=(const MotorDeDatos&) = delete;

    // The engine named in the configuration.
    virtual Motor motor() const = 0;

    // ---- the schema ----
    // A CREATE written once for both engines, with the kinds of its columns in
    // braces, in this engine's words:
    //   {clave}      the row's own number, never reused (a PRIMARY KEY)
    //   {texto_c}    a text compared and sorted byte by byte (DNIs)
    //   {fecha}      a date kept as the text written ("%Y-%m-%d"), sorted by its bytes
    //   {momento}    a moment kept as the text written ("%Y-%m-%d %H:%M:%S"), sorted by its bytes
    //   {entero}     a 64-bit integer
    //   {referencia_a_usuarios}  the entries' reference to their member: a
    //                FOREIGN KEY clause on the file, which never enforces it; nothing
    //                on the server, which would (deleting a member would delete its entries)
    virtual QString en_sus_palabras(const QString& definicion) const = 0;
    // The statements that make `cambios_usuarios` and the triggers on
    // `usuarios` that write each member's DNI there when a row is inserted,
    // deleted, or changed in one of `columnas` (comma separated).
    virtual QStringList registro_de_cambios(const QString& columnas) const = 0;
    // The table of each DNI's last entry and the triggers on `accesos` that
    // keep it (made empty; esquema/ultimos_accesos.cpp fills it), and the
    // statements that remove them where they are.
    virtual QStringList ultimos_accesos() const = 0;
    virtual QStringList quitar_ultimos_accesos() const = 0;
    // A read that tells at once whether the database can be used: the file is
    // opened lazily, and only its first read tells whether it is a database.
    // Empty where opening the connection told it already (a server).
    virtual QString comprobacion_al_abrir() const = 0;
    // Questions to the schema, each a statement with the names bound in order.
    virtual QString consulta_de_tabla() const = 0;    // one row when the table `?` exists
    virtual QString consulta_de_columna() const = 0;  // one row when table `?` has column `?`
    virtual QString consulta_de_indice() const = 0;   // one row when the index `?` exists
    // One row per table that has a column `?`, the table's name, in name order.
    virtual QString consulta_de_tablas_con_columna() const = 0;

    // ---- transactions and locks ----
    virtual QString inicio_de(TipoDeTransaccion tipo) const = 0;
    // After a SELECT that reads a row the transaction will change: the
    // server's row lock; nothing on the file, whose write lock covers it.
    virtual QString bloqueo_de_fila() const = 0;
    // The same for a read that joins other tables to the row: only the row of
    // `tabla` (its name or alias in the statement) is locked.
    virtual QString bloqueo_de_fila_de(const QString& tabla) const = 0;
    // The statement that, for the rest of an operation, makes a statement that
    // meets another program's lock fail at once instead of waiting.
    virtual QString sin_espera_de_bloqueo() const = 0;
    // True where one writer at a time holds the whole database (the file): a
    // write that met another program's lock is read and decided again holding
    // the write lock. A server locks the rows it writes.
    virtual bool un_escritor_a_la_vez() const = 0;
    // Said at the start of a long read that must hand its rows in the table's
    // order (the purge's candidates): a server's parallel workers would
    // interleave them. Empty where the engine reads with one worker.
    virtual QString lectura_en_orden() const = 0;
    // Whether a read of every member in the order of the members' index of the
    // list's columns can be split into two halves read side by side (the
    // file's plain read walks that index).
    virtual bool lee_por_el_indice_de_la_lista() const = 0;

    // Whether the members' first read takes each member's last entry by a join
    // of the table of last entries (the server's plan walks both keys side by
    // side), rather than by one lookup per member (the file's fastest way).
    virtual bool une_ultimos_accesos() const = 0;

    // ---- building the indexes ----
    // The mark of a build in progress as a lock of the database's own that
    // goes with the connection, one per schema (two gyms, or two tests, may
    // share a database): a statement answering 1 when taken, and its
    // release. Empty where the engine has none (the file: a lock file then).
    virtual QString toma_de_marca() const = 0;
    virtual QString suelta_de_marca() const = 0;
    // A setting for the build's session, and the statement that undoes it;
    // empty where there is none.
    virtual QString ajuste_para_crear_indices() const = 0;
    virtual QString fin_del_ajuste_para_crear_indices() const = 0;
    // Whether a build's progress is read from another connection (the
    // server's own view of it) rather than counted on the building one by
    // the engine's progress callback (the file's).
    virtual bool avance_desde_otra_conexion() const = 0;

    // ---- where things live ----
    // Where the members' photos live; store/fotos keeps one class for each place.
    virtual LugarDeFotos lugar_de_fotos() const = 0;
    // Whether the door keeps a copy of the database's data of its own, to
    // decide from while the database is out of reach (a server's), or needs
    // none (the file lies beside it).
    virtual bool puerta_con_copia() const = 0;
    // Whether the programs copy and restore the database themselves (the file)
    // or leave it to the server's own tools (pg_dump).
    virtual bool copias_por_los_programas() const = 0;

    // ---- the staff's accounts, and who may do what on a server ----
    // The statements that let a role with no right on the accounts' table
    // (the door's) ask whether accounts exist and read one enabled account's
    // password hash: functions in the current schema that run with
    // their owner's rights, and that nobody may run until granted. None on
    // the file, which has no roles: the door reads the table.
    virtual QStringList funciones_de_personal() const = 0;
    // One row when any account exists.
    virtual QString consulta_de_personal_definido() const = 0;
    // The password hash of the enabled account `?`: no row, or a NULL, when there is none.
    virtual QString consulta_de_contrasena_de_personal() const = 0;
    // Of the server's role `?`: its name quoted, the current schema quoted,
    // and whether the role may do anything anyway (a superuser, the owner of
    // the schema or of the members' table, or a member of either). No row
    // when the role does not exist. Empty where the engine has no roles.
    virtual QString consulta_de_rol() const = 0;
    // What a role (`rol`, quoted) gets in `esquema` (quoted): the door's, exactly
    // what its check, its attempts, its photos and its offline copy need; the
    // desk's, everything but changing the accounts' table and the trail. Each
    // list takes away first whatever the role had on the schema's tables.
    virtual QStringList permisos_de_puerta(const QString& rol, const QString& esquema) const = 0;
    virtual QStringList permisos_de_recepcion(const QString& rol, const QString& esquema) const = 0;
};

// The engine of `motor`, for the whole program.
const MotorDeDatos& motor_de_datos(Motor motor);
// The engine the configuration names. Throws ErrorDeConfiguracion.
const MotorDeDatos& motor_configurado();
// The engine of a PostgreSQL server reached outside Conexion (libpq's COPY,
// which the move of a file to a server writes through).
const MotorDeDatos& motor_de_un_servidor();
