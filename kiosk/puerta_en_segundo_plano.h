#pragma once
// The door's checks away from the window's thread. One thread of its own
// makes them, one after the other in the order they were asked for, on the
// connection it keeps: the window stays drawn and takes keys while a check
// waits for the database, and every check has its answer by its limit, what
// ever the network does (acceso.h). A second thread does the door's
// background rounds (entrega_de_la_cola.h): its queue delivered and its copy
// of a server's data kept up to date, never in a check's way.
#include "registros.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>

class PuertaEnSegundoPlano : public QObject {
    Q_OBJECT
public:
    explicit PuertaEnSegundoPlano(QObject* padre = nullptr);
    // Waits for the check under way (within its limit); the thread ends, its
    // connection closed on it.
    ~PuertaEnSegundoPlano() override;

    // Asks for a check of `dni` with the check's own key; `momento`: when the
    // member submitted it. The answer comes as `decidido`, on this object's thread.
    void verificar(quint64 turno, const QString& dni, const QString& clave, const QDateTime& momento);

    // The number of the door's background rounds done so far in this program
    // (tests wait on it).
    static int rondas();

Q_SIGNALS:
    void decidido(quint64 turno, const QString& dni, const QString& clave, const QDateTime& momento,
                  const Decision& decision);

private:
    QThread hilo_;
    QObject* trabajador_ = nullptr;  // lives on hilo_
    QThread hilo_de_fondo_;
    QObject* fondo_ = nullptr;  // lives on hilo_de_fondo_
};
