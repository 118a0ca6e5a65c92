// The photos as rows of the server's table `fotos` (nombre, datos), so that a
// kiosk on another computer sees what the desk stored with nothing shared but
// the connection. Each write is one statement, inside the caller's
// transaction where it has one.
#include "deposito_de_fotos.h"

#include "conexion.h"
#include "creacion.h"
#include "diagnostico.h"

#include <QBuffer>
#include <utility>

namespace {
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

std::optional<QString> primera_en_la_tabla(const QString& dni, OrdenDeFotos orden) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(primera_de_tres);
    if (!vincular_tres(consulta, nombres_en_orden(dni, orden)).ejecutar().siguiente()) return std::nullopt;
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

void guardar_en_la_tabla(Conexion& conexion, const QString& nombre, const QByteArray& bytes) {
    conexion
        .consulta(QStringLiteral("INSERT INTO fotos (nombre, datos) VALUES (?, ?) "
                                 "ON CONFLICT (nombre) DO UPDATE SET datos = excluded.datos"))
        .vincular(nombre)
        .vincular(bytes)
        .ejecutar();
}

void quitar_de_la_tabla(Conexion& conexion, const QString& nombre) {
    conexion.consulta(QStringLiteral("DELETE FROM fotos WHERE nombre = ?")).vincular(nombre).ejecutar();
}

std::unique_ptr<QIODevice> en_memoria(QByteArray bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

class FotosEnTabla final : public DepositoDeFotos {
public:
    std::optional<QString> buscar_kiosco(const QString& dni) const override {
        return primera_en_la_tabla(dni, orden_kiosco);
    }

    // The server that cannot be asked is said in a diagnostic line.
    std::optional<QString> buscar_para_visor(const QString& dni) const override {
        try {
            return primera_en_la_tabla(dni, orden_visor);
        } catch (const std::exception& e) {
            escribir_linea(QStringLiteral("Error al buscar la foto: ") + QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    }

    FotoAbierta abrir(const QString& nombre) const override {
        try {
            Conexion conexion;
            Consulta consulta = conexion.consulta(QStringLiteral("SELECT datos FROM fotos WHERE nombre = ?"));
            if (consulta.vincular(nombre).ejecutar().siguiente()) return {en_memoria(consulta.bytes(0)), {}};
        } catch (const std::exception& e) {
            escribir_linea(QStringLiteral("Error al leer la foto: ") + QString::fromUtf8(e.what()));
        }
        return {nullptr, QStringLiteral("no se puede abrir el archivo")};  // removed meanwhile, or the server failed
    }

    std::unique_ptr<QIODevice> abrir_kiosco(const QString& dni) const override {
        Conexion conexion;
        Consulta consulta = conexion.consulta(datos_de_la_primera_de_tres);
        if (!vincular_tres(consulta, nombres_en_orden(dni, orden_kiosco)).ejecutar().siguiente()) return nullptr;
        return en_memoria(consulta.bytes(0));
    }

    void preparar(Conexion& conexion) const override {
        crear_tabla_si_falta(conexion, QStringLiteral("fotos"), sentencia_tabla_fotos());
    }

    // Written in the registration's transaction: nothing left to place.
    FotoEnEspera guardar_en_registro(Conexion& conexion, const QString& nombre,
                                     const QString& ruta_origen) const override {
        guardar_en_la_tabla(conexion, nombre, leer_origen(ruta_origen));
        return {};
    }

    // The source is read before the connection is taken.
    void reemplazar(const QString& nombre, const QString& ruta_origen,
                    const std::function<void(Conexion&)>& anotar) const override {
        const QByteArray bytes = leer_origen(ruta_origen);
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        guardar_en_la_tabla(conexion, nombre, bytes);
        anotar(conexion);
        transaccion.confirmar();
    }

    // The lookup and the removal in one statement: another program's removal
    // meanwhile cannot make it say a photo went that it did not remove.
    std::optional<QString> quitar_primera(const QList<QString>& nombres) const override {
        Conexion conexion;
        Consulta borrado = conexion.consulta(QStringLiteral("DELETE FROM fotos WHERE nombre = (") + primera_de_tres +
                                             QStringLiteral(") RETURNING nombre"));
        if (!vincular_tres(borrado, nombres).ejecutar().siguiente()) return std::nullopt;
        return borrado.texto(0);
    }

    void quitar(const QString& nombre) const override {
        Conexion conexion;
        quitar_de_la_tabla(conexion, nombre);
    }

    void quitar_en_la_purga(Conexion& conexion, const QString& nombre) const override {
        quitar_de_la_tabla(conexion, nombre);
    }
    void quitar_tras_la_purga(const QString&) const override {}  // gone in the purge's transaction
};
}  // namespace

QString sentencia_tabla_fotos() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS fotos (nombre TEXT COLLATE \"C\" PRIMARY KEY, datos BYTEA NOT NULL)");
}

const DepositoDeFotos& fotos_en_tabla() {
    static const FotosEnTabla unica;
    return unica;
}
