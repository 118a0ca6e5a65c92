#include "imagenes.h"

#include <QImageReader>

namespace {
constexpr int limite_memoria_mb = 128;
// Beyond this many source pixels (a 100-megapixel photo) a file is not decoded
// at all: even decoded straight to a small size it would hold the window for
// seconds (a 20000 × 20000 PNG takes about four).
constexpr qint64 limite_pixeles_origen = 100'000'000;

bool demasiado_grande(const QSize& original) {
    return original.isValid() && qint64(original.width()) * original.height() > limite_pixeles_origen;
}

// Within `caja` when given, never enlarged here.
std::optional<QImage> leer(QIODevice& origen, const std::optional<QSize>& caja) {
    QImageReader lector(&origen);
    lector.setDecideFormatFromContent(true);
    lector.setAutoTransform(true);
    lector.setAllocationLimit(limite_memoria_mb);
    const QSize original = lector.size();
    if (demasiado_grande(original)) return std::nullopt;
    if (caja && original.isValid()) {
        // Decoding at the target size keeps a large photo's memory bounded
        // (JPEG decodes straight to it).
        // The box is in the upright orientation; the decoder works before the turn.
        const bool girada = lector.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize derecha = girada ? original.transposed() : original;
        if (derecha.width() > caja->width() || derecha.height() > caja->height()) {
            const QSize destino = derecha.scaled(*caja, Qt::KeepAspectRatio);
            lector.setScaledSize(girada ? destino.transposed() : destino);
        }
    }
    QImage imagen = lector.read();
    if (imagen.isNull()) return std::nullopt;
    if (caja && (imagen.width() > caja->width() || imagen.height() > caja->height()))
        imagen = imagen.scaled(*caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}
}  // namespace

std::optional<QImage> leer_imagen(QIODevice& origen) { return leer(origen, std::nullopt); }

std::optional<QImage> leer_imagen_dentro_de(QIODevice& origen, const QSize& caja) { return leer(origen, caja); }

std::optional<QImage> leer_imagen_ajustada_a(QIODevice& origen, const QSize& caja) {
    std::optional<QImage> imagen = leer(origen, caja);
    if (imagen && imagen->width() < caja.width() && imagen->height() < caja.height())
        *imagen = imagen->scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}
