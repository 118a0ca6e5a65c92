#pragma once
// A file layer under SQLite that counts every write, sync, truncation and file
// removal of the process and stops for good before the n-th one, after saying
// "pausa" on standard output: the moment a test kills the process.

// Installs the layer as the default for every connection opened afterwards.
// `pausar_en` 0 only counts.
void instalar_vfs_pausada(int pausar_en);
int eventos_vfs();
