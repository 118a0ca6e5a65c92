/*
 * Finds, stores and removes members' photos as files in the folder that ruta_fotos() names.
 * Lookups try a fixed list of extensions after the DNI and return the path of the first match.
 * Writes go in two steps: copiar fills a hidden temporary file in the photo folder, and
 * colocar_en_destino renames it over the final name. A registration holds the temporary in a
 * FotoEnEspera between those steps, while a changed photo takes both at once. File system failures
 * that matter to the caller leave as ErrorArchivo, and the temporary is removed on the way out.
 */
#include "fotos.h"

#include "base.h"
#include "diagnostico.h"
#include "dni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path a_ruta(const QString& texto) { return fs::path(texto.toStdString()); }
QString de_ruta(const fs::path& ruta) { return QString::fromStdString(ruta.string()); }

[[noreturn]] void lanzar(const std::error_code& codigo, const fs::path& ruta) {
    throw ErrorArchivo(codigo.message() + ": '" + ruta.string() + "'");
}

fs::path ruta_en_fotos(const QString& nombre) { return a_ruta(ruta_fotos()) / nombre.toStdString(); }

// The two orders part only when there is no .jpg: with both a .png and a .jpeg present, the kiosk
// takes the .png and the viewer the .jpeg.
constexpr std::initializer_list<const char*> orden_kiosco = {".jpg", ".png", ".jpeg"};
constexpr std::initializer_list<const char*> orden_visor = {".jpg", ".jpeg", ".png"};

// The first name, in the given order, under which something of an accepted kind lies.
template <typename Acepta>
std::optional<QString> primera(const QString& dni, std::initializer_list<const char*> extensiones, Acepta acepta) {
    // Checked before any path is built, so text that is not a DNI never becomes part of a file
    // name.
    if (!dni_apto_para_foto(dni)) return std::nullopt;
    for (const char* extension : extensiones) {
        const QString ruta = de_ruta(ruta_en_fotos(dni + QLatin1String(extension)));
        if (acepta(clase_de_archivo(ruta))) return ruta;
    }
    return std::nullopt;
}

bool es_comun(ClaseDeArchivo clase) { return clase == ClaseDeArchivo::comun; }
bool existe(ClaseDeArchivo clase) { return clase != ClaseDeArchivo::ninguno; }

void crear_carpeta_fotos() {
    std::error_code codigo;
    const fs::path carpeta = a_ruta(ruta_fotos());
    // A folder that already exists is no error here, so each write can call this first.
    fs::create_directories(carpeta, codigo);
    if (codigo) lanzar(codigo, carpeta);
}

// Process id and counter keep two programs, or two threads of one, from sharing a temporary. For
// "123.jpg", process 40 and a first call, the name is ".123.jpg.40-0.tmp". It lies in the
// destination's own folder so that the later rename stays within one directory.
fs::path nombre_temporal(const QString& destino) {
    static std::atomic<int> contador{0};
    const QString sufijo = QStringLiteral(".%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(contador++);
    const QFileInfo info(destino);
    return a_ruta(info.dir().filePath(QStringLiteral(".") + info.fileName() + sufijo));
}

// Bytes and permission bits of a regular file to a new file `destino`. A
// failure removes what was written of `destino`.
void copiar(const fs::path& origen, const fs::path& destino) {
    const std::unique_ptr<QFile> fuente = abrir_archivo_comun(de_ruta(origen));
    QFile copia(de_ruta(destino));
    // Always throws, so the code after a call to it does not run. The copy is closed and removed
    // first, and an error of that removal is dropped in favour of the original reason.
    const auto fallar = [&](const QString& motivo) {
        copia.close();
        std::error_code ignorado;
        fs::remove(destino, ignorado);
        throw ErrorArchivo((motivo + QStringLiteral(": '") + de_ruta(destino) + QStringLiteral("'")).toStdString());
    };
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) fallar(copia.errorString());
    QByteArray bloque(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 leidos = fuente->read(bloque.data(), bloque.size());
        if (leidos < 0) fallar(fuente->errorString());
        if (leidos == 0) break;
        if (copia.write(bloque.constData(), leidos) != leidos) fallar(copia.errorString());
    }
    // Empties Qt's buffer so that a write error, such as a full disk, shows up before the
    // permissions are set.
    if (!copia.flush()) fallar(copia.errorString());
    struct stat datos {};
    if (::fstat(fuente->handle(), &datos) == 0) {
        // The mask drops the file type bits: 0100640 becomes 0640, which the shared folder then
        // widens to 0660.
        mode_t modo = datos.st_mode & 07777;
        // In the shared folder the other accounts of the computer must read
        // and replace the photo too, whatever the source's own mode.
        if (usa_carpeta_compartida()) modo |= S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
        if (::fchmod(copia.handle(), modo) != 0) fallar(QString::fromLocal8Bit(std::strerror(errno)));
    }
    copia.close();
    // Closing can fail too, and the caller must not rename an incomplete copy into place.
    if (copia.error() != QFileDevice::NoError) fallar(copia.errorString());
}

void colocar_en_destino(const fs::path& temporal, const fs::path& destino) {
    std::error_code codigo;
    fs::rename(temporal, destino, codigo);
    if (codigo) {
        std::error_code ignorado;
        fs::remove(temporal, ignorado);
        lanzar(codigo, destino);
    }
}

