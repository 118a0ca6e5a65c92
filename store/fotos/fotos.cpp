#include "fotos.h"
#include "fotos_con_conexion.h"

#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "creacion.h"
#include "diagnostico.h"
#include "dni.h"
#include "motor.h"
#include "permisos.h"

#include <sys/stat.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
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

constexpr std::initializer_list<const char*> orden_kiosco = {".jpg", ".png", ".jpeg"};
constexpr std::initializer_list<const char*> orden_visor = {".jpg", ".jpeg", ".png"};

// The first name, in the given order, under which something of an accepted kind lies.
template <typename Acepta>
std::optional<QString> primera(const QString& dni, std::initializer_list<const char*> extensiones, Acepta acepta) {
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

void quitar(const fs::path& ruta) {
    std::error_code codigo;
    if (!fs::remove(ruta, codigo) && codigo) lanzar(codigo, ruta);
}

// ---- on a server: the table `fotos` ----

// The names in a reader's order, for the statements below: the first one found wins.
QList<QString> nombres_en_orden(const QString& dni, std::initializer_list<const char*> extensiones) {
    QList<QString> nombres;
    for (const char* extension : extensiones) nombres.append(dni + QLatin1String(extension));
    return nombres;
}

// The first of three names that the table holds, in their order.
const QString primera_de_tres = QStringLiteral(
    "SELECT nombre FROM fotos WHERE nombre IN (?, ?, ?) "
    "ORDER BY CASE nombre WHEN ? THEN 0 WHEN ? THEN 1 ELSE 2 END LIMIT 1");
const QString datos_de_la_primera_de_tres = QStringLiteral(
    "SELECT datos FROM fotos WHERE nombre IN (?, ?, ?) "
    "ORDER BY CASE nombre WHEN ? THEN 0 WHEN ? THEN 1 ELSE 2 END LIMIT 1");

Consulta& vincular_tres(Consulta& consulta, const QList<QString>& nombres) {
    for (const QString& nombre : nombres) consulta.vincular(nombre);
    return consulta.vincular(nombres.at(0)).vincular(nombres.at(1));
}

std::optional<QString> primera_en_la_base(const QString& dni, std::initializer_list<const char*> extensiones) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(primera_de_tres);
    if (!vincular_tres(consulta, nombres_en_orden(dni, extensiones)).ejecutar().siguiente()) return std::nullopt;
    return consulta.texto(0);
}

// The bytes of a regular file, for the server. Throws ErrorArchivo.
QByteArray leer_origen(const QString& ruta_origen) {
    const std::unique_ptr<QFile> fuente = abrir_archivo_comun(ruta_origen);
    const auto fallar = [&](const QString& motivo) {
        throw ErrorArchivo((motivo + QStringLiteral(": '") + ruta_origen + QStringLiteral("'")).toStdString());
    };
    if (fuente->size() > tamano_maximo_foto_en_la_base) {
        fallar(QStringLiteral("la foto pesa más de %1 MB").arg(tamano_maximo_foto_en_la_base / (1024 * 1024)));
    }
    QByteArray bytes = fuente->readAll();
    if (fuente->error() != QFileDevice::NoError) fallar(fuente->errorString());
    if (bytes.size() > tamano_maximo_foto_en_la_base) {
        fallar(QStringLiteral("la foto pesa más de %1 MB").arg(tamano_maximo_foto_en_la_base / (1024 * 1024)));
    }
    return bytes;
}

void guardar_en_la_base(Conexion& conexion, const QString& nombre, const QByteArray& bytes) {
    conexion
        .consulta(QStringLiteral("INSERT INTO fotos (nombre, datos) VALUES (?, ?) "
                                 "ON CONFLICT (nombre) DO UPDATE SET datos = excluded.datos"))
        .vincular(nombre)
        .vincular(bytes)
        .ejecutar();
}

bool quitar_de_la_base(Conexion& conexion, const QString& nombre) {
    Consulta borrado = conexion.consulta(QStringLiteral("DELETE FROM fotos WHERE nombre = ?"));
    borrado.vincular(nombre).ejecutar();
    return borrado.filas_afectadas() > 0;
}

std::unique_ptr<QIODevice> en_memoria(QByteArray bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}
}  // namespace

QString sentencia_tabla_fotos() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS fotos (nombre TEXT COLLATE \"C\" PRIMARY KEY, datos BYTEA NOT NULL)");
}

void crear_tabla_fotos(Conexion& conexion) {
    if (!conexion.motor_de_datos().fotos_en_la_base()) return;
    crear_tabla_si_falta(conexion, QStringLiteral("fotos"), sentencia_tabla_fotos());
}

bool dni_apto_para_foto(const QString& dni) { return es_dni(dni); }

std::optional<QString> buscar_foto_kiosco(const QString& dni) {
    if (motor_configurado().fotos_en_la_base())
        return dni_apto_para_foto(dni) ? primera_en_la_base(dni, orden_kiosco) : std::nullopt;
    return primera(dni, orden_kiosco, es_comun);
}

std::optional<QString> buscar_foto_visor(const QString& dni) { return primera(dni, orden_visor, es_comun); }

std::optional<QString> buscar_nombre_de_foto_visor(const QString& dni) { return primera(dni, orden_visor, existe); }

