/*
 * Replaces the live database and photos with those of a stored copy, leaving enough on disk for a
 * later run to tell how far it got. The copy is brought into a preparation folder and checked, the
 * current state is copied, and the live accounts and audit trail are carried into the prepared
 * database. A random mark goes into that file's header and into a note before it replaces the live
 * one. When the live header matches the note, the photos follow and the old mark returns;
 * otherwise the preparation is discarded.
 */
#include "restauracion.h"

#include "archivos.h"
#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base.h"
#include "conexion.h"
#include "copia_base.h"
#include "copias_fotos.h"
#include "copias_internas.h"
#include "cuentas_con_conexion.h"
#include "fechas.h"
#include "ini.h"
#include "motor_de_datos.h"
#include "permisos.h"
#include "usuarios_en_memoria.h"

#include <fcntl.h>
#include <stdio.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {
// The photos prepared for the restore carry this file until they are in place.
const QString senal_de_fotos = QStringLiteral(".restaurada");

[[noreturn]] void fallar(const QString& motivo) { throw std::runtime_error(motivo.toStdString()); }
QString texto(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString preparacion() { return QDir(obtener_ruta_base()).filePath(QStringLiteral(".restauracion")); }
QString base_preparada() { return QDir(preparacion()).filePath(QStringLiteral("gimnasio.db")); }
QString fotos_preparadas() { return QDir(preparacion()).filePath(QStringLiteral("fotos")); }
QString ruta_pendiente() { return QDir(preparacion()).filePath(QStringLiteral("pendiente.ini")); }

struct Pendiente {
    qint64 marca = 0;     // in the header of the file being restored
    qint64 anterior = 0;  // the live file's own, put back at the end
};

// QSaveFile writes a temporary file that commit() renames into place, so a reader finds a whole
// note or none. The folder is synced because the note must be on disk before the live database can
// carry its mark.
void escribir_pendiente(const Pendiente& pendiente) {
    QSaveFile archivo(ruta_pendiente());
    if (!archivo.open(QIODevice::WriteOnly)) fallar(archivo.errorString());
    archivo.write(QStringLiteral("[restauracion]\nmarca=%1\nanterior=%2\n")
                      .arg(pendiente.marca)
                      .arg(pendiente.anterior)
                      .toUtf8());
    if (!archivo.commit()) fallar(archivo.errorString());
    asentar_carpeta(preparacion());
}

// A missing note, a value that is not a number and a zero mark all give no value, which the caller
// takes as a database not replaced. Zero is free for that: the restore draws its marks from 1 up.
std::optional<Pendiente> leer_pendiente() {
    const std::optional<QHash<QString, QString>> archivo =
        leer_seccion_de_archivo(ruta_pendiente(), QStringLiteral("restauracion"));
    if (!archivo) return std::nullopt;
    bool marca_ok = false, anterior_ok = false;
    Pendiente pendiente{archivo->value(QStringLiteral("marca")).toLongLong(&marca_ok),
                        archivo->value(QStringLiteral("anterior")).toLongLong(&anterior_ok)};
    if (!marca_ok || !anterior_ok || pendiente.marca == 0) return std::nullopt;
    return pendiente;
}

// The prepared photos exchanged with the live folder in one step (the kiosk
// finds one folder or the other, never none); a plain move where there was none.
void colocar_fotos() {
    const QByteArray nuevas = QFile::encodeName(fotos_preparadas());
    const QByteArray vivas = QFile::encodeName(ruta_fotos());
    // This also serves a second run after the two moves below stopped between them: the old folder
    // is already set aside and the new one just moves in.
    if (!QFileInfo::exists(ruta_fotos())) {
        if (::rename(nuevas.constData(), vivas.constData()) != 0) fallar(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::renameat2(AT_FDCWD, nuevas.constData(), AT_FDCWD, vivas.constData(), RENAME_EXCHANGE) == 0) return;
    // A file system without the exchange: two moves, the old folder set aside first.
    const QByteArray apartadas = QFile::encodeName(QDir(preparacion()).filePath(QStringLiteral("fotos_anteriores")));
    if (::rename(vivas.constData(), apartadas.constData()) != 0 ||
        ::rename(nuevas.constData(), vivas.constData()) != 0) {
        fallar(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// From the moment the live database holds the copy: the photos follow, the
// header's mark goes back, the preparation goes.
void terminar(const Pendiente& pendiente) {
    // The marker travels inside the folder, so its place tells whether the exchange has happened.
    // On a second run after it, the prepared name holds the old photos, without the marker, and
    // they are not swapped back in.
    if (QFileInfo::exists(QDir(fotos_preparadas()).filePath(senal_de_fotos))) colocar_fotos();
    QFile::remove(QDir(ruta_fotos()).filePath(senal_de_fotos));
    asentar_carpeta(obtener_ruta_base());  // the exchange on disk before the mark that says it is done
    // While the live header holds the restore's mark, a stop makes the next run come back here.
    // Were the old mark put back before the photos moved, that run would discard them.
    fijar_marca_de_la_base(ruta_db(), pendiente.anterior);
    QDir(preparacion()).removeRecursively();
}

// The copy's files brought into the base folder and checked there, where
// nothing can change them any more.
CopiaListada preparar(const QString& carpeta, const AvanceDeCopia& avance) {
    const ClaseDeArchivo clase = clase_de_archivo(carpeta);
    if (clase == ClaseDeArchivo::ninguno) fallar(QStringLiteral("la carpeta no existe"));
    if (clase != ClaseDeArchivo::carpeta) fallar(QStringLiteral("no es una carpeta"));
    const std::optional<CopiaListada> copia = leer_copia(carpeta);
    if (!copia) fallar(QStringLiteral("no es una copia verificada (no tiene su copia.ini)"));
    QDir(preparacion()).removeRecursively();
    if (!QDir().mkpath(preparacion())) fallar(QStringLiteral("no se puede escribir en %1").arg(obtener_ruta_base()));
    if (avance) avance(2, QStringLiteral("Comprobando la copia…"));
    copiar_archivo(QDir(carpeta).filePath(QStringLiteral("gimnasio.db")), base_preparada());
    if (comprobar_base_copiada(base_preparada()) != copia->filas) {
        fallar(QStringLiteral("su base de datos no tiene las filas que la copia dice tener"));
    }
    // With no previous folder given, there is nothing to hard-link to and the photos are copied. A
    // copy without a photo folder gives an empty one, which passes when copia.ini counts zero
    // photos.
    const FotosCopiadas fotos =
        copiar_fotos(QDir(carpeta).filePath(QStringLiteral("fotos")), fotos_preparadas(), {}, {});
    if (fotos.cantidad != copia->fotos) fallar(QStringLiteral("le faltan fotos"));
    QFile senal(QDir(fotos_preparadas()).filePath(senal_de_fotos));
    if (!senal.open(QIODevice::WriteOnly)) fallar(senal.errorString());
    senal.close();
    asentar_carpeta(fotos_preparadas());
    return *copia;
}

// The staff's accounts and the trail are not what a copy brings back: the
// restored database keeps the live ones (a trail is never cut short, an
// account disabled since the copy stays disabled), with the restore's own row.
void conservar_personal_y_auditoria(const QString& preparada, const QString& detalle) {
    // Writes go to the prepared file; the live one is attached to be read. An engine error here
    // ends the restore before the live database is replaced.
    try {
        Conexion base(preparada, AperturaDeArchivo::escritura);
        Consulta union_ = base.consulta(QStringLiteral("ATTACH DATABASE ? AS viva"));
        union_.vincular(ruta_db()).ejecutar();
        const MotorDeDatos& motor = base.motor_de_datos();
        Transaccion transaccion(base, Transaccion::Tipo::escritura);
        const std::pair<QString, QString> tablas[] = {{QStringLiteral("auditoria"), sentencia_tabla_auditoria(motor)},
                                                      {QStringLiteral("personal"), sentencia_tabla_personal(motor)}};
        for (const auto& [tabla, creacion] : tablas) {
            base.ejecutar(creacion);
            Consulta viva =
                base.consulta(QStringLiteral("SELECT 1 FROM viva.sqlite_master WHERE type = 'table' AND name = ?"));
            if (!viva.vincular(tabla).ejecutar().siguiente()) continue;
            base.ejecutar(QStringLiteral("DELETE FROM main.") + tabla);
            // SELECT * pairs columns by position, so both files need the same columns in the same
            // order.
            base.ejecutar(QStringLiteral("INSERT INTO main.%1 SELECT * FROM viva.%1").arg(tabla));
        }
        // This comes after the loop, whose DELETE would otherwise take the new row away with the
        // copy's own trail.
        base.consulta(QStringLiteral("INSERT INTO main.auditoria (momento, personal, accion, dni, detalle) "
                                     "VALUES (?, ?, ?, NULL, ?)"))
            .vincular(texto_fecha_hora(ahora()))
            .vincular(personal_en_sesion())
            .vincular(accion_auditada::restauracion)
            .vincular(detalle)
            .ejecutar();
        transaccion.confirmar();
    } catch (const ErrorBase& e) {
        fallar(QStringLiteral("no se pudieron conservar las cuentas y la auditoría: ") + e.texto());
    }
}

Resultado restaurar_bloqueada(const QString& carpeta, const AvanceDeCopia& avance) {
    // preparar empties the preparation folder, so a restore whose photos still wait there has to
    // be finished first.
    completar_restauracion_interrumpida();
    CopiaListada copia;
    try {
        copia = preparar(carpeta, avance);
    } catch (const std::exception& e) {
        QDir(preparacion()).removeRecursively();
        return {false, QStringLiteral("No se restauró nada: %1 no es una copia que se pueda restaurar: %2.")
                           .arg(carpeta, texto(e))};
    }
    // The safety copy's 0 to 100 fills the span from 10 to 50 of the whole: its 50 shows as 10 +
    // 50 * 40 / 100 = 30.
    const AvanceDeCopia avance_previa = [&](int porcentaje, const QString&) {
        if (avance) avance(10 + porcentaje * 40 / 100, QStringLiteral("Copiando el estado actual…"));
    };
    const ResultadoCopia previa = hacer_copia_bloqueada(avance_previa, OrigenDeCopia::antes_de_restaurar);
    if (!previa.exito) {
        QDir(preparacion()).removeRecursively();
        return {
            false,
            QStringLiteral("No se restauró nada: no se pudo copiar antes el estado actual: %1.").arg(previa.motivo)};
    }
    try {
        Pendiente pendiente{0, marca_de_la_base(ruta_db())};
        // A mark equal to the live one would make an untouched database look replaced, so it is
        // drawn again: with 7 in the live header, a 7 is rejected. Starting at 0 forces the first
        // draw.
        while (pendiente.marca == 0 || pendiente.marca == pendiente.anterior) {
            pendiente.marca = QRandomGenerator::global()->bounded(1, 0x7fffffff);
        }
        conservar_personal_y_auditoria(
            base_preparada(), QStringLiteral("copia del %1 (%2 socios); el estado anterior quedó en la copia %3")
                                  .arg(copia.momento.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                  .arg(copia.filas.usuarios)
                                  .arg(QFileInfo(previa.carpeta).fileName()));
        // Mark, note, replacement, in this order: the mark reaches the live file with the copy's
        // content, and by then the note that explains it is on disk.
        fijar_marca_de_la_base(base_preparada(), pendiente.marca);
        escribir_pendiente(pendiente);
        restaurar_base(base_preparada(), [&](qint64 hechas, qint64 total) {
            // This stretch runs from 50 to 95: 1 of 3 done gives 45 * 1 / 3 = 15, shown as 65. A
            // total of 0 stays at 50 instead of dividing by zero.
            if (avance)
                avance(50 + static_cast<int>(total > 0 ? 45 * hechas / total : 0),
                       QStringLiteral("Restaurando la base de datos…"));
        });
        terminar(pendiente);
    } catch (const std::exception& e) {
        // The error may have come before or after the replacement, and the header's mark settles
        // which. The answer is a failure either way, with the outcome added to its text.
        const QString final = completar_restauracion_interrumpida();
        return {false, QStringLiteral("No se pudo restaurar la copia: %1. %2").arg(texto(e), final).trimmed()};
    }
    if (avance) avance(100, QStringLiteral("Listo"));
    return {true,
            QStringLiteral(
                "Se restauró la copia del %1 (%2 socios, %3 fotos). El estado anterior quedó guardado en la copia %4.")
                .arg(copia.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                .arg(copia.filas.usuarios)
                .arg(copia.fotos)
                .arg(QFileInfo(previa.carpeta).fileName())};
}
}  // namespace

Resultado restaurar_copia(const QString& carpeta, const AvanceDeCopia& avance) {
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::restaurar_copia)) return {false, *motivo};
    if (const QString servidor = copias_a_cargo_del_servidor(); !servidor.isEmpty()) {
        return {false, QStringLiteral("No se restauró nada. ") + servidor};
    }
    const QString absoluta = QDir(carpeta).absolutePath();
    try {
        // Held until the block ends, since each restore uses the same preparation folder. Failing
        // to get the lock throws, and the catch below turns that into a refusal.
        BloqueoDeCopias bloqueo;
        Resultado resultado = restaurar_bloqueada(absoluta, avance);
        // Runs for a failed result too, since a failure can come after the database was replaced.
        olvidar_usuarios_leidos();  // the members in memory were the replaced file's
        return resultado;
    } catch (const std::exception& e) {
        return {false, QStringLiteral("No se restauró nada: %1.").arg(texto(e))};
    }
}

QString completar_restauracion_interrumpida() {
    if (!QFileInfo::exists(preparacion())) return {};
    try {
        const std::optional<Pendiente> pendiente = leer_pendiente();
        // No note means the replacement had not begun, as the note is written first.
        if (pendiente && marca_de_la_base(ruta_db()) == pendiente->marca) {
            terminar(*pendiente);
            return QStringLiteral("Se terminó de restaurar una copia que había quedado a medias.");
        }
        QFile::remove(QDir(ruta_fotos()).filePath(senal_de_fotos));
        QDir(preparacion()).removeRecursively();
        return QStringLiteral("Una restauración interrumpida no había cambiado nada; se descartó.");
    } catch (const std::exception& e) {
        // An error thrown by terminar comes before its clean-up, so the preparation folder is
        // still there for a later call to try again.
        return QStringLiteral("No se pudo terminar una restauración interrumpida: %1").arg(texto(e));
    }
}
