/*
 * Settles the folder that the database and photo paths are built on, and the current time. Each
 * has an optional pinned value in a function-local static, which wins over the real one while it
 * is set.
 */
#include "base.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {
std::optional<QString>& ruta_fijada() {
    static std::optional<QString> ruta;
    return ruta;
}
std::optional<QDateTime>& reloj_fijado() {
    static std::optional<QDateTime> momento;
    return momento;
}
QString carpeta_del_ejecutable() {
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // applicationDirPath needs an application object; without one, Linux's link to the running
    // executable is resolved instead.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}
}  // namespace

QString obtener_ruta_base() {
    if (ruta_fijada()) return *ruta_fijada();
    return carpeta_del_ejecutable();
}

// A relative folder is made absolute now, so a later change of working directory does not move it.
void fijar_ruta_base(const QString& carpeta) { ruta_fijada() = QDir(carpeta).absolutePath(); }

QString ruta_db() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("gimnasio.db")); }
QString ruta_fotos() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("fotos")); }

QDateTime ahora() {
    if (reloj_fijado()) return *reloj_fijado();
    QDateTime momento = QDateTime::currentDateTime();
    const QTime hora = momento.time();
    momento.setTime(QTime(hora.hour(), hora.minute(), hora.second()));  // stored without fraction
    return momento;
}

QDate hoy() { return ahora().date(); }

void fijar_reloj(const QDateTime& momento) { reloj_fijado() = momento; }
void liberar_reloj() { reloj_fijado().reset(); }
