/*
 * Delivers a queued control through one transaction that stays open from the constructor to the
 * commit in escribir. The caller reads the member with leer, works out the conflicts from that and
 * hands them to escribir; the row lock keeps the reading true in between. Nothing opens a second
 * transaction after the commit, so an object serves for one control. The day's conflicts are read
 * apart, on a connection of their own.
 */
#include "entrega.h"

#include "conexion.h"
#include "fechas.h"
#include "intentos_con_conexion.h"
#include "lectura_de_puerta.h"

#include <stdexcept>

namespace {
// Gives a lost connection its own type, so that a caller can tell it from a failure of the control
// itself.
template <typename Paso>
auto sin_perder_la_conexion(Paso&& paso) {
    try {
        return paso();
    } catch (const ErrorBase& e) {
        if (e.clase() == ErrorBase::Clase::sin_conexion) throw ConexionPerdida(e.texto().toStdString());
        throw std::runtime_error(e.texto().toStdString());
    }
}

// The control's attempt; its id, which its conflicts name.
qint64 anotar_intento_entregado(Conexion& conexion, const ControlEnCola& control) {
    Consulta intento = conexion.consulta(
        QStringLiteral("INSERT INTO intentos_acceso (dni, fecha, admitido, motivo) VALUES (?, ?, ?, ?) RETURNING id"));
    intento.vincular(control.dni)
        .vincular(texto_fecha_hora(control.momento))
        .vincular(control.admitido ? 1 : 0)
        .vincular(control.mensaje)
        .ejecutar();
    return intento.siguiente() ? intento.entero(0) : 0;
}

void anotar_conflicto(Conexion& conexion, const ControlEnCola& control, qint64 intento, const QString& motivo) {
    conexion
        .consulta(QStringLiteral(
            "INSERT INTO conflictos_de_puerta (clave, intento, dni, fecha, motivo) VALUES (?, ?, ?, ?, ?)"))
        .vincular(control.clave)
        .vincular(intento)
        .vincular(control.dni)
        .vincular(texto_fecha_hora(control.momento))
        .vincular(motivo)
        .ejecutar();
}

// Takes the class while there is one; false when the count was at zero (or had no value).
bool tomar_clase_si_queda(Conexion& conexion, const QString& dni) {
    // Test and subtraction are one statement, so no other door can take the class in between. A
    // count of 1 becomes 0 and gives true; at 0 no row matches and it gives false.
    Consulta cambio = conexion.consulta(QStringLiteral(
        "UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ? AND clases_disponibles > 0"));
    cambio.vincular(dni).ejecutar();
    return cambio.filas_afectadas() > 0;
}
}  // namespace

struct EntregaDePuerta::Estado {
    // Declared before the transaction, so it is built first and destroyed last: an uncommitted
    // transaction is undone while its connection still exists.
    Conexion conexion;
    Transaccion transaccion{conexion, Transaccion::Tipo::lectura_y_luego_escritura};
};

EntregaDePuerta::EntregaDePuerta() {
    sin_perder_la_conexion([&] {
        estado_ = std::make_unique<Estado>();
        return 0;
    });
}

// Defined here because unique_ptr needs the complete Estado to destroy it.
EntregaDePuerta::~EntregaDePuerta() = default;

bool EntregaDePuerta::ya_entregado(const QString& clave) {
    return sin_perder_la_conexion([&] { return control_escrito(estado_->conexion, clave).has_value(); });
}

LecturaDePuerta EntregaDePuerta::leer(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    return sin_perder_la_conexion([&] {
        Conexion& conexion = estado_->conexion;
        // The lock is asked for "u" alone, the member's row.
        return leer_para_la_puerta(conexion, dni, dia, inicio_semana, conexion.bloqueo_de_fila_de(QStringLiteral("u")));
    });
}

void EntregaDePuerta::escribir(const ControlEnCola& control, const QStringList& conflictos) {
    sin_perder_la_conexion([&] {
        Conexion& conexion = estado_->conexion;
        // Goes first, so that a repeated key leaves before any entry, class or attempt is written.
        if (marcar_clave(conexion, control.clave, control.dni, control.admitido, control.mensaje, control.aviso,
                         control.momento)) {
            return 0;  // written before: nothing new
        }
        QStringList todos = conflictos;
        if (control.ingreso) {
            // Having no class left does not stop the entry: it adds a conflict and the entry is
            // still written below.
            if (control.clase && !tomar_clase_si_queda(conexion, control.dni)) todos << conflicto_sin_clases;
            anotar_ingreso(conexion, control.dni, control.momento);
        }
        // Written before the conflicts because each of them carries its id.
        const qint64 intento = anotar_intento_entregado(conexion, control);
        for (const QString& motivo : todos) anotar_conflicto(conexion, control, intento, motivo);
        estado_->transaccion.confirmar();
        return 0;
    });
}

QList<ConflictoDePuerta> obtener_conflictos_del_dia(const QDate& dia) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT c.id, c.fecha, c.dni, c.motivo, u.dni, u.nombre, u.apellido FROM conflictos_de_puerta c "
        "LEFT JOIN usuarios u ON u.dni = c.dni WHERE c.fecha >= ? AND c.fecha < ? ORDER BY c.fecha, c.id"));
    // From the start of the day up to, but not including, the next: for the 20th, the 20th at
    // 00:00:00 enters and the 21st at 00:00:00 does not.
    consulta.vincular(texto_fecha(dia)).vincular(texto_fecha(dia.addDays(1))).ejecutar();
    QList<ConflictoDePuerta> conflictos;
    while (consulta.siguiente()) {
        ConflictoDePuerta conflicto;
        conflicto.id = consulta.entero(0);
        conflicto.fecha = consulta.texto(1);
        conflicto.dni = consulta.texto(2);
        conflicto.motivo = consulta.texto(3);
        // A null u.dni means that the join found no member, so the name stays none.
        if (!consulta.es_nulo(4)) conflicto.nombre_completo = consulta.texto(5) + QLatin1Char(' ') + consulta.texto(6);
        conflictos.append(std::move(conflicto));
    }
    return conflictos;
}
