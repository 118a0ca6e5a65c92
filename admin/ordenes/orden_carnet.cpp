/*
 * Turns a DNI and a path into a PDF with one card, checking the cheapest things first: the form of
 * the DNI, the file's ending, then the member in the database, and only then the export. Each
 * failure writes one line to `errores` and returns at once, so `salida` gets its line only after
 * the export came back without an exception.
 */
#include "orden_carnet.h"

#include "archivos.h"
#include "datos_carnet.h"
#include "dni.h"
#include "motor.h"

#include <ostream>

namespace {
constexpr int salida_valores_incorrectos = 2;
constexpr int salida_sin_carnet = 1;

// Lets a QString go straight into the streams below, as UTF-8; the unnamed namespace keeps the
// overload to this file.
std::ostream& operator<<(std::ostream& flujo, const QString& texto) { return flujo << texto.toStdString(); }
}  // namespace

int carnet_desde_linea(const QStringList& valores, std::ostream& salida, std::ostream& errores) {
    const QString prefijo = QStringLiteral("ADMIN: ");
    // value() gives an empty string when the list is too short, so a missing path fails the .pdf
    // check below instead of reading past the end.
    const QString dni = valores.value(0);
    const QString ruta = valores.value(1);
    if (!es_dni(dni)) {
        errores << prefijo << QStringLiteral("el DNI «%1» debe contener solo números.").arg(dni) << std::endl;
        return salida_valores_incorrectos;
    }
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        errores << prefijo << QStringLiteral("el ARCHIVO «%1» tiene que terminar en .pdf.").arg(ruta) << std::endl;
        return salida_valores_incorrectos;
    }
    // Two different outcomes: an exception means the members could not be read, an empty optional
    // that the read went well and found nobody.
    std::optional<DatosCarnet> carnet;
    try {
        carnet = leer_carnet(dni);
    } catch (const ErrorLecturaCarnet&) {
        errores << prefijo << QStringLiteral("no se pudieron leer los socios de %1.").arg(nombre_de_la_base())
                << std::endl;
        return salida_sin_carnet;
    } catch (const std::exception& e) {
        // Here the exception's own text follows the base's name; the handler above leaves it out.
        errores << prefijo
                << QStringLiteral("no se pudieron leer los socios de %1: %2")
                       .arg(nombre_de_la_base(), QString::fromUtf8(e.what()))
                << std::endl;
        return salida_sin_carnet;
    }
    // Counted as a wrong value (2), since the database did answer.
    if (!carnet) {
        errores << prefijo << QStringLiteral("no hay ningún socio con el DNI %1.").arg(dni) << std::endl;
        return salida_valores_incorrectos;
    }
    try {
        exportar_carnets({*carnet}, DisposicionCarnets::uno_por_pagina, ruta);
    } catch (const std::exception& e) {
        errores << prefijo << QStringLiteral("no se pudo escribir el archivo: ") << QString::fromUtf8(e.what())
                << std::endl;
        return salida_sin_carnet;
    }
    salida << QStringLiteral("Se escribió el carnet de %1 (DNI %2) en %3.").arg(carnet->nombre_completo, dni, ruta)
           << std::endl;
    return 0;
}
