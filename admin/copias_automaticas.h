#pragma once
// ADMIN's copies: one at start-up when the newest is older than 24 hours, then
// again whenever the newest turns 24 hours old while ADMIN runs, and on demand;
// restores too. The work runs on a thread of its own, so that the panel never
// freezes; its progress and its end come back as signals. Shared by the main
// panel (its line and its bar) and the copies window.
#include "copias.h"
#include "registros.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

class CopiasAutomaticas : public QObject {
    Q_OBJECT
public:
    explicit CopiasAutomaticas(QObject* padre = nullptr);
    // Waits for a copy or a restore that is running: neither is left half done.
    ~CopiasAutomaticas() override;

    // Starts the checks: the first at once, then every `intervalo_ms`.
    void arrancar(int intervalo_ms = 15 * 60 * 1000);
    // A copy when the newest verified one is 24 hours old or more (or there is none).
    void revisar();
    // A copy by hand ("Copiar ahora"), which the rotation keeps for 30 days.
    // False when a copy or a restore is running already.
    bool copiar_ahora();
    bool restaurar(const QString& carpeta);
    bool ocupada() const { return ocupada_; }

    // The panel's line: "Última copia: hoy 09:12", with the reason when it
    // needs the staff's eyes (alarma).
    struct Estado {
        QString texto;
        bool alarma = false;
    };
    Estado estado() const;

Q_SIGNALS:
    void avance(int porcentaje, const QString& paso);
    void copia_terminada(const ResultadoCopia& resultado);
    void restauracion_terminada(const Resultado& resultado);
    void estado_cambiado();

private:
    bool copiar(OrigenDeCopia origen);
    void empezar(const std::function<void()>& trabajo);
    void terminar_copia(const ResultadoCopia& resultado);
    AvanceDeCopia informar();

    QTimer revision_;
    QFuture<void> trabajo_;  // the running copy or restore, awaited at the end
    bool ocupada_ = false;
    QString ultimo_fallo_;      // why the last attempt failed; empty when it did not
    QString ultima_al_fallar_;  // the newest copy then: a newer one (another ADMIN's) clears the failure
};

// "hoy 09:12", "ayer 09:12", "03/06 09:12", "03/06/2025 09:12", against today.
QString momento_legible(const QDateTime& momento);
