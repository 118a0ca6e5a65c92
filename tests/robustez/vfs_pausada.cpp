/*
 * Puts a layer over SQLite's default file system that counts the operations changing the disk and
 * halts before a chosen one, so that a process can be killed at an exact point. Installing it
 * copies the default's table and replaces four entries; each file opened through it is a wrapper
 * whose methods pass the call on to the real file. The counter and the chosen number are shared by
 * the whole process, so the layer has to be installed before the connections it should watch are
 * opened.
 */
#include "vfs_pausada.h"

#include <sqlite3.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
sqlite3_vfs* real = nullptr;
sqlite3_vfs capa;
int pausa = 0;
int eventos = 0;

// Called before the real operation. With `pausa` at 3, two events go through and the third is
// announced but not yet done, so a kill during the sleep leaves the disk as it was after two.
void contar_evento() {
    ++eventos;
    if (pausa == 0 || eventos != pausa) return;
    std::printf("pausa\n");
    // Output to a pipe is buffered, so without the flush the process waiting for this line would
    // not see it during the sleep.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

struct Archivo {
    // Has to stay the first member: SQLite hands back a pointer to it, which de() casts to the
    // whole Archivo.
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* de(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }

int cerrar(sqlite3_file* f) { return de(f)->pMethods->xClose(de(f)); }
int leer(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return de(f)->pMethods->xRead(de(f), b, n, o); }
int escribir(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    contar_evento();
    return de(f)->pMethods->xWrite(de(f), b, n, o);
}
int truncar(sqlite3_file* f, sqlite3_int64 n) {
    contar_evento();
    return de(f)->pMethods->xTruncate(de(f), n);
}
int sincronizar(sqlite3_file* f, int flags) {
    contar_evento();
    return de(f)->pMethods->xSync(de(f), flags);
}
int tamano(sqlite3_file* f, sqlite3_int64* n) { return de(f)->pMethods->xFileSize(de(f), n); }
int bloquear(sqlite3_file* f, int n) { return de(f)->pMethods->xLock(de(f), n); }
int desbloquear(sqlite3_file* f, int n) { return de(f)->pMethods->xUnlock(de(f), n); }
int reservado(sqlite3_file* f, int* r) { return de(f)->pMethods->xCheckReservedLock(de(f), r); }
int control(sqlite3_file* f, int op, void* a) { return de(f)->pMethods->xFileControl(de(f), op, a); }
int sector(sqlite3_file* f) { return de(f)->pMethods->xSectorSize(de(f)); }
int caracteristicas(sqlite3_file* f) { return de(f)->pMethods->xDeviceCharacteristics(de(f)); }

// The shared-memory index of a write-ahead log, passed through (mapped memory,
// not writes: it does not count).
int mapear(sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return de(f)->pMethods->xShmMap(de(f), i, n, e, p);
}
int bloquear_memoria(sqlite3_file* f, int o, int n, int b) { return de(f)->pMethods->xShmLock(de(f), o, n, b); }
void barrera(sqlite3_file* f) { de(f)->pMethods->xShmBarrier(de(f)); }
int desmapear(sqlite3_file* f, int borrar) { return de(f)->pMethods->xShmUnmap(de(f), borrar); }

// Version 2 includes the shared-memory methods that a write-ahead log needs. The last two entries,
// for memory-mapped pages, belong to version 3 and stay null.
const sqlite3_io_methods metodos = {
    2,           cerrar,    leer,    escribir, truncar,         sincronizar, tamano,           bloquear,
    desbloquear, reservado, control, sector,   caracteristicas, mapear,      bloquear_memoria, barrera,
    desmapear,   nullptr,   nullptr};

int abrir(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    Archivo* archivo = reinterpret_cast<Archivo*>(f);
    // SQLite allocates szOsFile bytes per file; the real file's structure sits in them right after
    // the wrapper.
    archivo->real = reinterpret_cast<sqlite3_file*>(archivo + 1);
    const int rc = real->xOpen(real, nombre, archivo->real, flags, salida);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Following the real
    // file's pointer keeps that call from reaching a file that has no methods.
    archivo->base.pMethods = archivo->real->pMethods != nullptr ? &metodos : nullptr;
    return rc;
}
int borrar(sqlite3_vfs*, const char* nombre, int sync) {
    contar_evento();
    return real->xDelete(real, nombre, sync);
}
int acceso(sqlite3_vfs*, const char* n, int f, int* r) { return real->xAccess(real, n, f, r); }
int ruta_completa(sqlite3_vfs*, const char* n, int t, char* s) { return real->xFullPathname(real, n, t, s); }
}  // namespace

void instalar_vfs_pausada(int pausar_en) {
    pausa = pausar_en;
    real = sqlite3_vfs_find(nullptr);
    std::memcpy(&capa, real, sizeof capa);
    capa.iVersion = 1;
    // Room for the wrapper plus the real file behind it, as abrir lays them out.
    capa.szOsFile = static_cast<int>(sizeof(Archivo)) + real->szOsFile;
    capa.zName = "pausada";
    capa.pAppData = nullptr;
    capa.xOpen = abrir;
    capa.xDelete = borrar;
    capa.xAccess = acceso;
    capa.xFullPathname = ruta_completa;
    sqlite3_vfs_register(&capa, 1);
}

int eventos_vfs() { return eventos; }
