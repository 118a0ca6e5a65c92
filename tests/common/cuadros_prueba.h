#pragma once
// Frames as a camera hands them to its sink, made from pictures: 32-bit BGRA,
// and NV12 (a grey picture's luma with neutral chroma), the YUV layout webcams
// commonly send.
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>

inline QVideoFrame cuadro_bgra(const QImage& imagen) {
    const QImage argb = imagen.convertToFormat(QImage::Format_ARGB32);  // B, G, R, A in memory
    QVideoFrame cuadro(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!cuadro.map(QVideoFrame::WriteOnly)) return {};
    for (int y = 0; y < argb.height(); ++y) {
        std::memcpy(cuadro.bits(0) + y * cuadro.bytesPerLine(0), argb.constScanLine(y),
                    static_cast<size_t>(argb.width()) * 4);
    }
    cuadro.unmap();
    return cuadro;
}

inline QVideoFrame cuadro_nv12_gris(const QImage& imagen) {
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    QVideoFrame cuadro(QVideoFrameFormat(gris.size(), QVideoFrameFormat::Format_NV12));
    if (!cuadro.map(QVideoFrame::WriteOnly)) return {};
    for (int y = 0; y < gris.height(); ++y) {
        std::memcpy(cuadro.bits(0) + y * cuadro.bytesPerLine(0), gris.constScanLine(y),
                    static_cast<size_t>(gris.width()));
    }
    for (int y = 0; y < gris.height() / 2; ++y)
        std::memset(cuadro.bits(1) + y * cuadro.bytesPerLine(1), 128, static_cast<size_t>(gris.width()));
    cuadro.unmap();
    return cuadro;
}
