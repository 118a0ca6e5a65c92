#pragma once
// `ADMIN --carnet DNI ARCHIVO.pdf`: a member's card as a PDF, from the command
// line and without a display.
#include <QStringList>
#include <iosfwd>

// Once the data folder is ready: 0 and a line saying what was written on
// `salida`; or a Spanish reason on `errores` and 2 for a mistake in the values
// (a DNI not of digits or of no member, a file not ending in .pdf), 1 when the
// members cannot be read or the file cannot be written.
int carnet_desde_linea(const QStringList& valores, std::ostream& salida, std::ostream& errores);
