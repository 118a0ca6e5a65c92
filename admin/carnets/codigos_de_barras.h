#pragma once
// Bar codes as shapes to draw: what a member card prints so that the door's
// camera, a USB reader or a phone reads the member's DNI. Drawn as vectors,
// they stay sharp at any printer's resolution.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The dark parts of a code, in modules (the code's narrowest unit: 1 × 1 for a
// QR's square), the quiet zone the standard asks for around it included in
// `tamano`. A linear code's bars span the height 0 to 1: the drawing chooses it.
struct Simbolo {
    QList<QRectF> oscuros;
    QSizeF tamano;
    bool lineal = false;
};

// Code 128 (sets chosen by the encoder: all digits, set C, two a symbol) with
// 10 modules of quiet zone at each end; empty `oscuros` for a text it cannot
// hold.
Simbolo simbolo_code128(const QString& texto);

// QR with the highest error correction (H: a card scratched or bent still
// reads) and 4 modules of quiet zone; empty `oscuros` for a text it cannot hold.
Simbolo simbolo_qr(const QString& texto);
