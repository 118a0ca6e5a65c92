#pragma once
// ADMIN's start-up, callable from a test.
#include "panel_principal.h"

#include <memory>

// Reads the database file once and completes its tables: the emergency-number
// column, the three tables, and on a member table the kiosk made (before, or
// while this runs: both programs may start at the same moment) the columns
// ADMIN needs, so that the first registration works.
// A file that cannot be opened, is not a database or is damaged gets an error
// box and false; nothing is written to it then. A file that is only locked does
// not stop the start-up.
bool preparar_base_admin();

// The main window, shown, with its first count of today's entries.
std::unique_ptr<PanelPrincipal> abrir_panel_principal();

// The whole start-up and the event loop, until the main window closes. Returns
// the program's exit status: non-zero when the database cannot be used.
int arrancar_admin();
