/*
 * Tells what kind of thing lies at a path, opens regular files for reading, and replaces a file in
 * a single step. The kind comes from the mode bits in one function, used both for a path and for
 * an open descriptor. Saving goes through a temporary file that is created, filled, synced to disk
 * and renamed, in that order, while a Temporal object removes it if a step throws. Opening and
 * saving report their failures as ErrorArchivo, with the path in front.
 */
#include "archivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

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

ClaseDeArchivo clase_de_archivo(const QString& ruta) {
    struct stat datos {};
    // stat follows links, so a link is judged by its target. Any failure of stat counts as
    // `ninguno`, including a link whose target is gone.
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0) return ClaseDeArchivo::ninguno;
    return clase_de_modo(datos.st_mode);
}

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
        // Kept before close, which may change errno and so the reason shown.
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
    // Once this open succeeds, the QFile owns the descriptor and closes it. If it fails, the
    // descriptor still belongs to this function. O_NONBLOCK was taken off just before, as it only
    // served the opening.
    if (!archivo->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        lanzar(ruta, archivo->errorString());
    }
    return archivo;
}

namespace {
// A name beside `ruta` that no one else uses: ".{name}.{random}.tmp".
QString nombre_temporal(const QFileInfo& destino, int intento) {
    // In the same folder as the target because rename cannot cross file systems. For "lista.csv",
    // process 4321 and the random value 0000beef, the name is ".lista.csv.43210000beef.tmp".
    return destino.absoluteDir().filePath(
        QStringLiteral(".%1.%2%3.tmp")
            .arg(destino.fileName())
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate() ^ static_cast<quint32>(intento), 8, 16, QLatin1Char('0')));
}

QString motivo_sistema(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes the error code as a value, so that building the message cannot alter it.
[[noreturn]] void lanzar_sistema(const QString& ruta, int error) {
    throw ErrorArchivo((QStringLiteral("'") + ruta + QStringLiteral("': ") + motivo_sistema(error)).toStdString());
}

// The temporary file, removed on every path unless `conservar` was called.
class Temporal {
public:
    explicit Temporal(QString ruta) : ruta_(std::move(ruta)) {}
    ~Temporal() {
        // An empty path means that the file was kept and there is nothing to remove.
        if (!ruta_.isEmpty()) ::unlink(QFile::encodeName(ruta_).constData());
    }
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    void conservar() { ruta_.clear(); }

private:
    QString ruta_;
};
}  // namespace

void guardar_archivo_entero(const QString& ruta, const std::function<void(QIODevice&)>& escribir) {
    const QFileInfo destino(ruta);
    struct stat existente {};
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &existente) == 0;
    if (existe && !S_ISREG(existente.st_mode)) {
        lanzar(ruta, QStringLiteral("no es un archivo común: ") + motivo_no_comun(clase_de_modo(existente.st_mode)));
    }
    // A file its owner made read-only is not replaced behind the owner's back.
    if (existe && ::access(QFile::encodeName(ruta).constData(), W_OK) != 0) lanzar_sistema(ruta, errno);
    QString temporal;
    int descriptor = -1;
    // O_EXCL refuses a name already in use, so no other file is ever opened or emptied. Only that
    // case tries another name, up to 20 times; other errors end the save at once.
    for (int intento = 0; descriptor < 0 && intento < 20; ++intento) {
        temporal = nombre_temporal(destino, intento);
        descriptor =
            ::open(QFile::encodeName(temporal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor < 0 && errno != EEXIST) lanzar_sistema(ruta, errno);
    }
    if (descriptor < 0) lanzar_sistema(ruta, EEXIST);
    // Created only after the open succeeded: before that, the name could belong to someone else's
    // file, which the destructor would delete.
    Temporal borrar_si_falla(temporal);
    // The mask drops the file type and keeps the permission bits, 0100640 giving 0640. fchmod is
    // not subject to the umask, which had already cut the mode given at creation.
    if (existe) ::fchmod(descriptor, existente.st_mode & 07777);
    {
        // The inner block makes sure that the file is closed before the rename.
        QFile archivo;
        if (!archivo.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            throw ErrorArchivo(
                (QStringLiteral("'") + ruta + QStringLiteral("': ") + archivo.errorString()).toStdString());
        }
        try {
            escribir(archivo);
        } catch (const std::exception& e) {
            throw ErrorArchivo(
                (QStringLiteral("'") + ruta + QStringLiteral("': ") + QString::fromUtf8(e.what())).toStdString());
        }
        // Hands QFile's own buffer to the system; fsync below can only store what has already left
        // that buffer.
        if (!archivo.flush() || archivo.error() != QFileDevice::NoError) {
            throw ErrorArchivo(
                (QStringLiteral("'") + ruta + QStringLiteral("': ") + archivo.errorString()).toStdString());
        }
        // Before the rename, or a power cut could leave the final name on a file whose contents
        // never reached the disk.
        if (::fsync(archivo.handle()) != 0) lanzar_sistema(ruta, errno);
        archivo.close();
    }
    // The replacement is atomic: another program opening `ruta` finds the old file or the complete
    // new one.
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0) {
        lanzar_sistema(ruta, errno);
    }
    // Only after the rename succeeded; if it fails, the temporary file still has to be removed.
    borrar_si_falla.conservar();
}
