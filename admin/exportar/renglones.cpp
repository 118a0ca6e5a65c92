/*
 * Walks a text through Qt's layout engine one line at a time and cuts the same ranges out of the
 * original string.
 */
#include "renglones.h"

#include <QTextLayout>
#include <QTextOption>

QStringList renglones_de(const QString& texto, const QFont& letra, QPaintDevice* dispositivo, qreal ancho) {
    QTextLayout disposicion(texto, letra, dispositivo);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    QStringList lineas;
    disposicion.beginLayout();
    for (QTextLine linea = disposicion.createLine(); linea.isValid(); linea = disposicion.createLine()) {
        // The width decides where this line ends, so it must be set before textLength is read.
        linea.setLineWidth(ancho);
        lineas.append(texto.mid(linea.textStart(), linea.textLength()));
    }
    disposicion.endLayout();
    return lineas;
}
