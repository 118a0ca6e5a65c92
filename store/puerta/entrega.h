#pragma once
// A queued check (cola_de_la_puerta.h) written to the database: its key, its
// entry dated at the check's moment, its class and its attempt, in one
// transaction, once only. What the door decided without the server may not
// hold with what the server knew (two doors both admitting a member's one
// entry of the day, or a pack's last class): the entry stands, since the
// member went in, no class count ever goes below zero, and each such case is
// kept as a conflict that the desk sees in "🚪 Puerta en vivo".
#include "cola_de_la_puerta.h"
#include "puerta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class EntregaDePuerta {
public:
    // Opens the connection and the transaction. Throws ConexionPerdida when the
    // database cannot be reached, std::runtime_error otherwise.
    EntregaDePuerta();
    ~EntregaDePuerta();  // undoes what was not committed
    EntregaDePuerta(const EntregaDePuerta&) = delete;
    EntregaDePuerta& operator=(const EntregaDePuerta&) = delete;

    // Whether a control with this key was written already (delivered, or its
    // own check committed it before its answer was lost).
    bool ya_entregado(const QString& clave);
    // The member and its entries of the check's day and week as the database
    // has them now, the member's row locked until the commit.
    LecturaDePuerta leer(const QString& dni, const QDate& dia, const QDate& inicio_semana);
    // Writes `control` and, for each of `conflictos` (what the door's rules
    // would have answered with what the database knew), a conflict; a class is
    // taken only while the count is above zero, else that is a conflict too.
    // Commits. Throws ConexionPerdida, std::runtime_error; nothing is written then.
    void escribir(const ControlEnCola& control, const QStringList& conflictos);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// A case decided without the server that did not hold with what it knew.
struct ConflictoDePuerta {
    qint64 id = 0;
    QString fecha;  // the check's moment, "%Y-%m-%d %H:%M:%S"
    QString dni;
    std::optional<QString> nombre_completo;  // as the member is now; none if not registered
    QString motivo;                          // what the rules answered with the server's data
};

// The conflicts of checks dated on `dia`, oldest first. Throws on a database failure.
QList<ConflictoDePuerta> obtener_conflictos_del_dia(const QDate& dia);

// What a conflict says when the pack had no class left.
inline const QString conflicto_sin_clases = QStringLiteral("Sin clases disponibles: no se descontó la clase.");
