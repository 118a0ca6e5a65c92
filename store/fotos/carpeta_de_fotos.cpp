// The photos as files of the photo folder {base}/fotos, beside the SQLite
// file. A photo is a regular file (symlinks followed); a write is copied
// beside its final name and moved into place whole, so that a reader never
// sees half a photo.
#include "deposito_de_fotos.h"

#include "base.h"
#include "conexion.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
fs::path a_ruta(const QString& texto) { return fs::path(texto.toStdString()); }
QString de_ruta(const fs::path& ruta) { return QString::fromStdString(ruta.string()); }

[[noreturn]] void lanzar(const std::error_code& codigo, const fs::path& ruta) {
    throw ErrorArchivo(codigo.message() + ": '" + ruta.string() + "'");
}

fs::path ruta_en_fotos(const QString& nombre) { return a_ruta(ruta_fotos()) / nombre.toStdString(); }

// The first name, in the given order, under which something of an accepted kind lies.
template <typename Acepta>
std::optional<QString> primera(const QString& dni, OrdenDeFotos orden, Acepta acepta) {
    if (!dni_apto_para_foto(dni)) return std::nullopt;
    for (const QString& nombre : nombres_en_orden(dni, orden)) {
        const QString ruta = de_ruta(ruta_en_fotos(nombre));
        if (acepta(clase_de_archivo(ruta))) return ruta;
    }
    return std::nullopt;
}

bool es_comun(ClaseDeArchivo clase) { return clase == ClaseDeArchivo::comun; }
bool existe(ClaseDeArchivo clase) { return clase != ClaseDeArchivo::ninguno; }

void crear_carpeta_fotos() {
    std::error_code codigo;
    const fs::path carpeta = a_ruta(ruta_fotos());
    fs::create_directories(carpeta, codigo);
    if (codigo) lanzar(codigo, carpeta);
}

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
    if (!copia.flush()) fallar(copia.errorString());
    struct stat datos {};
    if (::fstat(fuente->handle(), &datos) == 0) {
        mode_t modo = datos.st_mode & 07777;
        // In the shared folder the other accounts of the computer must read
        // and replace the photo too, whatever the source's own mode.
        if (usa_carpeta_compartida()) modo |= S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
        if (::fchmod(copia.handle(), modo) != 0) fallar(QString::fromLocal8Bit(std::strerror(errno)));
    }
    copia.close();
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

void quitar_archivo(const fs::path& ruta) {
    std::error_code codigo;
    if (!fs::remove(ruta, codigo) && codigo) lanzar(codigo, ruta);
}

// The photo a change replaces, set aside (a second name for the same file)
// until the change's row of the trail is committed: a commit that fails puts
// it back, so that no photo changes without its row.
class FotoAnterior {
public:
    explicit FotoAnterior(const fs::path& destino) : destino_(destino), apartada_(nombre_temporal(de_ruta(destino))) {
        std::error_code codigo;
        if (!fs::exists(destino_, codigo)) return;
        fs::create_hard_link(destino_, apartada_, codigo);
        if (codigo) fs::copy_file(destino_, apartada_, codigo);
        if (codigo) lanzar(codigo, apartada_);
        guardada_ = true;
    }
    ~FotoAnterior() {
        std::error_code ignorado;
        if (guardada_) fs::remove(apartada_, ignorado);
    }
    FotoAnterior(const FotoAnterior&) = delete;
    FotoAnterior& operator=(const FotoAnterior&) = delete;
    // The new photo taken away, the old one (if any) back in its place. Never throws.
    void devolver() {
        std::error_code ignorado;
        if (guardada_) {
            fs::rename(apartada_, destino_, ignorado);
            guardada_ = false;
        } else {
            fs::remove(destino_, ignorado);
        }
    }

private:
    fs::path destino_;
    fs::path apartada_;
    bool guardada_ = false;
};

// Throws ErrorArchivo when `nombre` exists but its removal after the purge's
// commit would fail: a folder of that name, or a photo folder that refuses
// removals. Checked before the commit, so that such a photo keeps its member.
void comprobar_removible(const QString& nombre) {
    const fs::path ruta = ruta_en_fotos(nombre);
    std::error_code codigo;
    const fs::file_status estado = fs::symlink_status(ruta, codigo);
    if (!fs::exists(estado)) return;
    std::error_code falla;
    if (fs::is_directory(estado))
        falla = std::make_error_code(std::errc::is_a_directory);
    else if (!QFileInfo(ruta_fotos()).isWritable())
        falla = std::make_error_code(std::errc::permission_denied);
    if (falla) throw ErrorArchivo(falla.message() + ": '" + ruta.string() + "'");
}

class FotosEnCarpeta final : public DepositoDeFotos {
public:
    std::optional<QString> buscar_kiosco(const QString& dni) const override {
        return primera(dni, orden_kiosco, es_comun);
    }

