#pragma once
// Who works ADMIN: without staff accounts the panel opens at once, as always;
// with them, "Iniciar sesión" first, and "Cerrar sesión" in the panel comes
// back to it (the windows the last person left open are closed).
#include "panel_principal.h"
#include "ventana_inicio_sesion.h"

#include <QObject>
#include <memory>

class SesionesAdmin : public QObject {
    Q_OBJECT
public:
    // `con_cuentas`: whether the gym has any account (hay_personal()).
    explicit SesionesAdmin(bool con_cuentas);
    ~SesionesAdmin() override;

    // The panel, once somebody signed in (or at once without accounts).
    PanelPrincipal* panel() const { return panel_.get(); }
    VentanaInicioSesion* inicio() const { return inicio_.get(); }

Q_SIGNALS:
    // The panel was made and shown: the first time only.
    void panel_abierto(PanelPrincipal* panel);

private:
    void abrir_panel();
    void volver_al_inicio();

    std::unique_ptr<VentanaInicioSesion> inicio_;
    std::unique_ptr<PanelPrincipal> panel_;
};
