#pragma once
// "Imprimir carnet" and "Guardar carnet en PDF…" in the member list's menu:
// the cards of one member or of several, one a page or ten to an A4 sheet
// (asked each time), their photos read and the cards drawn away from the
// window's thread. The boxes belong to the list.
#include "registros.h"

#include <QList>

class EsperaDeVentana;
class QWidget;

// Asks how the cards go, then the printer (Qt's print dialog), then prints;
// the box says how it went.
void imprimir_carnets_de(QWidget* ventana, EsperaDeVentana& espera, const QList<Usuario>& usuarios);

// Asks how the cards go, then the file, then writes the PDF whole (or not at
// all); the box says how it went.
void guardar_carnets_en_pdf(QWidget* ventana, EsperaDeVentana& espera, const QList<Usuario>& usuarios);
