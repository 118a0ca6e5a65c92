/*
 * Makes, checks, lists and rotates the copies. hacer_copia takes the lock and hands over to
 * hacer_copia_bloqueada, which fills the main folder from the live data and then the second folder
 * from the copy just made, so both come from one snapshot. copiar_en builds a copy under a hidden
 * name, checks it, writes its copia.ini and then renames it; leer_copia later accepts a folder by
 * that copia.ini. Cleaning up, naming and rotating count on nobody else working in the folder, so
 * the lock must be held from the first step to the last.
 */
#include "copias.h"

#include "motor.h"
#include "motor_de_datos.h"

#include "archivos.h"
#include "base.h"
#include "copias_fotos.h"
#include "copias_internas.h"
#include "ini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {
const QString patron_nombre = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString patron_fecha = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A copy in progress is named '.' + name + this suffix. nombre_libre, copiar_en and
// quitar_copias_a_medias must agree on that form, or leftovers would not be found.
const QString sufijo_parcial = QStringLiteral(".parcial");

[[noreturn]] void fallar(const QString& motivo) { throw std::runtime_error(motivo.toStdString()); }

QString texto(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Keeps other folders out of the listing, and so out of the rotation's removals. The digits are
// checked, not whether they form a date: that comes from copia.ini.
bool es_nombre_de_copia(const QString& nombre) {
    static const QRegularExpression patron(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}$"));
    return patron.match(nombre).hasMatch();
}

QString ruta_manifiesto(const QString& carpeta) { return QDir(carpeta).filePath(QStringLiteral("copia.ini")); }

// Call it after llenar_copia has checked the copy: verificada=true is written as a constant, and
// leer_copia relies on it.
void escribir_manifiesto(const CopiaListada& copia) {
    QSaveFile archivo(ruta_manifiesto(copia.carpeta));
    if (!archivo.open(QIODevice::WriteOnly)) fallar(archivo.errorString());
    const QString contenido = QStringLiteral(
                                  "[copia]\nfecha=%1\nsocios=%2\ningresos=%3\nmovimientos=%4\nfotos=%5\nbytes=%6\n"
                                  "origen=%7\nverificada=true\n")
                                  .arg(copia.momento.toString(patron_fecha))
                                  .arg(copia.filas.usuarios)
                                  .arg(copia.filas.accesos)
                                  .arg(copia.filas.movimientos)
                                  .arg(copia.fotos)
                                  .arg(copia.bytes)
                                  .arg(palabra_de_origen(copia.origen));
    archivo.write(contenido.toUtf8());
    // QSaveFile writes beside the target and puts the file in place here. A write that failed
    // earlier makes commit fail too, so the result of write need not be looked at.
    if (!archivo.commit()) fallar(archivo.errorString());
}

// A free name for a copy made at `momento`: the next second when two copies
// fall in one.
QString nombre_libre(const QString& carpeta, QDateTime momento) {
    // If 2026-06-10_091200 is taken, as a finished copy or as a hidden one, 2026-06-10_091201 is
    // tried next.
    for (;; momento = momento.addSecs(1)) {
        const QString nombre = nombre_de_copia(momento);
        const QDir dir(carpeta);
        if (!dir.exists(nombre) && !dir.exists(QLatin1Char('.') + nombre + sufijo_parcial)) return nombre;
    }
}

void quitar_copias_a_medias(const QString& carpeta) {
    // Without QDir::Hidden the listing would leave out names that start with a dot, which are the
    // ones sought here. A copy still being made looks the same as an abandoned one, so this needs
    // the lock.
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (nombre.startsWith(QLatin1Char('.')) && nombre.endsWith(sufijo_parcial)) {
            QDir(QDir(carpeta).filePath(nombre)).removeRecursively();
        }
    }
}

void crear_carpeta(const QString& carpeta) {
    if (QFileInfo(carpeta).isDir()) return;
    if (!QDir().mkpath(carpeta)) fallar(QStringLiteral("no se pudo crear la carpeta de copias %1").arg(carpeta));
}

// The reasons come in the order of the copies, so index i speaks of the same copy in both lists;
// no reason at all means removal. Photos shared by hard link survive in the other copies, since
// removing a folder drops just its own names for them.
void rotar(const QString& carpeta) {
    const QList<CopiaListada> copias = listar_copias(carpeta);
    const QList<QList<MotivoDeConservar>> motivos = motivos_para_conservar(copias, ahora());
    for (qsizetype i = 0; i < copias.size(); ++i) {
        if (motivos[i].isEmpty()) QDir(copias[i].carpeta).removeRecursively();
    }
}

