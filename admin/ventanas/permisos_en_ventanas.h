#pragma once
// A control the signed-in role may not use: shown disabled, in grey, with the
// reason as its tooltip. The store refuses the operation too; this only says
// so before anybody tries.
#include "permisos.h"

class QAbstractButton;
class QAction;

// Enabled (and its tooltip cleared) when the role may, and `ademas` holds (a
// window's own reason to have it on, such as nothing running); else disabled,
// with the role's reason as its tooltip when that is why.
void sujetar_a_permiso(QAbstractButton* boton, Permiso permiso, bool ademas = true);
void sujetar_a_permiso(QAction* accion, Permiso permiso);
