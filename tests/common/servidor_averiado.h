#pragma once
// The test server made to fail as a network or a machine does: its processes
// stopped (SIGSTOP: a hung server, a cable pulled between two switches), the
// packets to and from its TCP port dropped without a word (a link that loses
// everything), or stopped and started again as a service restart does. Only
// for tests that run alone (RUN_SERIAL): any other test on the server would
// meet the same failure.
#include "entorno_prueba.h"
#include "motor.h"

#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <csignal>

namespace servidor_de_prueba {
// The script's description of the server (tests/servidor_postgresql.sh), in
// the environment of the test command.
inline QString dato(const char* nombre) { return qEnvironmentVariable(nombre); }

// The server's processes: the postmaster (the first line of its pid file) and
// its children.
inline QList<pid_t> procesos() {
    QFile archivo(QDir(dato("PG_DATOS")).filePath(QStringLiteral("postmaster.pid")));
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    const pid_t principal = static_cast<pid_t>(archivo.readLine().trimmed().toLongLong());
    if (principal <= 0) return {};
    QList<pid_t> lista{principal};
    for (const QString& entrada : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const pid_t pid = static_cast<pid_t>(entrada.toLongLong(&numero));
        if (!numero) continue;
        QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!estado.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks, not the last ')'.
        const QByteArray linea = estado.readAll();
        const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
        if (campos.size() > 1 && campos.at(1).toLongLong() == principal) lista.append(pid);
    }
    return lista;
}

// Runs one of the script's commands (PG_PARAR, PG_ARRANCAR).
inline bool orden(const char* nombre) {
    const QString comando = dato(nombre);
    return !comando.isEmpty() && QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando}) == 0;
}

// The test server reached over TCP (its port, not its socket), with the
// test's schema: the connection whose packets PaquetesPerdidos drops.
inline QString conexion_tcp_con_esquema(const QString& esquema) {
    return dato("PG_CONNINFO_TCP") + QStringLiteral(" options='-csearch_path=") + esquema + u'\'';
}
inline bool usar_tcp(const EntornoPrueba& entorno) {
    QFile ini(QDir(entorno.carpeta()).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray texto =
        "[base_de_datos]\nmotor=postgresql\nconexion=" + conexion_tcp_con_esquema(entorno.esquema()).toUtf8() + '\n';
    if (ini.write(texto) != texto.size()) return false;
    ini.close();
    return problema_de_configuracion().isEmpty();  // read afresh, as a start-up does
}
}  // namespace servidor_de_prueba

// While it lives (or until reanudar()), every process of the server is stopped.
class ServidorDetenido {
public:
    ServidorDetenido() : procesos_(servidor_de_prueba::procesos()) {
        for (const pid_t pid : procesos_) ::kill(pid, SIGSTOP);
    }
    ~ServidorDetenido() { reanudar(); }
    ServidorDetenido(const ServidorDetenido&) = delete;
    ServidorDetenido& operator=(const ServidorDetenido&) = delete;
    bool detenido() const { return !procesos_.isEmpty() && !reanudado_; }
    void reanudar() {
        if (reanudado_) return;
        reanudado_ = true;
        for (const pid_t pid : procesos_) ::kill(pid, SIGCONT);
    }

private:
    QList<pid_t> procesos_;
    bool reanudado_ = false;
};

// While it lives, every packet to or from the server's TCP port is dropped
// (iptables; root only: puede() says whether it can be done here).
class PaquetesPerdidos {
public:
    static bool puede() {
        return ::geteuid() == 0 &&
               QProcess::execute(QStringLiteral("iptables"), {QStringLiteral("-w"), QStringLiteral("-L"),
                                                              QStringLiteral("INPUT"), QStringLiteral("-n")}) == 0;
    }
    // The test command's server, or the one on `puerto`.
    explicit PaquetesPerdidos(const QString& puerto = servidor_de_prueba::dato("PG_PORT")) : puerto_(puerto) {
        cambiar(QStringLiteral("-I"));
    }
    ~PaquetesPerdidos() { devolver(); }
    PaquetesPerdidos(const PaquetesPerdidos&) = delete;
    PaquetesPerdidos& operator=(const PaquetesPerdidos&) = delete;
    bool activo() const { return activo_; }
    void devolver() {
        if (!activo_) return;
        cambiar(QStringLiteral("-D"));
        activo_ = false;
    }

private:
    void cambiar(const QString& accion) {
        bool hecho = true;
        for (const char* sentido : {"--dport", "--sport"}) {
            hecho = QProcess::execute(QStringLiteral("iptables"),
                                      {QStringLiteral("-w"), accion, QStringLiteral("INPUT"), QStringLiteral("-p"),
                                       QStringLiteral("tcp"), QString::fromLatin1(sentido), puerto_,
                                       QStringLiteral("-j"), QStringLiteral("DROP")}) == 0 &&
                    hecho;
        }
        activo_ = hecho && accion == QLatin1String("-I");
    }
    QString puerto_;
    bool activo_ = false;
};

// How long the window's thread went without serving its events: a timer that
// should fire every few milliseconds, and the longest gap between two of its
// firings while it ran. A window whose thread waits on the network shows gaps
// as long as the wait.
class PulsoDeVentana : public QObject {
public:
    PulsoDeVentana() {
        latido_.setInterval(10);
        QObject::connect(&latido_, &QTimer::timeout, this, [this] { mayor_ = std::max(mayor_, reloj_.restart()); });
        reloj_.start();
        latido_.start();
    }
    // The longest gap so far, in milliseconds.
    qint64 mayor_hueco() const { return std::max(mayor_, reloj_.elapsed()); }

private:
    QTimer latido_;
    QElapsedTimer reloj_;
    qint64 mayor_ = 0;
};
