#pragma once
// A drawer's shift on paper: the closing's report ("Cierre de caja") and the
// mid-shift one ("Corte parcial"), with the cash expected, counted and the
// difference, the totals by method, and the shift's charges and withdrawals.
#include "tabla_exportable.h"
#include "turnos_caja.h"

#include <QString>

// The report's table: one row per charge, then one per withdrawal.
TablaExportable tabla_de_turno(const TurnoDeCaja& turno);

// Writes it as a PDF at `ruta`, whole or not at all. Throws ErrorArchivo.
void escribir_informe_de_caja(const TurnoDeCaja& turno, const QString& ruta);
