#include "sesiones_admin.h"

#include "arranque_admin.h"

#include <QWidget>

SesionesAdmin::SesionesAdmin(bool con_cuentas) {
    if (!con_cuentas) {
        abrir_panel();
        return;
    }
    inicio_ = std::make_unique<VentanaInicioSesion>();
    connect(inicio_.get(), &VentanaInicioSesion::sesion_iniciada, this, &SesionesAdmin::abrir_panel);
    inicio_->show();
}

SesionesAdmin::~SesionesAdmin() = default;

void SesionesAdmin::abrir_panel() {
    if (inicio_) inicio_->hide();
    if (panel_) {
        panel_->aplicar_sesion();
        panel_->show();
        panel_->actualizar_ingresos();
        return;
    }
    panel_ = abrir_panel_principal();
    connect(panel_.get(), &PanelPrincipal::sesion_cerrada, this, &SesionesAdmin::volver_al_inicio);
    Q_EMIT panel_abierto(panel_.get());
}

// The sign-in shows before the panel hides, so that the program never stands
// without a window (it would end); the next person finds none of the last
// one's windows open.
void SesionesAdmin::volver_al_inicio() {
    if (!inicio_) {
        inicio_ = std::make_unique<VentanaInicioSesion>();
        connect(inicio_.get(), &VentanaInicioSesion::sesion_iniciada, this, &SesionesAdmin::abrir_panel);
    }
    inicio_->preparar();
    inicio_->show();
    for (QWidget* hija : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (hija->isWindow() && hija->isVisible()) hija->close();
    }
    panel_->hide();
}
