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

std::optional<QImage> leer(QIODevice& origen, const std::optional<QSize>& caja, Qt::AspectRatioMode modo) {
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
        QSize destino = derecha;
        if (modo == Qt::IgnoreAspectRatio) {
            destino = *caja;
        } else if (derecha.width() > caja->width() || derecha.height() > caja->height()) {
            destino = derecha.scaled(*caja, Qt::KeepAspectRatio);
        }
        lector.setScaledSize(girada ? destino.transposed() : destino);
    }
    QImage imagen = lector.read();
    if (imagen.isNull()) return std::nullopt;
    if (caja) {
        if (modo == Qt::IgnoreAspectRatio && imagen.size() != *caja) {
            imagen = imagen.scaled(*caja, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else if (modo == Qt::KeepAspectRatio &&
                   (imagen.width() > caja->width() || imagen.height() > caja->height())) {
            imagen = imagen.scaled(*caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return imagen;
}
}  // namespace

std::optional<QImage> leer_imagen(QIODevice& origen) { return leer(origen, std::nullopt, Qt::KeepAspectRatio); }

std::optional<QImage> leer_imagen_dentro_de(QIODevice& origen, const QSize& caja) {
    return leer(origen, caja, Qt::KeepAspectRatio);
}

std::optional<QImage> leer_imagen_a(QIODevice& origen, const QSize& tamano) {
    return leer(origen, tamano, Qt::IgnoreAspectRatio);
}
