#pragma once
// ADMIN's verbs for a scheduled task or a terminal: a copy, or a restore,
// without a window and without a display.
#include <QString>

// --copia: the new copy's folder as the last line of standard output and 0;
// or the reason on standard error and 1 (3: the copy was made but not in the
// second folder; its folder is still the last line of standard output).
int copiar_sin_ventana();
// --restaurar CARPETA: the outcome on standard output and 0, or on standard error and 1.
int restaurar_sin_ventana(const QString& carpeta);
