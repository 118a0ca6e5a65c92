#pragma once
// CSV for a spreadsheet.
#include "tabla_exportable.h"

#include <QByteArray>
#include <QString>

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
