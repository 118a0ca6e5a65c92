#pragma once
// Member cards: the gym's own card, of the size of a bank card (ID-1, 85.6 ×
// 54 mm), with the gym's name, the member's photo, name, DNI and plan, and
// the DNI twice as a code the door reads: a Code 128 barcode and a QR.
// Everything but the photo is drawn as vectors, sharp on any printer. The
// layout takes plain records: no database here.
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>

struct DatosCarnet {
    QString nombre_completo;  // "Juan Carlos Perez"
    QString dni;
    QString plan;  // the membership type, as stored
    QImage foto;   // null: the card says "Sin foto"
};

inline constexpr qreal ancho_carnet_mm = 85.6;
inline constexpr qreal alto_carnet_mm = 54.0;

enum class DisposicionCarnets {
    uno_por_pagina,  // each card on a page of its own size: a card printer, or one to cut out
    hoja_a4,         // ten to an A4 sheet (two columns, five rows) with cut marks: a print shop
};

// Cards a page holds in each layout.
int carnets_por_pagina(DisposicionCarnets disposicion);

// One card within `carnet` (in the painter's device units; its size is the
// card's, at the device's resolution).
void dibujar_carnet(QPainter& pintor, const QRectF& carnet, const DatosCarnet& datos);

// Every card of `carnets`, in order, on `destino` (a QPdfWriter, a QPrinter
// after its dialog): the page size and margins are set here for the layout.
// Throws std::runtime_error when `carnets` is empty or the device cannot be
// painted on.
void imprimir_carnets(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, QPagedPaintDevice& destino);

// The same as a PDF written to `destino`.
void escribir_carnets_pdf(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, QIODevice& destino);

// The PDF to `ruta`, whole or not at all (guardar_archivo_entero). Throws
// ErrorArchivo with the reason.
void exportar_carnets(const QList<DatosCarnet>& carnets, DisposicionCarnets disposicion, const QString& ruta);
