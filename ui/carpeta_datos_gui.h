#pragma once
// Both programs' first step once the application object exists, before the
// database is opened: where the data is, and whether it can be written.

// Writes "Carpeta de datos: ..." on standard output, reads gimnasio.ini and, in
// the shared folder, prepares it. When the configuration or the folder cannot
// be used: the reason on standard output and in an error box, and false.
bool preparar_carpeta_datos_gui();
