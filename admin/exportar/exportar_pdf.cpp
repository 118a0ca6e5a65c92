/*
 * Lays a table out on landscape A4 pages and paints it. DocumentoPdf works in passes, each resting
 * on the one before: column widths, then cells split into lines for those widths, then rows dealt
 * out to pages. Painting starts only after that, because each footer shows the total number of
 * pages. Text is measured against the PDF writer itself, so that the layout agrees with what is
 * drawn. Emoji take a way of their own, as small images set between the runs of text.
 */
#include "exportar_pdf.h"

#include "colores.h"
#include "estilo.h"
#include "renglones.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QtMath>
#include <algorithm>
#include <stdexcept>
#include <vector>

QString titulo_del_gimnasio() { return QStringLiteral("Gestión de Gimnasio"); }

namespace {
// One point is 25.4 / 72, about 0.353 mm, so the 15 mm margin below comes to about 42.5 points.
constexpr qreal milimetros_por_punto = 25.4 / 72.0;

// Sizes in points; the writer's own units are computed from them.
constexpr qreal margen_pt = 15.0 / milimetros_por_punto;  // 15 mm
constexpr qreal relleno_pt = 3.0;                         // inside each cell
constexpr qreal separacion_titulo_pt = 14.0;              // between the title block and the table

QStringList partir_parrafo(const QString& parrafo, const QFont& letra, QPaintDevice* dispositivo, qreal ancho) {
    QStringList lineas = renglones_de(parrafo, letra, dispositivo, ancho);
    // A paragraph takes up at least one line, even when the wrapping gives none back.
    if (lineas.isEmpty()) lineas.append(QString());
    return lineas;
}

QStringList parrafos(const QString& texto) {
    // CR LF stands first among the alternatives; otherwise one such break would count as two and
    // leave an empty line between.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    return texto.split(salto);
}

// A cell's text as the lines it takes in a column `ancho` wide: its own line
// breaks kept, long lines wrapped at a blank or, failing one, anywhere.
QStringList partir_en_lineas(const QString& texto, const QFont& letra, const QFontMetricsF& medidas,
                             QPaintDevice* dispositivo, qreal ancho) {
    QStringList lineas;
    for (const QString& parrafo : parrafos(texto)) {
        // Only a paragraph wider than the column is wrapped. One that just fits stays whole, and
        // medir_columnas adds a unit to each column so that rounding does not break it.
        if (medidas.horizontalAdvance(parrafo) <= ancho)
            lineas.append(parrafo);
        else
            lineas.append(partir_parrafo(parrafo, letra, dispositivo, ancho));
    }
    return lineas;
}

// Widths that fill `disponible`: each column its widest line where all fit,
// else the narrow ones keep theirs and the wide ones share the rest equally.
std::vector<qreal> repartir_anchos(std::vector<qreal> naturales, qreal disponible) {
    qreal total = 0;
    for (qreal ancho : naturales) total += ancho;
    if (total <= disponible) {
        // What is left over is shared equally: widths 100, 200 and 300 in 750 leave 150, and
        // become 150, 250 and 350.
        const qreal extra = (disponible - total) / static_cast<qreal>(naturales.size());
        for (qreal& ancho : naturales) ancho += extra;
        return naturales;
    }
    std::vector<bool> fijo(naturales.size(), false);
    qreal restante = disponible;
    std::size_t libres = naturales.size();
    // Widths 50, 400 and 700 in 900: the equal share is 300, so 50 is fixed; 850 for two gives
    // 425, so 400 is fixed; the last column gets the 450 that remain. Fixing a narrow column can
    // raise the share for the others, so the rounds go on until one fixes nothing.
    for (bool cambio = true; cambio && libres > 0;) {
        cambio = false;
        // The share stays the same for a whole round, while `restante` and `libres` change under
        // it. Taking out a column no wider than the share cannot lower the share of those left.
        const qreal parte = restante / static_cast<qreal>(libres);
        for (std::size_t i = 0; i < naturales.size(); ++i) {
            if (!fijo[i] && naturales[i] <= parte) {
                fijo[i] = true;
                restante -= naturales[i];
                --libres;
                cambio = true;
            }
        }
    }
    for (std::size_t i = 0; i < naturales.size(); ++i) {
        // A column reaches this division only while it is still counted in `libres`, so the
        // divisor is at least 1.
        if (!fijo[i]) naturales[i] = restante / static_cast<qreal>(libres);
    }
    return naturales;
}

// A grapheme drawn from a colour emoji font: such fonts carry pictures, not
// outlines, and a PDF viewer shows nothing for them.
bool es_emoji(QStringView grafema) {
    // toUcs4 joins surrogate pairs, so the comparisons see whole code points. U+FE0F asks for the
    // picture form of the sign before it; a single match makes the whole grapheme an emoji.
    for (const char32_t punto : grafema.toUcs4()) {
        if (punto == 0xFE0F || punto >= 0x1F000 || (punto >= 0x2600 && punto <= 0x27BF) ||
            (punto >= 0x2B00 && punto <= 0x2BFF))
            return true;
    }
    return false;
}

// Runs of `texto`, each all emoji or all not, graphemes kept whole.
QList<QPair<bool, QString>> tramos(const QString& texto) {
    QList<QPair<bool, QString>> partes;
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, texto);
    qsizetype inicio = 0;
    for (qsizetype fin = grafemas.toNextBoundary(); fin != -1; inicio = fin, fin = grafemas.toNextBoundary()) {
        const QStringView grafema = QStringView(texto).mid(inicio, fin - inicio);
        const bool emoji = es_emoji(grafema);
        // A new run opens only where the kind changes: letters, two emoji and more letters give
        // three runs, with both emoji in the middle one.
        if (partes.isEmpty() || partes.back().first != emoji) partes.append({emoji, QString()});
        partes.back().second += grafema;
    }
    return partes;
}

