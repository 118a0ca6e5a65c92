/*
 * Turns one check's plain values into a Dictamen, in a fixed order. decidir_acceso first sets
 * aside a member whose expiry date cannot be read, then works out the expiry notice, lets the
 * freeze and the membership type's rules decide, and weighs the debt last. The type rules end in
 * one of three builders: a refusal with nothing to write, an admission that asks for its entry to
 * be written, or the generic error with its cause. Nothing is stored here, so the same values give
 * the same answer whether asked at the door or when its queue is delivered.
 */
#include "reglas.h"

#include "dinero.h"
#include "fechas.h"

namespace {
const QString bienvenida_con_nombre = QStringLiteral("¡Bienvenido/a, %1!");

// A date already past gives an empty notice. The window picks the notice's colour from its words
// ("quedan" and "venza" amber, "expirado" red), so rewording it can change the colour.
QString aviso_de_vencimiento(const Usuario& usuario, qint64 dias_restantes) {
    if (dias_restantes >= 1 && dias_restantes <= dias_de_aviso_de_vencimiento) {
        return QStringLiteral("A usted le quedan %1 días para que venza la membresía.").arg(dias_restantes);
    }
    if (dias_restantes == 0) {
        return usuario.nombre_completo() + QStringLiteral(" \n Su membresía ha expirado. ¡Hoy debe Renovar!");
    }
    return {};
}

Dictamen rechazo(const QString& mensaje, const QString& aviso) { return {{false, mensaje, aviso, false, {}}, {}, {}}; }

Dictamen admision(const QString& mensaje, const QString& aviso, bool con_clase = false) {
    return {{true, mensaje, aviso, false, {}}, {true, con_clase}, {}};
}

Dictamen sin_juicio(const QString& causa) { return {decision_de_error(), {}, causa}; }

Dictamen reglas_mensual(const Usuario& usuario, bool vencida, const QString& aviso) {
    if (vencida) {
        return rechazo(usuario.nombre_completo() + QStringLiteral(" \n Membresía vencida. No se puede ingresar."),
                       aviso);
    }
    return admision(bienvenida_con_nombre.arg(usuario.nombre_completo()), aviso);
}

// The day's entry first: a second try on the same day is refused for that, even once expired.
Dictamen reglas_tres_veces(const Usuario& usuario, bool vencida, int ingresos_hoy, int ingresos_semana,
                           const QString& aviso) {
    const QString nombre = usuario.nombre_completo();
    if (ingresos_hoy > 0)
        return rechazo(nombre + QStringLiteral("\nYa ingresó hoy. No puede ingresar nuevamente."), aviso);
    if (vencida) return rechazo(nombre + QStringLiteral("\nMembresía vencida. No se puede ingresar."), aviso);
    // The count holds entries already made, so reaching the limit refuses the next one.
    if (ingresos_semana >= ingresos_por_semana) {
        return rechazo(nombre + QStringLiteral("\nLímite semanal de accesos alcanzado."), aviso);
    }
    return admision(bienvenida_con_nombre.arg(nombre), aviso);
}

// Expiry first, then the day's entry, then the classes.
Dictamen reglas_clases(const Usuario& usuario, bool vencida, int ingresos_hoy, const QString& aviso) {
    const QString nombre = usuario.nombre_completo();
    if (vencida) return rechazo(nombre + QStringLiteral("\nMembresía vencida."), aviso);
    if (ingresos_hoy > 0) return rechazo(nombre + QStringLiteral("\nYa ingresó hoy."), aviso);
    // Checked after expiry and the day's entry: a pack without a count is still refused for those,
    // and is an error only when the count would decide.
    if (!usuario.clases_disponibles) return sin_juicio(QStringLiteral("clases_disponibles sin valor numérico"));
    const qint64 clases = *usuario.clases_disponibles;
    // conflictos_de in entrega_de_la_cola.cpp recognises this refusal by its closing words; change
    // both together.
    if (clases <= 0) return rechazo(nombre + QStringLiteral("\nSin clases disponibles."), aviso);
    // The number shown already discounts this entry: with 8 classes left it says 7. The flag asks
    // for the class to be taken with the entry.
    return admision(QStringLiteral("¡Bienvenido/a! Te quedan %1 clases.").arg(clases - 1), aviso, true);
}

Dictamen reglas_del_tipo(const Usuario& usuario, int ingresos_hoy, int ingresos_semana, const QDate& dia,
                         const QString& aviso, const CuentaDelSocio& cuenta) {
    if (cuenta.congelada_el(dia)) {
        return rechazo(QStringLiteral("Membresía congelada hasta %1.").arg(texto_fecha(cuenta.congelada_hasta)), aviso);
    }
    // Calendar dates: on the expiry day itself every type gets in.
    const bool vencida = usuario.vencimiento < dia;
    if (usuario.tipo_membresia == tipo_mensual) return reglas_mensual(usuario, vencida, aviso);
    if (usuario.tipo_membresia == tipo_tres_veces) {
        return reglas_tres_veces(usuario, vencida, ingresos_hoy, ingresos_semana, aviso);
    }
    if (usuario.tipo_membresia == tipo_clases) return reglas_clases(usuario, vencida, ingresos_hoy, aviso);
    return sin_juicio(QStringLiteral("tipo de membresía desconocido: '%1'").arg(usuario.tipo_membresia));
}

// A debt that has lasted `dias_para_rechazar` days or more (0: never) turns an admission into a refusal.
bool deuda_rechaza(const CuentaDelSocio& cuenta, const QDate& dia, int dias_para_rechazar) {
    // With a limit of 30 and a debt since 1 March, 30 March is day 29 and passes; 31 March is day
    // 30 and is refused. A debt without a valid start date never refuses.
    return dias_para_rechazar > 0 && cuenta.saldo > 0 && cuenta.deuda_desde.isValid() &&
           cuenta.deuda_desde.daysTo(dia) >= dias_para_rechazar;
}
}  // namespace

