#include "lector_de_puerta.h"

#include "lector_codigos.h"

#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

LectorDePuerta::LectorDePuerta(QVideoSink* sumidero, QObject* padre) : QObject(padre) {
    connect(sumidero, &QVideoSink::videoFrameChanged, this, &LectorDePuerta::recibir);
    connect(&lectura_, &QFutureWatcherBase::finished, this, &LectorDePuerta::terminar_lectura);
}

LectorDePuerta::~LectorDePuerta() { lectura_.waitForFinished(); }

// The frame is made a picture on the reading thread too (the converter keeps
// its state per thread): the window's thread only hands it over.
void LectorDePuerta::recibir(const QVideoFrame& cuadro) {
    if (leyendo_ || !cuadro.isValid()) return;
    leyendo_ = true;
    lectura_.setFuture(QtConcurrent::run([cuadro] { return leer_codigo(cuadro.toImage()); }));
}

void LectorDePuerta::terminar_lectura() {
    leyendo_ = false;
    const std::optional<QString> texto = lectura_.result();
    if (!texto) {
        if (++lecturas_sin_codigo_ >= lecturas_para_olvidar) ultimo_.clear();
        return;
    }
    lecturas_sin_codigo_ = 0;
    if (*texto == ultimo_) return;
    ultimo_ = *texto;
    Q_EMIT codigo_leido(*texto);
}
