#include "tablas.h"

#include "colores.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>

void ajustar_columnas(QTableView* tabla, const std::function<QString(int)>& mas_largo, int minimo) {
    QHeaderView* cabecera = tabla->horizontalHeader();
    const QFontMetrics medidas = tabla->fontMetrics();
    // The item delegate's text margin on each side, and a little air.
    const int margen = 2 * (tabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla) + 1) + 8;
    for (int columna = 0; columna < cabecera->count(); ++columna) {
        const int contenido = medidas.horizontalAdvance(mas_largo(columna)) + margen;
        cabecera->resizeSection(columna, std::max({minimo, contenido, cabecera->sectionSizeHint(columna)}));
    }
}

void atenuar_otros_meses(QCalendarWidget* calendario) {
    const auto atenuar = [calendario](int anio, int mes) {
        calendario->setDateTextFormat(QDate(), QTextCharFormat());  // forgets the previous page's
        QTextCharFormat gris;
        gris.setForeground(colores::dia_de_otro_mes);
        const QDate primero(anio, mes, 1);
        const QDate ultimo = primero.addMonths(1).addDays(-1);
        // Six weeks are shown: at most two weeks' days on either side.
        for (int dias = 1; dias <= 14; ++dias) {
            calendario->setDateTextFormat(primero.addDays(-dias), gris);
            calendario->setDateTextFormat(ultimo.addDays(dias), gris);
        }
    };
    QObject::connect(calendario, &QCalendarWidget::currentPageChanged, calendario, atenuar);
    atenuar(calendario->yearShown(), calendario->monthShown());
}
