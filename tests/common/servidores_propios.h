#pragma once
// A throwaway server of a test's own, a primary with its synchronous
// standby, or a server that takes TLS only (its certificate made for it),
// started by tests/servidor_postgresql.sh (iniciar [--espejo | --tls]) and
// removed when the object goes: a test that stops, kills or promotes them
// runs beside every other test, which keeps the suite's shared server.
// SERVIDOR_POSTGRESQL_SH is the script's path, given by the build.
#include "base.h"
#include "motor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

class ServidoresPropios {
public:
    enum class Forma { solo, con_espejo, con_tls };

    explicit ServidoresPropios(Forma forma) {
        QStringList argumentos{QStringLiteral("iniciar")};
        if (forma == Forma::con_espejo) argumentos << QStringLiteral("--espejo");
        if (forma == Forma::con_tls) argumentos << QStringLiteral("--tls");
        QProcess script;
        script.start(QStringLiteral(SERVIDOR_POSTGRESQL_SH), argumentos);
        if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            error_ = QString::fromUtf8(script.readAllStandardError()).trimmed();
            if (error_.isEmpty()) error_ = QStringLiteral("el script de servidores no terminó");
            return;
        }
        const QList<QByteArray> lineas = script.readAllStandardOutput().trimmed().split('\n');
        archivo_env_ = QString::fromUtf8(lineas.last().trimmed());
        leer_env();
    }
    ~ServidoresPropios() {
        if (!archivo_env_.isEmpty()) ejecutar(QStringLiteral("detener"));
    }
    ServidoresPropios(const ServidoresPropios&) = delete;
    ServidoresPropios& operator=(const ServidoresPropios&) = delete;

    bool listos() const { return error_.isEmpty() && !datos_.isEmpty(); }
    QString error() const { return error_; }
    // A variable of the script's env file (PG_CONNINFO_TCP, PG_MULTI_URI_TCP...).
    QString dato(const char* nombre) const { return datos_.value(QString::fromLatin1(nombre)); }

    // The script's commands on these servers: parar, arrancar, matar, promover.
    bool ejecutar(const QString& orden) const {
        return QProcess::execute(QStringLiteral(SERVIDOR_POSTGRESQL_SH), {orden, archivo_env_}) == 0;
    }

    // The base folder's gimnasio.ini names `conexion`, read afresh as a start-up does.
    static bool usar(const QString& carpeta, const QString& conexion) {
        QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        const QByteArray texto = "[base_de_datos]\nmotor=postgresql\nconexion=" + conexion.toUtf8() + '\n';
        if (ini.write(texto) != texto.size()) return false;
        ini.close();
        return problema_de_configuracion().isEmpty();
    }

private:
    // Lines NAME='value'; the script writes no quote inside a value.
    void leer_env() {
        QFile env(archivo_env_);
        if (!env.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("no se pudo leer ") + archivo_env_;
            return;
        }
        while (!env.atEnd()) {
            const QString linea = QString::fromUtf8(env.readLine()).trimmed();
            const qsizetype igual = linea.indexOf(u'=');
            if (igual <= 0) continue;
            QString valor = linea.mid(igual + 1);
            if (valor.size() >= 2 && valor.startsWith(u'\'') && valor.endsWith(u'\''))
                valor = valor.mid(1, valor.size() - 2);
            datos_.insert(linea.left(igual), valor);
        }
    }

    QString archivo_env_;
    QString error_;
    QHash<QString, QString> datos_;
};
