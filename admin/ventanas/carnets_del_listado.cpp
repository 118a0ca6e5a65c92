/*
 * Prints members' cards or saves them as a PDF. Both entry points ask on the window's thread for
 * the layout and then for the printer or file, and cancelling either question ends the job with
 * nothing done. Reading the members and drawing the cards then go to EsperaDeVentana, whose second
 * function reports the outcome. The helpers above them build the Spanish texts, in singular or
 * plural.
 */
#include "carnets_del_listado.h"

#include "base.h"
#include "carnet.h"
#include "datos_carnet.h"
#include "dialogo_impresion.h"
#include "dialogos.h"
#include "fechas.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"

#include <QDir>
#include <QPointer>
#include <QPrinter>
#include <memory>
#include <optional>

namespace {
const QString titulo_imprimir = QStringLiteral("Imprimir carnet");
const QString titulo_pdf = QStringLiteral("Guardar carnet en PDF");

// "el carnet de Ana Pérez", "los 3 carnets"
QString de_quien(const QList<Usuario>& usuarios) {
    // The list is not empty here, as both entry points return early on an empty one.
    if (usuarios.size() == 1) return QStringLiteral("el carnet de %1").arg(usuarios.front().nombre_completo());
    return QStringLiteral("los %1 carnets").arg(usuarios.size());
}

std::optional<DisposicionCarnets> preguntar_disposicion(QWidget* ventana, const QString& titulo,
                                                        const QList<Usuario>& usuarios) {
    // The verb agrees with the number: "¿Cómo va el carnet de Ana Pérez?" but "¿Cómo van los 3
    // carnets?".
    const QString texto =
        QStringLiteral(
            "¿Cómo %1 %2?\n\n"
            "«Uno por página»: cada carnet en una página de su tamaño (85,6 × 54 mm), para una impresora de "
            "carnets o para recortar.\n"
            "«Hoja A4 de diez»: diez carnets por hoja A4 con marcas de corte, para una imprenta.")
            .arg(usuarios.size() == 1 ? QStringLiteral("va") : QStringLiteral("van"), de_quien(usuarios));
    const std::optional<int> opcion =
        mensajes::elegir(ventana, titulo, texto, {QStringLiteral("Uno por página"), QStringLiteral("Hoja A4 de diez")});
    // No option chosen is passed on as no layout, which the callers take as a cancellation.
    if (!opcion) return std::nullopt;
    // The number is the position in the list of labels above, so the two must change together: 0
    // is one card per page, anything else the A4 sheet.
    return *opcion == 0 ? DisposicionCarnets::uno_por_pagina : DisposicionCarnets::hoja_a4;
}

// Away from the window's thread: each member's photo is read from the store.
QList<DatosCarnet> leer_carnets(const QList<Usuario>& usuarios) {
    QList<DatosCarnet> carnets;
    carnets.reserve(usuarios.size());
    // Keeps the order of the members. An exception from one of them leaves the loop, so a
    // shortened list is not returned.
    for (const Usuario& usuario : usuarios) carnets.append(datos_de_carnet(usuario));
    return carnets;
}

QString sugerencia_de_archivo(const QList<Usuario>& usuarios) {
    // One member gives a name with the DNI, such as "carnet_30111222.pdf"; several give one with
    // today's date.
    const QString nombre = usuarios.size() == 1 ? QStringLiteral("carnet_%1.pdf").arg(usuarios.front().dni)
                                                : QStringLiteral("carnets_%1.pdf").arg(texto_fecha(hoy()));
    return QDir(QDir::homePath()).filePath(nombre);
}

// "Se envió el carnet de Ana Pérez a la impresora «Oficina».", "Se guardaron los 3 carnets en /tmp/c.pdf."
QString texto_hecho(const QList<Usuario>& usuarios, const QString& singular, const QString& plural,
                    const QString& destino) {
    return QStringLiteral("%1 %2 %3.").arg(usuarios.size() == 1 ? singular : plural, de_quien(usuarios), destino);
}

QString texto_guardado(const QList<Usuario>& usuarios, const QString& ruta) {
    return texto_hecho(usuarios, QStringLiteral("Se guardó"), QStringLiteral("Se guardaron"),
                       QStringLiteral("en ") + ruta);
}

QString texto_impreso(const QList<Usuario>& usuarios, const QPrinter& impresora) {
    // A printer set to PDF output writes a file, so the message names that file instead of a
    // printer.
    if (impresora.outputFormat() == QPrinter::PdfFormat) return texto_guardado(usuarios, impresora.outputFileName());
    return texto_hecho(usuarios, QStringLiteral("Se envió"), QStringLiteral("Se enviaron"),
                       QStringLiteral("a la impresora «%1»").arg(impresora.printerName()));
}
}  // namespace