    // A regular file first, else whatever else bears the name, which the
    // viewer then says it cannot read.
    std::optional<QString> buscar_para_visor(const QString& dni) const override {
        std::optional<QString> ruta = buscar_foto_visor(dni);
        return ruta ? ruta : buscar_nombre_de_foto_visor(dni);
    }

    FotoAbierta abrir(const QString& nombre) const override {
        const ClaseDeArchivo clase = clase_de_archivo(nombre);
        if (clase != ClaseDeArchivo::comun && clase != ClaseDeArchivo::ninguno)
            return {nullptr, motivo_no_comun(clase)};
        try {
            return {abrir_archivo_comun(nombre), {}};
        } catch (const ErrorArchivo&) {
            return {nullptr, QStringLiteral("no se puede abrir el archivo")};
        }
    }

    std::unique_ptr<QIODevice> abrir_kiosco(const QString& dni) const override {
        const std::optional<QString> ruta = buscar_kiosco(dni);
        return ruta ? abrir_archivo_comun(*ruta) : nullptr;
    }

    void preparar(Conexion&) const override {}  // the folder is made when the first photo is stored

    FotoEnEspera guardar_en_registro(Conexion&, const QString& nombre, const QString& ruta_origen) const override {
        crear_carpeta_fotos();
        const fs::path origen = a_ruta(ruta_origen);
        const QString destino = de_ruta(ruta_en_fotos(nombre));
        const fs::path temporal = nombre_temporal(destino);
        copiar(origen, temporal);
        FotoEnEspera foto(de_ruta(temporal), destino);
        std::error_code codigo;
        const auto modificado = fs::last_write_time(origen, codigo);
        if (!codigo) fs::last_write_time(temporal, modificado, codigo);
        if (codigo) lanzar(codigo, temporal);
        return foto;
    }

    // The copy made first, the write lock taken only to place it and commit.
    void reemplazar(const QString& nombre, const QString& ruta_origen,
                    const std::function<void(Conexion&)>& anotar) const override {
        crear_carpeta_fotos();
        const fs::path destino = ruta_en_fotos(nombre);
        const fs::path temporal = nombre_temporal(de_ruta(destino));
        copiar(a_ruta(ruta_origen), temporal);
        try {
            Conexion conexion;
            Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
            anotar(conexion);
            FotoAnterior anterior(destino);
            colocar_en_destino(temporal, destino);
            try {
                transaccion.confirmar();
            } catch (...) {
                anterior.devolver();
                throw;
            }
        } catch (...) {
            std::error_code ignorado;
            fs::remove(temporal, ignorado);  // gone already once placed
            throw;
        }
    }

    std::optional<QString> quitar_primera(const QList<QString>& nombres) const override {
        for (const QString& nombre : nombres) {
            const fs::path ruta = ruta_en_fotos(nombre);
            std::error_code codigo;
            if (!fs::exists(ruta, codigo)) continue;
            quitar_archivo(ruta);
            return de_ruta(ruta);
        }
        return std::nullopt;
    }

    void quitar(const QString& nombre) const override {
        const fs::path ruta = ruta_en_fotos(nombre);
        std::error_code codigo;
        if (fs::exists(ruta, codigo)) quitar_archivo(ruta);
    }

    // A file cannot be removed inside a transaction: it is seen removable
    // there, and removed once the members are gone.
    void quitar_en_la_purga(Conexion&, const QString& nombre) const override { comprobar_removible(nombre); }
    void quitar_tras_la_purga(const QString& nombre) const override { quitar(nombre); }
};
}  // namespace

std::optional<QString> buscar_foto_visor(const QString& dni) { return primera(dni, orden_visor, es_comun); }

std::optional<QString> buscar_nombre_de_foto_visor(const QString& dni) { return primera(dni, orden_visor, existe); }

const DepositoDeFotos& fotos_en_carpeta() {
    static const FotosEnCarpeta unica;
    return unica;
}

FotoEnEspera::FotoEnEspera(QString temporal, QString destino)
    : temporal_(std::move(temporal)), destino_(std::move(destino)) {}

FotoEnEspera::FotoEnEspera(FotoEnEspera&& otra) noexcept
    : temporal_(std::move(otra.temporal_)), destino_(std::move(otra.destino_)), colocada_(otra.colocada_) {
    otra.temporal_.clear();
    otra.colocada_ = false;
}

FotoEnEspera& FotoEnEspera::operator=(FotoEnEspera&& otra) noexcept {
    if (this != &otra) {
        std::error_code ignorado;
        if (!temporal_.isEmpty()) fs::remove(a_ruta(temporal_), ignorado);
        temporal_ = std::move(otra.temporal_);
        destino_ = std::move(otra.destino_);
        colocada_ = std::exchange(otra.colocada_, false);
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
    temporal_.clear();
    colocar_en_destino(temporal, a_ruta(destino_));
    colocada_ = true;
}

void FotoEnEspera::retirar() {
    if (!colocada_) return;
    colocada_ = false;
    std::error_code ignorado;
    fs::remove(a_ruta(destino_), ignorado);
}
