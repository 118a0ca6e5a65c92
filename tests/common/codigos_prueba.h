#pragma once
// Codes made by another library than the one that reads them (zint), as
// pictures, and placed in a camera's 640 × 480 frame.
#include <zint.h>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <memory>

namespace codigos_prueba {
enum class Tipo { qr = BARCODE_QRCODE, code128 = BARCODE_CODE128, pdf417 = BARCODE_PDF417 };

// zint's raster picture of `texto`, `escala` pixels a module, its quiet zone included.
inline QImage codigo(Tipo tipo, const QString& texto, float escala) {
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    simbolo->symbology = static_cast<int>(tipo);
    simbolo->input_mode = UNICODE_MODE;
    simbolo->show_hrt = 0;
    simbolo->scale = escala;
    simbolo->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray datos = texto.toUtf8();
    if (ZBarcode_Encode_and_Buffer(simbolo.get(), reinterpret_cast<const unsigned char*>(datos.constData()),
                                   static_cast<int>(datos.size()), 0) >= ZINT_ERROR)
        return {};
    const QImage imagen(simbolo->bitmap, simbolo->bitmap_width, simbolo->bitmap_height, 3 * simbolo->bitmap_width,
                        QImage::Format_RGB888);
    return imagen.copy();
}

// A 640 × 480 frame: a grey background with noise, `imagen` (may be null)
// turned by `grados` about the frame's centre.
inline QImage cuadro_con(const QImage& imagen, qreal grados = 0) {
    QImage cuadro(640, 480, QImage::Format_RGB32);
    QRandomGenerator azar(42);
    for (int y = 0; y < cuadro.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(cuadro.scanLine(y));
        for (int x = 0; x < cuadro.width(); ++x) {
            const int gris = 120 + static_cast<int>(azar.bounded(40));
            linea[x] = qRgb(gris, gris, gris);
        }
    }
    if (imagen.isNull()) return cuadro;
    QPainter pintor(&cuadro);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.translate(cuadro.width() / 2.0, cuadro.height() / 2.0);
    pintor.rotate(grados);
    pintor.drawImage(QPointF(-imagen.width() / 2.0, -imagen.height() / 2.0), imagen);
    pintor.end();
    return cuadro;
}
}  // namespace codigos_prueba