void imprimir_carnets_de(QWidget* ventana, EsperaDeVentana& espera, const QList<Usuario>& usuarios) {
    // With a job still running the request is dropped before any dialog opens.
    if (usuarios.isEmpty() || espera.en_curso()) return;
    const std::optional<DisposicionCarnets> disposicion = preguntar_disposicion(ventana, titulo_imprimir, usuarios);
    if (!disposicion) return;
    // Shared because both functions below use it after this one has returned: the first draws on
    // it, the second reads its format and name for the message. A QPrinter cannot be copied into
    // them.
    auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    impresora->setDocName(QStringLiteral("Carnets"));
    if (!dialogos::elegir_impresora(ventana, *impresora, titulo_imprimir)) return;
    // Turns null if the window is destroyed before the answer comes, where a plain pointer would
    // dangle.
    QPointer<QWidget> dueno(ventana);
    espera.leer<bool>(
        [usuarios, disposicion, impresora] {
            // The members were captured by value, so a later change of the selection does not
            // alter what is printed.
            imprimir_carnets(leer_carnets(usuarios), *disposicion, *impresora);
            // The value only marks that the work got to its end; the answer below tests whether
            // there is one, not what it holds.
            return true;
        },
        [dueno, usuarios, impresora](const Leido<bool>& impreso) {
            if (impreso.valor) {
                mensajes::informacion(dueno, titulo_imprimir, texto_impreso(usuarios, *impresora));
            } else {
                mensajes::error(dueno, QStringLiteral("Error"),
                                QStringLiteral("No se pudo imprimir: ") + impreso.error);
            }
        });
}

void guardar_carnets_en_pdf(QWidget* ventana, EsperaDeVentana& espera, const QList<Usuario>& usuarios) {
    if (usuarios.isEmpty() || espera.en_curso()) return;
    const std::optional<DisposicionCarnets> disposicion = preguntar_disposicion(ventana, titulo_pdf, usuarios);
    if (!disposicion) return;
    // The dialog starts from the suggested name in the home folder; an empty path means that no
    // file was chosen.
    const QString ruta = dialogos::guardar_archivo(ventana, titulo_pdf, QStringLiteral("Documento PDF (*.pdf)"),
                                                   sugerencia_de_archivo(usuarios));
    if (ruta.isEmpty()) return;
    QPointer<QWidget> dueno(ventana);
    // Same arrangement as for printing, but only the path has to be carried along, so it is
    // captured by value and nothing is shared.
    espera.leer<bool>(
        [usuarios, disposicion, ruta] {
            exportar_carnets(leer_carnets(usuarios), *disposicion, ruta);
            return true;
        },
        [dueno, usuarios, ruta](const Leido<bool>& guardado) {
            if (guardado.valor) {
                mensajes::informacion(dueno, titulo_pdf, texto_guardado(usuarios, ruta));
            } else {
                mensajes::error(dueno, QStringLiteral("Error"),
                                QStringLiteral("No se pudo guardar el PDF de los carnets: ") + guardado.error);
            }
        });
}
