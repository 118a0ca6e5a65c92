/*
 * Takes a first and a last day and a destination, and writes the movements of that period to the
 * file. exportar checks the dates and asks for the path in the window's thread, then hands
 * exportar_y_contar to exportacion_ to run in the background. Errors become text inside that work,
 * so the answer is a finished message in either case. A success closes the window, while a failure
 * leaves it open with its dates for another try.
 */
#include "ventana_exportar_movimientos.h"

#include "archivos.h"
#include "calendario.h"
#include "colores.h"
#include "dialogos.h"
#include "estilo.h"
#include "exportar_movimientos.h"
#include "fechas.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

// How an export ended: the box to show.
struct Exportacion {
    // Chooses the box to show and whether the window closes afterwards.
    bool exito = false;
    QString texto;
};

// Receives plain values and touches no widget, because it runs away from the window's thread.
// Exceptions derived from std::exception end here as text instead of reaching the code that waits
// for the answer.
Exportacion exportar_y_contar(const QDate& desde, const QDate& hasta, const QString& ruta) {
    try {
        const qsizetype cantidad = exportar_movimientos(desde, hasta, ruta);
        return {true, texto_exportados(cantidad, QStringLiteral("movimiento"), QStringLiteral("movimientos")) +
                          QStringLiteral(" (%1) a %2.").arg(texto_periodo(desde, hasta), ruta)};
    } catch (const ErrorArchivo& e) {
        // A file error has its own wording, and the handler below reports other standard
        // exceptions as a failed read. Handlers are tried in order, so the particular one stands
        // first.
        return {false, QStringLiteral("No se pudo exportar el archivo: ") + QString::fromUtf8(e.what())};
    } catch (const std::exception& e) {
        return {false, QStringLiteral("No se pudieron leer los movimientos: ") + QString::fromUtf8(e.what())};
    }
}
}  // namespace

QString nombre_sugerido_movimientos(const QDate& desde, const QDate& hasta) {
    const QString nombre = desde == hasta
                               ? QStringLiteral("movimientos_%1.csv").arg(texto_fecha(desde))
                               : QStringLiteral("movimientos_%1_a_%2.csv").arg(texto_fecha(desde), texto_fecha(hasta));
    return QDir(QDir::homePath()).filePath(nombre);
}

VentanaExportarMovimientos* abrir_exportar_movimientos(QWidget* reporte, const QDate& dia) {
    auto* ventana = new VentanaExportarMovimientos(reporte, dia);
    mostrar_al_frente(ventana);
    return ventana;
}

VentanaExportarMovimientos::VentanaExportarMovimientos(QWidget* reporte, const QDate& dia)
    : QWidget(reporte, Qt::Dialog) {
    setObjectName(QStringLiteral("ventana_exportar_movimientos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Exportar movimientos"));
    pintar_fondo(this, fondo_ventana);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);
    auto* explicacion = new QLabel(QStringLiteral("Movimientos de los días, ambos incluidos:"), this);
    pintar(explicacion, fondo_ventana, colores::blanco);
    columna->addWidget(explicacion);

    auto* grilla = new QGridLayout;
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(8);
    int fila = 0;
    // One pass for each end of the period. The tuple carries the address of the member, so the
    // loop itself fills desde_ and hasta_, and both start on the same day.
    for (const auto& [texto, nombre, selector] :
         {std::tuple{QStringLiteral("Desde:"), QStringLiteral("fecha_desde"), &desde_},
          std::tuple{QStringLiteral("Hasta:"), QStringLiteral("fecha_hasta"), &hasta_}}) {
        auto* etiqueta = new QLabel(texto, this);
        pintar(etiqueta, fondo_ventana, colores::blanco);
        *selector = crear_fecha(nombre, dia);
        grilla->addWidget(etiqueta, fila, 0);
        grilla->addWidget(*selector, fila, 1);
        ++fila;
    }
    columna->addLayout(grilla);

    auto* botones = new QHBoxLayout;
    auto* exportar = new QPushButton(QStringLiteral("Exportar…"), this);
    exportar->setObjectName(QStringLiteral("boton_exportar"));
    estilo_boton(exportar, colores::boton_exportar, colores::blanco, 15, 8, colores::boton_pulsado);
    exportar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("boton_cancelar"));
    botones->addStretch(1);
    botones->addWidget(exportar);
    botones->addWidget(cancelar);
    columna->addLayout(botones);
    connect(exportar, &QPushButton::clicked, this, &VentanaExportarMovimientos::exportar);
    // Created after the button it is given. exportar uses it without a check, which holds because
    // no click can arrive before the constructor ends.
    exportacion_ = new EsperaDeVentana(this, {.boton = exportar, .texto = QStringLiteral("Exportando…")});
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    desde_->setFocus();
}

QDateEdit* VentanaExportarMovimientos::crear_fecha(const QString& nombre, const QDate& dia) {
    auto* selector = new QDateEdit(dia, this);
    selector->setObjectName(nombre);
    preparar_selector_fecha(selector);
    return selector;
}

void VentanaExportarMovimientos::exportar() {
    // exportar is public and can be called without the button, so the disabled button alone would
    // not keep a second export from starting.
    if (exportacion_->en_curso()) return;
    const QDate desde = desde_->date();
    const QDate hasta = hasta_->date();
    // Equal dates pass and mean a single day: from the 10th to the 10th goes on, from the 11th to
    // the 10th stops here, before a file is asked for.
    if (desde > hasta) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("La fecha «Desde» (%1) es posterior a «Hasta» (%2).")
                            .arg(texto_fecha(desde), texto_fecha(hasta)));
        return;
    }
    const QString ruta = dialogos::guardar_archivo(this, QStringLiteral("Exportar movimientos"),
                                                   QStringLiteral("Planilla CSV (*.csv);;Documento PDF (*.pdf)"),
                                                   nombre_sugerido_movimientos(desde, hasta));
    // No file chosen: nothing is written and the window stays open with its dates.
    if (ruta.isEmpty()) return;
    // Dates and path are copied into the work, so changing the pickers meanwhile affects neither
    // the file nor the message about it.
    exportacion_->hacer([desde, hasta, ruta] { return exportar_y_contar(desde, hasta, ruta); },
                        [this](const Exportacion& exportacion) {
                            if (!exportacion.exito) {
                                mensajes::error(this, QStringLiteral("Error"), exportacion.texto);
                                return;
                            }
                            mensajes::informacion(this, QStringLiteral("Exportación completada"), exportacion.texto);
                            // Closing comes last because it also deletes the window, which is the
                            // parent of the box shown just before.
                            close();
                        });
}