void quitar(const fs::path& ruta) {
    std::error_code codigo;
    // remove returns false both for a file already gone and for a failure; only the error code
    // tells them apart, so a file that vanished meanwhile is accepted.
    if (!fs::remove(ruta, codigo) && codigo) lanzar(codigo, ruta);
}
}  // namespace

bool dni_apto_para_foto(const QString& dni) { return es_dni(dni); }

std::optional<QString> buscar_foto_kiosco(const QString& dni) { return primera(dni, orden_kiosco, es_comun); }

std::optional<QString> buscar_foto_visor(const QString& dni) { return primera(dni, orden_visor, es_comun); }

std::optional<QString> buscar_nombre_de_foto_visor(const QString& dni) { return primera(dni, orden_visor, existe); }

QString extension_de_foto(const QString& ruta_origen) {
    const QString nombre = QFileInfo(ruta_origen).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot gives 0, both without extension; "retrato.v2.jpg" gives
    // ".jpg".
    if (punto <= 0) return {};
    return nombre.mid(punto);
}

FotoEnEspera::FotoEnEspera(FotoEnEspera&& otra) noexcept
    : temporal_(std::move(otra.temporal_)), destino_(std::move(otra.destino_)) {
    // An empty temporal_ means that nothing is owned. Clearing it explicitly keeps the moved-from
    // object's destructor from deleting the file now held here.
    otra.temporal_.clear();
}

FotoEnEspera& FotoEnEspera::operator=(FotoEnEspera&& otra) noexcept {
    // Without this test a self-assignment would delete its own pending copy. Otherwise the copy
    // held so far is discarded before the other is taken over.
    if (this != &otra) {
        std::error_code ignorado;
        if (!temporal_.isEmpty()) fs::remove(a_ruta(temporal_), ignorado);
        temporal_ = std::move(otra.temporal_);
        destino_ = std::move(otra.destino_);
        otra.temporal_.clear();
    }
    return *this;
}

FotoEnEspera::~FotoEnEspera() {
    if (temporal_.isEmpty()) return;
    std::error_code ignorado;
    fs::remove(a_ruta(temporal_), ignorado);
}

void FotoEnEspera::colocar() {
    if (temporal_.isEmpty()) return;
    const fs::path temporal = a_ruta(temporal_);
    // Cleared before the rename because colocar_en_destino removes the temporary itself on
    // failure. Ownership ends either way, and a second call does nothing.
    temporal_.clear();
    colocar_en_destino(temporal, a_ruta(destino_));
}

FotoEnEspera preparar_foto_registro(const QString& dni, const QString& ruta_origen) {
    FotoEnEspera foto;
    if (ruta_origen.isEmpty() || !dni_apto_para_foto(dni)) return foto;
    crear_carpeta_fotos();
    const fs::path origen = a_ruta(ruta_origen);
    const QString destino = de_ruta(ruta_en_fotos(dni + extension_de_foto(ruta_origen)));
    const fs::path temporal = nombre_temporal(destino);
    copiar(origen, temporal);
    // Ownership starts only now, since copiar cleans up after its own failures. From here on, an
    // exception makes the destructor of foto remove the temporary.
    foto.temporal_ = de_ruta(temporal);
    foto.destino_ = destino;
    std::error_code codigo;
    const auto modificado = fs::last_write_time(origen, codigo);
    // Set after the copy is written and closed, as writing would change the time again. An error
    // from reading or setting it ends the registration's copy.
    if (!codigo) fs::last_write_time(temporal, modificado, codigo);
    if (codigo) lanzar(codigo, temporal);
    return foto;
}

void guardar_foto_cambiada(const QString& dni, const QString& ruta_origen) {
    if (!dni_apto_para_foto(dni)) throw ErrorArchivo("el DNI '" + dni.toStdString() + "' no puede nombrar una foto");
    crear_carpeta_fotos();
    // The name ends in .jpg whatever the source's extension. Both lookup orders try .jpg first, so
    // the new photo wins over an older .png or .jpeg left in the folder.
    const fs::path destino = ruta_en_fotos(dni + QStringLiteral(".jpg"));
    const fs::path temporal = nombre_temporal(de_ruta(destino));
    copiar(a_ruta(ruta_origen), temporal);
    colocar_en_destino(temporal, destino);
}

void eliminar_foto_usuario(const QString& dni) {
    for (const char* extension : {".jpg", ".png", ".jpeg"}) {
        // An unfit DNI leaves the loop at once and ends in the same "not found" line as a member
        // without a photo.
        if (!dni_apto_para_foto(dni)) break;
        const fs::path ruta = ruta_en_fotos(dni + QLatin1String(extension));
        std::error_code codigo;
        if (!fs::exists(ruta, codigo)) continue;
        quitar(ruta);
        escribir_linea(QStringLiteral("Foto eliminada: ") + de_ruta(ruta));
        return;
    }
    escribir_linea(QStringLiteral("No se encontró una foto para eliminar."));
}

void eliminar_foto_jpg(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return;
    const fs::path ruta = ruta_en_fotos(dni + QStringLiteral(".jpg"));
    std::error_code codigo;
    if (fs::exists(ruta, codigo)) quitar(ruta);
}
