#include "puerta.h"

#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "fechas.h"
#include "intentos.h"
#include "intentos_con_conexion.h"
#include "lectura_de_puerta.h"

#include <algorithm>
#include <atomic>

namespace {
void tomar_clase(Conexion& conexion, const QString& dni) {
    // Relative: the count as it stands under the lock, not the value read.
    conexion.consulta(QStringLiteral("UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ?"))
        .vincular(dni)
        .ejecutar();
}
}  // namespace

struct ControlDePuerta::Estado {
    explicit Estado(Reloj::time_point limite) : conexion(Espera::puerta, limite) {}
    Conexion conexion;
    // Reads first. The file takes its shared lock and asks for the write lock
    // at the first write; a server locks the member's row as it is read.
    std::optional<Transaccion> transaccion{std::in_place, conexion, Transaccion::Tipo::lectura_y_luego_escritura};
    bool con_bloqueo = false;              // begun holding the write lock
    bool sin_intento = false;              // the attempt could not be kept: the check goes on without it
    bool sin_clave = false;                // nor its key
    std::optional<ErrorBase> sin_bloqueo;  // why the write lock could not be had
};

ControlDePuerta::ControlDePuerta(Reloj::time_point limite) : estado_(std::make_unique<Estado>(limite)) {}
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

namespace {
std::atomic<int> respuestas_perdidas{0};

// A lost connection said as such to the door; every other failure as it came.
template <typename Paso>
auto sin_perder_la_conexion(Paso&& paso) {
    try {
        return paso();
    } catch (const ErrorBase& e) {
        if (e.clase() == ErrorBase::Clase::sin_conexion) throw ConexionPerdida(e.texto().toStdString());
        throw;
    }
}
}  // namespace

std::optional<ControlYaEscrito> ControlDePuerta::escrito_antes(const QString& clave) {
    return sin_perder_la_conexion([&]() -> std::optional<ControlYaEscrito> {
        try {
            return control_escrito(estado_->conexion, clave);
        } catch (const ErrorBase& e) {
            // Keys that cannot be read (an older database without their table)
            // were not written either.
            if (e.clase() == ErrorBase::Clase::sin_conexion) throw;
            return std::nullopt;
        }
    });
}

LecturaDePuerta ControlDePuerta::leer(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    return sin_perder_la_conexion([&] { return leer_sin_vigilar(dni, dia, inicio_semana); });
}

EscrituraHecha ControlDePuerta::escribir(const QString& dni, const EscrituraDePuerta& escritura,
                                         const Decision& decision, const QString& clave) {
    return sin_perder_la_conexion([&] { return escribir_sin_vigilar(dni, escritura, decision, clave); });
}

LecturaDePuerta ControlDePuerta::leer_sin_vigilar(const QString& dni, const QDate& dia, const QDate& inicio_semana) {
    Conexion& conexion = estado_->conexion;
    return leer_para_la_puerta(conexion, dni, dia, inicio_semana, conexion.bloqueo_de_fila_de(QStringLiteral("u")));
}

EscrituraHecha ControlDePuerta::escribir_sin_vigilar(const QString& dni, const EscrituraDePuerta& escritura,
                                                     const Decision& decision, const QString& clave) {
    Estado& e = *estado_;
    if (e.sin_bloqueo) throw *e.sin_bloqueo;
    const QDateTime momento = ahora();  // the entry's, its attempt's and its key's
    const auto repetir_sin = [&](bool& sin, const std::exception& error) {
        // A failed statement may have taken the whole transaction with it
        // (a server's always does): the check is read and decided again,
        // and written this time without what failed.
        const QString prefijo = &sin == &e.sin_clave ? QStringLiteral("Error al registrar la clave del control: ")
                                                     : QStringLiteral("Error al registrar intento: ");
        escribir_linea(prefijo + QString::fromUtf8(error.what()));
        sin = true;
        return EscrituraHecha{EscrituraHecha::Estado::repetir, {}};
    };
    try {
        if (!clave.isEmpty() && !e.sin_clave) {
            const std::optional<ControlYaEscrito> anterior =
                marcar_clave(e.conexion, clave, dni, true, decision.mensaje, decision.aviso, momento);
            if (anterior) return {EscrituraHecha::Estado::ya_escrita, *anterior};
        }
    } catch (const ErrorBase& error) {
        if (error.es_bloqueo() && !e.con_bloqueo && e.conexion.motor_de_datos().un_escritor_a_la_vez()) {
            return {EscrituraHecha::Estado::repetir, {}};
        }
        if (error.clase() == ErrorBase::Clase::sin_conexion || error.es_bloqueo()) throw;
        return repetir_sin(e.sin_clave, error);
    }
    try {
        // The class and its entry stand together or not at all.
        if (escritura.tomar_clase) tomar_clase(e.conexion, dni);
        if (escritura.anotar_ingreso) anotar_ingreso(e.conexion, dni, momento);
    } catch (const ErrorBase& error) {
        // The file's shared lock cannot become the write lock while another
        // program holds that one: the engine answers at once, without waiting.
        if (e.con_bloqueo || !error.es_bloqueo() || !e.conexion.motor_de_datos().un_escritor_a_la_vez()) throw;
        return {EscrituraHecha::Estado::repetir, {}};
    }
    if (!decision.mensaje.isEmpty() && !e.sin_intento) {
        try {
            anotar_intento(e.conexion, dni, true, decision.mensaje, momento);
        } catch (const ErrorBase& error) {
            if (error.clase() == ErrorBase::Clase::sin_conexion) throw;
            return repetir_sin(e.sin_intento, error);
        } catch (const std::exception& error) {
            return repetir_sin(e.sin_intento, error);
        }
    }
    e.transaccion->confirmar();  // waits up to 5 s for the other program's readers
    if (respuestas_perdidas > 0 && respuestas_perdidas.fetch_sub(1) > 0) {
        throw ConexionPerdida("se perdió la respuesta del servidor");
    }
    return {};
}

void fijar_respuestas_perdidas_tras_confirmar(int veces) { respuestas_perdidas = veces; }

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
