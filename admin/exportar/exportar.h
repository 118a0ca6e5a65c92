#pragma once
// Tables the staff take out of the program: CSV for a spreadsheet, PDF to print
// or hand to an accountant. Every text goes out exactly as stored.
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TablaExportable {
    QString titulo;    // what the table is: "Movimientos de caja"
    QString periodo;   // which dates it covers: "Del 2026-05-01 al 2026-05-31"
    QString sin_filas;  // what an empty table's page says
    QStringList encabezados;
    QList<QStringList> filas;  // each as many cells as headings
};

// The name every exported PDF carries at its top.
QString titulo_del_gimnasio();

enum class FormatoExportacion { csv, pdf };

// By the file name's extension (".csv", ".pdf", in any case); none for another.
std::optional<FormatoExportacion> formato_por_extension(const QString& ruta);

// One CSV field: quoted (with its quotes doubled) when it holds the separator
// ";", a quote or a line break; otherwise as it is. A text a spreadsheet
// would run as a formula (it starts with "=", "+", "-" or "@", or a tab or
// carriage return, and holds more than digits, blanks and "+-().,/") gets a
// leading apostrophe, so that opening the file never runs what a member's name
// says; telephone numbers such as "+54 11 4567-8901" stay as they are.
QString campo_csv(const QString& valor);

// The whole file: UTF-8 with a byte order mark, a heading row, fields
// separated by ";", records ended by CR LF.
QByteArray texto_csv(const TablaExportable& tabla);

// A4 landscape pages: the gym's name, the table's title and dates and the
// moment it was made on the first page; the heading row on every page; long
// cells wrapped (a row taller than a page continues on the next); "Página N de M"
// at the foot of each page.
void escribir_pdf(const TablaExportable& tabla, QIODevice& destino, const QDateTime& generado);

// Writes the table in the format its extension names, whole or not at all
// (guardar_archivo_entero). Throws ErrorArchivo with the reason.
void exportar_tabla(const TablaExportable& tabla, const QString& ruta);
