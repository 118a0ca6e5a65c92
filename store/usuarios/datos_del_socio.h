#pragma once
// What a member may ask to see: everything the database keeps about them,
// read in one moment, for the file the desk hands them ("Datos del socio").
#include "registros.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// One table's rows of the member, every column as stored.
struct TablaDelSocio {
    QString tabla;   // the database's name ("accesos")
    QString titulo;  // the staff's ("Ingresos")
    QStringList columnas;
    QList<QStringList> filas;  // oldest first
};

struct DatosDelSocio {
    QString dni;
    QList<QPair<QString, QString>> ficha;  // the member's row: each column and its value
    std::optional<QByteArray> foto;        // the photo's bytes, as stored
    QString nombre_de_foto;
    // Every other table that keeps rows by DNI: entries, the door's attempts
    // and its checks, movements, the trail's rows about the member, and any
    // table a later version adds (charges, freezes), whatever its name.
    QList<TablaDelSocio> tablas;
};

// Nothing when no member has `dni`. Throws on a database failure.
std::optional<DatosDelSocio> leer_datos_del_socio(const QString& dni);

// Writes "DATOS ENTREGADOS" in the trail: the member's data handed over as `archivo`.
Resultado anotar_entrega_de_datos(const QString& dni, const QString& archivo);
