/*
 * Asks for a reason and cancels one charge. The window shows the movement's details and keeps only
 * its charge number for the work. The button leads to anular(), which checks the reason and hands
 * the cancellation to anulacion_; its answer either leaves the window open after an error or
 * announces cobro_anulado and closes it.
 */
#include "ventana_anular_cobro.h"

#include "cobros.h"
#include "colores.h"
#include "dinero.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_movimientos.h"
#include "permisos.h"
#include "turnos_caja.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
}

bool cobro_anulable(const Movimiento& movimiento) {
    // A charge number of 0 means the movement has no charge to cancel; a cancellation's own row is
    // excluded too, so it cannot be cancelled in turn.
    return movimiento.cobro != 0 && !movimiento.anulado && movimiento.tipo_movimiento != tipo_de_movimiento::anulacion;
}

VentanaAnularCobro* anular_cobro_gui(QWidget* dueno, const Movimiento& movimiento) {
    auto* ventana = new VentanaAnularCobro(dueno, movimiento);
    mostrar_al_frente(ventana);
    return ventana;
}

VentanaAnularCobro::VentanaAnularCobro(QWidget* dueno, const Movimiento& movimiento)
    : QWidget(dueno, Qt::Window), cobro_(movimiento.cobro) {
    setObjectName(QStringLiteral("ventana_anular_cobro"));
    // Closing deletes the window, so the pointer returned by anular_cobro_gui must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anular cobro"));
    pintar_fondo(this, fondo_ventana);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(8);
    // The number fills %1 first, then one call fills %2 to %7 together, so a name that happens to
    // contain "%5" is shown as it is.
    auto* detalle = new QLabel(QStringLiteral("Cobro N° %1: %2 de %3 (DNI %4)\nCargo %5 · pagado %6 %7")
                                   .arg(movimiento.cobro)
                                   .arg(movimiento.tipo_movimiento, movimiento.nombre_completo, movimiento.dni,
                                        texto_pesos(movimiento.cargo), texto_pesos(movimiento.pago),
                                        texto_medio_de_movimiento(movimiento)));
    detalle->setObjectName(QStringLiteral("detalle_cobro"));
    detalle->setFont(fuente(QStringLiteral("Arial"), 12));
    pintar(detalle, fondo_ventana, colores::blanco);
    columna->addWidget(detalle);
    auto* etiqueta = new QLabel(QStringLiteral("Motivo:"));
    etiqueta->setFont(fuente(QStringLiteral("Arial"), 12, true));
    pintar(etiqueta, fondo_ventana, colores::blanco);
    columna->addWidget(etiqueta);
    campo_motivo_ = new QLineEdit;
    campo_motivo_->setObjectName(QStringLiteral("campo_motivo"));
    campo_motivo_->setFont(fuente(QStringLiteral("Arial"), 12));
    campo_motivo_->setMinimumWidth(420);
    columna->addWidget(campo_motivo_);
    auto* anular = new QPushButton(QStringLiteral("Anular cobro"));
    anular->setObjectName(QStringLiteral("boton_anular"));
    anular->setFont(fuente(QStringLiteral("Arial"), 12, true));
    estilo_boton(anular, colores::boton_inactivos, colores::blanco, 12, 6, colores::boton_pulsado);
    columna->addWidget(anular);
    // Read once, while the window is built: a later change of role does not alter this button.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::anular_cobro)) {
        anular->setEnabled(false);
        anular->setToolTip(*motivo);
    }
    connect(anular, &QPushButton::clicked, this, &VentanaAnularCobro::anular);
    anulacion_ = new EsperaDeVentana(this, {.boton = anular, .texto = QStringLiteral("Anulando…")});
    campo_motivo_->setFocus();
}

bool VentanaAnularCobro::ocupada() const { return anulacion_->en_curso(); }

void VentanaAnularCobro::anular() {
    // A second call while the first is under way is dropped, so the same charge is not sent twice.
    if (anulacion_->en_curso()) return;
    // Spaces alone count as no reason, but the trimming is only for this check: the text is passed
    // on as typed.
    if (campo_motivo_->text().trimmed().isEmpty()) {
        mensajes::advertencia(this, QStringLiteral("Anular cobro"),
                              QStringLiteral("Escribí el motivo de la anulación."));
        return;
    }
    // Charge, reason and till name are copied here, before the work starts, so the work itself
    // touches neither the window nor its field.
    anulacion_->hacer([cobro = cobro_, motivo = campo_motivo_->text(),
                       caja = nombre_de_caja()] { return anular_cobro(cobro, motivo, caja); },
                      [this](const Resultado& resultado) {
                          // The typed reason stays in the field after a failure, ready for another
                          // try.
                          if (!resultado.exito) {
                              mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                              return;
                          }
                          mensajes::informacion(this, QStringLiteral("Anular cobro"), resultado.mensaje);
                          // Emitted once the message is dismissed and before close(), while the
                          // window is still there for whoever listens.
                          Q_EMIT cobro_anulado(cobro_);
                          close();
                      });
}
