/*
 * Keeps a window's waiting marks in step with its running operation. A start shows them at once or
 * arms a single-shot timer, and the end stops that timer and takes the marks off only if they were
 * shown. Waits on one window share its cursor through a counter stored as a property of the
 * window.
 */
#include "lectura_en_segundo_plano.h"

namespace {
// How many operations of a window are waiting: the busy cursor stays while any does.
const char* const esperas_de_la_ventana = "esperas_en_curso";

void contar_espera(QWidget* ventana, int cambio) {
    const int antes = ventana->property(esperas_de_la_ventana).toInt();
    const int ahora = std::max(0, antes + cambio);
    ventana->setProperty(esperas_de_la_ventana, ahora);
    // Only leaving or reaching zero touches the cursor: when the first of two waits ends, the
    // count goes from 2 to 1 and the cursor stays busy.
    if (antes == 0 && ahora > 0) ventana->setCursor(Qt::BusyCursor);
    if (antes > 0 && ahora == 0) ventana->unsetCursor();
}
}  // namespace

EsperaDeVentana::EsperaDeVentana(QWidget* ventana, MarcasDeEspera marcas, QObject* dueno)
    : QObject(dueno != nullptr ? dueno : ventana),
      ventana_(ventana),
      boton_(marcas.boton),
      linea_(marcas.linea),
      marcas_(std::move(marcas)) {
    retardo_.setSingleShot(true);
    retardo_.setInterval(marcas_.retardo);
    connect(&retardo_, &QTimer::timeout, this, &EsperaDeVentana::mostrar_marcas);
}

void EsperaDeVentana::empezar() {
    en_curso_ = true;
    // A chained read arrives here with the marks still on; showing them again would count the
    // window twice and save the waiting text as the button's own.
    if (marcas_visibles_ || retardo_.isActive()) return;
    if (marcas_.retardo.count() > 0) {
        retardo_.start();
    } else {
        mostrar_marcas();
    }
}

void EsperaDeVentana::terminar() {
    en_curso_ = false;
    retardo_.stop();
    if (marcas_visibles_) quitar_marcas();
}

void EsperaDeVentana::mostrar_marcas() {
    marcas_visibles_ = true;
    if (ventana_) contar_espera(ventana_, +1);
    if (boton_) {
        texto_del_boton_ = boton_->text();
        boton_->setEnabled(false);
        if (!marcas_.texto.isEmpty()) boton_->setText(marcas_.texto);
    }
    if (linea_ && !marcas_.texto.isEmpty()) {
        linea_->setText(marcas_.texto);
        linea_->show();
    }
}

void EsperaDeVentana::quitar_marcas() {
    marcas_visibles_ = false;
    if (ventana_) contar_espera(ventana_, -1);
    if (boton_) {
        boton_->setText(texto_del_boton_);
        boton_->setEnabled(true);
    }
    if (linea_ && !marcas_.texto.isEmpty() && linea_->text() == marcas_.texto) {
        linea_->clear();
        linea_->hide();
    }
}
