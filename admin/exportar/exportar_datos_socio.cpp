/*
 * Writes what is kept about a member twice from the same DatosDelSocio: as a PDF and as a CSV
 * beside it. The PDF goes through an HTML body that QTextDocument lays out over the pages; the CSV
 * is put together record by record with campo_csv. The PDF is written first and each file has its
 * own guardar_archivo_entero, so a failure in the CSV comes when the PDF is already done.
 */
#include "exportar_datos_socio.h"

#include "archivos.h"
#include "base.h"
#include "exportar_csv.h"
#include "exportar_pdf.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <stdexcept>

namespace {
QString renglon_csv(const QStringList& campos) {
    QStringList escritos;
    for (const QString& campo : campos) escritos.append(campo_csv(campo));
    return escritos.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// Escaping has to come first: the other way round, the break tags added here would be escaped too
// and printed as text.
QString html(const QString& texto) { return texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// Headings and cells both pass through html(), so a "<" typed in a record is shown as a character
// and does not open a tag.
QString tabla_html(const QStringList& columnas, const QList<QStringList>& filas) {
    QString texto = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const QString& columna : columnas)
        texto += QStringLiteral("<th bgcolor=\"#dcdcdc\">%1</th>").arg(html(columna));
    texto += QStringLiteral("</tr>");
    for (const QStringList& fila : filas) {
        texto += QStringLiteral("<tr>");
        for (const QString& celda : fila) texto += QStringLiteral("<td>%1</td>").arg(html(celda));
        texto += QStringLiteral("</tr>");
    }
    return texto + QStringLiteral("</table>");
}

// Looks both parts up by field name. One that is not in the record stays empty, and trimmed()
// removes the blank it leaves.
QString nombre_del_socio(const DatosDelSocio& datos) {
    QString nombre, apellido;
    for (const auto& [campo, valor] : datos.ficha) {
        if (campo == QLatin1String("nombre")) nombre = valor;
        if (campo == QLatin1String("apellido")) apellido = valor;
    }
    return (nombre + QLatin1Char(' ') + apellido).trimmed();
}

// `con_foto` says whether the caller managed to decode the photo, which gives three cases: shown,
// kept but unreadable as an image, and none. The image address works only if the caller has
// registered a picture under it.
QString cuerpo_html(const DatosDelSocio& datos, const QDateTime& generado, bool con_foto) {
    QString texto = QStringLiteral("<h2>%1</h2><h3>Datos del socio: %2 (DNI %3)</h3>")
                        .arg(html(titulo_del_gimnasio()), html(nombre_del_socio(datos)), html(datos.dni));
    texto += QStringLiteral("<p>Todo lo que el gimnasio guarda sobre el socio. Generado el %1.</p>")
                 .arg(generado.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (con_foto)
        texto += QStringLiteral("<p><img src=\"foto://socio\" height=\"160\"></p>");
    else if (datos.foto)
        texto += QStringLiteral("<p>Foto: %1 (no se pudo leer como imagen)</p>").arg(html(datos.nombre_de_foto));
    else
        texto += QStringLiteral("<p>Sin foto.</p>");
    QList<QStringList> ficha;
    for (const auto& [campo, valor] : datos.ficha) ficha.append({campo, valor});
    texto += QStringLiteral("<h3>Ficha</h3>") + tabla_html({QStringLiteral("campo"), QStringLiteral("valor")}, ficha);
    for (const TablaDelSocio& tabla : datos.tablas) {
        texto += QStringLiteral("<h3>%1 (%2)</h3>").arg(html(tabla.titulo)).arg(tabla.filas.size());
        if (tabla.filas.isEmpty())
            texto += QStringLiteral("<p>Ninguno.</p>");
        else
            texto += tabla_html(tabla.columnas, tabla.filas);
    }
    return texto;
}
}  // namespace

QString ruta_csv_de_datos(const QString& ruta_pdf) {
    const QFileInfo info(ruta_pdf);
    // completeBaseName drops only the last extension: "ana.2026.pdf" gives "ana.2026.csv" in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
}

QByteArray csv_de_datos(const DatosDelSocio& datos) {
    QString texto = renglon_csv({QStringLiteral("Datos del socio"), datos.dni});
    texto += renglon_csv({QStringLiteral("campo"), QStringLiteral("valor")});
    for (const auto& [campo, valor] : datos.ficha) texto += renglon_csv({campo, valor});
    // The photo itself stays out of the CSV; its row carries the file name, or an empty value when
    // there is none.
    texto += renglon_csv({QStringLiteral("foto"), datos.foto ? datos.nombre_de_foto : QString()});
    for (const TablaDelSocio& tabla : datos.tablas) {
        // The blank line goes in front of each title, so it also parts the record from the first
        // table.
        texto += QStringLiteral("\r\n") + renglon_csv({tabla.titulo});
        // A table without columns still gets a line under its title, so that the section reads as
        // empty and not as cut short.
        texto += renglon_csv(tabla.columnas.isEmpty() ? QStringList{QStringLiteral("(ninguno)")} : tabla.columnas);
        for (const QStringList& fila : tabla.filas) texto += renglon_csv(fila);
    }
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

void escribir_pdf_de_datos(const DatosDelSocio& datos, QIODevice& destino, const QDateTime& generado) {
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::A4));
    escritor.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    escritor.setTitle(QStringLiteral("Datos del socio %1").arg(datos.dni));
    escritor.setCreator(titulo_del_gimnasio());
    QTextDocument documento;
    QImage foto;
    // Decoding is tried only when there is a photo; if it fails, the PDF is still made, with a
    // line of text in the picture's place.
    const bool con_foto = datos.foto && foto.loadFromData(*datos.foto);
    // Registered under the address the body uses, and before the body is set, so that the document
    // finds the decoded picture when it lays out the image.
    if (con_foto) documento.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto://socio")), foto);
    documento.setHtml(cuerpo_html(datos, generado, con_foto));
    documento.print(&escritor);
}

void exportar_datos_del_socio(const DatosDelSocio& datos, const QString& ruta_pdf) {
    const QDateTime generado = ahora();
    guardar_archivo_entero(ruta_pdf, [&](QIODevice& destino) { escribir_pdf_de_datos(datos, destino, generado); });
    guardar_archivo_entero(ruta_csv_de_datos(ruta_pdf), [&](QIODevice& destino) {
        const QByteArray contenido = csv_de_datos(datos);
        if (destino.write(contenido) != contenido.size()) throw std::runtime_error(destino.errorString().toStdString());
    });
}
