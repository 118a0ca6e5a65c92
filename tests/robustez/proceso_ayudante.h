#pragma once
// The helper program run as a separate process: started, waited for a line on
// its standard output, killed.
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

class ProcesoAyudante {
public:
    explicit ProcesoAyudante(const QStringList& argumentos) : proceso_(std::make_unique<QProcess>()) {
        proceso_->setProcessChannelMode(QProcess::SeparateChannels);
        proceso_->start(QStringLiteral(AYUDANTE_ROBUSTEZ), argumentos);
    }
    ~ProcesoAyudante() {
        if (proceso_->state() != QProcess::NotRunning) {
            proceso_->kill();
            proceso_->waitForFinished(5000);
        }
    }
    ProcesoAyudante(const ProcesoAyudante&) = delete;
    ProcesoAyudante& operator=(const ProcesoAyudante&) = delete;

    // True once the helper printed a line starting with `inicio`, within `ms`.
    bool esperar_linea(const QString& inicio, int ms = 20000) { return !esperar_una_de({inicio}, ms).isEmpty(); }
    // The first line that starts with one of `inicios`, or empty after `ms` or at the helper's end.
    QString esperar_una_de(const QStringList& inicios, int ms = 20000) {
        QDeadlineTimer limite(ms);
        while (!limite.hasExpired()) {
            while (proceso_->canReadLine()) {
                const QString linea = QString::fromUtf8(proceso_->readLine()).trimmed();
                salida_ += linea + QLatin1Char('\n');
                for (const QString& inicio : inicios) {
                    if (linea.startsWith(inicio)) return linea;
                }
            }
            if (proceso_->state() == QProcess::NotRunning && !proceso_->canReadLine()) return {};
            proceso_->waitForReadyRead(50);
        }
        return {};
    }
    bool terminar(int ms = 60000) {
        // (waitForFinished answers false for a process that has ended already)
        const bool fin = proceso_->state() == QProcess::NotRunning || proceso_->waitForFinished(ms);
        salida_ += QString::fromUtf8(proceso_->readAllStandardOutput());
        return fin && proceso_->exitStatus() == QProcess::NormalExit;
    }
    // A line to the helper's standard input.
    void escribir(const QString& linea) {
        proceso_->write((linea + QLatin1Char('\n')).toUtf8());
        proceso_->waitForBytesWritten(5000);
    }
    int codigo() const { return proceso_->exitCode(); }
    void matar() {  // SIGKILL
        proceso_->kill();
        proceso_->waitForFinished(5000);
    }
    QString salida() const { return salida_; }

private:
    std::unique_ptr<QProcess> proceso_;
    QString salida_;
};
