/*
 * Keeps one named camera running: encender looks it up and starts it, and a missing device or a
 * failing camera ends in fallar, which arms a timer that calls encender again. Control returns to
 * the event loop between tries, so nothing waits here.
 */
#include "camara_de_puerta.h"

#include "diagnostico.h"
#include "esperas.h"
#include "motor.h"
#include "ventana_kiosco.h"

#include <chrono>

namespace {
QString cada_cuanto() {
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(esperas().reintento_de_camara);
    return QStringLiteral("se vuelve a intentar cada %1 s; el teclado y el lector siguen funcionando")
        .arg(segundos.count());
}
}  // namespace

CamaraDePuerta::CamaraDePuerta(const QString& nombre, QObject* padre) : QObject(padre), nombre_(nombre) {
    reintento_.setSingleShot(true);
    connect(&reintento_, &QTimer::timeout, this, &CamaraDePuerta::encender);
    connect(&camara_, &Camara::fallo, this, [this] {
        fallar(QStringLiteral("la cámara «%1» no envía imágenes: puede estar en uso por otro programa o desconectada")
                   .arg(nombre_));
    });
    // The first frame after a failure: working again.
    connect(camara_.sumidero(), &QVideoSink::videoFrameChanged, this, [this] { motivo_dicho_.clear(); });
    // Runs inside the constructor, before a caller can connect to sin_camara: a failure at this
    // first try is seen through encendida().
    encender();
}

void CamaraDePuerta::encender() {
    const std::optional<QCameraDevice> dispositivo = buscar_camara(nombre_);
    if (!dispositivo) {
        fallar(QStringLiteral("no hay ninguna cámara conectada que se llame «%1» (gimnasio.ini, [puerta] camara=)")
                   .arg(nombre_));
        return;
    }
    // Set before the start, so a failure signalled during that call still leaves it false.
    encendida_ = true;
    camara_.encender(*dispositivo);
}

void CamaraDePuerta::fallar(const QString& motivo) {
    encendida_ = false;
    // Ten tries with the same reason write one line; a different reason, or the same one after a
    // frame has arrived, is written again.
    if (motivo != motivo_dicho_)
        escribir_linea(QStringLiteral("Cámara de la puerta: ") + motivo + QStringLiteral("; ") + cada_cuanto() +
                       QStringLiteral("."));
    motivo_dicho_ = motivo;
    // Starting a running timer restarts it, so two failures close together leave one pending try.
    reintento_.start(esperas().reintento_de_camara);
    Q_EMIT sin_camara(motivo);
}

CamaraDePuerta* abrir_camara_de_puerta(VentanaKiosco& ventana) {
    QString nombre;
    try {
        nombre = configuracion().camara_puerta;
    } catch (const ErrorDeConfiguracion&) {
        return nullptr;  // the start-up has said why the file cannot be read
    }
    if (nombre.isEmpty()) return nullptr;
    auto* camara = new CamaraDePuerta(nombre, &ventana);
    ventana.leer_codigos_de(camara->sumidero());
    return camara;
}
