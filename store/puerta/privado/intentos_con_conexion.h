#pragma once
// The attempts' and keys' writes that run inside the transaction of the
// store's own operation (the door's check, the purge), and their tables in the
// server's words: for the store's libraries only. The rest is intentos.h.
#include "intentos.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Conexion;
class MotorDeDatos;

// The tables in `motor`'s words and the index, each a CREATE ... IF NOT
// EXISTS, for the copy of a file to a server.
QString sentencia_tabla_intentos(const MotorDeDatos& motor);
QString sentencia_indice_intentos();
QString sentencia_tabla_claves(const MotorDeDatos& motor);
QString sentencia_tabla_conflictos(const MotorDeDatos& motor);

// Marks the check's key as written, inside the transaction on `conexion`:
// nothing (and the check writes nothing more) when it was written before.
// Throws ErrorBase.
std::optional<ControlYaEscrito> marcar_clave(Conexion& conexion, const QString& clave, const QString& dni,
                                             bool admitido, const QString& mensaje, const std::optional<QString>& aviso,
                                             const QDateTime& momento);

// What the check of this key wrote, if it did. Throws ErrorBase.
std::optional<ControlYaEscrito> control_escrito(Conexion& conexion, const QString& clave);

// Writes one attempt dated `momento` on `conexion`, inside whatever
// transaction it has open. Throws ErrorBase with the engine's text.
void anotar_intento(Conexion& conexion, const QString& dni, bool admitido, const QString& motivo,
                    const QDateTime& momento);
