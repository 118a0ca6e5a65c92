#pragma once
// Text broken into the lines it takes at a width, as Qt lays it out (at word
// boundaries, or anywhere in a word longer than the line): the PDFs' tables
// and the member cards.
#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QStringList>

// The lines of `texto` in `letra` at `ancho`, blanks kept; none for an empty text.
QStringList renglones_de(const QString& texto, const QFont& letra, QPaintDevice* dispositivo, qreal ancho);
