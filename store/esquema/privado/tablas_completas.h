#pragma once
// For the store's libraries only.
#include <QStringList>

class MotorDeDatos;

// ADMIN's three tables in `motor`'s words (CREATE TABLE IF NOT EXISTS), for
// a tool that builds a server's database on a connection of its own.
QStringList tablas_completas(const MotorDeDatos& motor);

// The members' accounts (cuentas_socios), which both programs make, in `motor`'s words.
QString tabla_cuentas_socios(const MotorDeDatos& motor);
