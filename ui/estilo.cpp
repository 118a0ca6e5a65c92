#include "estilo.h"

#include "colores.h"

#include <QFontDatabase>
#include <QPalette>
#include <QStringList>

namespace {
// The first installed family of the list, or the list's last one.
QString primera_instalada(const QStringList& familias) {
    const QStringList instaladas = QFontDatabase::families();
    for (const QString& familia : familias) {
        if (instaladas.contains(familia, Qt::CaseInsensitive)) return familia;
    }
    // The last candidate is returned even if it is not installed either; the list must not be
    // empty.
    return familias.last();
}

void sustituir(const QString& pedida, const QStringList& candidatas) {
    // An installed family is left alone, so the real font is used wherever it exists.
    if (QFontDatabase::families().contains(pedida, Qt::CaseInsensitive)) return;
    // The emoji font follows, so that the buttons' and titles' emoji draw in colour.
    QFont::insertSubstitutions(pedida, {primera_instalada(candidatas), QStringLiteral("Noto Color Emoji")});
}
}  // namespace

void instalar_fuentes() {
    sustituir(QStringLiteral("Segoe UI"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    sustituir(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // The order is the preference: with Liberation Sans Narrow and DejaVu Sans installed but not
    // the condensed one, the narrow one is chosen.
    sustituir(QStringLiteral("Impact"), {QStringLiteral("DejaVu Sans Condensed"),
                                         QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")});
}

QFont fuente(const QString& familia, int puntos, bool negrita, bool cursiva) {
    QFont f(familia, puntos);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

void pintar(QWidget* widget, const QColor& fondo, const QColor& texto) {
    QPalette paleta = widget->palette();
    // Widgets draw their background from different roles (a label from Window, a text field from
    // Base, a button from Button), so all three are set to serve any of them.
    for (QPalette::ColorRole rol : {QPalette::Window, QPalette::Base, QPalette::Button}) paleta.setColor(rol, fondo);
    for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        paleta.setColor(rol, texto);
    widget->setPalette(paleta);
    // Without this a child widget does not fill its own background and the parent's shows through.
    widget->setAutoFillBackground(true);
}

// Changes the Window role alone, so the widget's Base, Button and text colours stay as they were.
void pintar_fondo(QWidget* widget, const QColor& fondo) {
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::Window, fondo);
    widget->setPalette(paleta);
    widget->setAutoFillBackground(true);
}

void estilo_boton(QWidget* boton, const QColor& fondo, const QColor& texto, int margen_x, int margen_y,
                  const QColor& fondo_pulsado) {
    // Style sheets give vertical padding first, so margen_y fills %3 and margen_x %4: margins of
    // 10 and 4 give "padding: 4px 10px".
    QString hoja = QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: %3px %4px; }")
                       .arg(fondo.name(), texto.name())
                       .arg(margen_y)
                       .arg(margen_x);
    // The default argument is an invalid colour, which means no separate pressed look.
    if (fondo_pulsado.isValid()) {
        hoja += QStringLiteral(" QPushButton:pressed { background-color: %1; color: %2; }")
                    .arg(fondo_pulsado.name(), texto.name());
    }
    boton->setStyleSheet(hoja);
}

// With its border the indicator measures 12 + 2 + 2 = 16 pixels, so a radius of 8 makes it a
// circle. When checked, white reaches 0.55 of the gradient's radius and the background starts at
// 0.65; the gap softens the dot's edge.
void estilo_radio_oscuro(QWidget* radio, const QColor& fondo) {
    // The indicator keeps the dark background inside (also under the pointer).
    radio->setStyleSheet(
        QStringLiteral("QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid %1; border-radius: 8px;"
                       " background-color: %2; }"
                       "QRadioButton::indicator:checked { background-color: qradialgradient(cx: 0.5, cy: 0.5,"
                       " radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %3, stop: 0.55 %3, stop: 0.65 %2, stop: 1 %2); }")
            .arg(colores::admin_indicador.name(), fondo.name(), colores::blanco.name()));
}

void estilo_casilla_oscura(QWidget* casilla, const QColor& fondo) {
    // Off: an empty light-edged square on the dark background. On: the square
    // filled white, edge to edge, so a glance tells one from the other.
    casilla->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid %1; border-radius: 2px;"
                       " background-color: %2; }"
                       "QCheckBox::indicator:checked { border-color: %3; background-color: %3; }")
            .arg(colores::admin_indicador.name(), fondo.name(), colores::blanco.name()));
}

void mostrar_al_frente(QWidget* ventana) {
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

// The label is created without a parent, so the caller must place it in a layout or give it an
// owner.
QLabel* crear_etiqueta(const QString& texto, const QFont& letra, const QColor& fondo, const QColor& color) {
    auto* etiqueta = new QLabel(texto);
    etiqueta->setFont(letra);
    pintar(etiqueta, fondo, color);
    return etiqueta;
}

QLabel* crear_linea_de_aviso(QWidget* ventana, const QColor& fondo) {
    auto* linea = new QLabel(ventana);
    linea->setObjectName(QStringLiteral("linea_estado"));
    linea->setFont(fuente(QStringLiteral("Arial"), 12, true));
    linea->setWordWrap(true);
    pintar(linea, fondo, colores::admin_alerta);
    // The caller sets the text and shows the line when there is something to say; `ventana` owns
    // and deletes it.
    linea->hide();
    return linea;
}
