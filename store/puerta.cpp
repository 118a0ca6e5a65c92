#include "puerta.h"

#include "base.h"
#include "conexion_sqlitecpp.h"
#include "diagnostico.h"
#include "fechas.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {
Usuario leer_usuario(SQLite::Statement& consulta, const QString& dni) {
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = columna_texto(consulta, 0);
    usuario.apellido = columna_texto(consulta, 1);
    usuario.tipo_membresia = columna_texto(consulta, 2);
    usuario.fecha_vencimiento = columna_texto_opcional(consulta, 3).value_or(QString());
    usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    usuario.accesos = consulta.getColumn(4).getInt();
    const SQLite::Column clases = consulta.getColumn(5);
    if (clases.isInteger()) usuario.clases_disponibles = clases.getInt64();
    return usuario;
}

// Entries of the DNI dated from `desde` to `hasta`, both included. The text
// range lets the (dni, fecha_acceso) index answer; DATE() keeps it exact.
int contar_ingresos(SQLite::Database& db, const QString& dni, const QDate& desde, const QDate& hasta) {
    SQLite::Statement consulta(db,
                               "SELECT COUNT(*) FROM accesos WHERE dni = ? AND fecha_acceso >= ? "
                               "AND fecha_acceso < ? AND DATE(fecha_acceso) BETWEEN ? AND ?");
    vincular(consulta, 1, dni);
    vincular(consulta, 2, texto_fecha(desde));
    vincular(consulta, 3, texto_fecha(hasta.addDays(1)));
    vincular(consulta, 4, texto_fecha(desde));
    vincular(consulta, 5, texto_fecha(hasta));
    consulta.executeStep();
    return consulta.getColumn(0).getInt();
}

void anotar_ingreso(SQLite::Database& db, const QString& dni) {
    SQLite::Statement insercion(db, "INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)");
    vincular(insercion, 1, dni);
    vincular(insercion, 2, texto_fecha_hora(ahora()));
    insercion.exec();
}

void tomar_clase(SQLite::Database& db, const QString& dni) {
    // Relative: the count as it stands under the lock, not the value read.
    SQLite::Statement actualizacion(db,
                                    "UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ?");
    vincular(actualizacion, 1, dni);
    actualizacion.exec();
}
}  // namespace

struct ControlDePuerta::Conexion {
    SQLite::Database db = conectar_db();
    // Reads take the shared lock; the first write asks for the write lock.
    std::optional<SQLite::Transaction> transaccion{std::in_place, db};
    bool con_bloqueo = false;                      // begun holding the write lock
    std::optional<SQLite::Exception> sin_bloqueo;  // why the write lock could not be had
};

ControlDePuerta::ControlDePuerta() : conexion_(std::make_unique<Conexion>()) {}
ControlDePuerta::~ControlDePuerta() = default;

void ControlDePuerta::tomar_bloqueo() {
    Conexion& c = *conexion_;
    c.transaccion.reset();  // undone: it wrote nothing
    c.con_bloqueo = true;
    try {
        c.transaccion.emplace(c.db, SQLite::TransactionBehavior::IMMEDIATE);
    } catch (const SQLite::Exception& e) {
        // The 5 s are spent: the reads that follow do not wait again.
        c.sin_bloqueo = e;
        c.db.setBusyTimeout(0);
    }
}

LecturaDePuerta ControlDePuerta::leer(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    SQLite::Database& db = conexion_->db;
    LecturaDePuerta lectura;
    {
        SQLite::Statement consulta(db,
                                   "SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, "
                                   "clases_disponibles FROM usuarios WHERE dni = ?");
        vincular(consulta, 1, dni);
        if (!consulta.executeStep()) return lectura;
        lectura.usuario = leer_usuario(consulta, dni);
    }
    lectura.ingresos_hoy = contar_ingresos(db, dni, dia, dia);
    lectura.ingresos_semana = contar_ingresos(db, dni, inicio_semana, dia);
    return lectura;
}

bool ControlDePuerta::escribir(const QString& dni, const EscrituraDePuerta& escritura) {
    Conexion& c = *conexion_;
    if (c.sin_bloqueo) throw *c.sin_bloqueo;
    try {
        // The class and its entry stand together or not at all.
        if (escritura.tomar_clase) tomar_clase(c.db, dni);
        if (escritura.anotar_ingreso) anotar_ingreso(c.db, dni);
    } catch (const SQLite::Exception& e) {
        // The shared lock cannot become the write lock while another program
        // holds that one: the engine answers at once, without waiting.
        if (c.con_bloqueo || (e.getErrorCode() & 0xff) != SQLITE_BUSY) throw;
        return false;
    }
    c.transaccion->commit();  // waits up to 5 s for the other program's readers
    return true;
}

void registrar_acceso(const QString& dni) {
    try {
        SQLite::Database db = conectar_db();
        SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
        anotar_ingreso(db, dni);
        transaccion.commit();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al registrar ingreso: ") + texto_error(e));
    }
}
