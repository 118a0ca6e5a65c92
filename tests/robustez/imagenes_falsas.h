#pragma once
// Photo files that lie about what they are, made on the spot.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <array>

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

inline quint32 crc32(const QByteArray& datos) {
    static const std::array<quint32, 256> tabla = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : datos) c = tabla[(c ^ static_cast<quint8>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void agregar_bloque_png(QByteArray& png, const char* tipo, const QByteArray& datos) {
    char numero[4];
    qToBigEndian(static_cast<quint32>(datos.size()), numero);
    png.append(numero, 4);
    const QByteArray cuerpo = QByteArray(tipo, 4) + datos;
    png.append(cuerpo);
    qToBigEndian(crc32(cuerpo), numero);
    png.append(numero, 4);
}

// A zlib stream of `largo` zero bytes: one literal zero, then copies of 258
// bytes at distance 1, in one block of fixed Huffman codes.
inline QByteArray ceros_comprimidos(quint64 largo) {
    QByteArray salida("\x78\x01", 2);
    quint32 acumulado = 0;
    int bits = 0;
    const auto poner = [&](quint32 valor, int cuantos) {  // LSB first
        acumulado |= valor << bits;
        bits += cuantos;
        while (bits >= 8) {
            salida.append(static_cast<char>(acumulado & 0xFF));
            acumulado >>= 8;
            bits -= 8;
        }
    };
    const auto codigo = [&](quint32 valor, int cuantos) {  // Huffman codes go MSB first
        for (int i = cuantos - 1; i >= 0; --i) poner((valor >> i) & 1, 1);
    };
    poner(1, 1);      // last block
    poner(1, 2);      // fixed codes
    codigo(0x30, 8);  // literal 0
    quint64 quedan = largo - 1;
    for (; quedan >= 258; quedan -= 258) {
        codigo(0xC5, 8);  // length 258
        codigo(0, 5);     // distance 1
    }
    for (; quedan > 0; --quedan) codigo(0x30, 8);
    codigo(0, 7);  // end of block
    if (bits > 0) poner(0, 8 - bits);
    const quint32 adler = (static_cast<quint32>(largo % 65521) << 16) | 1u;
    char numero[4];
    qToBigEndian(adler, numero);
    salida.append(numero, 4);
    return salida;
}

// A real, complete ancho × alto RGB PNG, all black: a few megabytes on disk,
// up to gigabytes once decoded.
inline QByteArray png_enorme(quint32 ancho, quint32 alto) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray cabecera(13, '\0');
    qToBigEndian(ancho, cabecera.data());
    qToBigEndian(alto, cabecera.data() + 4);
    cabecera[8] = 8;  // bits per sample
    cabecera[9] = 2;  // RGB
    agregar_bloque_png(png, "IHDR", cabecera);
    // Every row is its filter byte 0 and black pixels: the whole image data is zeros.
    agregar_bloque_png(png, "IDAT", ceros_comprimidos(quint64(alto) * (1 + 3 * quint64(ancho))));
    agregar_bloque_png(png, "IEND", {});
    return png;
}

inline void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    archivo.open(QIODevice::WriteOnly);
    archivo.write(bytes);
}

}  // namespace imagenes_falsas
