#pragma once
// The door's queue: what a check decided and could not write to the database
// at that moment (the server out of reach, an entry that met a lock past its
// wait), kept in a SQLite file of the door's own, {base}/puerta/cola.db, and
// written to the database later, in order, each with the check's key so that
// a second delivery writes nothing. A control is in the queue once its
// commit returns: before the decision shows, and surviving a killed program
// or a power cut.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct ControlEnCola {
    QString clave;  // the check's own key (intentos.h)
    QString dni;
    QDateTime momento;  // of the check: the entry's and the attempt's date
    bool admitido = false;
    QString mensaje;  // the message line shown
    std::optional<QString> aviso;
    bool ingreso = false;       // an entry to write
    bool clase = false;         // and a class to take with it
    bool sin_conexion = false;  // decided from the door's copy, without the server
};

QString ruta_de_la_cola_de_la_puerta();

// Keeps `control`, committed to the disk when it returns. A key already in the
// queue is left as it was. Throws std::runtime_error with the engine's text.
void poner_en_cola(const ControlEnCola& control);
// The queue, oldest first. Throws std::runtime_error.
QList<ControlEnCola> controles_en_cola();
// Once delivered. Throws std::runtime_error.
void quitar_de_la_cola(const QString& clave);
// How many wait; 0 when the queue cannot be read (with its diagnostic line).
qsizetype cantidad_en_cola();

// The admissions of `dni` still in the queue, counted as a check counts the
// database's: those dated on `dia`, those from `inicio_semana` to `dia`, and
// the classes they take. A check adds them to what it read, so that an
// entry not yet written still counts for the day's and the week's rules.
// Nothing (and no file made) when the queue was never used; nothing, with its
// diagnostic line, when it cannot be read.
struct PendientesEnCola {
    int hoy = 0;
    int semana = 0;
    int clases = 0;
};
PendientesEnCola pendientes_de(const QString& dni, const QDate& dia, const QDate& inicio_semana);
