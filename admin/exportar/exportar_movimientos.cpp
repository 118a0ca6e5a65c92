/*
 * Exports the cash movements of a range of days. exportar_movimientos reads them,
 * tabla_de_movimientos turns them into text cells and exportar_tabla writes the file. The command
 * line entry stands in front of that path: it checks the dates, their order and the extension
 * before any reading, then turns the outcome into a message and an exit code.
 */
#include "exportar_movimientos.h"

#include "archivos.h"
#include "fechas.h"
#include "modelo_movimientos.h"

#include <QRegularExpression>
#include <ostream>

namespace {
constexpr int salida_valores_incorrectos = 2;
constexpr int salida_sin_exportar = 1;

// Lets the messages below mix QString pieces into a standard stream, as UTF-8.
std::ostream& operator<<(std::ostream& flujo, const QString& texto) { return flujo << texto.toStdString(); }
}  // namespace

QString texto_periodo(const QDate& desde, const QDate& hasta) {
    if (desde == hasta) return QStringLiteral("Día %1").arg(texto_fecha(desde));
    return QStringLiteral("Del %1 al %2").arg(texto_fecha(desde), texto_fecha(hasta));
}

TablaExportable tabla_de_movimientos(const QDate& desde, const QDate& hasta,
                                     const QList<MovimientoFechado>& movimientos) {
    TablaExportable tabla;
    tabla.titulo = QStringLiteral("Movimientos de caja");
    tabla.periodo = texto_periodo(desde, hasta);
    tabla.sin_filas = QStringLiteral("No hay movimientos en esas fechas.");
    // The money last, "12500,00" as a spreadsheet sums it.
    tabla.encabezados = {QStringLiteral("Fecha"),  QStringLiteral("Hora"),         QStringLiteral("Movimiento"),
                         QStringLiteral("Nombre"), QStringLiteral("DNI"),          QStringLiteral("Membresía"),
                         QStringLiteral("Monto"),  QStringLiteral("Medio de pago")};
    tabla.filas.reserve(movimientos.size());
    for (const MovimientoFechado& fechado : movimientos) {
        const Movimiento& m = fechado.movimiento;
        // Eight cells in the order of the eight headings: the writers place them by position, and
        // the PDF takes its number of columns from the headings.
        tabla.filas.append({fechado.fecha, m.hora, m.tipo_movimiento, m.nombre_completo, m.dni, m.detalle_membresia,
                            texto_monto_de_movimiento(m, true), texto_medio_de_movimiento(m)});
    }
    return tabla;
}

qsizetype exportar_movimientos(const QDate& desde, const QDate& hasta, const QString& ruta) {
    // Reading comes before exportar_tabla opens anything, so a failed read leaves the file alone.
    // A range without movements still writes one and returns 0.
    const QList<MovimientoFechado> movimientos = obtener_movimientos_entre(desde, hasta);
    exportar_tabla(tabla_de_movimientos(desde, hasta, movimientos), ruta);
    return movimientos.size();
}

QString texto_exportados(qsizetype cantidad, const QString& uno, const QString& varios) {
    if (cantidad == 1) return QStringLiteral("Se exportó 1 %1").arg(uno);
    return QStringLiteral("Se exportaron %1 %2").arg(cantidad).arg(varios);
}

std::optional<QDate> leer_fecha_de_linea(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}$)"));
    // The shape is checked apart from the date: "2026-6-1" is turned away here, while "2026-02-30"
    // has the right shape and is left for leer_fecha to judge.
    if (!forma.match(texto).hasMatch()) return std::nullopt;
    return leer_fecha(texto, PatronFecha::AnioMesDia);
}

int exportar_movimientos_desde_linea(const QStringList& valores, std::ostream& salida, std::ostream& errores) {
    const QString prefijo = QStringLiteral("ADMIN: ");
    // value() gives an empty text for an argument that is not there, so a short list ends in one
    // of the messages below and not in a read past its end.
    const std::optional<QDate> desde = leer_fecha_de_linea(valores.value(0));
    const std::optional<QDate> hasta = leer_fecha_de_linea(valores.value(1));
    const QString ruta = valores.value(2);
    // Goes in the order typed and stops at the first wrong date, so with two wrong ones only DESDE
    // is reported. Past this loop both dates hold a value, which the dereferences below rely on.
    for (const auto& [fecha, texto] : {std::pair{desde, valores.value(0)}, std::pair{hasta, valores.value(1)}}) {
        if (fecha) continue;
        errores << prefijo
                << QStringLiteral("fecha inválida «%1»: se espera AAAA-MM-DD, por ejemplo 2026-06-10.").arg(texto)
                << std::endl;
        return salida_valores_incorrectos;
    }
    if (*desde > *hasta) {
        errores << prefijo
                << QStringLiteral("la fecha DESDE (%1) es posterior a HASTA (%2).")
                       .arg(texto_fecha(*desde), texto_fecha(*hasta))
                << std::endl;
        return salida_valores_incorrectos;
    }
    // exportar_tabla checks this too, but doing it here makes a wrong name a mistake in the
    // values, with code 2, and saves reading the database.
    if (!formato_por_extension(ruta)) {
        errores << prefijo << QStringLiteral("el ARCHIVO «%1» tiene que terminar en .csv o .pdf.").arg(ruta)
                << std::endl;
        return salida_valores_incorrectos;
    }
    // The handler for the file's error stands before the general one, which puts whatever else
    // derives from std::exception down to reading the movements. Both fall through to the same
    // exit code.
    try {
        const qsizetype cantidad = exportar_movimientos(*desde, *hasta, ruta);
        salida << texto_exportados(cantidad, QStringLiteral("movimiento"), QStringLiteral("movimientos"))
               << QStringLiteral(" a %1 (%2).").arg(ruta, texto_periodo(*desde, *hasta)) << std::endl;
        return 0;
    } catch (const ErrorArchivo& e) {
        errores << prefijo << QStringLiteral("no se pudo escribir el archivo: ") << QString::fromUtf8(e.what())
                << std::endl;
    } catch (const std::exception& e) {
        errores << prefijo << QStringLiteral("no se pudieron leer los movimientos: ") << QString::fromUtf8(e.what())
                << std::endl;
    }
    return salida_sin_exportar;
}
