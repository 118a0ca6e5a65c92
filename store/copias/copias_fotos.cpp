/*
 * Fills a copy's photo folder: photos that match the previous copy's become hard links to them,
 * and the rest are copied in full. The match goes by size and modification date, so a full copy
 * also takes over the source's date, which the next copy will compare. contar_fotos counts a
 * folder's files afresh, for the caller to check the result.
 */
#include "copias_fotos.h"

#include "archivos.h"
#include "copias_internas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace {
[[noreturn]] void lanzar(const QString& ruta, int error) {
    throw ErrorArchivo(
        (QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": '") + ruta + QStringLiteral("'"))
            .toStdString());
}

bool leer_estado(const QString& ruta, struct stat& estado) {
    return ::stat(QFile::encodeName(ruta).constData(), &estado) == 0;
}

// Size and date to the nanosecond; the contents are not read, which keeps an unchanged photo
// cheap.
bool misma_foto(const struct stat& a, const struct stat& b) {
    return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A link where it can be made; any refusal (another file system, no links
// there, too many links) leaves the copy to do it.
bool enlazar(const QString& anterior, const QString& destino) {
    return ::link(QFile::encodeName(anterior).constData(), QFile::encodeName(destino).constData()) == 0;
}

void copiar_con_su_fecha(const QString& origen, const QString& destino, const struct stat& estado) {
    copiar_archivo(origen, destino);
    // Set after the bytes are written, since writing changes the date. Without it the next copy
    // would see this photo as changed and copy it again.
    const timespec tiempos[2] = {estado.st_atim, estado.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(destino).constData(), tiempos, 0) != 0) lanzar(destino, errno);
}
}  // namespace

FotosCopiadas copiar_fotos(const QString& origen, const QString& destino, const QString& anterior,
                           const std::function<void(qint64, qint64)>& avance) {
    if (!QDir().mkpath(destino)) lanzar(destino, errno != 0 ? errno : EIO);
    const QStringList nombres = QDir(origen).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    FotosCopiadas copiadas;
    for (const QString& nombre : nombres) {
        const QString fuente = QDir(origen).filePath(nombre);
        struct stat estado {};
        if (!leer_estado(fuente, estado) || !S_ISREG(estado.st_mode)) continue;  // gone meanwhile, or no photo
        const QString copia = QDir(destino).filePath(nombre);
        struct stat previo {};
        const QString ruta_previa = anterior.isEmpty() ? QString() : QDir(anterior).filePath(nombre);
        const bool sin_cambios =
            !ruta_previa.isEmpty() && leer_estado(ruta_previa, previo) && misma_foto(estado, previo);
        // A link that cannot be made falls through to the full copy.
        if (!sin_cambios || !enlazar(ruta_previa, copia)) {
            try {
                copiar_con_su_fecha(fuente, copia, estado);
            } catch (const ErrorArchivo&) {
                if (clase_de_archivo(fuente) == ClaseDeArchivo::ninguno) continue;  // deleted meanwhile
                throw;
            }
        }
        // Reached by linked and copied photos alike, but not by those skipped above, so the count
        // matches the files in `destino`.
        ++copiadas.cantidad;
        copiadas.bytes += estado.st_size;
        // The total includes skipped names: with 2 of 100 skipped, the last report is 98 of 100.
        if (avance) avance(copiadas.cantidad, nombres.size());
    }
    return copiadas;
}

qint64 contar_fotos(const QString& carpeta) {
    qint64 cantidad = 0;
    for (const QFileInfo& info : QDir(carpeta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // Counts regular files, the same kind that copiar_fotos takes.
        if (clase_de_archivo(info.filePath()) == ClaseDeArchivo::comun) ++cantidad;
    }
    return cantidad;
}