// Text at a baseline; emoji as pictures at 300 dpi in their place.
void dibujar_texto(QPainter& pintor, const QPointF& base, const QString& texto, const QFontMetricsF& medidas) {
    // A cheap test first, since plain text can be drawn in one call. It is wider than es_emoji and
    // covers all its ranges; a sign it lets through needlessly, such as 0x2800, is still drawn as
    // text further down.
    bool con_emoji = false;
    for (const QChar c : texto)
        con_emoji =
            con_emoji || c.isSurrogate() || (c.unicode() >= 0x2600 && c.unicode() <= 0x2BFF) || c.unicode() == 0xFE0F;
    if (!con_emoji) {
        pintor.drawText(base, texto);
        return;
    }
    constexpr qreal ppp_imagen = 300;
    // Image pixels per unit of the device: on one with 1200 units per inch, a run 400 units wide
    // gets 400 * 300 / 1200 = 100 pixels.
    const qreal escala = ppp_imagen / pintor.device()->logicalDpiY();
    qreal x = base.x();
    for (const auto& [emoji, tramo] : tramos(texto)) {
        const qreal ancho = medidas.horizontalAdvance(tramo);
        if (!emoji) {
            pintor.drawText(QPointF(x, base.y()), tramo);
        } else if (ancho > 0) {
            // Rounded up, so that a fraction of a pixel at the right or bottom edge still has
            // room.
            QImage imagen(QSize(qCeil(ancho * escala), qCeil(medidas.height() * escala)),
                          QImage::Format_ARGB32_Premultiplied);
            // 300 / 0.0254 gives 11811 dots per metre. Qt sizes a font set in points by this
            // density, so without it the emoji would not fill the image as measured.
            imagen.setDotsPerMeterX(qRound(ppp_imagen / 0.0254));
            imagen.setDotsPerMeterY(qRound(ppp_imagen / 0.0254));
            imagen.fill(Qt::transparent);
            QPainter en_imagen(&imagen);
            en_imagen.setFont(pintor.font());
            en_imagen.setPen(pintor.pen());
            // The baseline lies one ascent below the image's top, and the image is placed one
            // ascent above the text's baseline, so the emoji lines up with the words around it.
            en_imagen.drawText(QPointF(0, medidas.ascent() * escala), tramo);
            en_imagen.end();
            pintor.drawImage(QRectF(x, base.y() - medidas.ascent(), ancho, medidas.height()), imagen);
        }
        // Moves on by the measured width for both kinds of run, so the next one starts where this
        // one was reckoned to end.
        x += ancho;
    }
}

