/*
 * Settles the format from the name's ending before anything is opened, so a wrong name throws with
 * no file touched. The matching writer then fills the device that guardar_archivo_entero hands to
 * the lambda.
 */
#include "exportar.h"

#include "archivos.h"
#include "base.h"

#include <stdexcept>

std::optional<FormatoExportacion> formato_por_extension(const QString& ruta) {
    if (ruta.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return FormatoExportacion::csv;
    if (ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return FormatoExportacion::pdf;
    return std::nullopt;
}

void exportar_tabla(const TablaExportable& tabla, const QString& ruta) {
    const std::optional<FormatoExportacion> formato = formato_por_extension(ruta);
    if (!formato) {
        throw ErrorArchivo(QStringLiteral("'%1': el nombre tiene que terminar en .csv o .pdf").arg(ruta).toStdString());
    }
    guardar_archivo_entero(ruta, [&](QIODevice& destino) {
        if (*formato == FormatoExportacion::csv) {
            const QByteArray contenido = texto_csv(tabla);
            // A short write becomes an exception, so that guardar_archivo_entero learns that the
            // contents are not complete.
            if (destino.write(contenido) != contenido.size())
                throw std::runtime_error(destino.errorString().toStdString());
        } else {
            escribir_pdf(tabla, destino, ahora());
        }
    });
}
