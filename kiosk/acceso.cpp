#include "acceso.h"

#include "base.h"
#include "db.h"
#include "diagnostico.h"
#include "fechas.h"

#include <SQLiteCpp/Transaction.h>

namespace {
const QString mensaje_error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

struct Socio {
    QString nombre;
    QString apellido;
    QString tipo_membresia;
    std::optional<QString> fecha_vencimiento;
    std::optional<qint64> clases_disponibles;  // none when missing or not a number

    QString nombre_completo() const { return nombre + QStringLiteral(" ") + apellido; }
};

// What the rules decided, and what an admission has to write.
struct Plan {
    Decision decision;
    bool anotar_ingreso = false;
    bool tomar_clase = false;
};

struct ErrorAcceso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<Socio> leer_socio(SQLite::Database& db, const QString& dni) {
    SQLite::Statement consulta(db,
                               "SELECT nombre, apellido, tipo_membresia, fecha_vencimiento, accesos, "
                               "clases_disponibles FROM usuarios WHERE dni = ?");
    vincular(consulta, 1, dni);
    if (!consulta.executeStep()) return std::nullopt;
    Socio socio{columna_texto(consulta, 0), columna_texto(consulta, 1), columna_texto(consulta, 2),
                columna_texto_opcional(consulta, 3), std::nullopt};
    const SQLite::Column clases = consulta.getColumn(5);
    if (clases.isInteger()) socio.clases_disponibles = clases.getInt64();
    return socio;
}

// Entries of the DNI whose date lies between `desde` and `hasta`, both included.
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
    SQLite::Statement actualizacion(db, "UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = ?");
    vincular(actualizacion, 1, dni);
    actualizacion.exec();
}

QString aviso_de_vencimiento(const Socio& socio, int dias_restantes) {
    if (dias_restantes >= 1 && dias_restantes <= 10) {
        return QStringLiteral("A usted le quedan %1 días para que venza la membresía.").arg(dias_restantes);
    }
    if (dias_restantes == 0) {
        return socio.nombre_completo() + QStringLiteral(" \n Su membresía ha expirado. ¡Hoy debe Renovar!");
    }
    return {};
}

Plan rechazo(const QString& mensaje, const QString& aviso) { return {{false, mensaje, aviso}}; }
Plan admision(const QString& mensaje, const QString& aviso, bool con_clase = false) {
    return {{true, mensaje, aviso}, true, con_clase};
}

Plan reglas_mensual(const Socio& socio, const QDate& vencimiento, const QDate& dia, const QString& aviso) {
    if (vencimiento < dia) {
        return rechazo(socio.nombre_completo() + QStringLiteral(" \n Membresía vencida. No se puede ingresar."), aviso);
    }
    return admision(QStringLiteral("¡Bienvenido/a, ") + socio.nombre_completo() + QStringLiteral("!"), aviso);
}

Plan reglas_tres_veces(SQLite::Database& db, const QString& dni, const Socio& socio, const QDate& vencimiento,
                       const QDate& dia, const QString& aviso) {
    const QString nombre = socio.nombre_completo();
    if (contar_ingresos(db, dni, dia, dia) > 0) {
        return rechazo(nombre + QStringLiteral("\nYa ingresó hoy. No puede ingresar nuevamente."), aviso);
    }
    const QDate inicio_semana = dia.addDays(1 - dia.dayOfWeek());  // Monday
    const int ingresos_semana = contar_ingresos(db, dni, inicio_semana, dia);
    if (vencimiento < dia) {
        return rechazo(nombre + QStringLiteral("\nMembresía vencida. No se puede ingresar."), aviso);
    }
    if (ingresos_semana >= 3) return rechazo(nombre + QStringLiteral("\nLímite semanal de accesos alcanzado."), aviso);
    return admision(QStringLiteral("¡Bienvenido/a, ") + nombre + QStringLiteral("!"), aviso);
}

Plan reglas_clases(SQLite::Database& db, const QString& dni, const Socio& socio, const QDate& vencimiento,
                   const QDate& dia, const QString& aviso) {
    const QString nombre = socio.nombre_completo();
    if (vencimiento < dia) return rechazo(nombre + QStringLiteral("\nMembresía vencida."), aviso);
    if (contar_ingresos(db, dni, dia, dia) > 0) return rechazo(nombre + QStringLiteral("\nYa ingresó hoy."), aviso);
    if (!socio.clases_disponibles) throw ErrorAcceso("clases_disponibles sin valor numérico");
    if (*socio.clases_disponibles <= 0) return rechazo(nombre + QStringLiteral("\nSin clases disponibles."), aviso);
    return admision(QStringLiteral("¡Bienvenido/a! Te quedan %1 clases.").arg(*socio.clases_disponibles - 1), aviso,
                    true);
}

Plan aplicar_reglas(SQLite::Database& db, const QString& dni, const Socio& socio) {
    if (!socio.fecha_vencimiento) throw ErrorAcceso("fecha_vencimiento sin valor");
    const QDate vencimiento = convertir_a_fecha(*socio.fecha_vencimiento);
    const QDate dia = hoy();
    const QString aviso = aviso_de_vencimiento(socio, static_cast<int>(dia.daysTo(vencimiento)));
    if (socio.tipo_membresia == tipo_mensual) return reglas_mensual(socio, vencimiento, dia, aviso);
    if (socio.tipo_membresia == tipo_tres_veces) return reglas_tres_veces(db, dni, socio, vencimiento, dia, aviso);
    if (socio.tipo_membresia == tipo_clases) return reglas_clases(db, dni, socio, vencimiento, dia, aviso);
    throw ErrorAcceso("tipo de membresía desconocido: '" + socio.tipo_membresia.toStdString() + "'");
}

Decision no_encontrado() { return {false, QStringLiteral("DNI no encontrado."), std::nullopt}; }

// Daily and weekly limits and the class count are read and written under one
// write lock, so two kiosks cannot both admit against the same last place.
Decision verificar_con_bloqueo(SQLite::Database& db, const QString& dni) {
    SQLite::Transaction transaccion(db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::optional<Socio> socio = leer_socio(db, dni);
    if (!socio) return no_encontrado();
    const Plan plan = aplicar_reglas(db, dni, *socio);
    if (plan.tomar_clase) {
        // The class and its entry stand together or not at all.
        tomar_clase(db, dni);
        anotar_ingreso(db, dni);
        transaccion.commit();
    } else if (plan.anotar_ingreso) {
        try {
            anotar_ingreso(db, dni);
            transaccion.commit();
        } catch (const std::exception& e) {
            escribir_linea(QStringLiteral("Error al registrar ingreso: ") + texto_error(e));
        }
    }
    return plan.decision;
}
}  // namespace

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

Decision verificar_acceso(const QString& dni) {
    try {
        SQLite::Database db = conectar_db();
        const std::optional<Socio> socio = leer_socio(db, dni);
        if (!socio) return no_encontrado();
        if (socio->tipo_membresia != tipo_mensual) return verificar_con_bloqueo(db, dni);
        // Monthly members have no limit to race for: the entry goes through its own connection.
        const Plan plan = aplicar_reglas(db, dni, *socio);
        if (plan.anotar_ingreso) registrar_acceso(dni);
        return plan.decision;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error: ") + texto_error(e));
        return {false, mensaje_error_generico, std::nullopt};
    }
}