// Qt numbers Monday 1 and Sunday 7: a Wednesday goes back 2 days, a Sunday 6.
QDate inicio_de_semana(const QDate& dia) { return dia.addDays(1 - dia.dayOfWeek()); }

Dictamen decidir_acceso(const Usuario& usuario, int ingresos_hoy, int ingresos_semana, const QDate& dia,
                        const CuentaDelSocio& cuenta, int dias_de_deuda_para_rechazar) {
    if (usuario.fecha_vencimiento.isEmpty()) return sin_juicio(QStringLiteral("fecha_vencimiento sin valor"));
    // Must come before daysTo, which answers 0 for an invalid date and would produce the notice
    // for expiry today.
    if (!usuario.vencimiento.isValid()) {
        return sin_juicio(QStringLiteral("la fecha '%1' no sigue el formato %Y-%m-%d").arg(usuario.fecha_vencimiento));
    }
    const QString aviso = aviso_de_vencimiento(usuario, dia.daysTo(usuario.vencimiento));
    Dictamen dictamen = reglas_del_tipo(usuario, ingresos_hoy, ingresos_semana, dia, aviso, cuenta);
    if (!dictamen.error.isEmpty() || cuenta.saldo <= 0) return dictamen;
    // Only an admission can be turned, so a refusal keeps its own reason. The new Dictamen also
    // drops the writing: no entry, no class taken.
    if (dictamen.escritura.anotar_ingreso && deuda_rechaza(cuenta, dia, dias_de_deuda_para_rechazar)) {
        dictamen = rechazo(
            usuario.nombre_completo() + QStringLiteral("\nSaldo pendiente de %1 desde el %2. Pase por recepción.")
                                            .arg(texto_pesos(cuenta.saldo), texto_fecha(cuenta.deuda_desde)),
            aviso);
    }
    // Set after the possible replacement above, which would otherwise lose it.
    dictamen.decision.deuda = QStringLiteral("Tiene un saldo pendiente de %1.").arg(texto_pesos(cuenta.saldo));
    return dictamen;
}

Decision decision_no_encontrado() { return {false, QStringLiteral("DNI no encontrado."), std::nullopt, false, {}}; }

Decision decision_de_error() {
    return {false,
            QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente."),
            std::nullopt,
            false,
            {}};
}
