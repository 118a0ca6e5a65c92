/*
 * Gives date fields one common pop-up calendar. The field is set up first, then its calendar
 * receives the field's own palette and the same Spanish locale.
 */
#include "calendario.h"

#include "colores.h"

#include <QCalendarWidget>
#include <QDateEdit>

void preparar_calendario(QCalendarWidget* calendario, const QPalette& usual, const QLocale& idioma) {
    QPalette paleta = calendario->palette();
    paleta.setColor(QPalette::Base, usual.color(QPalette::Base));
    paleta.setColor(QPalette::Text, usual.color(QPalette::Text));
    paleta.setColor(QPalette::Disabled, QPalette::Text, colores::dia_de_otro_mes);
    calendario->setPalette(paleta);
    // The bar is an inner widget of Qt, found by its object name; if none has that name, it just
    // keeps its colours.
    if (auto* barra = calendario->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette paleta_barra = barra->palette();
        paleta_barra.setColor(QPalette::Highlight, colores::admin_calendario);
        paleta_barra.setColor(QPalette::HighlightedText, colores::blanco);
        barra->setPalette(paleta_barra);
    }
    // A window of its own: it inherits neither the field's locale nor its week start.
    calendario->setLocale(idioma);
    calendario->setFirstDayOfWeek(Qt::Monday);
}

void preparar_selector_fecha(QDateEdit* selector) {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    selector->setLocale(espanol);
    selector->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Must come before calendarWidget(), which returns null while the pop-up is off.
    selector->setCalendarPopup(true);
    preparar_calendario(selector->calendarWidget(), selector->palette(), espanol);
}
