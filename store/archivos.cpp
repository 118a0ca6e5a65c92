/*
 * Tells what kind of thing a path names and opens it for reading only when it is a regular file.
 * Both the look by path and the look at an open descriptor pass their mode bits through
 * clase_de_modo, so the two agree on the kinds. Each refusal while opening leaves as an
 * ErrorArchivo built by lanzar, with the path in quotes before the reason.
 */
#include "archivos.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ClaseDeArchivo clase_de_modo(mode_t modo) {
    if (S_ISREG(modo)) return ClaseDeArchivo::comun;
    if (S_ISDIR(modo)) return ClaseDeArchivo::carpeta;
    if (S_ISFIFO(modo)) return ClaseDeArchivo::tuberia;
    if (S_ISCHR(modo) || S_ISBLK(modo)) return ClaseDeArchivo::dispositivo;
    if (S_ISSOCK(modo)) return ClaseDeArchivo::socket;
    return ClaseDeArchivo::otro;
}

[[noreturn]] void lanzar(const QString& ruta, const QString& motivo) {
    throw ErrorArchivo((QStringLiteral("'") + ruta + QStringLiteral("' ") + motivo).toStdString());
}
}  // namespace

// stat follows symbolic links, so a link to a folder answers carpeta. Whenever stat fails,
// whatever the cause, the answer is ninguno.
ClaseDeArchivo clase_de_archivo(const QString& ruta) {
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0) return ClaseDeArchivo::ninguno;
    return clase_de_modo(datos.st_mode);
}

// Empty for comun, so an empty text means there is nothing to object to.
QString motivo_no_comun(ClaseDeArchivo clase) {
    switch (clase) {
        case ClaseDeArchivo::comun: return {};
        case ClaseDeArchivo::ninguno: return QStringLiteral("no existe");
        case ClaseDeArchivo::carpeta: return QStringLiteral("es una carpeta");
        case ClaseDeArchivo::tuberia: return QStringLiteral("es una tubería con nombre (FIFO)");
        case ClaseDeArchivo::dispositivo: return QStringLiteral("es un dispositivo");
        case ClaseDeArchivo::socket: return QStringLiteral("es un socket");
        case ClaseDeArchivo::otro: break;
    }
    return QStringLiteral("no es un archivo común");
}

std::unique_ptr<QFile> abrir_archivo_comun(const QString& ruta) {
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
    // writer, for ever. The kind is then read from the open descriptor itself,
    // so nothing can be swapped in between the look and the open.
    const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) lanzar(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat datos {};
    if (::fstat(descriptor, &datos) != 0) {
        // close may overwrite errno, so the cause is copied before the descriptor is released.
        const int error = errno;
        ::close(descriptor);
        lanzar(ruta, QString::fromLocal8Bit(std::strerror(error)));
    }
    const ClaseDeArchivo clase = clase_de_modo(datos.st_mode);
    if (clase != ClaseDeArchivo::comun) {
        ::close(descriptor);
        lanzar(ruta, QStringLiteral("no es un archivo común: ") + motivo_no_comun(clase));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto archivo = std::make_unique<QFile>();
    // AutoCloseHandle hands the descriptor to the QFile, which closes it from here on. Until this
    // open succeeds, each failing path has to close it by hand.
    if (!archivo->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        lanzar(ruta, archivo->errorString());
    }
    return archivo;
}
