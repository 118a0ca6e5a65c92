/*
 * Sizes table columns by measuring one text per column in the table's own font.
 */
#include "tablas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

void ajustar_columnas(QTableView* tabla, const std::function<QString(int)>& mas_largo, int minimo) {
    QHeaderView* cabecera = tabla->horizontalHeader();
    const QFontMetrics medidas = tabla->fontMetrics();
    // The item delegate's text margin on each side, and a little air.
    const int margen = 2 * (tabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla) + 1) + 8;
    for (int columna = 0; columna < cabecera->count(); ++columna) {
        const int contenido = medidas.horizontalAdvance(mas_largo(columna)) + margen;
        // The largest of the three wins: minimo 80, contenido 120 and a heading hint of 95 give
        // 120 pixels.
        cabecera->resizeSection(columna, std::max({minimo, contenido, cabecera->sectionSizeHint(columna)}));
    }
}
