#pragma once
// Moving a gym from its SQLite file to a PostgreSQL server: the file
// gimnasio.db of the base folder and its photo folder copied into an empty
// database (the full schema created there: members, entries, movements, the
// door's attempts, photos, indexes; the entry, movement and attempt numbers
// continue after the copied ones). The file is opened read-only and never
// changed. Everything is copied in one transaction on the server: a failure
// leaves the database as it was.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct ConteoMigrado {
    QString tabla;              // "usuarios", "accesos", "historial_pagos", "intentos_acceso", "fotos"
    qint64 en_el_archivo = 0;   // rows of the file, photo files of the folder
    qint64 en_el_servidor = 0;  // the file's ones there (not the attempts the server already had)
};

struct ResultadoMigracion {
    bool exito = false;
    QString mensaje;               // Spanish; never the password
    QList<ConteoMigrado> conteos;  // once copied, both sides counted
    QStringList omitidas;          // files of the photo folder not copied, and why
};

// A line of progress now and then ("accesos: 200000 de 5000000 filas").
using AvisoDeAvance = std::function<void(const QString& linea)>;

// `conexion`: a libpq URI or key=value string (its password file, sslmode and
// connect_timeout work as libpq documents them). Refuses a database whose
// tables already hold rows, but for the door's attempts: those the server has
// are kept, and the file's copied after them with their ids moved up past the
// server's. Never throws.
ResultadoMigracion migrar_a_postgresql(const QString& conexion, const AvisoDeAvance& avance = {});
