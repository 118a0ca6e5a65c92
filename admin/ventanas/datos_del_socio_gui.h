#pragma once
// "Datos del socio" of the member list's menu: what the gym keeps about one
// member, written to the PDF the staff name and a CSV beside it, to hand over.
#include <QString>

class QWidget;
class EsperaDeVentana;

// Asks where to write, then reads and writes away from the window's thread,
// and says where the two files are (or why they are not). Returns the wait
// that marks the window meanwhile (none when nothing started).
EsperaDeVentana* entregar_datos_del_socio(QWidget* ventana, const QString& dni);
