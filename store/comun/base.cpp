/*
 * Decides which folder holds the data, prepares it when a group of users shares it, and gives the
 * programs their clock. The folder is chosen at first use and kept for the life of the process,
 * unless fijar_ruta_base sets another; the paths of the database and the photos derive from it.
 * preparar_carpeta_datos has to run before those are created, because it sets the umask they get
 * their mode from. The current date and time pass through ahora(), which a fixed clock can
 * replace.
 */
#include "base.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

// The build passes both (GYM_CARPETA_DATOS, GYM_GRUPO_DATOS in store/CMakeLists.txt);
// these are for a file compiled on its own, as the fuzzers do.
#ifndef GYM_CARPETA_DATOS
#define GYM_CARPETA_DATOS "/var/lib/gimnasio"
#endif
#ifndef GYM_GRUPO_DATOS
#define GYM_GRUPO_DATOS "gimnasio"
#endif

namespace {
// A static inside a function is built at its first use, so it is ready even when called while
// other global objects are being initialised.
std::optional<CarpetaDatos>& carpeta_fijada() {
    static std::optional<CarpetaDatos> carpeta;
    return carpeta;
}
std::optional<QDateTime>& reloj_fijado() {
    static std::optional<QDateTime> momento;
    return momento;
}
QString carpeta_del_ejecutable() {
    // applicationDirPath needs an application object. Without one, the system's link to the
    // running executable gives the same folder.
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}
const CarpetaDatos& carpeta_elegida() {
    // Looked at on each call, ahead of the kept choice, so a folder set later still takes effect.
    if (carpeta_fijada()) return *carpeta_fijada();
    static const CarpetaDatos elegida = elegir_carpeta_datos(carpeta_del_ejecutable(), carpeta_datos_compartida());
    return elegida;
}

// As the effective user: the one whose rights the files are created with.
bool se_puede_escribir(const QString& ruta) {
    return faccessat(AT_FDCWD, QFile::encodeName(ruta).constData(), W_OK, AT_EACCESS) == 0;
}

bool dentro_de_usr(const QString& carpeta) {
    // Resolves links, so a folder that merely points into /usr counts as inside it. The canonical
    // path is empty when the folder does not exist, and then the cleaned absolute path is used.
    const QString canonica = QFileInfo(carpeta).canonicalFilePath();
    const QString ruta = canonica.isEmpty() ? QDir::cleanPath(QDir(carpeta).absolutePath()) : canonica;
    // The closing slash keeps a folder such as "/usrlocal" from matching.
    return ruta == QLatin1String("/usr") || ruta.startsWith(QLatin1String("/usr/"));
}

QString nombre_de_usuario() {
    const passwd* cuenta = getpwuid(geteuid());
    // An account without an entry in the user database is shown by its number.
    return cuenta != nullptr ? QString::fromLocal8Bit(cuenta->pw_name) : QString::number(geteuid());
}

QString falta_permiso(const QString& ruta) {
    const QString usuario = nombre_de_usuario();
    return QStringLiteral(
               "No se puede escribir en %1. Para usar el gimnasio en esta computadora, tu usuario (%2) "
               "tiene que estar en el grupo %3: quien administra la computadora lo agrega con "
               "«adduser %2 %3», y después hay que cerrar la sesión y volver a entrar.")
        .arg(ruta, usuario, grupo_datos_compartidos());
}

// SQLite creates a database file as 0644 whatever the umask: made here first,
// it is group-writable, and so is every journal SQLite gives its mode to.
void crear_db_abierta_al_grupo(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    // O_EXCL creates the file only when there is none, so an existing database is never touched
    // here. Under the umask 007 set by the caller, 0666 becomes 0660.
    const int archivo = open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (archivo >= 0) {
        close(archivo);
        return;
    }
    struct stat estado {};
    // 0060 is reading and writing for the group, and both bits are needed: 0640 leaves only 0040
    // and goes on to become 0660.
    if (stat(nombre.constData(), &estado) != 0 || (estado.st_mode & 0060) == 0060) return;
    // Only the owner or root may change the mode. For anyone else the file stays as it is, and the
    // caller's write check decides.
    if (estado.st_uid == geteuid() || geteuid() == 0) chmod(nombre.constData(), (estado.st_mode & 07777) | 0060);
}
}  // namespace

QString obtener_ruta_base() { return carpeta_elegida().ruta; }

void fijar_ruta_base(const QString& carpeta, bool compartida) {
    // Made absolute, so a later change of working directory does not move the data.
    carpeta_fijada() = CarpetaDatos{QDir(carpeta).absolutePath(), compartida};
}

QString ruta_db() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("gimnasio.db")); }
QString ruta_fotos() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("fotos")); }

QString carpeta_datos_compartida() { return QStringLiteral(GYM_CARPETA_DATOS); }
QString grupo_datos_compartidos() { return QStringLiteral(GYM_GRUPO_DATOS); }

CarpetaDatos elegir_carpeta_datos(const QString& carpeta_programas, const QString& compartida) {
    // Programs run from a writable folder of their own keep the data beside them. /usr is ruled
    // out first because root can write there too, and would otherwise put the data among the
    // installed programs.
    if (!dentro_de_usr(carpeta_programas) && se_puede_escribir(carpeta_programas)) return {carpeta_programas, false};
    return {compartida, true};
}

bool usa_carpeta_compartida() { return carpeta_elegida().compartida; }

QString preparar_carpeta_datos(bool con_archivo_de_base) {
    // A private folder needs no preparation, and the process keeps its umask.
    if (!usa_carpeta_compartida()) return {};
    umask(007);  // group-writable, hidden from accounts outside the group
    const QString carpeta = obtener_ruta_base();
    if (!QFileInfo(carpeta).isDir() && !QDir().mkpath(carpeta)) {
        return QStringLiteral(
                   "La carpeta de datos %1 no existe y no se pudo crear. Instalá el paquete gimnasio, "
                   "o ejecutá los programas desde una carpeta en la que puedas escribir.")
            .arg(carpeta);
    }
    if (!se_puede_escribir(carpeta)) return falta_permiso(carpeta);
    if (con_archivo_de_base) crear_db_abierta_al_grupo(ruta_db());
    // A writable folder may still hold files that another account created without group rights, so
    // each is checked. One that does not exist yet is no obstacle.
    for (const QString& ruta : {ruta_db(), ruta_fotos()}) {
        if (QFileInfo::exists(ruta) && !se_puede_escribir(ruta)) return falta_permiso(ruta);
    }
    return {};
}

QString linea_carpeta_datos() {
    QString linea = QStringLiteral("Carpeta de datos: ") + obtener_ruta_base();
    if (usa_carpeta_compartida()) {
        linea += QStringLiteral(" (compartida por los usuarios del grupo %1)").arg(grupo_datos_compartidos());
    }
    return linea;
}

QDateTime ahora() {
    // A fixed moment is returned exactly as it was given, without the cut to whole seconds below.
    if (reloj_fijado()) return *reloj_fijado();
    QDateTime momento = QDateTime::currentDateTime();
    const QTime hora = momento.time();
    momento.setTime(QTime(hora.hour(), hora.minute(), hora.second()));  // stored without fraction
    return momento;
}

// Goes through ahora(), so a fixed clock also sets the date.
QDate hoy() { return ahora().date(); }

// From here until liberar_reloj the time stands still: each call to ahora() gives this same
// moment.
void fijar_reloj(const QDateTime& momento) { reloj_fijado() = momento; }
void liberar_reloj() { reloj_fijado().reset(); }
