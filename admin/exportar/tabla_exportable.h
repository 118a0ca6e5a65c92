#pragma once
// A table the staff take out of the program, as the CSV and the PDF writers
// take it. Every text goes out exactly as stored.
#include <QList>
#include <QString>
#include <QStringList>

struct TablaExportable {
    QString titulo;       // what the table is: "Movimientos de caja"
    QString periodo;      // which dates it covers: "Del 2026-05-01 al 2026-05-31"
    QString sin_filas;    // what an empty table's page says
    QStringList resumen;  // lines under the title (a closing's totals); the PDF shows them, the CSV is the table
    QStringList encabezados;
    QList<QStringList> filas;  // each as many cells as headings
};
