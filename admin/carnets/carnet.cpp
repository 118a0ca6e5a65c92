/*
 * Lays out member cards in millimetres and paints them on a paged device, one to a page of the
 * card's own size or ten to an A4 sheet. exportar_carnets gives guardar_archivo_entero a callback
 * that runs escribir_carnets_pdf; this sets up a PDF writer and passes it to imprimir_carnets,
 * which sets the page, walks the list and calls dibujar_carnet for each record. Escala turns the
 * layout's constants into device units, so the same numbers serve a printer and a PDF. The painter
 * must already be active on its device, because the scale and the font metrics are both taken from
 * there.
 */
#include "carnet.h"

#include "archivos.h"
#include "codigos_de_barras.h"
#include "colores.h"
#include "exportar.h"
#include "renglones.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QtMath>
#include <stdexcept>

namespace {
// The card's parts, in millimetres from its top left corner.
constexpr qreal radio_esquina_mm = 3.18;  // ID-1's rounded corners
constexpr qreal alto_banda_mm = 10.0;
constexpr qreal margen_mm = 4.0;
const QRectF caja_foto_mm(margen_mm, 13.0, 21.0, 28.0);  // 3:4, as the photos are taken
const QRectF caja_qr_mm(62.0, 12.0, 20.5, 20.5);
// The bars end at 37 + 10 = 47 mm, 0.6 mm above the number, so the two positions move together.
const QRectF caja_barras_mm(28.0, 37.0, 54.0, 10.0);
constexpr qreal x_textos_mm = 28.0;
// The text column runs from 28 to 60 mm and ends 2 mm before the QR's box; wider than 34 mm, it
// would run into the code.
constexpr qreal ancho_textos_mm = 32.0;
constexpr qreal y_textos_mm = 13.5;
constexpr qreal y_numero_mm = 47.6;  // the DNI written under the bars

// The photo goes into the PDF at this resolution, not at the camera's.
constexpr qreal ppp_foto = 300.0;

// A4 sheet: two columns of five cards, 2 mm apart, centred; cut marks 5 mm long
// in the margins, 1.5 mm off the cards.
constexpr int columnas_hoja = 2;
constexpr int filas_hoja = 5;
constexpr qreal separacion_hoja_mm = 2.0;
constexpr qreal largo_marca_mm = 5.0;
constexpr qreal aire_marca_mm = 1.5;

// Font sizes, in points.
constexpr qreal puntos_gimnasio = 11.0;
constexpr qreal puntos_nombre = 10.0;
constexpr qreal puntos_nombre_minimo = 6.5;
constexpr qreal puntos_dato = 8.0;
constexpr qreal puntos_numero = 7.0;
constexpr qreal puntos_sin_foto = 7.0;

QFont letra(qreal puntos, bool negrita = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

// Millimetres on a device, from the card's corner.
class Escala {
public:
    // One factor, from the horizontal resolution, serves both axes: a PDF at 1200 dpi gets 1200 /
    // 25.4 ≈ 47.24 units a millimetre.
    Escala(const QPaintDevice& dispositivo, const QPointF& origen)
        : por_mm_(dispositivo.logicalDpiX() / 25.4), origen_(origen) {}
    // A bare length: the origin is added in rect and punto, not here.
    qreal mm(qreal medida) const { return medida * por_mm_; }
    QRectF rect(const QRectF& en_mm) const {
        return {origen_.x() + mm(en_mm.x()), origen_.y() + mm(en_mm.y()), mm(en_mm.width()), mm(en_mm.height())};
    }
    QPointF punto(qreal x, qreal y) const { return {origen_.x() + mm(x), origen_.y() + mm(y)}; }

private:
    qreal por_mm_;
    QPointF origen_;
};

// The lines `texto` takes at width `ancho` in `fuente_texto`.
QStringList partir(const QString& texto, const QFont& fuente_texto, QPaintDevice* dispositivo, qreal ancho) {
    QStringList lineas = renglones_de(texto, fuente_texto, dispositivo, ancho);
    for (QString& linea : lineas) linea = linea.trimmed();
    return lineas;
}

// At most `maximo` lines; a longer text ends in "…".
QStringList en_lineas(const QString& texto, const QFont& fuente_texto, QPaintDevice* dispositivo, qreal ancho,
                      int maximo) {
    const QStringList todas = partir(texto, fuente_texto, dispositivo, ancho);
    if (todas.size() <= maximo) return todas;
    // `maximo` must be at least 1, since back() needs a line to work on.
    QStringList lineas = todas.mid(0, maximo);
    // The kept line fits by itself, so eliding it alone would add no mark. With " …" appended it
    // either still fits and shows it, or is cut to make room for one.
    lineas.back() = QFontMetricsF(fuente_texto, dispositivo)
                        .elidedText(lineas.back() + QStringLiteral(" …"), Qt::ElideRight, ancho);
    return lineas;
}

// The member's name in two lines at most: smaller until it fits, then cut
// with "…" (a 60-letter name still leaves room for the rest).
QStringList lineas_del_nombre(const QString& nombre, QPaintDevice* dispositivo, qreal ancho, QFont& fuente_nombre) {
    // The sizes tried are 10, 9.5 and so on down to 7 points; 6.5 is left to the code after the
    // loop, which may cut the text. `fuente_nombre` comes out holding the font the lines were
    // measured with, and the caller must draw with that one.
    for (qreal puntos = puntos_nombre; puntos > puntos_nombre_minimo; puntos -= 0.5) {
        fuente_nombre = letra(puntos, true);
        const QStringList lineas = partir(nombre, fuente_nombre, dispositivo, ancho);
        if (lineas.size() <= 2) return lineas;
    }
    fuente_nombre = letra(puntos_nombre_minimo, true);
    return en_lineas(nombre, fuente_nombre, dispositivo, ancho, 2);
}

void dibujar_simbolo(QPainter& pintor, const Simbolo& simbolo, const QRectF& caja) {
    // A text the encoder rejected comes with no shapes and no valid size to divide by, so its box
    // stays blank.
    if (simbolo.oscuros.isEmpty()) return;
    // A square code stays square; a linear one fills the box's height.
    const qreal modulo_x = caja.width() / simbolo.tamano.width();
    // For an eight-digit DNI the QR is 21 modules plus 8 of quiet zone, so a module is 20.5 / 29 ≈
    // 0.71 mm; the barcode is 79 + 20 = 99 modules over 54 mm, about 0.55 mm each.
    const qreal modulo_y = simbolo.lineal ? caja.height() : qMin(modulo_x, caja.height() / simbolo.tamano.height());
    const qreal modulo = simbolo.lineal ? modulo_x : modulo_y;
    QPainterPath forma;
    // With the default odd-even rule, an area covered by two rectangles would come out light.
    forma.setFillRule(Qt::WindingFill);
    for (const QRectF& r : simbolo.oscuros) {
        forma.addRect(
            QRectF(caja.x() + r.x() * modulo, caja.y() + r.y() * modulo_y, r.width() * modulo, r.height() * modulo_y));
    }
    pintor.fillPath(forma, colores::negro);
}

// Fills the box and trims the excess evenly from both sides, rather than distorting the photo. At
// 300 dpi the box is 248 × 331 pixels: an 800 × 600 photo is scaled to 441 × 331 and loses 96
// columns on the left and 97 on the right.
QImage foto_recortada(const QImage& foto, const QSizeF& caja_en_puntos) {
    const QSize destino(qRound(caja_en_puntos.width()), qRound(caja_en_puntos.height()));
    const QImage llena = foto.scaled(destino, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return llena.copy((llena.width() - destino.width()) / 2, (llena.height() - destino.height()) / 2, destino.width(),
                      destino.height());
}

void dibujar_foto(QPainter& pintor, const Escala& e, const DatosCarnet& datos) {
    const QRectF caja = e.rect(caja_foto_mm);
    if (datos.foto.isNull()) {
        pintor.fillRect(caja, colores::carnet_sin_foto);
        pintor.setFont(letra(puntos_sin_foto));
        pintor.setPen(colores::carnet_leyenda);
        pintor.drawText(caja, Qt::AlignCenter, QStringLiteral("Sin foto"));
        return;
    }
    const qreal puntos_por_mm = ppp_foto / 25.4;
    pintor.drawImage(caja, foto_recortada(datos.foto, caja_foto_mm.size() * puntos_por_mm));
}

void dibujar_banda(QPainter& pintor, const Escala& e, const QPainterPath& contorno) {
    pintor.save();
    // The clip gives the band the card's rounded top corners; restore() drops it before the title
    // is written.
    pintor.setClipPath(contorno);
    pintor.fillRect(e.rect(QRectF(0, 0, ancho_carnet_mm, alto_banda_mm)), colores::carnet_banda);
    pintor.restore();
    pintor.setFont(letra(puntos_gimnasio, true));
    pintor.setPen(colores::blanco);
    const QRectF texto = e.rect(QRectF(margen_mm, 0, ancho_carnet_mm - 2 * margen_mm, alto_banda_mm));
    const QFontMetricsF medidas(pintor.font(), pintor.device());
    pintor.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                    medidas.elidedText(titulo_del_gimnasio(), Qt::ElideRight, texto.width()));
}

void dibujar_textos(QPainter& pintor, const Escala& e, const DatosCarnet& datos) {
    const qreal ancho = e.mm(ancho_textos_mm);
    QFont fuente_nombre;
    const QStringList nombre = lineas_del_nombre(datos.nombre_completo, pintor.device(), ancho, fuente_nombre);
    // drawText puts this point on the baseline, so each line first moves down by its ascent and
    // afterwards by its descent and leading. The DNI and the plan follow wherever the name ended:
    // a second line of name pushes them down.
    QPointF base = e.punto(x_textos_mm, y_textos_mm);
    // Metrics made without the device would be at the screen's resolution, and the lines would
    // overlap on a finer one.
    const QFontMetricsF medidas_nombre(fuente_nombre, pintor.device());
    pintor.setFont(fuente_nombre);
    pintor.setPen(colores::carnet_texto);
    for (const QString& linea : nombre) {
        base.ry() += medidas_nombre.ascent();
        pintor.drawText(base, linea);
        base.ry() += medidas_nombre.descent() + medidas_nombre.leading();
    }
    const QFont fuente_dato = letra(puntos_dato);
    const QFontMetricsF medidas(fuente_dato, pintor.device());
    pintor.setFont(fuente_dato);
    pintor.setPen(colores::carnet_dato);
    base.ry() += e.mm(1.5);
    // A long plan ("3 veces por semana") continues on a second line.
    for (const QString& dato : {QStringLiteral("DNI %1").arg(datos.dni), QStringLiteral("Plan: %1").arg(datos.plan)}) {
        for (const QString& linea : en_lineas(dato, fuente_dato, pintor.device(), ancho, 2)) {
            base.ry() += medidas.ascent();
            pintor.drawText(base, linea);
            base.ry() += medidas.descent() + medidas.leading();
        }
        base.ry() += e.mm(0.6);
    }
}

void dibujar_codigos(QPainter& pintor, const Escala& e, const DatosCarnet& datos) {
    dibujar_simbolo(pintor, simbolo_qr(datos.dni), e.rect(caja_qr_mm));
    const QRectF barras = e.rect(caja_barras_mm);
    dibujar_simbolo(pintor, simbolo_code128(datos.dni), barras);
    pintor.setFont(letra(puntos_numero));
    pintor.setPen(colores::carnet_texto);
    const QFontMetricsF medidas(pintor.font(), pintor.device());
    pintor.drawText(QRectF(barras.x(), e.punto(0, y_numero_mm).y(), barras.width(), medidas.height()),
                    Qt::AlignHCenter | Qt::AlignTop, datos.dni);
}

// `indice` counts from 0 within the sheet, left to right and then down. The block of cards is
// 173.2 × 278 mm, which on A4 leaves 18.4 mm at the sides and 9.5 mm above and below. Index 3 is
// column 1, row 1: x = 18.4 + 87.6 = 106 mm, y = 9.5 + 56 = 65.5 mm.
QPointF esquina_en_hoja(int indice, const QPaintDevice& dispositivo, const QSizeF& hoja_mm) {
    const qreal ancho = columnas_hoja * ancho_carnet_mm + (columnas_hoja - 1) * separacion_hoja_mm;
    const qreal alto = filas_hoja * alto_carnet_mm + (filas_hoja - 1) * separacion_hoja_mm;
    const qreal x = (hoja_mm.width() - ancho) / 2 + (indice % columnas_hoja) * (ancho_carnet_mm + separacion_hoja_mm);
    const qreal y = (hoja_mm.height() - alto) / 2 + (indice / columnas_hoja) * (alto_carnet_mm + separacion_hoja_mm);
    const Escala e(dispositivo, QPointF(0, 0));
    return e.punto(x, y);
}

// Short lines in the sheet's margins on the line of every card edge.
void dibujar_marcas_de_corte(QPainter& pintor, const QPaintDevice& dispositivo, const QSizeF& hoja_mm) {
    const Escala e(dispositivo, QPointF(0, 0));
    // The block's size and centring repeat the arithmetic of esquina_en_hoja; change both
    // together, or the marks no longer meet the card edges.
    const qreal ancho = columnas_hoja * ancho_carnet_mm + (columnas_hoja - 1) * separacion_hoja_mm;
    const qreal alto = filas_hoja * alto_carnet_mm + (filas_hoja - 1) * separacion_hoja_mm;
    const qreal izquierda = (hoja_mm.width() - ancho) / 2;
    const qreal arriba = (hoja_mm.height() - alto) / 2;
    pintor.setPen(QPen(colores::negro, e.mm(0.15)));
    for (int c = 0; c < columnas_hoja; ++c) {
        // The gap between cards calls for a mark at both edges of a column: on A4, at x = 18.4,
        // 104, 106 and 191.6 mm. The upper ones run from 3 to 8 mm below the sheet's top. They
        // cover the whole grid, even on a last sheet with fewer cards.
        for (const qreal x : {izquierda + c * (ancho_carnet_mm + separacion_hoja_mm),
                              izquierda + c * (ancho_carnet_mm + separacion_hoja_mm) + ancho_carnet_mm}) {
            pintor.drawLine(e.punto(x, arriba - aire_marca_mm - largo_marca_mm), e.punto(x, arriba - aire_marca_mm));
            pintor.drawLine(e.punto(x, arriba + alto + aire_marca_mm),
                            e.punto(x, arriba + alto + aire_marca_mm + largo_marca_mm));
        }
    }
    for (int f = 0; f < filas_hoja; ++f) {
        for (const qreal y : {arriba + f * (alto_carnet_mm + separacion_hoja_mm),
                              arriba + f * (alto_carnet_mm + separacion_hoja_mm) + alto_carnet_mm}) {
            pintor.drawLine(e.punto(izquierda - aire_marca_mm - largo_marca_mm, y),
                            e.punto(izquierda - aire_marca_mm, y));
            pintor.drawLine(e.punto(izquierda + ancho + aire_marca_mm, y),
                            e.punto(izquierda + ancho + aire_marca_mm + largo_marca_mm, y));
        }
    }
}

QPageLayout pagina_para(DisposicionCarnets disposicion) {
    if (disposicion == DisposicionCarnets::hoja_a4) {
        // No margins, because the positions are worked out from the sheet's full size.
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    }
    // ExactMatch keeps Qt from replacing the size with a standard one that is close to it.
    const QPageSize carnet(QSizeF(ancho_carnet_mm, alto_carnet_mm), QPageSize::Millimeter, QStringLiteral("Carnet"),
                           QPageSize::ExactMatch);
    // Portrait keeps the size as given, wider than tall; Landscape would swap it to 54 × 85.6 mm.
    return QPageLayout(carnet, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
}  // namespace

int carnets_por_pagina(DisposicionCarnets disposicion) {
    return disposicion == DisposicionCarnets::hoja_a4 ? columnas_hoja * filas_hoja : 1;
}

// Only the corner and the outline come from `carnet`; the contents follow the device's resolution,
// so a rectangle of another size would not scale them. The order matters: the white base goes
// first, and the border last, over the band's edge. save() and restore() leave the caller's pen,
// font and hints as they were.
void dibujar_carnet(QPainter& pintor, const QRectF& carnet, const DatosCarnet& datos) {
    const Escala e(*pintor.device(), carnet.topLeft());
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath contorno;
    contorno.addRoundedRect(carnet, e.mm(radio_esquina_mm), e.mm(radio_esquina_mm));
    pintor.fillPath(contorno, colores::blanco);
    dibujar_banda(pintor, e, contorno);
    dibujar_foto(pintor, e, datos);
    dibujar_textos(pintor, e, datos);
    dibujar_codigos(pintor, e, datos);
    pintor.setPen(QPen(colores::carnet_borde, e.mm(0.2)));
    // drawPath also fills with the current brush, and one set by the caller would cover the
    // finished card.
    pintor.setBrush(Qt::NoBrush);
    pintor.drawPath(contorno);
    pintor.restore();
}

void imprimir_carnets(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, QPagedPaintDevice& destino) {
    if (carnets.isEmpty()) throw std::runtime_error("no hay ningún carnet para imprimir");
    const QPageLayout pagina = pagina_para(disposicion);
    // Set before begin(), so that the first page already has this size.
    destino.setPageLayout(pagina);
    QPainter pintor;
    if (!pintor.begin(&destino)) throw std::runtime_error("no se pudo empezar a dibujar los carnets");
    const QSizeF hoja_mm = pagina.fullRect(QPageLayout::Millimeter).size();
    const Escala e(destino, QPointF(0, 0));
    const QSizeF tamano(e.mm(ancho_carnet_mm), e.mm(alto_carnet_mm));
    const int por_pagina = carnets_por_pagina(disposicion);
    for (qsizetype i = 0; i < carnets.size(); ++i) {
        const int lugar = static_cast<int>(i % por_pagina);
        // A page starts only when a card is waiting for it, so no blank one trails: 12 cards on A4
        // break once, at i = 10, and 10 cards not at all.
        if (i > 0 && lugar == 0) destino.newPage();
        if (disposicion == DisposicionCarnets::hoja_a4) {
            if (lugar == 0) dibujar_marcas_de_corte(pintor, destino, hoja_mm);
            dibujar_carnet(pintor, QRectF(esquina_en_hoja(lugar, destino, hoja_mm), tamano), carnets.at(i));
        } else {
            // Page sizes are whole points: the card is centred on the nearest.
            const QSizeF pagina_en_puntos(destino.width(), destino.height());
            // The width of 85.6 mm is 242.6 points and becomes 243, which leaves about 0.06 mm at
            // each side; the height of 54 mm is 153.07 points and becomes 153, so the vertical
            // offset falls just below zero.
            const QPointF esquina((pagina_en_puntos.width() - tamano.width()) / 2,
                                  (pagina_en_puntos.height() - tamano.height()) / 2);
            dibujar_carnet(pintor, QRectF(esquina, tamano), carnets.at(i));
        }
    }
    pintor.end();
}

void escribir_carnets_pdf(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, QIODevice& destino) {
    QPdfWriter escritor(&destino);
    // Needed before painting starts: Escala and the font metrics read the resolution from the
    // writer.
    escritor.setResolution(1200);
    // An empty list takes the general title here, and imprimir_carnets then throws.
    escritor.setTitle(carnets.size() == 1 ? QStringLiteral("Carnet de %1").arg(carnets.front().nombre_completo)
                                          : QStringLiteral("Carnets"));
    escritor.setCreator(titulo_del_gimnasio());
    imprimir_carnets(carnets, disposicion, escritor);
}

void exportar_carnets(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, const QString& ruta) {
    // The drawing happens inside the callback, so the runtime_error for an empty list is thrown
    // while guardar_archivo_entero is running.
    guardar_archivo_entero(ruta, [&](QIODevice& destino) { escribir_carnets_pdf(carnets, disposicion, destino); });
}