// A part of one row on one page: lines [primera, primera + cantidad) of each cell.
struct Trozo {
    // Index into both `tabla_.filas` and `lineas_`, which run in parallel.
    int fila;
    int primera;
    int cantidad;
    // Top of the piece, its padding included, in the writer's units.
    qreal y;
};

// What paginar decides about a page and dibujar_pagina later paints, without measuring the rows
// again.
struct Pagina {
    std::vector<Trozo> trozos;
    qreal y_tabla = 0;  // where the heading row starts
};

// Keeps the results of each pass for the next one. It holds the table by reference, so the table
// has to outlive it; escribir_pdf makes and uses the object in one statement.
class DocumentoPdf {
public:
    DocumentoPdf(const TablaExportable& tabla, QIODevice& destino, const QDateTime& generado)
        : tabla_(tabla), generado_(generado), escritor_(&destino) {
        escritor_.setPageSize(QPageSize(QPageSize::A4));
        escritor_.setPageOrientation(QPageLayout::Landscape);
        // With no margins of its own, the writer's width() and height() are those of the whole
        // sheet; `margen_pt` is then applied by hand in the layout.
        escritor_.setPageMargins(QMarginsF(0, 0, 0, 0));
        escritor_.setTitle(tabla.titulo);
        escritor_.setCreator(titulo_del_gimnasio());
        // Units of the writer per point: at a resolution of 1200 this is 1200 / 72, about 16.7.
        // pt() relies on it for each size given in points.
        escala_ = escritor_.resolution() / 72.0;
        letra_titulo_ = fuente(QStringLiteral("Arial"), 16, true);
        letra_subtitulo_ = fuente(QStringLiteral("Arial"), 12, true);
        letra_periodo_ = fuente(QStringLiteral("Arial"), 10);
        letra_texto_ = fuente(QStringLiteral("Arial"), 9);
        letra_cabecera_ = fuente(QStringLiteral("Arial"), 9, true);
        letra_pie_ = fuente(QStringLiteral("Arial"), 8);
    }

    void escribir() {
        // The order is fixed: partir_filas needs `anchos_`, and paginar needs `lineas_` and the
        // height of the heading.
        medir_columnas();
        partir_filas();
        paginar();
        QPainter pintor;
        if (!pintor.begin(&escritor_)) throw std::runtime_error("no se pudo empezar el PDF");
        for (std::size_t i = 0; i < paginas_.size(); ++i) {
            // The painter starts on a page that is already there, so a new one is asked for only
            // from the second on.
            if (i > 0) escritor_.newPage();
            dibujar_pagina(pintor, static_cast<int>(i));
        }
        pintor.end();
    }

private:
    qreal pt(qreal puntos) const { return puntos * escala_; }
    qreal ancho_pagina() const { return escritor_.width(); }
    qreal alto_pagina() const { return escritor_.height(); }
    qreal linea_texto() const { return QFontMetricsF(letra_texto_, &escritor_).lineSpacing(); }
    // Depends on `cabecera_lineas_`, so the value is final only after partir_filas has run.
    qreal alto_cabecera() const {
        return cabecera_lineas_ * QFontMetricsF(letra_cabecera_, &escritor_).lineSpacing() + 2 * pt(relleno_pt);
    }
    qreal alto_pie() const { return QFontMetricsF(letra_pie_, &escritor_).lineSpacing() + pt(6); }
    // The lowest point a row may reach, above the bottom margin and the footer's strip.
    qreal fondo_util() const { return alto_pagina() - pt(margen_pt) - alto_pie(); }
    int columnas() const { return static_cast<int>(tabla_.encabezados.size()); }

