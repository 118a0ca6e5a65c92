#pragma once
// Photos read by their content, never by their extension.
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// The image upright (orientation tag applied), or none when the file cannot be
// read as an image. Huge images are refused rather than decoded whole.
std::optional<QImage> leer_imagen(const QString& ruta);

// Shrunk within `caja` keeping the aspect ratio; never enlarged.
std::optional<QImage> leer_imagen_dentro_de(const QString& ruta, const QSize& caja);
// Scaled to exactly `tamano`, the aspect ratio not kept.
std::optional<QImage> leer_imagen_a(const QString& ruta, const QSize& tamano);
