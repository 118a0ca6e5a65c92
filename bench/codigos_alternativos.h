#pragma once
// The member card's codes made the other way the card could have made them:
// qrencode's C library for the QR and a Code 128 of our own, to weigh against
// zint (admin/codigos_de_barras.h): the same Simbolo out, so the card draws
// either. Measured in bench_tarjetas; see docs/codigos.md.
#include "codigos_de_barras.h"

Simbolo simbolo_qr_qrencode(const QString& texto);
// Digits only (a DNI): set C, two digits a symbol, an odd first digit in set B.
Simbolo simbolo_code128_propio(const QString& digitos);