    // Both the measuring and the painting of the title block take their lines from here, so a line
    // added to it pushes the table down by the right amount.
    QList<QPair<QFont, QString>> bloque_titulo() const {
        QList<QPair<QFont, QString>> bloque = {{letra_titulo_, titulo_del_gimnasio()},
                                               {letra_subtitulo_, tabla_.titulo},
                                               {letra_periodo_, tabla_.periodo}};
        for (const QString& linea : tabla_.resumen) bloque.append({letra_periodo_, linea});
        bloque.append(
            {letra_pie_, QStringLiteral("Generado el %1").arg(generado_.toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
        return bloque;
    }

    qreal alto_bloque_titulo() const {
        qreal alto = 0;
        for (const auto& [letra, texto] : bloque_titulo()) alto += QFontMetricsF(letra, &escritor_).lineSpacing();
        return alto + pt(separacion_titulo_pt);
    }

    void medir_columnas() {
        const QFontMetricsF medidas(letra_texto_, &escritor_);
        const QFontMetricsF medidas_cabecera(letra_cabecera_, &escritor_);
        std::vector<qreal> naturales(static_cast<std::size_t>(columnas()), 0);
        for (int c = 0; c < columnas(); ++c) {
            qreal ancho = medidas_cabecera.horizontalAdvance(tabla_.encabezados.at(c));
            for (const QStringList& fila : tabla_.filas) {
                // value() gives an empty text where a row has fewer cells than there are headings;
                // cells past the last heading are not drawn.
                for (const QString& parrafo : parrafos(fila.value(c)))
                    ancho = std::max(ancho, medidas.horizontalAdvance(parrafo));
            }
            // The padding counts on both sides, and the extra unit keeps the widest line from
            // being wrapped through rounding.
            naturales[static_cast<std::size_t>(c)] = ancho + 2 * pt(relleno_pt) + 1;
        }
        anchos_ = repartir_anchos(std::move(naturales), ancho_pagina() - 2 * pt(margen_pt));
    }

    qreal ancho_texto(int columna) const { return anchos_[static_cast<std::size_t>(columna)] - 2 * pt(relleno_pt); }

    // Splits the heading and all cells once, for the final widths. paginar counts these lines and
    // the drawing methods pick them by index, so both work on the same breaks.
    void partir_filas() {
        const QFontMetricsF medidas(letra_texto_, &escritor_);
        const QFontMetricsF medidas_cabecera(letra_cabecera_, &escritor_);
        cabecera_.clear();
        cabecera_lineas_ = 1;
        for (int c = 0; c < columnas(); ++c) {
            cabecera_.append(partir_en_lineas(tabla_.encabezados.at(c), letra_cabecera_, medidas_cabecera, &escritor_,
                                              ancho_texto(c)));
            cabecera_lineas_ = std::max(cabecera_lineas_, static_cast<int>(cabecera_.back().size()));
        }
        lineas_.clear();
        lineas_.reserve(tabla_.filas.size());
        for (const QStringList& fila : tabla_.filas) {
            QList<QStringList> celdas;
            for (int c = 0; c < columnas(); ++c) {
                celdas.append(partir_en_lineas(fila.value(c), letra_texto_, medidas, &escritor_, ancho_texto(c)));
            }
            lineas_.push_back(std::move(celdas));
        }
    }

    // A row is as tall as its tallest cell. The minimum of 1 gives a row without cells its place
    // on the page as well.
    static int lineas_de(const QList<QStringList>& celdas) {
        int lineas = 1;
        for (const QStringList& celda : celdas) lineas = std::max(lineas, static_cast<int>(celda.size()));
        return lineas;
    }

    // Deals the rows out from top to bottom, noting for each piece its first line, how many lines
    // it has and where it starts. Nothing is painted here.
    void paginar() {
        const qreal paso = linea_texto();
        const qreal relleno = 2 * pt(relleno_pt);
        paginas_.assign(1, Pagina{});
        // Opens a page and returns where its first row goes. The first page already exists and
        // leaves room for the title block; later ones start at the margin, again with a heading
        // row.
        auto empezar_pagina = [&](bool primera) {
            if (!primera) paginas_.emplace_back();
            paginas_.back().y_tabla = pt(margen_pt) + (primera ? alto_bloque_titulo() : 0);
            return paginas_.back().y_tabla + alto_cabecera();
        };
        qreal y = empezar_pagina(true);
        // Lines a single row can have on a page without the title block; the test for whether a
        // row should move on whole compares against this.
        const qreal lineas_por_pagina = std::floor((fondo_util() - pt(margen_pt) - alto_cabecera() - relleno) / paso);
        for (int fila = 0; fila < static_cast<int>(lineas_.size()); ++fila) {
            int restantes = lineas_de(lineas_[static_cast<std::size_t>(fila)]);
            int primera = 0;
            while (restantes > 0) {
                // Say a full page takes 40 lines and this one has room for 10. A row of 8 goes
                // here; one of 12 moves whole to the next page; one of 60 leaves 10 here, 40 on
                // the next and 10 on a third.
                const int caben = static_cast<int>(std::floor((fondo_util() - y - relleno) / paso));
                // A page without rows is not left just to keep a row whole. So on the first page,
                // shortened by the title block, a row may be split although a later page could
                // hold it.
                const bool pagina_vacia = paginas_.back().trozos.empty();
                if (caben >= restantes) {
                    paginas_.back().trozos.push_back({fila, primera, restantes, y});
                    // The same height dibujar_trozo gives the piece, its padding included; if they
                    // differed, rows would overlap or leave gaps.
                    y += restantes * paso + relleno;
                    break;
                }
                // A row that fits on a page of its own starts on the next one; a
                // taller one fills this page and goes on.
                if (caben < 1 || (!pagina_vacia && restantes <= lineas_por_pagina)) {
                    y = empezar_pagina(false);
                    continue;
                }
                paginas_.back().trozos.push_back({fila, primera, caben, y});
                // The next piece starts at the line where this one stopped, so no line is lost or
                // repeated.
                primera += caben;
                restantes -= caben;
                y = empezar_pagina(false);
            }
        }
    }

    void dibujar_titulo(QPainter& pintor) {
        qreal y = pt(margen_pt);
        pintor.setPen(colores::pdf_texto);
        for (const auto& [letra, texto] : bloque_titulo()) {
            const QFontMetricsF medidas(letra, &escritor_);
            pintor.setFont(letra);
            // Text is placed by its baseline, so the ascent is added to the top of the line.
            dibujar_texto(pintor, QPointF(pt(margen_pt), y + medidas.ascent()), texto, medidas);
            y += medidas.lineSpacing();
        }
    }

    void dibujar_lineas(QPainter& pintor, const QStringList& lineas, int primera, int cantidad, qreal x, qreal y,
                        const QFontMetricsF& medidas) {
        for (int i = 0; i < cantidad && primera + i < lineas.size(); ++i) {
            dibujar_texto(
                pintor, QPointF(x + pt(relleno_pt), y + pt(relleno_pt) + i * medidas.lineSpacing() + medidas.ascent()),
                lineas.at(primera + i), medidas);
        }
    }

    void dibujar_cabecera(QPainter& pintor, qreal y) {
        const QFontMetricsF medidas(letra_cabecera_, &escritor_);
        const qreal alto = alto_cabecera();
        // The band is filled before the text, which it would otherwise cover.
        pintor.fillRect(QRectF(pt(margen_pt), y, ancho_pagina() - 2 * pt(margen_pt), alto), colores::pdf_cabecera);
        pintor.setFont(letra_cabecera_);
        pintor.setPen(colores::pdf_texto);
        qreal x = pt(margen_pt);
        for (int c = 0; c < columnas(); ++c) {
            dibujar_lineas(pintor, cabecera_.at(c), 0, cabecera_lineas_, x, y, medidas);
            x += anchos_[static_cast<std::size_t>(c)];
        }
        pintor.setPen(QPen(colores::pdf_linea, pt(0.5)));
        pintor.drawLine(QPointF(pt(margen_pt), y + alto), QPointF(ancho_pagina() - pt(margen_pt), y + alto));
    }

    void dibujar_trozo(QPainter& pintor, const Trozo& trozo) {
        const QFontMetricsF medidas(letra_texto_, &escritor_);
        const qreal alto = trozo.cantidad * medidas.lineSpacing() + 2 * pt(relleno_pt);
        const QRectF fondo(pt(margen_pt), trozo.y, ancho_pagina() - 2 * pt(margen_pt), alto);
        // The shade follows the row's index in the table and not its place on the page, so a row
        // split between pages keeps the same one on both.
        if (trozo.fila % 2 == 1) pintor.fillRect(fondo, colores::pdf_fila_alterna);
        pintor.setFont(letra_texto_);
        pintor.setPen(colores::pdf_texto);
        qreal x = pt(margen_pt);
        const QList<QStringList>& celdas = lineas_[static_cast<std::size_t>(trozo.fila)];
        for (int c = 0; c < columnas(); ++c) {
            dibujar_lineas(pintor, celdas.at(c), trozo.primera, trozo.cantidad, x, trozo.y, medidas);
            x += anchos_[static_cast<std::size_t>(c)];
        }
        pintor.setPen(QPen(colores::pdf_linea, pt(0.25)));
        pintor.drawLine(fondo.bottomLeft(), fondo.bottomRight());
    }

    void dibujar_pie(QPainter& pintor, int pagina) {
        const QFontMetricsF medidas(letra_pie_, &escritor_);
        // The baseline is raised by the descent, so that the tails of the letters stay above the
        // bottom margin.
        const qreal y = alto_pagina() - pt(margen_pt) - medidas.descent();
        pintor.setFont(letra_pie_);
        pintor.setPen(colores::pdf_pie);
        const QString izquierda =
            QStringLiteral("%1 · %2 · %3").arg(titulo_del_gimnasio(), tabla_.titulo, tabla_.periodo);
        const QString derecha = QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas_.size());
        const qreal ancho_derecha = medidas.horizontalAdvance(derecha);
        // The left text may use what the page number and a gap of 12 points leave free; a longer
        // one is cut with an ellipsis, so the two never overlap.
        const qreal limite = ancho_pagina() - 2 * pt(margen_pt) - ancho_derecha - pt(12);
        dibujar_texto(pintor, QPointF(pt(margen_pt), y), medidas.elidedText(izquierda, Qt::ElideRight, limite),
                      medidas);
        pintor.drawText(QPointF(ancho_pagina() - pt(margen_pt) - ancho_derecha, y), derecha);
    }

    void dibujar_pagina(QPainter& pintor, int indice) {
        const Pagina& pagina = paginas_[static_cast<std::size_t>(indice)];
        if (indice == 0) dibujar_titulo(pintor);
        dibujar_cabecera(pintor, pagina.y_tabla);
        for (const Trozo& trozo : pagina.trozos) dibujar_trozo(pintor, trozo);
        // paginar makes one page even without rows, so the note appears once, where the text of
        // the first row would have been.
        if (tabla_.filas.isEmpty()) {
            const QFontMetricsF medidas(letra_texto_, &escritor_);
            pintor.setFont(letra_texto_);
            pintor.setPen(colores::pdf_texto);
            pintor.drawText(QPointF(pt(margen_pt) + pt(relleno_pt),
                                    pagina.y_tabla + alto_cabecera() + pt(relleno_pt) + medidas.ascent()),
                            tabla_.sin_filas);
        }
        dibujar_pie(pintor, indice);
    }

    const TablaExportable& tabla_;
    QDateTime generado_;
    QPdfWriter escritor_;
    qreal escala_ = 1;
    QFont letra_titulo_, letra_subtitulo_, letra_periodo_, letra_texto_, letra_cabecera_, letra_pie_;
    // Full width of each column in the writer's units, padding included; ancho_texto takes the
    // padding off again.
    std::vector<qreal> anchos_;
    QList<QStringList> cabecera_;
    int cabecera_lineas_ = 1;
    std::vector<QList<QStringList>> lineas_;  // per row, per cell, its lines
    std::vector<Pagina> paginas_;
};
}  // namespace

void escribir_pdf(const TablaExportable& tabla, QIODevice& destino, const QDateTime& generado) {
    // The temporary object is destroyed at the end of this statement, so the PDF writer is gone
    // before the caller goes on with `destino`.
    DocumentoPdf(tabla, destino, generado).escribir();
}
