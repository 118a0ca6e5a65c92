/*
 * Hands over what is kept about one member: asks for a PDF path on the window's thread, then reads
 * the member, writes the files and records the delivery in a background job. That job touches no
 * widget and reports through a single Resultado, whose text the second callback shows as
 * information or as an error. The DNI and path are captured by value because the function returns
 * while the job is pending.
 */
#include "datos_del_socio_gui.h"

#include "datos_del_socio.h"
#include "dialogos.h"
#include "exportar_datos_socio.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"

#include <QDir>

namespace {
Resultado leer_y_escribir(const QString& dni, const QString& ruta_pdf) {
    try {
        const std::optional<DatosDelSocio> datos = leer_datos_del_socio(dni);
        if (!datos) return {false, QStringLiteral("No existe un socio con el DNI %1.").arg(dni)};
        exportar_datos_del_socio(*datos, ruta_pdf);
    } catch (const std::exception& e) {
        return {false, QStringLiteral("No se pudieron escribir los datos del socio: ") + QString::fromUtf8(e.what())};
    }
    // Recorded after the export returned, so a failed export leaves no record; a failed record
    // only adds its message below the success text.
    const Resultado anotada = anotar_entrega_de_datos(dni, ruta_pdf);
    QString texto = QStringLiteral("Los datos del socio %1 quedaron en %2 y, para una planilla, en %3.")
                        .arg(dni, ruta_pdf, ruta_csv_de_datos(ruta_pdf));
    if (!anotada.exito) texto += QLatin1Char('\n') + anotada.mensaje;
    return {true, texto};
}
}  // namespace

EsperaDeVentana* entregar_datos_del_socio(QWidget* ventana, const QString& dni) {
    QString ruta =
        dialogos::guardar_archivo(ventana, QStringLiteral("Datos del socio"), QStringLiteral("Documento PDF (*.pdf)"),
                                  QDir(QDir::homePath()).filePath(QStringLiteral("datos_socio_%1.pdf").arg(dni)));
    if (ruta.isEmpty()) return nullptr;
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) ruta += QStringLiteral(".pdf");
    auto* espera = new EsperaDeVentana(ventana);
    espera->hacer([dni, ruta] { return leer_y_escribir(dni, ruta); },
                  [ventana, espera](const Resultado& resultado) {
                      // Deferred deletion, since this callback belongs to the very object being
                      // deleted.
                      espera->deleteLater();
                      if (resultado.exito)
                          mensajes::informacion(ventana, QStringLiteral("Datos del socio"), resultado.mensaje);
                      else
                          mensajes::error(ventana, QStringLiteral("Error"), resultado.mensaje);
                  });
    return espera;
}
