#pragma once
// The file a member gets when they ask what the gym keeps about them: one PDF
// with the record, the photo and every table of their rows, and the same data
// as CSV beside it (a spreadsheet reads that one).
#include "datos_del_socio.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

// "{ruta sin extensión}.csv" beside the PDF at `ruta_pdf`.
QString ruta_csv_de_datos(const QString& ruta_pdf);

// The CSV: UTF-8 with a byte order mark, ";" between fields, CR LF; a section
// per table, each its title line, its heading row and its rows, a blank line
// after; the record first as "campo;valor" pairs. Fields as campo_csv makes them.
QByteArray csv_de_datos(const DatosDelSocio& datos);

// The PDF, A4 upright: the gym's name, the member and the moment it was made,
// the photo, the record, then each table (pages as long as it takes).
void escribir_pdf_de_datos(const DatosDelSocio& datos, QIODevice& destino, const QDateTime& generado);

// Both files, each whole or not at all. Throws ErrorArchivo with the reason.
void exportar_datos_del_socio(const DatosDelSocio& datos, const QString& ruta_pdf);
