/*
 * Runs the copy to the server and turns its result into terminal lines and an exit status.
 * migrar_a_postgresql does the work and receives `linea` as its callback; afterwards come the
 * skipped photos, the table of counts, and either the error or the settings to write.
 */
#include "orden_migrar.h"

#include "base.h"
#include "migracion.h"
#include "motor.h"

#include <iostream>

namespace {
void linea(const QString& texto) { std::cout << texto.toStdString() << std::endl; }
}  // namespace

int migrar_a_postgresql_en_la_consola(const QString& conexion) {
    // Only the call below gets `conexion` as it is; wherever this function prints it, here and in
    // the closing lines, it goes through ocultar_clave first.
    linea(QStringLiteral("Copiando %1 y la carpeta %2 a %3").arg(ruta_db(), ruta_fotos(), ocultar_clave(conexion)));
    const ResultadoMigracion resultado = migrar_a_postgresql(conexion, linea);
    for (const QString& omitida : resultado.omitidas) linea(QStringLiteral("No se copió la foto ") + omitida);
    // Printed before the outcome is looked at, so a failed run that has counts still shows both
    // sides.
    if (!resultado.conteos.isEmpty()) {
        // A negative width pads on the right and a positive one on the left: names fill 16 columns
        // from the left, and numbers line up at the right of 12.
        linea(QStringLiteral("%1 %2 %3")
                  .arg(QStringLiteral("Tabla"), -16)
                  .arg(QStringLiteral("Archivo"), 12)
                  .arg(QStringLiteral("Servidor"), 12));
        for (const ConteoMigrado& conteo : resultado.conteos) {
            linea(QStringLiteral("%1 %2 %3")
                      .arg(conteo.tabla, -16)
                      .arg(conteo.en_el_archivo, 12)
                      .arg(conteo.en_el_servidor, 12));
        }
    }
    if (!resultado.exito) {
        std::cerr << resultado.mensaje.toStdString() << std::endl;
        return 1;
    }
    linea(resultado.mensaje);
    linea(QStringLiteral("El archivo %1 quedó como estaba. Para que los programas usen el servidor, escribí en %2:")
              .arg(ruta_db(), ruta_configuracion()));
    linea(QStringLiteral("[base_de_datos]\nmotor=postgresql\nconexion=") + ocultar_clave(conexion));
    return 0;
}
