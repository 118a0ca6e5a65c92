#pragma once
// PDFs read back as a printer and a person would: rendered (pdftoppm), their
// codes read by an independent reader (zbarimg), their pages measured
// (pdfinfo) and their pictures counted (pdfimages). poppler-utils and zbar-tools.
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdf_prueba {
struct Salida {
    int codigo = -1;
    QString texto;    // what it wrote on its standard output
    QString errores;  // and on its error output
};

inline Salida ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(programa, argumentos);
    if (!proceso.waitForFinished(120000)) return {-1, {}, QStringLiteral("%1 no terminó").arg(programa)};
    return {proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError())};
}

// What zbarimg reads on page `pagina` at 300 dpi, one "TIPO:texto" a code, sorted.
inline QStringList codigos_en(const QString& pdf, int pagina = 1) {
    const QString prefijo = pdf + QStringLiteral("-pagina");
    const QString numero = QString::number(pagina);
    const Salida png = ejecutar(QStringLiteral("pdftoppm"),
                                {"-r", "300", "-f", numero, "-l", numero, "-singlefile", "-png", pdf, prefijo});
    if (png.codigo != 0) return {QStringLiteral("pdftoppm: ") + png.errores};
    const Salida leidos = ejecutar(QStringLiteral("zbarimg"), {"--quiet", prefijo + QStringLiteral(".png")});
    QStringList lineas = leidos.texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lineas.sort();
    return lineas;
}

inline QStringList los_dos_codigos(const QString& dni) {
    return {QStringLiteral("CODE-128:") + dni, QStringLiteral("QR-Code:") + dni};
}

// pdfinfo's "Page size: W x H pts" in millimetres, and "Pages:".
struct Paginas {
    int cantidad = 0;
    QSizeF tamano_mm;
};
inline Paginas paginas_de(const QString& pdf) {
    const QString info = ejecutar(QStringLiteral("pdfinfo"), {pdf}).texto;
    Paginas paginas;
    const QRegularExpressionMatch cantidad = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    const QRegularExpressionMatch tamano =
        QRegularExpression(QStringLiteral(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")).match(info);
    if (!cantidad.hasMatch() || !tamano.hasMatch()) return paginas;
    constexpr qreal mm_por_punto = 25.4 / 72.0;
    paginas.cantidad = cantidad.captured(1).toInt();
    paginas.tamano_mm =
        QSizeF(tamano.captured(1).toDouble() * mm_por_punto, tamano.captured(2).toDouble() * mm_por_punto);
    return paginas;
}

// Pictures in the PDF (pdfimages -list: two heading lines, then one a picture).
inline int imagenes_en(const QString& pdf) {
    const QStringList lineas =
        ejecutar(QStringLiteral("pdfimages"), {"-list", pdf}).texto.split(u'\n', Qt::SkipEmptyParts);
    return static_cast<int>(lineas.size()) - 2;
}

// Within half a point: page sizes are kept in whole points (the card's page is
// 243 × 153 pt, 85.725 × 53.975 mm).
inline bool mide(const QSizeF& tamano, qreal ancho, qreal alto) {
    constexpr qreal medio_punto_mm = 25.4 / 72.0 / 2;
    return qAbs(tamano.width() - ancho) <= medio_punto_mm && qAbs(tamano.height() - alto) <= medio_punto_mm;
}
}  // namespace pdf_prueba
