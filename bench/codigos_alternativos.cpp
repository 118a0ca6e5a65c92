/*
 * Builds a QR and a Code 128 as a list of dark rectangles measured in modules, with the quiet zone
 * included in both the positions and the total size. The QR's modules come from qrencode and are
 * joined into horizontal runs. The Code 128 is worked out here: digits become symbol values, a
 * check value is added, and each value's widths are laid out from left to right. Input that gives
 * no code returns an empty Simbolo.
 */
#include "codigos_alternativos.h"

#include <qrencode.h>
#include <array>

namespace {
constexpr int zona_muda_qr = 4;
constexpr int zona_muda_code128 = 10;

// Bar and space widths of Code 128's symbols 0 to 105 (105: Start C), and Stop.
constexpr std::array<const char*, 106> anchos{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char* parada = "2331112";
constexpr int inicio_b = 104;
constexpr int inicio_c = 105;
// In set B this value switches to set C; within set C the same number is simply the pair 99.
constexpr int cambio_a_c = 99;
}  // namespace

Simbolo simbolo_qr_qrencode(const QString& texto) {
    // Version 0 lets the library choose the smallest size that fits, at the highest level of error
    // correction.
    QRcode* qr = QRcode_encodeString(texto.toUtf8().constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (qr == nullptr) return {};
    Simbolo hecho;
    hecho.tamano = QSizeF(qr->width + 2 * zona_muda_qr, qr->width + 2 * zona_muda_qr);
    for (int y = 0; y < qr->width; ++y) {
        for (int x = 0; x < qr->width;) {
            // Only the lowest bit says whether a module is dark; the others are the library's own
            // marks.
            if ((qr->data[y * qr->width + x] & 1) == 0) {
                ++x;
                continue;
            }
            // Dark modules from 3 to 6 become one rectangle 4 wide, which means fewer shapes and
            // no seams between neighbours.
            int fin = x;
            while (fin < qr->width && (qr->data[y * qr->width + fin] & 1) != 0) ++fin;
            hecho.oscuros.append(QRectF(zona_muda_qr + x, zona_muda_qr + y, fin - x, 1));
            x = fin;
        }
    }
    QRcode_free(qr);
    return hecho;
}

Simbolo simbolo_code128_propio(const QString& digitos) {
    if (digitos.isEmpty()) return {};
    QList<int> valores;
    qsizetype i = 0;
    if (digitos.size() % 2 == 1) {
        valores << inicio_b << digitos.at(0).unicode() - 32;
        // A single digit is complete in set B, so it needs no change of set.
        if (digitos.size() > 1) valores << cambio_a_c;
        i = 1;
    } else {
        valores << inicio_c;
    }
    for (; i + 1 < digitos.size(); i += 2)
        valores << (digitos.at(i).digitValue() * 10 + digitos.at(i + 1).digitValue());
    // The start value counts once and each later one is multiplied by its position. For 1234567
    // that is 104 + 17 + 198 + 69 + 180 + 335 = 903, and 903 % 103 = 79.
    int suma = valores.front();
    for (qsizetype p = 1; p < valores.size(); ++p) suma += valores.at(p) * static_cast<int>(p);
    valores << suma % 103;
    Simbolo hecho;
    hecho.lineal = true;
    qreal x = zona_muda_code128;
    auto dibujar = [&](const char* patron) {
        for (int k = 0; patron[k] != '\0'; ++k) {
            const int ancho = patron[k] - '0';
            // Patterns start with a bar, so even positions are drawn and odd ones only move x on.
            if (k % 2 == 0) hecho.oscuros.append(QRectF(x, 0, ancho, 1));
            x += ancho;
        }
    };
    for (const int valor : valores) dibujar(anchos.at(static_cast<std::size_t>(valor)));
    dibujar(parada);
    hecho.tamano = QSizeF(x + zona_muda_code128, 1);
    return hecho;
}
