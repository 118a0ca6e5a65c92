#include "puerta.h"

#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"
#include "intentos.h"

#include <algorithm>

namespace {
Usuario leer_usuario(const Consulta& consulta, const QString& dni) {
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = consulta.texto(0);
    usuario.apellido = consulta.texto(1);
    usuario.tipo_membresia = consulta.texto(2);
    usuario.fecha_vencimiento = consulta.texto(3);
    usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    usuario.accesos = static_cast<int>(consulta.entero(4));
    usuario.clases_disponibles = consulta.entero_opcional(5);
    return usuario;
}

struct IngresosContados {
    qint64 del_dia = 0;
    qint64 de_la_semana = 0;
};

// The DNI's entries dated on `dia`, and dated from `inicio_semana` to `dia`,
// counted in one statement over the stored texts from the earlier of the two
// dates up to the day after `dia`. The DNI's equality and the dates' range
// are the (dni, fecha_acceso) index's two columns in order: the file, and the
// plan a server keeps, answer from it alone. Written as plain comparisons, not
// as a row comparison over (dni, fecha_acceso): a server cannot estimate a row
// comparison of values it has not seen, so it planned that one anew at every
// check; this one it plans with the values for a connection's first five
// checks (statistics that see the week as nearly empty may then take the date
// index: a few milliseconds) and keeps one plan from the sixth on.
IngresosContados contar_ingresos(Conexion& conexion, const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN fecha_acceso >= ? THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN fecha_acceso >= ? THEN 1 ELSE 0 END), 0) FROM accesos "
        "WHERE dni = ? AND fecha_acceso >= ? AND fecha_acceso < ?"));
    consulta.vincular(texto_fecha(dia))
        .vincular(texto_fecha(inicio_semana))
        .vincular(dni)
        .vincular(texto_fecha(std::min(inicio_semana, dia)))
        .vincular(texto_fecha(dia.addDays(1)));
    if (!consulta.ejecutar().siguiente()) return {};
    return {consulta.entero(0), consulta.entero(1)};
}

void anotar_ingreso(Conexion& conexion, const QString& dni, const QDateTime& momento) {
    conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"))
        .vincular(dni)
        .vincular(texto_fecha_hora(momento))
        .ejecutar();
}

void tomar_clase(Conexion& conexion, const QString& dni) {
    // Relative: the count as it stands under the lock, not the value read.
    conexion.consulta(QStringLiteral("UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ?"))
        .vincular(dni)
        .ejecutar();
}
}  // namespace

struct ControlDePuerta::Estado {
    Conexion conexion;
    // Reads first. The file takes its shared lock and asks for the write lock
    // at the first write; a server locks the member's row as it is read.
    std::optional<Transaccion> transaccion{std::in_place, conexion, Transaccion::Tipo::lectura_y_luego_escritura};
    bool con_bloqueo = false;                 // begun holding the write lock
    bool sin_intento = false;                 // the attempt could not be kept: the check goes on without it
    std::optional<ErrorBase> sin_bloqueo;     // why the write lock could not be had
};

ControlDePuerta::ControlDePuerta() : estado_(std::make_unique<Estado>()) {}
ControlDePuerta::~ControlDePuerta() = default;

void ControlDePuerta::tomar_bloqueo() {
    Estado& e = *estado_;
    e.transaccion.reset();  // undone: it wrote nothing
    e.con_bloqueo = true;
    try {
        e.transaccion.emplace(e.conexion, Transaccion::Tipo::escritura);
    } catch (const ErrorBase& error) {
        // The 5 s are spent: the reads that follow do not wait again.
        e.sin_bloqueo = error;
        e.conexion.dejar_de_esperar();
    }
}

LecturaDePuerta ControlDePuerta::leer(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    Conexion& conexion = estado_->conexion;
    LecturaDePuerta lectura;
    {
        Consulta consulta = conexion.consulta(QStringLiteral("SELECT nombre, apellido, tipo_membresia, "
                                                             "fecha_vencimiento, accesos, clases_disponibles "
                                                             "FROM usuarios WHERE dni = ?") +
                                              conexion.bloqueo_de_fila());
        if (!consulta.vincular(dni).ejecutar().siguiente()) return lectura;
        lectura.usuario = leer_usuario(consulta, dni);
    }
    const IngresosContados ingresos = contar_ingresos(conexion, dni, dia, inicio_semana);
    lectura.ingresos_hoy = static_cast<int>(ingresos.del_dia);
    lectura.ingresos_semana = static_cast<int>(ingresos.de_la_semana);
    return lectura;
}

bool ControlDePuerta::escribir(const QString& dni, const EscrituraDePuerta& escritura, const QString& motivo) {
    Estado& e = *estado_;
    if (e.sin_bloqueo) throw *e.sin_bloqueo;
    const QDateTime momento = ahora();  // the entry's and its attempt's
    try {
        // The class and its entry stand together or not at all.
        if (escritura.tomar_clase) tomar_clase(e.conexion, dni);
        if (escritura.anotar_ingreso) anotar_ingreso(e.conexion, dni, momento);
    } catch (const ErrorBase& error) {
        // The file's shared lock cannot become the write lock while another
        // program holds that one: the engine answers at once, without waiting.
        if (e.con_bloqueo || !error.es_bloqueo() || e.conexion.en_servidor()) throw;
        return false;
    }
    if (!motivo.isEmpty() && !e.sin_intento) {
        try {
            anotar_intento(e.conexion, dni, true, motivo, momento);
        } catch (const std::exception& error) {
            // A failed statement may have taken the whole transaction with it
            // (a server's always does): the check is read and decided again,
            // and written this time without its attempt.
            escribir_linea(QStringLiteral("Error al registrar intento: ") + QString::fromUtf8(error.what()));
            e.sin_intento = true;
            return false;
        }
    }
    e.transaccion->confirmar();  // waits up to 5 s for the other program's readers
    return true;
}

void registrar_acceso(const QString& dni) {
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        anotar_ingreso(conexion, dni, ahora());
        transaccion.confirmar();
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al registrar ingreso: ") + QString::fromUtf8(e.what()));
    }
}
