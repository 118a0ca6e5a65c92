#pragma once
// The date pickers' pop-up calendar, the same in every window.
#include <QLocale>
#include <QPalette>

class QCalendarWidget;
class QDateEdit;

// Spanish, weeks from Monday, the usual colours of `usual` but for its dark
// blue month and year bar; the days of the months before and after the one
// shown in grey (the calendar draws them in the disabled text colour).
void preparar_calendario(QCalendarWidget* calendario, const QPalette& usual, const QLocale& idioma);

// A date field "yyyy-MM-dd" with that calendar, in Spanish.
void preparar_selector_fecha(QDateEdit* selector);
