#pragma once
// The codes a camera at the door or the desk sees: a QR (a phone's screen, a
// member card), a Code 128 (a member card) or a PDF417 (the DNI card). Pure:
// one frame in, its text out; safe from any thread, one frame at a time per
// call, so that a camera's frames can be read off the window's thread.
#include <QImage>
#include <QString>
#include <optional>

// The text of the first QR, Code 128 or PDF417 found in `cuadro`, upright or
// turned, as the code holds it (a DNI card's "Ñ" included); none when the
// frame holds no readable code, or is empty.
std::optional<QString> leer_codigo(const QImage& cuadro);
