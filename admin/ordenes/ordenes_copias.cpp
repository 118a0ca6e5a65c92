/*
 * Runs a backup or a restore from a terminal. Both verbs go through preparar() first and stop with
 * status 1 if it gives a reason; then they call hacer_copia or restaurar_copia and print the
 * result. Results go to standard output and complaints to standard error, so a script can read the
 * first without the second.
 */
#include "ordenes_copias.h"

#include "motor.h"

#include "base.h"
#include "copia_base.h"
#include "copias.h"
#include "db.h"
#include "restauracion.h"

#include <iostream>

namespace {
constexpr int salida_fallo = 1;
constexpr int salida_sin_segunda_carpeta = 3;

void decir(const QString& texto) { std::cout << texto.toStdString() << std::endl; }
void quejarse(const QString& texto) { std::cerr << texto.toStdString() << std::endl; }

// The data folder and the database, as a start-up prepares them; the reason when they cannot be used.
QString preparar() {
    // Throughout this function an empty string means no problem, and the first reason found ends
    // it. The configuration and the server's own copies are asked about before preparar_arranque,
    // so a refusal there comes before any start-up work.
    if (const QString problema = problema_de_configuracion(); !problema.isEmpty()) return problema;
    if (const QString servidor = copias_a_cargo_del_servidor(); !servidor.isEmpty()) return servidor;
    if (const QString motivo = preparar_arranque(); !motivo.isEmpty()) return motivo;
    decir(linea_carpeta_datos());
    const EstadoDeLaBase base = comprobar_db();
    if (base.estado == EstadoDeLaBase::Inutilizable) {
        return QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(ruta_db(), base.error);
    }
    // Only a warning: the command goes on without the write-ahead log.
    if (const QString sin_registro = activar_registro_anticipado(); !sin_registro.isEmpty()) {
        quejarse(QStringLiteral("No se pudo activar el registro anticipado: ") + sin_registro);
    }
    // Done before either verb starts its own work, so a copy or a new restore does not begin on
    // top of a half-finished one. Its text is news, not a failure, hence decir.
    if (const QString restauracion = completar_restauracion_interrumpida(); !restauracion.isEmpty())
        decir(restauracion);
    return {};
}
}  // namespace

int copiar_sin_ventana() {
    if (const QString motivo = preparar(); !motivo.isEmpty()) {
        quejarse(motivo);
        return salida_fallo;
    }
    const ResultadoCopia resultado = hacer_copia();
    if (!resultado.exito) {
        quejarse(QStringLiteral("No se pudo hacer la copia: ") + resultado.motivo);
        return salida_fallo;
    }
    // The copy exists by now, so a non-empty `aviso` is not a failure: it goes to standard error
    // and only changes the status from 0 to 3.
    if (!resultado.aviso.isEmpty()) quejarse(QStringLiteral("La copia se hizo, pero ") + resultado.aviso);
    decir(resultado.carpeta);
    return resultado.aviso.isEmpty() ? 0 : salida_sin_segunda_carpeta;
}

int restaurar_sin_ventana(const QString& carpeta) {
    if (const QString motivo = preparar(); !motivo.isEmpty()) {
        quejarse(motivo);
        return salida_fallo;
    }
    const Resultado resultado = restaurar_copia(carpeta);
    if (!resultado.exito) {
        quejarse(resultado.mensaje);
        return salida_fallo;
    }
    decir(resultado.mensaje);
    return 0;
}
