/*
 * Encodes a text with zint and turns the resulting vector into rectangles measured in modules.
 * Both public functions go through codificar and differ in symbology, error correction and quiet
 * zone; a failure at any step gives an empty Simbolo instead of an exception.
 */
#include "codigos_de_barras.h"

#include <zint.h>
#include <memory>

namespace {
constexpr int zona_muda_code128 = 10;
constexpr int zona_muda_qr = 4;
constexpr int correccion_qr_h = 4;  // zint's option_1 for QR: 1 L, 2 M, 3 Q, 4 H

struct BorrarSimbolo {
    void operator()(zint_symbol* simbolo) const { ZBarcode_Delete(simbolo); }
};

// zint's vector output, without its quiet zones or printed text, scaled to
// modules and moved into ours.
Simbolo codificar(int simbologia, int opcion, const QString& texto, int zona_muda) {
    const std::unique_ptr<zint_symbol, BorrarSimbolo> simbolo(ZBarcode_Create());
    if (!simbolo) return {};
    simbolo->symbology = simbologia;
    simbolo->option_1 = opcion;
    simbolo->show_hrt = 0;
    simbolo->input_mode = UNICODE_MODE;
    simbolo->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray datos = texto.toUtf8();
    const int error = ZBarcode_Encode_and_Buffer_Vector(
        simbolo.get(), reinterpret_cast<const unsigned char*>(datos.constData()), static_cast<int>(datos.size()), 0);
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable.
    if (error >= ZINT_ERROR || simbolo->vector == nullptr || simbolo->width <= 0) return {};
    const bool lineal = simbolo->rows == 1;
    // Vector units per module: a 21-module QR drawn 42 units wide gives 2, and its coordinates are
    // divided by that.
    const qreal unidad = simbolo->vector->width / simbolo->width;
    const qreal alto_en_modulos = lineal ? 1.0 : simbolo->vector->height / unidad;
    Simbolo hecho;
    hecho.lineal = lineal;
    // A 21-module QR becomes 29 × 29 with its quiet zone; a 79-module barcode becomes 99 × 1, with
    // quiet zone at its ends only.
    hecho.tamano = QSizeF(simbolo->width + 2 * zona_muda, lineal ? 1.0 : alto_en_modulos + 2 * zona_muda);
    const qreal margen_y = lineal ? 0 : zona_muda;
    for (const zint_vector_rect* r = simbolo->vector->rectangles; r != nullptr; r = r->next) {
        const qreal y = lineal ? 0 : r->y / unidad;
        const qreal alto = lineal ? 1.0 : r->height / unidad;
        hecho.oscuros.append(QRectF(zona_muda + r->x / unidad, margen_y + y, r->width / unidad, alto));
    }
    return hecho;
}
}  // namespace

Simbolo simbolo_code128(const QString& texto) { return codificar(BARCODE_CODE128, 0, texto, zona_muda_code128); }

Simbolo simbolo_qr(const QString& texto) { return codificar(BARCODE_QRCODE, correccion_qr_h, texto, zona_muda_qr); }