std::optional<QString> buscar_foto_para_visor(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return std::nullopt;
    if (!motor_configurado().fotos_en_la_base()) {
        std::optional<QString> ruta = buscar_foto_visor(dni);
        return ruta ? ruta : buscar_nombre_de_foto_visor(dni);
    }
    try {
        return primera_en_la_base(dni, orden_visor);
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al buscar la foto: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

FotoAbierta abrir_foto(const QString& nombre) {
    const QString no_se_abre = QStringLiteral("no se puede abrir el archivo");
    if (motor_configurado().fotos_en_la_base()) {
        try {
            Conexion conexion;
            Consulta consulta = conexion.consulta(QStringLiteral("SELECT datos FROM fotos WHERE nombre = ?"));
            if (consulta.vincular(nombre).ejecutar().siguiente()) return {en_memoria(consulta.bytes(0)), {}};
        } catch (const std::exception& e) {
            escribir_linea(QStringLiteral("Error al leer la foto: ") + QString::fromUtf8(e.what()));
        }
        return {nullptr, no_se_abre};  // removed meanwhile, or the server failed
    }
    const ClaseDeArchivo clase = clase_de_archivo(nombre);
    if (clase != ClaseDeArchivo::comun && clase != ClaseDeArchivo::ninguno) return {nullptr, motivo_no_comun(clase)};
    try {
        return {abrir_archivo_comun(nombre), {}};
    } catch (const ErrorArchivo&) {
        return {nullptr, no_se_abre};
    }
}

std::unique_ptr<QIODevice> abrir_foto_kiosco(const QString& dni) {
    if (!dni_apto_para_foto(dni)) return nullptr;
    try {
        if (motor_configurado().fotos_en_la_base()) {
            Conexion conexion;
            Consulta consulta = conexion.consulta(datos_de_la_primera_de_tres);
            if (!vincular_tres(consulta, nombres_en_orden(dni, orden_kiosco)).ejecutar().siguiente()) return nullptr;
            return en_memoria(consulta.bytes(0));
        }
        const std::optional<QString> ruta = buscar_foto_kiosco(dni);
        return ruta ? abrir_archivo_comun(*ruta) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // the placeholder, as for a photo that cannot be read
    }
}

QString extension_de_foto(const QString& ruta_origen) {
    const QString nombre = QFileInfo(ruta_origen).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto <= 0) return {};
    return nombre.mid(punto);
}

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

FotoEnEspera preparar_foto_registro(Conexion& conexion, const QString& dni, const QString& ruta_origen) {
    FotoEnEspera foto;
    if (ruta_origen.isEmpty() || !dni_apto_para_foto(dni)) return foto;
    if (conexion.motor_de_datos().fotos_en_la_base()) {
        guardar_en_la_base(conexion, dni + extension_de_foto(ruta_origen), leer_origen(ruta_origen));
        return foto;
    }
    crear_carpeta_fotos();
    const fs::path origen = a_ruta(ruta_origen);
    const QString destino = de_ruta(ruta_en_fotos(dni + extension_de_foto(ruta_origen)));
    const fs::path temporal = nombre_temporal(destino);
    copiar(origen, temporal);
    foto.temporal_ = de_ruta(temporal);
    foto.destino_ = destino;
    std::error_code codigo;
    const auto modificado = fs::last_write_time(origen, codigo);
    if (!codigo) fs::last_write_time(temporal, modificado, codigo);
    if (codigo) lanzar(codigo, temporal);
    return foto;
}

namespace {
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

void anotar_cambio_de_foto(Conexion& conexion, const QString& dni, const QString& ruta_origen) {
    anotar_auditoria(conexion, accion_auditada::cambio_de_foto, dni,
                     QStringLiteral("foto nueva: %1").arg(QFileInfo(ruta_origen).fileName()));
}
}  // namespace

void guardar_foto_cambiada(const QString& dni, const QString& ruta_origen) {
    if (!dni_apto_para_foto(dni)) throw ErrorArchivo("el DNI '" + dni.toStdString() + "' no puede nombrar una foto");
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::cambiar_foto))
        throw std::runtime_error(motivo->toStdString());
    if (motor_configurado().fotos_en_la_base()) {
        const QByteArray bytes = leer_origen(ruta_origen);
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        guardar_en_la_base(conexion, dni + QStringLiteral(".jpg"), bytes);
        anotar_cambio_de_foto(conexion, dni, ruta_origen);
        transaccion.confirmar();
        return;
    }
    crear_carpeta_fotos();
    const fs::path destino = ruta_en_fotos(dni + QStringLiteral(".jpg"));
    const fs::path temporal = nombre_temporal(de_ruta(destino));
    copiar(a_ruta(ruta_origen), temporal);
    try {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        anotar_cambio_de_foto(conexion, dni, ruta_origen);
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

void eliminar_foto_usuario(const QString& dni) {
    if (motor_configurado().fotos_en_la_base()) {
        if (dni_apto_para_foto(dni)) {
            Conexion conexion;
            Consulta borrado = conexion.consulta(QStringLiteral("DELETE FROM fotos WHERE nombre = (") +
                                                 primera_de_tres + QStringLiteral(") RETURNING nombre"));
            if (vincular_tres(borrado, nombres_en_orden(dni, orden_kiosco)).ejecutar().siguiente()) {
                escribir_linea(QStringLiteral("Foto eliminada: ") + borrado.texto(0));
                return;
            }
        }
        escribir_linea(QStringLiteral("No se encontró una foto para eliminar."));
        return;
    }
    for (const char* extension : orden_kiosco) {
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
    if (motor_configurado().fotos_en_la_base()) {
        Conexion conexion;
        eliminar_foto_jpg(conexion, dni);
        return;
    }
    const fs::path ruta = ruta_en_fotos(dni + QStringLiteral(".jpg"));
    std::error_code codigo;
    if (fs::exists(ruta, codigo)) quitar(ruta);
}

void eliminar_foto_jpg(Conexion& conexion, const QString& dni) {
    if (!conexion.motor_de_datos().fotos_en_la_base() || !dni_apto_para_foto(dni)) return;
    quitar_de_la_base(conexion, dni + QStringLiteral(".jpg"));
}
