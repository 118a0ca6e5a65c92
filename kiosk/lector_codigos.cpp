#include "lector_codigos.h"

#include <ZXing/ReadBarcode.h>

namespace {
// The local binarizer (ZXing's default) copes with a card under uneven light
// or a phone's glare; turned codes are looked for (a card held on its side);
// the extra scan lines of "try harder" are not: a camera sends the next frame
// in a few milliseconds, while they double the time of the common frame, the
// one with no code at all (docs/codigos.md).
const ZXing::DecodeHints& pistas() {
    static const ZXing::DecodeHints leidas = [] {
        ZXing::DecodeHints p;
        p.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417);
        p.setBinarizer(ZXing::Binarizer::LocalAverage);
        p.setTryHarder(false);
        p.setTryRotate(true);
        p.setMaxNumberOfSymbols(1);
        return p;
    }();
    return leidas;
}

// The frame's pixels as the reader takes them, without a copy when the
// camera's format is one it reads: 32-bit pixels (B, G, R, X in memory on this
// byte order) or grey; any other format converted to grey first.
ZXing::ImageView vista_de(const QImage& imagen) {
    const ZXing::ImageFormat formato =
        imagen.format() == QImage::Format_Grayscale8 ? ZXing::ImageFormat::Lum : ZXing::ImageFormat::BGRX;
    return {imagen.constBits(), imagen.width(), imagen.height(), formato, static_cast<int>(imagen.bytesPerLine())};
}

QImage en_formato_legible(const QImage& cuadro) {
    switch (cuadro.format()) {
        case QImage::Format_Grayscale8:
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: return cuadro;
        default: return cuadro.convertToFormat(QImage::Format_Grayscale8);
    }
}
}  // namespace

std::optional<QString> leer_codigo(const QImage& cuadro) {
    if (cuadro.isNull()) return std::nullopt;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixels are read as B, G, R, X in memory");
    const QImage imagen = en_formato_legible(cuadro);
    const ZXing::Result leido = ZXing::ReadBarcode(vista_de(imagen), pistas());
    if (!leido.isValid()) return std::nullopt;
    return QString::fromStdString(leido.text());
}
