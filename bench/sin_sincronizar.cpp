#include "sin_sincronizar.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>

namespace {
std::atomic<bool> omitidas{false};
}

void omitir_esperas_del_disco(bool omitir) { omitidas = omitir; }

// The benchmark program's own definitions take the place of the C library's
// for the SQLite library it loads.
extern "C" int fdatasync(int descriptor) {
    if (omitidas) return 0;
    return static_cast<int>(syscall(SYS_fdatasync, descriptor));
}

extern "C" int fsync(int descriptor) {
    if (omitidas) return 0;
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}