// Where the photos of the previous copy of `carpeta` are, to link the unchanged ones.
QString fotos_de_la_anterior(const QString& carpeta) {
    // The newest comes first. The copy being made is still hidden and so cannot be taken for its
    // own predecessor. An empty result makes copiar_fotos copy every photo in full.
    const QList<CopiaListada> copias = listar_copias(carpeta);
    return copias.isEmpty() ? QString() : QDir(copias.first().carpeta).filePath(QStringLiteral("fotos"));
}

// Turns a step's own count into the whole bar's percentage; it serves as the callback of both
// copiar_base and copiar_fotos. It holds `avance` by reference, so it must not outlive the call
// that made it.
struct Tramo {  // the share of the whole bar one step takes
    const AvanceDeCopia& avance;
    int desde;
    int hasta;
    QString paso;
    void operator()(qint64 hecho, qint64 total) const {
        if (!avance) return;
        // Multiplied before dividing, or the integer division would give 0 until the end: from 0
        // to 52 with 1024 of 4096 pages done, 52 * 1024 / 4096 gives 13. A total of 0 stays at
        // `desde`.
        avance(desde + static_cast<int>(total > 0 ? (hasta - desde) * hecho / total : 0), paso);
    }
};

// The database and the photos into `parcial`, checked. `base_origen` empty:
// a snapshot of the live file; else a copied file to take as it is.
CopiaListada llenar_copia(const QString& parcial, const QString& base_origen, const QString& fotos_origen,
                          const QString& fotos_anteriores, const AvanceDeCopia& avance, int desde, int hasta) {
    // From 0 to 100 a third is 33: the database takes 0 to 66, the photos 66 to 84 and the check
    // 84 to 100. From 80 to 100 it is 6, and the steps end at 92, 97 and 100.
    const int tercio = (hasta - desde) / 3;
    CopiaListada copia;
    copia.carpeta = parcial;
    const QString db = QDir(parcial).filePath(QStringLiteral("gimnasio.db"));
    const Tramo tramo_base{avance, desde, desde + 2 * tercio, QStringLiteral("Copiando la base de datos…")};
    FilasDeLaBase esperadas;
    if (base_origen.isEmpty()) {
        esperadas = copiar_base(db, tramo_base);
    } else {
        tramo_base(0, 1);
        // Copying bytes will do here because a finished copy is one plain file. The live one may
        // have commits still in its log, so it goes through copiar_base.
        copiar_archivo(base_origen, db);
    }
    const FotosCopiadas fotos =
        copiar_fotos(fotos_origen, QDir(parcial).filePath(QStringLiteral("fotos")), fotos_anteriores,
                     Tramo{avance, desde + 2 * tercio, hasta - tercio / 2, QStringLiteral("Copiando las fotos…")});
    Tramo{avance, hasta - tercio / 2, hasta, QStringLiteral("Verificando la copia…")}(0, 1);
    // Reads the file at its destination, so damage done while writing it is caught before the copy
    // gets its name.
    copia.filas = comprobar_base_copiada(db);
    // A copied file brings no snapshot counts, and `esperadas` is still all zeros then, so the
    // comparison applies to the live database alone.
    if (base_origen.isEmpty() && copia.filas != esperadas) {
        fallar(QStringLiteral("la copia no tiene las mismas filas que la base de la que se tomó"));
    }
    copia.fotos = contar_fotos(QDir(parcial).filePath(QStringLiteral("fotos")));
    // The files found in the folder against those copiar_fotos says it placed. Photos deleted
    // during the copy were not counted there, so they do not make it fail.
    if (copia.fotos != fotos.cantidad) fallar(QStringLiteral("la copia no tiene todas las fotos"));
    // Linked photos count at their full size, though they take no new space.
    copia.bytes = QFileInfo(db).size() + fotos.bytes;
    return copia;
}

// One copy into `carpeta`: made in a hidden folder, checked, described, written
// to disk, then named. Returns its folder; a failure removes what was written.
CopiaListada copiar_en(const QString& carpeta, const QDateTime& momento, OrigenDeCopia origen,
                       const QString& base_origen, const QString& fotos_origen, const AvanceDeCopia& avance, int desde,
                       int hasta) {
    crear_carpeta(carpeta);
    quitar_copias_a_medias(carpeta);
    const QString nombre = nombre_libre(carpeta, momento);
    const QString parcial = QDir(carpeta).filePath(QLatin1Char('.') + nombre + sufijo_parcial);
    try {
        // mkdir rather than mkpath: the parent exists by now, and a folder already there under
        // this name is an error.
        if (!QDir().mkdir(parcial)) {
            fallar(QStringLiteral("no se puede escribir en la carpeta de copias %1: %2")
                       .arg(carpeta, QString::fromLocal8Bit(std::strerror(errno))));
        }
        CopiaListada copia =
            llenar_copia(parcial, base_origen, fotos_origen, fotos_de_la_anterior(carpeta), avance, desde, hasta);
        // The moment asked for, even when nombre_libre moved the name on by a second.
        copia.momento = momento;
        copia.origen = origen;
        escribir_manifiesto(copia);
        // Before the rename, so that after a power cut the final name does not stand for a folder
        // whose entries never reached the disk.
        asentar_carpeta(parcial);
        copia.carpeta = QDir(carpeta).filePath(nombre);
        // Both names are in the same folder, so this moves no data: the copy shows up whole under
        // its final name or not at all.
        if (!QDir().rename(parcial, copia.carpeta))
            fallar(QStringLiteral("no se pudo nombrar la copia %1").arg(nombre));
        // The new name is an entry of the parent folder, which has to reach the disk as well.
        asentar_carpeta(carpeta);
        return copia;
    } catch (...) {
        // Covers a failure at any step above, a failed check included; the caller gets the
        // original exception.
        QDir(parcial).removeRecursively();
        throw;
    }
}
}  // namespace

