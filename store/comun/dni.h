#pragma once
// What a DNI is made of: the decimal digits 0 to 9 (ASCII), nothing else. The
// kiosk accepts only such a DNI, the staff's fields only let such text in, and
// only such a DNI names a photo file.
#include <QString>

// True when every character is one of 0 to 9; the empty text is true.
bool solo_digitos(const QString& texto);

// True for a DNI: at least one digit and nothing but digits.
bool es_dni(const QString& texto);
