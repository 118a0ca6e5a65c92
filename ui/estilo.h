#pragma once
// Fonts and colours of both programs. The windows ask for "Segoe UI", "Arial"
// and "Impact"; where those are not installed a legible family stands in.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

// Once, after the application object exists: registers the stand-ins.
void instalar_fuentes();

QFont fuente(const QString& familia, int puntos, bool negrita = false, bool cursiva = false);

// Background and text colour of a widget, through its palette.
void pintar(QWidget* widget, const QColor& fondo, const QColor& texto);
void pintar_fondo(QWidget* widget, const QColor& fondo);

// A window a button opens: shown, raised above the others and given the focus.
void mostrar_al_frente(QWidget* ventana);

// A label in `letra`, `color` on `fondo`.
QLabel* crear_etiqueta(const QString& texto, const QFont& letra, const QColor& fondo, const QColor& color);

// A push button's look: flat, coloured, with an inner margin in pixels.
void estilo_boton(QWidget* boton, const QColor& fondo, const QColor& texto, int margen_x, int margen_y,
                  const QColor& fondo_pulsado = QColor());

// A radio button's indicator on a dark background: a light ring, a light dot when on.
void estilo_radio_oscuro(QWidget* radio, const QColor& fondo);

// A check box's indicator on a dark background: a light square, filled when on.
void estilo_casilla_oscura(QWidget* casilla, const QColor& fondo);

// A window's line about the database ("linea_estado"): bold, wrapping, in the
// alert colour on `fondo`, hidden until there is something to say.
QLabel* crear_linea_de_aviso(QWidget* ventana, const QColor& fondo);
