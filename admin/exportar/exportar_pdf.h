#pragma once
// PDF to print or hand to an accountant: the page layout (cells wrapped to
// their columns' widths, rows across pages, emoji in their own font).
#include "tabla_exportable.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>

// The name every exported PDF carries at its top.
QString titulo_del_gimnasio();

// A4 landscape pages: the gym's name, the table's title and dates and the
// moment it was made on the first page; the heading row on every page; long
// cells wrapped (a row taller than a page continues on the next); "Página N de M"
// at the foot of each page.
void escribir_pdf(const TablaExportable& tabla, QIODevice& destino, const QDateTime& generado);