BloqueoDeCopias::BloqueoDeCopias() {
    const QString carpeta = carpeta_copias();
    crear_carpeta(carpeta);
    const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(QStringLiteral(".bloqueo")));
    // The file is just something to lock, and finding it there does not mean that a copy is
    // running. O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and
    // holding the lock on.
    descriptor_ = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (descriptor_ < 0) {
        fallar(QStringLiteral("no se puede escribir en la carpeta de copias %1: %2")
                   .arg(carpeta, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // LOCK_NB fails at once instead of waiting for the other copy. The descriptor is closed by
    // hand because a constructor that throws does not run its destructor.
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor_);
        fallar(
            QStringLiteral("ya se está haciendo otra copia o restauración en esta carpeta (otro ADMIN); "
                           "probá de nuevo cuando termine"));
    }
}

BloqueoDeCopias::~BloqueoDeCopias() { ::close(descriptor_); }

void copiar_archivo(const QString& origen, const QString& destino) {
    const std::unique_ptr<QFile> fuente = abrir_archivo_comun(origen);
    QFile copia(destino);
    const auto fallar_copia = [&](const QString& motivo) {
        copia.close();
        QFile::remove(destino);
        throw ErrorArchivo((motivo + QStringLiteral(": '") + destino + QStringLiteral("'")).toStdString());
    };
    if (!copia.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fallar_copia(copia.errorString());
    // Blocks of 1 MiB (1 << 20 bytes), so memory use does not grow with the size of the database.
    QByteArray bloque(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 leidos = fuente->read(bloque.data(), bloque.size());
        if (leidos < 0) fallar_copia(fuente->errorString());
        if (leidos == 0) break;
        if (copia.write(bloque.constData(), leidos) != leidos) fallar_copia(copia.errorString());
    }
    // flush hands Qt's buffer to the system and fdatasync takes it to the disk; in the other order
    // the last bytes could be left out.
    if (!copia.flush() || ::fdatasync(copia.handle()) != 0) fallar_copia(copia.errorString());
    copia.close();
}

void asentar_carpeta(const QString& carpeta) {
    // The files' own bytes were written to disk as they were copied; here the
    // entries of the folder and of its folders (a whole-disk sync would also
    // wait for every other program's writes, the door's among them).
    QStringList carpetas{carpeta};
    // One level down is enough for a copy, whose one subfolder is fotos/.
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        carpetas << QDir(carpeta).filePath(nombre);
    }
    for (const QString& ruta : carpetas) {
        const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) continue;
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

std::optional<CopiaListada> leer_copia(const QString& carpeta) {
    const std::optional<QHash<QString, QString>> manifiesto =
        leer_seccion_de_archivo(ruta_manifiesto(carpeta), QStringLiteral("copia"));
    if (!manifiesto || manifiesto->value(QStringLiteral("verificada")) != QLatin1String("true")) return std::nullopt;
    // A key that is missing or not a number gives 0; it does not discard the copy.
    const auto numero = [&](const char* clave) { return manifiesto->value(QString::fromLatin1(clave)).toLongLong(); };
    CopiaListada copia;
    copia.carpeta = QDir(carpeta).absolutePath();
    copia.momento = QDateTime::fromString(manifiesto->value(QStringLiteral("fecha")), patron_fecha);
    copia.filas.usuarios = numero("socios");
    copia.filas.accesos = numero("ingresos");
    copia.filas.movimientos = numero("movimientos");
    copia.fotos = numero("fotos");
    copia.bytes = numero("bytes");
    copia.origen = origen_de_palabra(manifiesto->value(QStringLiteral("origen")));
    // The listing and the rotation go by the date. A copy without a valid one is not listed, and
    // so the rotation does not remove it either.
    if (!copia.momento.isValid()) return std::nullopt;
    return copia;
}

QString carpeta_copias() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("copias")); }

