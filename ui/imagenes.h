#pragma once
// Photos read by their content, never by their extension, from a device the
// caller opened (a file is opened through abrir_archivo_comun, so that nothing
// but a regular file is ever read).
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <optional>

// The image upright (orientation tag applied), or none when the content cannot
// be read as an image. Huge images are refused rather than decoded whole.
std::optional<QImage> leer_imagen(QIODevice& origen);

// Shrunk within `caja` keeping the aspect ratio; never enlarged.
std::optional<QImage> leer_imagen_dentro_de(QIODevice& origen, const QSize& caja);
// As large as fits within `caja`, the aspect ratio kept: a small image is enlarged.
std::optional<QImage> leer_imagen_ajustada_a(QIODevice& origen, const QSize& caja);
