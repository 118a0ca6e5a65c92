#include "propietario_conexiones.h"

#include "conexion.h"

#include <QThreadPool>

PropietarioDeConexiones::PropietarioDeConexiones(Despues despues) : despues_(despues) { admitir_conexiones(); }

PropietarioDeConexiones::~PropietarioDeConexiones() { cerrar(); }

void PropietarioDeConexiones::cerrar() {
    if (cerrado_) return;
    cerrado_ = true;
    // waitForDone() also ends the pool's threads; each closes its own
    // connections before the wait returns.
    QThreadPool::globalInstance()->waitForDone();
    cerrar_conexiones_del_hilo(despues_ == Despues::rechazar);
}
