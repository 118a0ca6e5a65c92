#pragma once
// Photo files that lie about what they are, made on the spot.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <zlib.h>

namespace imagenes_falsas {

inline QByteArray jpeg_chico() {
    QImage imagen(64, 48, QImage::Format_RGB32);
    imagen.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    return bytes;
}

inline QByteArray png_chico() {
    QImage imagen(40, 80, QImage::Format_RGB32);
    imagen.fill(QColor(20, 160, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

// A small JPEG whose frame header claims `lado` × `lado` pixels: the data runs
// out long before the image does.
inline QByteArray jpeg_que_dice_ser_enorme(quint16 lado) {
    QByteArray bytes = jpeg_chico();
    for (qsizetype i = 0; i + 8 < bytes.size(); ++i) {
        const auto marca = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marca == 0xC0 || marca == 0xC2)) {
            qToBigEndian(lado, bytes.data() + i + 5);
            qToBigEndian(lado, bytes.data() + i + 7);
            break;
        }
    }
    return bytes;
}

inline void agregar_bloque_png(QByteArray& png, const char* tipo, const QByteArray& datos) {
    char largo[4];
    qToBigEndian(static_cast<quint32>(datos.size()), largo);
    png.append(largo, 4);
    const QByteArray cuerpo = QByteArray(tipo, 4) + datos;
    png.append(cuerpo);
    char crc[4];
    qToBigEndian(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(cuerpo.constData()),
                                            static_cast<uInt>(cuerpo.size()))),
                 crc);
    png.append(crc, 4);
}

// A real, complete ancho × alto RGB PNG, all black: a few megabytes on disk,
// up to gigabytes once decoded. Compressed row by row, never held whole.
inline QByteArray png_enorme(quint32 ancho, quint32 alto) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray cabecera(13, '\0');
    qToBigEndian(ancho, cabecera.data());
    qToBigEndian(alto, cabecera.data() + 4);
    cabecera[8] = 8;  // bits per sample
    cabecera[9] = 2;  // RGB
    agregar_bloque_png(png, "IHDR", cabecera);

    z_stream flujo{};
    deflateInit(&flujo, Z_BEST_SPEED);
    const QByteArray fila(1 + 3 * static_cast<qsizetype>(ancho), '\0');  // filter byte 0, then black pixels
    QByteArray comprimido;
    QByteArray trozo(1 << 16, '\0');
    for (quint32 y = 0; y < alto; ++y) {
        flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(fila.constData()));
        flujo.avail_in = static_cast<uInt>(fila.size());
        const int modo = y + 1 == alto ? Z_FINISH : Z_NO_FLUSH;
        do {
            flujo.next_out = reinterpret_cast<Bytef*>(trozo.data());
            flujo.avail_out = static_cast<uInt>(trozo.size());
            deflate(&flujo, modo);
            comprimido.append(trozo.constData(), trozo.size() - flujo.avail_out);
        } while (flujo.avail_out == 0 || (modo == Z_FINISH && flujo.avail_in > 0));
    }
    deflateEnd(&flujo);
    agregar_bloque_png(png, "IDAT", comprimido);
    agregar_bloque_png(png, "IEND", {});
    return png;
}

inline void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    archivo.open(QIODevice::WriteOnly);
    archivo.write(bytes);
}

}  // namespace imagenes_falsas
