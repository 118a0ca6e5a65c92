#pragma once
// The purge of members whose expiry lies 90 or more days back.
#include "registros.h"

#include <QList>
#include <QString>

// Members (DNI, names and expiry as stored) whose expiry, read as "%d/%m/%Y"
// or else "%Y-%m-%d" and taken at 00:00, lies before now minus
// dias_de_inactividad_para_purga days. Unreadable or missing dates are skipped
// with "Error procesando {dni}: {e}". Throws on a database failure.
QList<Usuario> buscar_inactivos();

struct ResultadoPurga {
    bool exito = false;
    int eliminados = 0;
    QString mensaje;  // "Se eliminaron {n} usuarios inactivos." or the failure's text
};

// Deletes, in one transaction, each candidate whose stored expiry is still the
// one shown, and the door's attempts older than dias_de_conservacion_de_intentos
// days; then removes the ".jpg" photos of those deleted. A failure during the
// deletions deletes nothing and removes no photo.
ResultadoPurga eliminar_inactivos(const QList<Usuario>& candidatos);
