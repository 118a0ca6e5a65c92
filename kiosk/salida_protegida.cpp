/*
 * Holds back an action until a staff password is accepted, going by a remembered answer to whether
 * the gym has accounts. pedir reads only that answer; a timer renews it every minute on a pool
 * thread, and the result is stored back on this object's thread.
 */
#include "salida_protegida.h"

#include "cuentas.h"
#include "dialogo_clave_personal.h"
#include "estilo.h"

#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int repaso_ms = 60 * 1000;
}  // namespace

SalidaProtegida::SalidaProtegida(QWidget* ventana, std::optional<bool> con_cuentas)
    : QObject(ventana), ventana_(ventana), con_cuentas_(con_cuentas.value_or(true)) {
    repaso_.setInterval(repaso_ms);
    connect(&repaso_, &QTimer::timeout, this, &SalidaProtegida::preguntar_de_nuevo);
    repaso_.start();
}

void SalidaProtegida::pedir(const QString& para, std::function<void()> accion) {
    if (!con_cuentas_) {
        accion();
        return;
    }
    // A second request only raises the open dialog; its own action is dropped.
    if (dialogo_) {
        dialogo_->raise();
        dialogo_->activateWindow();
        return;
    }
    dialogo_ = new DialogoClavePersonal(ventana_, para);
    connect(dialogo_, &DialogoClavePersonal::aceptada, this, [accion = std::move(accion)] { accion(); });
    mostrar_al_frente(dialogo_);
}

// Away from the window's thread; a question that cannot be answered keeps what was known.
void SalidaProtegida::preguntar_de_nuevo() {
    auto* vigia = new QFutureWatcher<std::optional<bool>>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
        vigia->deleteLater();
        // Tests whether there is an answer, not what it says: a "no accounts" is stored too.
        if (const std::optional<bool> hay = vigia->result()) con_cuentas_ = *hay;
    });
    vigia->setFuture(QtConcurrent::run(&personal_definido_en_puerta));
}
