/*
 * Turns the reason given by motivo_sin_permiso into a control's state: no reason enables it, while
 * a reason disables it and becomes its tooltip.
 */
#include "permisos_en_ventanas.h"

#include "colores.h"

#include <QAbstractButton>
#include <QAction>
#include <QVariant>

namespace {
const char* const con_gris = "gym_gris_sin_permiso";

// Flat coloured buttons look the same on and off: off, they turn grey.
void gris_cuando_apagado(QAbstractButton* boton) {
    // The property marks a button that already carries the grey rule, so repeated calls do not
    // append it again.
    if (boton->property(con_gris).toBool()) return;
    boton->setProperty(con_gris, true);
    boton->setStyleSheet(boton->styleSheet() +
                         QStringLiteral(" QPushButton:disabled { background-color: %1; color: %2; }")
                             .arg(colores::boton_sin_permiso.name(), colores::texto_sin_permiso.name()));
}
}  // namespace

void sujetar_a_permiso(QAbstractButton* boton, Permiso permiso, bool ademas) {
    const std::optional<QString> motivo = motivo_sin_permiso(permiso);
    if (motivo) gris_cuando_apagado(boton);
    // With the permission but `ademas` false, the button is off with an empty tooltip.
    boton->setEnabled(!motivo && ademas);
    boton->setToolTip(motivo.value_or(QString()));
}

void sujetar_a_permiso(QAction* accion, Permiso permiso) {
    const std::optional<QString> motivo = motivo_sin_permiso(permiso);
    accion->setEnabled(!motivo);
    // A permitted action shows its own text again, replacing a reason left by an earlier refusal.
    accion->setToolTip(motivo.value_or(accion->text()));
}
