/*
 * Turns wheel movement into scroll bar steps that follow the viewport's height, carrying what is
 * left of a notch over to the next event.
 */
#include "area_desplazable.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int paso_rueda = 120;  // one notch of a mouse wheel
}

void AreaDesplazable::wheelEvent(QWheelEvent* evento) {
    if (evento->angleDelta().y() == 0) return QScrollArea::wheelEvent(evento);
    acumulado_ += evento->angleDelta().y();  // touchpads send fractions of a notch
    // Division truncates towards zero and the rest keeps its sign: 90 and then 50 make 140, one
    // notch, with 20 left.
    const int muescas = acumulado_ / paso_rueda;
    acumulado_ -= muescas * paso_rueda;
    QScrollBar* barra = verticalScrollBar();
    barra->setValue(barra->value() - muescas * unidad());
    evento->accept();
}

void AreaDesplazable::resizeEvent(QResizeEvent* evento) {
    QScrollArea::resizeEvent(evento);
    verticalScrollBar()->setSingleStep(unidad());
}

// Never 0, or a viewport under 10 pixels high would not scroll.
int AreaDesplazable::unidad() const { return std::max(1, viewport()->height() / 10); }
