#include "puerta_en_segundo_plano.h"

#include "acceso.h"
#include "esperas.h"

#include <QMetaObject>

PuertaEnSegundoPlano::PuertaEnSegundoPlano(QObject* padre) : QObject(padre) {
    qRegisterMetaType<Decision>("Decision");
    trabajador_ = new QObject;
    trabajador_->moveToThread(&hilo_);
    connect(&hilo_, &QThread::finished, trabajador_, &QObject::deleteLater);
    hilo_.setObjectName(QStringLiteral("puerta"));
    hilo_.start();
}

PuertaEnSegundoPlano::~PuertaEnSegundoPlano() {
    hilo_.quit();
    hilo_.wait();
}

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
