#pragma once
// The accounts' table for the store's own tools (the migration).
#include "motor_de_datos.h"

#include <QString>

// The table's CREATE in the engine's words.
QString sentencia_tabla_personal(const MotorDeDatos& motor);
