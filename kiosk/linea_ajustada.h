#pragma once
// A line of the kiosk's screen whose text never changes the window's size: it
// takes the window's width, asks for the height of a set number of lines of
// its font (one at least, on a screen too low for them all), wraps a long
// text, and shrinks its letters when even wrapped the text would not fit (a
// long name on a small screen). A member reads it whole.
#include <QFont>
#include <QLabel>
#include <QString>

class LineaAjustada : public QLabel {
    Q_OBJECT
public:
    // Room for `lineas` lines of `nominal`, the font used whenever the text fits in it.
    LineaAjustada(const QFont& nominal, int lineas, QWidget* padre = nullptr);

    void poner_texto(const QString& texto);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    // The smallest letters it shrinks to.
    static constexpr int puntos_minimos = 10;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QSize tamano_para(int lineas) const;
    void ajustar_letra();
    bool cabe(const QFont& letra) const;

    QFont nominal_;
    int lineas_;
};
