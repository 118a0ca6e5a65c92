#include "linea_ajustada.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace {
constexpr Qt::Alignment alineacion = Qt::AlignCenter;
}  // namespace

LineaAjustada::LineaAjustada(const QFont& nominal, int lineas, QWidget* padre)
    : QLabel(padre), nominal_(nominal), lineas_(lineas) {
    setFont(nominal_);
    setAlignment(alineacion);
    setWordWrap(true);
    // The window's width decides this line's, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Its own height, whatever the text: a text's wrapping never reaches the window.
QSize LineaAjustada::sizeHint() const { return tamano_para(lineas_); }

QSize LineaAjustada::minimumSizeHint() const { return tamano_para(1); }

// What `lineas` lines of the nominal letters take, measured as the text is.
QSize LineaAjustada::tamano_para(int lineas) const {
    QStringList renglones;
    for (int i = 0; i < lineas; ++i) renglones.append(QStringLiteral("ÁÑgj"));
    const int alto = QFontMetrics(nominal_)
                         .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::AlignTop,
                                       renglones.join(u'\n'))
                         .height();
    const QMargins margenes = contentsMargins();
    return {margenes.left() + margenes.right(), alto + margenes.top() + margenes.bottom()};
}

void LineaAjustada::poner_texto(const QString& texto) {
    setText(texto);
    ajustar_letra();
}

void LineaAjustada::resizeEvent(QResizeEvent* evento) {
    QLabel::resizeEvent(evento);
    if (evento->size() != evento->oldSize()) ajustar_letra();
}

// The largest letters, down from the nominal ones, with which the wrapped text fits.
void LineaAjustada::ajustar_letra() {
    QFont letra = nominal_;
    for (int puntos = nominal_.pointSize(); puntos > puntos_minimos && !cabe(letra); --puntos)
        letra.setPointSize(puntos - 1);
    if (letra != font()) setFont(letra);
}

bool LineaAjustada::cabe(const QFont& letra) const {
    const QRect espacio = contentsRect();
    if (text().isEmpty() || espacio.width() <= 0) return true;
    const QRect ocupado = QFontMetrics(letra).boundingRect(QRect(0, 0, espacio.width(), QWIDGETSIZE_MAX),
                                                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    return ocupado.width() <= espacio.width() && ocupado.height() <= espacio.height();
}
