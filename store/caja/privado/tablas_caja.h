#pragma once
// The cash desk's tables, beside the Parts' three, which stay as they were:
//
//   precios        the price of each plan: "mensual", "3 veces por semana",
//                  and each class pack by its count of classes
//   cobros         what each movement charged and what was paid, one row per
//                  charge, payment or reverse entry; never changed once written
//   turnos_caja    each shift of each desk's drawer: opened with its cash,
//                  closed with the cash counted and the cash expected
//   retiros_caja   cash taken out of a drawer during a shift, with its reason
//   congelamientos each freeze of a membership, and how it ended
//
// and `cuentas_socios` (db.h: both programs make it), what each member owes
// and whether the membership is frozen, kept by the charges and freezes in
// their own transactions: the door reads it with the member.
#include "conexion.h"

#include <QStringList>

class MotorDeDatos;

// Creates the missing tables and their indexes. Throws ErrorBase.
void crear_tablas_de_caja(Conexion& conexion);

// The CREATE TABLE ... IF NOT EXISTS of each in `motor`'s words, and their
// CREATE INDEX ... IF NOT EXISTS, for a tool that builds a server's database
// on a connection of its own (the move of a file to a server).
QStringList sentencias_tablas_de_caja(const MotorDeDatos& motor);
QStringList sentencias_indices_de_caja();