QString carpeta_copias_adicional() {
    const QString ini = QDir(obtener_ruta_base()).filePath(QStringLiteral("gimnasio.ini"));
    const std::optional<QHash<QString, QString>> copias = leer_seccion_de_archivo(ini, QStringLiteral("copias"));
    const QString carpeta = copias ? copias->value(QStringLiteral("carpeta")) : QString();
    if (carpeta.isEmpty()) return {};
    // An absolute path stays as it is; with the base in /datos/gimnasio, ../otra becomes
    // /datos/otra.
    return QDir::cleanPath(QDir(obtener_ruta_base()).absoluteFilePath(carpeta));
}

QString copias_a_cargo_del_servidor() {
    try {
        if (motor_configurado().copias_por_los_programas()) return {};
    } catch (const ErrorDeConfiguracion&) {
        return {};  // an unusable gimnasio.ini is said by the start-up, with its reason
    }
    return QStringLiteral(
        "La base de datos está en un servidor PostgreSQL: las copias las hace el servidor con "
        "pg_dump (ver «Copias de seguridad» en el README). Este programa no copia ni restaura "
        "esa base.");
}

QString nombre_de_copia(const QDateTime& momento) { return momento.toString(patron_nombre); }

QList<CopiaListada> listar_copias(const QString& carpeta) {
    QList<CopiaListada> copias;
    // Hidden folders are left out by default, and with them the copies in progress. A folder that
    // does not exist gives an empty list.
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!es_nombre_de_copia(nombre)) continue;
        if (std::optional<CopiaListada> copia = leer_copia(QDir(carpeta).filePath(nombre))) copias.append(*copia);
    }
    // Callers rely on this order: copia_mas_reciente and fotos_de_la_anterior take the first.
    std::sort(copias.begin(), copias.end(),
              [](const CopiaListada& a, const CopiaListada& b) { return a.momento > b.momento; });
    return copias;
}

std::optional<CopiaListada> copia_mas_reciente() {
    const QList<CopiaListada> copias = listar_copias();
    if (copias.isEmpty()) return std::nullopt;
    return copias.first();
}

QList<QList<MotivoDeConservar>> motivos_para_conservar(const QList<CopiaListada>& copias, const QDateTime& ahora) {
    QList<CopiaParaRotar> para_rotar;
    // Same order as `copias`, so the caller can match the results by index. The list's type picks
    // the overload of rotacion.h, not this function again.
    for (const CopiaListada& copia : copias) para_rotar.append({copia.momento, copia.origen});
    return motivos_para_conservar(para_rotar, ahora);
}

// The caller must hold a BloqueoDeCopias for the whole call; it is not taken here.
ResultadoCopia hacer_copia_bloqueada(const AvanceDeCopia& avance, OrigenDeCopia origen) {
    ResultadoCopia resultado;
    const QString adicional = carpeta_copias_adicional();
    // With a second folder the main copy ends at 80 and the other takes 80 to 100.
    const int fin_principal = adicional.isEmpty() ? 100 : 80;
    CopiaListada copia;
    try {
        // The empty base_origen asks for a snapshot of the live database.
        copia = copiar_en(carpeta_copias(), ahora(), origen, {}, ruta_fotos(), avance, 0, fin_principal);
    } catch (const std::exception& e) {
        resultado.motivo = texto(e);
        // Returns before the rotation: a failed copy does not cost an older one.
        return resultado;
    }
    resultado.exito = true;
    resultado.carpeta = copia.carpeta;
    rotar(carpeta_copias());
    if (adicional.isEmpty()) return resultado;
    try {
        // Taken from the copy just checked, with its same moment and origin, so the live database
        // is not read a second time.
        copiar_en(adicional, copia.momento, origen, QDir(copia.carpeta).filePath(QStringLiteral("gimnasio.db")),
                  QDir(copia.carpeta).filePath(QStringLiteral("fotos")), avance, fin_principal, 100);
        rotar(adicional);
    } catch (const std::exception& e) {
        // The main copy stands, so `exito` stays true and the reason goes in `aviso`.
        resultado.aviso = QStringLiteral("no se pudo copiar a la segunda carpeta %1: %2").arg(adicional, texto(e));
    }
    return resultado;
}

ResultadoCopia hacer_copia(const AvanceDeCopia& avance, OrigenDeCopia origen) {
    if (const QString servidor = copias_a_cargo_del_servidor(); !servidor.isEmpty()) return {false, {}, servidor, {}};
    try {
        // Lives until hacer_copia_bloqueada has returned, so both folders and their rotations fall
        // under one lock. If it is already taken, the constructor's exception becomes `motivo`
        // below.
        BloqueoDeCopias bloqueo;
        return hacer_copia_bloqueada(avance, origen);
    } catch (const std::exception& e) {
        ResultadoCopia resultado;
        resultado.motivo = texto(e);
        return resultado;
    }
}
