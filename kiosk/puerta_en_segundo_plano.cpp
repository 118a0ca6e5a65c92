#include "puerta_en_segundo_plano.h"

#include "acceso.h"
#include "entrega_de_la_cola.h"
#include "esperas.h"

#include <QMetaObject>
#include <QTimer>
#include <atomic>

namespace {
std::atomic<int> rondas_hechas{0};

// The background rounds, one after the other: the next starts a while after
// the last one ended, so that a slow one never piles up on the next.
class Fondo : public QObject {
public:
    Fondo() {
        siguiente_->setSingleShot(true);
        connect(siguiente_, &QTimer::timeout, this, &Fondo::ronda);
    }
    void empezar() { siguiente_->start(0); }

private:
    void ronda() {
        sincronizar_la_puerta();
        ++rondas_hechas;
        siguiente_->start(static_cast<int>(esperas().ronda_de_la_puerta.count()));
    }
    QTimer* siguiente_ = new QTimer(this);  // a child: it moves to the thread with its owner
};
}  // namespace

PuertaEnSegundoPlano::PuertaEnSegundoPlano(QObject* padre) : QObject(padre) {
    qRegisterMetaType<Decision>("Decision");
    trabajador_ = new QObject;
    trabajador_->moveToThread(&hilo_);
    connect(&hilo_, &QThread::finished, trabajador_, &QObject::deleteLater);
    hilo_.setObjectName(QStringLiteral("puerta"));
    hilo_.start();

    auto* fondo = new Fondo;
    fondo_ = fondo;
    fondo->moveToThread(&hilo_de_fondo_);
    connect(&hilo_de_fondo_, &QThread::finished, fondo, &QObject::deleteLater);
    hilo_de_fondo_.setObjectName(QStringLiteral("puerta_de_fondo"));
    hilo_de_fondo_.start();
    QMetaObject::invokeMethod(
        fondo, [fondo] { fondo->empezar(); }, Qt::QueuedConnection);
}

PuertaEnSegundoPlano::~PuertaEnSegundoPlano() {
    hilo_.quit();
    hilo_de_fondo_.quit();
    hilo_.wait();
    hilo_de_fondo_.wait();
}

int PuertaEnSegundoPlano::rondas() { return rondas_hechas; }

void PuertaEnSegundoPlano::verificar(quint64 turno, const QString& dni, const QString& clave,
                                     const QDateTime& momento) {
    // The limit counts from the key, not from when the thread gets to it.
    const PedidoDeControl pedido{clave, Reloj::now() + esperas().respuesta_de_puerta};
    QMetaObject::invokeMethod(
        trabajador_,
        [this, turno, dni, pedido, momento] {
            const Decision decision = verificar_acceso(dni, pedido);
            Q_EMIT decidido(turno, dni, pedido.clave, momento, decision);
        },
        Qt::QueuedConnection);
}
