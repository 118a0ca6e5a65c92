#pragma once
// A scrolling area whose wheel moves by a share of what it shows: one wheel
// notch moves a tenth of the visible height, and so does one step of its
// scroll bar, whatever the window's size. A touchpad's fractions of a notch
// add up. Wheel events reach it only while the pointer is over it.
#include <QScrollArea>

class QResizeEvent;
class QWheelEvent;

class AreaDesplazable : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    int unidad() const;
    int acumulado_ = 0;
};
