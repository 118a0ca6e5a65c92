#pragma once
// File-system states that a test running as root can only make by hand: a
// read-only file or folder (root ignores permission bits) and a small, full disk.
#include "base.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

inline bool ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(programa, argumentos);
    return proceso.waitForFinished(10000) && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
}

// Makes a file or folder read-only even for root: the immutable attribute where
// the file system has it, else a read-only bind mount over it, else (a container
// that grants neither) its write permission taken away while the test acts as
// the user "nobody", for whom the permission bits count. `activo()` false when
// none works here (the test then skips and says why).
class SoloLectura {
public:
    explicit SoloLectura(const QString& ruta) : ruta_(ruta) {
        if (ejecutar(QStringLiteral("chattr"), {QStringLiteral("+i"), ruta_}) && no_se_puede_escribir()) {
            como_ = QStringLiteral("chattr +i");
            return;
        }
        ejecutar(QStringLiteral("chattr"), {QStringLiteral("-i"), ruta_});
        if (ejecutar(QStringLiteral("mount"), {QStringLiteral("--bind"), ruta_, ruta_})) {
            montado_ = true;
            if (ejecutar(QStringLiteral("mount"),
                         {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), ruta_, ruta_}) &&
                no_se_puede_escribir()) {
                como_ = QStringLiteral("read-only bind mount");
                return;
            }
            ejecutar(QStringLiteral("umount"), {ruta_});
            montado_ = false;
        }
        como_otro_usuario();
    }
    ~SoloLectura() { deshacer(); }
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;

    bool activo() const { return !como_.isEmpty(); }
    QString como() const { return como_; }
    void deshacer() {
        if (como_ == QLatin1String("chattr +i")) ejecutar(QStringLiteral("chattr"), {QStringLiteral("-i"), ruta_});
        if (montado_) ejecutar(QStringLiteral("umount"), {ruta_});
        if (como_ == QLatin1String(nadie) && seteuid(0) != 0) qFatal("cannot return to root");
        if (como_ == QLatin1String(nadie) || como_ == QLatin1String(permisos)) {
            QFile::setPermissions(ruta_, QFileInfo(ruta_).permissions() | QFileDevice::WriteOwner);
        }
        montado_ = false;
        como_.clear();
    }

private:
    static constexpr const char* nadie = "permission bits, acting as nobody";
    static constexpr const char* permisos = "permission bits";
    static constexpr uid_t uid_nadie = 65534;

    static QFileDevice::Permissions escritura() {
        return QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::WriteUser;
    }

    // The base folder opened to every user, the target closed to writing, then
    // the effective user switched (root keeps its real and saved user to come back).
    void como_otro_usuario() {
        if (geteuid() != 0) {  // not root: the permission bits count already
            QFile::setPermissions(ruta_, QFileInfo(ruta_).permissions() & ~escritura());
            if (no_se_puede_escribir()) {
                como_ = QLatin1String(permisos);
            } else {
                QFile::setPermissions(ruta_, QFileInfo(ruta_).permissions() | QFileDevice::WriteOwner);
            }
            return;
        }
        const QFileDevice::Permissions todo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions sin_ejecutar = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                      QFileDevice::ReadOther | QFileDevice::WriteOther;
        const QString base = obtener_ruta_base();
        QFile::setPermissions(base, todo);
        QDirIterator recorrido(base, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                               QDirIterator::Subdirectories);
        while (recorrido.hasNext()) {
            const QString ruta = recorrido.next();
            QFile::setPermissions(ruta, QFileInfo(ruta).isDir() ? todo : sin_ejecutar);
        }
        QFile::setPermissions(ruta_, QFileInfo(ruta_).permissions() & ~escritura());
        if (seteuid(uid_nadie) == 0) {
            if (no_se_puede_escribir()) {
                como_ = QLatin1String(nadie);
                return;
            }
            if (seteuid(0) != 0) qFatal("cannot return to root");
        }
        QFile::setPermissions(ruta_, QFileInfo(ruta_).permissions() | QFileDevice::WriteOwner);
    }

    bool no_se_puede_escribir() const {
        if (QFileInfo(ruta_).isDir()) {
            QFile prueba(QDir(ruta_).filePath(QStringLiteral(".prueba-escritura")));
            if (!prueba.open(QIODevice::WriteOnly)) return true;
            prueba.remove();
            return false;
        }
        QFile archivo(ruta_);
        return !archivo.open(QIODevice::ReadWrite | QIODevice::Append);
    }

    QString ruta_;
    QString como_;
    bool montado_ = false;
};

// A small tmpfs mounted on a folder; `llenar()` fills it to the last byte.
class DiscoChico {
public:
    DiscoChico(const QString& carpeta, const QString& tamano) : carpeta_(carpeta) {
        montado_ =
            ejecutar(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=") + tamano, QStringLiteral("tmpfs"), carpeta_});
    }
    ~DiscoChico() {
        if (montado_) ejecutar(QStringLiteral("umount"), {QStringLiteral("-l"), carpeta_});
    }
    DiscoChico(const DiscoChico&) = delete;
    DiscoChico& operator=(const DiscoChico&) = delete;

    bool montado() const { return montado_; }
    void llenar() {
        QFile relleno(QDir(carpeta_).filePath(QStringLiteral("relleno")));
        relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray bloque(4096, 'r');
        while (relleno.write(bloque) == bloque.size()) {
        }
        while (relleno.write("r", 1) == 1) {
        }
    }
    void vaciar() { QFile::remove(QDir(carpeta_).filePath(QStringLiteral("relleno"))); }

private:
    QString carpeta_;
    bool montado_ = false;
};

// A limit on the size of every file this process writes: writes past `bytes`
// fall short, as on a full disk. Works without root; restored on destruction.
class LimiteDeArchivo {
public:
    explicit LimiteDeArchivo(rlim_t bytes) {
        senal_anterior_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &anterior_);
        rlimit limite = anterior_;
        limite.rlim_cur = bytes;
        activo_ = setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteDeArchivo() { quitar(); }
    LimiteDeArchivo(const LimiteDeArchivo&) = delete;
    LimiteDeArchivo& operator=(const LimiteDeArchivo&) = delete;

    bool activo() const { return activo_; }
    void quitar() {
        if (!activo_) return;
        setrlimit(RLIMIT_FSIZE, &anterior_);
        std::signal(SIGXFSZ, senal_anterior_);
        activo_ = false;
    }

private:
    rlimit anterior_{};
    void (*senal_anterior_)(int) = nullptr;
    bool activo_ = false;
};
