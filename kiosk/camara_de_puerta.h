#pragma once
// The door's camera, when gimnasio.ini names one ([puerta] camara=): started
// with the kiosk, its frames read for a member card's code, a phone's QR or
// the DNI card, each checked as if typed. A camera that is not connected, is
// in use by another program or stops sending frames is said once on the
// diagnostic output and looked for again every esperas().reintento_de_camara;
// the keyboard and the scanner work all the while.
#include "camara.h"

#include <QObject>
#include <QString>
#include <QTimer>

class VentanaKiosco;
class QVideoSink;

class CamaraDePuerta : public QObject {
    Q_OBJECT
public:
    // The camera named `nombre` (buscar_camara), looked for now.
    CamaraDePuerta(const QString& nombre, QObject* padre = nullptr);

    // Where its frames arrive (a test feeds it).
    QVideoSink* sumidero() { return camara_.sumidero(); }
    // Found and started; false while it is waiting to be tried again.
    bool encendida() const { return encendida_; }

Q_SIGNALS:
    // Each time it could not be used; it is tried again later.
    void sin_camara(const QString& motivo);

private:
    void encender();
    void fallar(const QString& motivo);

    QString nombre_;
    Camara camara_;
    QTimer reintento_;
    bool encendida_ = false;
    QString motivo_dicho_;  // the last failure written, not repeated at each try
};

// The camera gimnasio.ini names for the door, its codes checked by `ventana`
// (and a child of it); none when the file names none or cannot be read.
CamaraDePuerta* abrir_camara_de_puerta(VentanaKiosco& ventana);
