#pragma once
// The drawer of each computer at the desk. Each desk has its own physical
// drawer, so each computer keeps its own shifts, named by gimnasio.ini's
//
//   [caja]
//   nombre=Recepción 1
//
// (by default the computer's host name): two desks on one server charge at
// the same time, each into its own drawer, and each closing counts its own.
//
// A shift opens with the cash put in; every charge made at that desk while it
// is open belongs to it (cash in and out needs it open); cash taken out is
// recorded with its reason; the closing counts exactly the shift's charges,
// even while another desk, or another window, charges.
#include "registros.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// This computer's drawer: [caja] nombre, else the host name, else "Caja".
QString nombre_de_caja();

struct TotalPorMedio {
    QString medio;
    qint64 monto = 0;  // centavos paid that way (reverse entries take away)
    int cobros = 0;    // how many charges, payments and reverse entries
};

struct CobroDelTurno {
    qint64 id = 0;  // the receipt's number
    QString momento;
    QString dni;
    QString nombre_completo;
    QString concepto;
    qint64 cargo = 0;
    qint64 pago = 0;
    QString medio;  // empty: nothing paid (left owing)
};

struct RetiroDeCaja {
    QString momento;
    qint64 monto = 0;
    QString motivo;
    QString personal;
};

struct TurnoDeCaja {
    qint64 id = 0;
    QString caja;
    QString abierto;  // "%Y-%m-%d %H:%M:%S"
    QString abierto_por;
    qint64 inicial = 0;
    QString cerrado;  // empty while open
    QString cerrado_por;
    std::optional<qint64> contado;  // the cash counted at the closing
    qint64 efectivo = 0;            // the shift's cash charges
    qint64 retirado = 0;            // cash taken out
    QList<TotalPorMedio> por_medio;
    QList<CobroDelTurno> cobros;  // oldest first
    QList<RetiroDeCaja> retiros;

    // The cash the drawer should hold: what it opened with, plus the cash
    // charged, minus what was taken out.
    qint64 esperado() const { return inicial + efectivo - retirado; }
    // Counted minus expected: negative when cash is missing.
    qint64 diferencia() const { return contado.value_or(esperado()) - esperado(); }
};

// The drawer's open shift with what it holds ("Corte parcial"); none when it
// is closed. Throws on a database failure.
std::optional<TurnoDeCaja> leer_caja(const QString& caja);

// "Abrir caja": a new shift with `inicial` centavos in the drawer.
Resultado abrir_caja(const QString& caja, qint64 inicial);

// "Retiro de caja": cash taken out of the open shift, at most what it holds.
Resultado retirar_de_caja(const QString& caja, qint64 monto, const QString& motivo);

// "Cierre de caja": the shift ends now with `contado` centavos counted. One
// transaction fixes the shift's end first, then sums its charges: a charge
// another window makes meanwhile is either counted or waits and finds the
// drawer closed. `turno`: the shift as closed, with its totals and lists.
struct CierreDeCaja {
    Resultado resultado;
    std::optional<TurnoDeCaja> turno;
};
CierreDeCaja cerrar_caja(const QString& caja, qint64 contado);

// The shifts of every desk closed on `dia`, in the order they closed, with
// their totals (not their lists). Throws on a database failure.
QList<TurnoDeCaja> obtener_cierres_del_dia(const QDate& dia);
