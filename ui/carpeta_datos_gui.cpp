/*
 * Prints the data folder's line, then prepares the start-up; any text that returns is a problem to
 * print and show.
 */
#include "carpeta_datos_gui.h"

#include "base.h"
#include "diagnostico.h"
#include "mensajes.h"
#include "motor.h"

bool preparar_carpeta_datos_gui() {
    escribir_linea(linea_carpeta_datos());
    const QString problema = preparar_arranque();
    if (problema.isEmpty()) return true;
    escribir_linea(problema);
    mensajes::error(nullptr, QStringLiteral("Error"), problema);
    return false;
}
