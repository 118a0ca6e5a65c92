#pragma once
// What the desk charges and collects. Every registration and renewal carries
// a charge, written with its movement in one transaction; a member's balance
// ("Saldo") is what was charged minus what was paid. Nothing here is ever
// deleted: "Anular cobro" writes a reverse entry with its reason.
#include "registros.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The ways a member pays, as stored and shown.
inline const QString medio_efectivo = QStringLiteral("Efectivo");
inline const QStringList medios_de_pago = {medio_efectivo, QStringLiteral("Transferencia"), QStringLiteral("Débito"),
                                           QStringLiteral("Crédito"), QStringLiteral("Mercado Pago")};
// What the report shows for a charge left owing.
inline const QString texto_queda_debiendo = QStringLiteral("Queda debiendo");

// The charge that goes with a registration or a renewal.
struct Cobro {
    qint64 monto = 0;  // centavos: the plan's price as charged
    QString medio = medio_efectivo;
    bool queda_debiendo = false;  // nothing paid now: the whole amount is owed
    QString caja;                 // the desk's drawer (nombre_de_caja()); cash counts into its open shift
};

// Why a charge cannot be taken as asked (an amount out of range, an unknown
// way of paying), in the staff's words; none when it can.
std::optional<QString> problema_del_cobro(const Cobro& cobro);

// The lines a success message adds for its charge: "Cobro: $ 12.500,00 en
// Efectivo (recibo N° 12)." or "Queda debiendo $ 12.500,00 (recibo N° 12)."
QString texto_del_cobro(const Cobro& cobro, qint64 recibo);

// A payment against the member's balance, as a "COBRO DE SALDO" movement with
// its receipt. Any positive amount up to the maximum stands, above the
// balance too (the rest stays in the member's favour): two desks collecting
// at once both stand. Cash needs the desk's drawer open.
Resultado cobrar_saldo(const QString& dni, qint64 monto, const QString& medio, const QString& caja);

// Reverses charge `cobro` ("ANULACION" movement and reverse entry, with the
// reason and the time); the charge itself stays as it was. A charge is
// reversed once; a reverse entry is not reversed. Returning cash needs the
// desk's drawer open. Administrators only.
Resultado anular_cobro(qint64 cobro, const QString& motivo, const QString& caja);

// What the member owes and the freeze; zeros for a member never charged.
// Throws on a database failure.
CuentaDelSocio obtener_cuenta(const QString& dni);

// One charge, payment or reverse entry as the member's history shows it.
struct CobroDelSocio {
    qint64 id = 0;
    QString momento;  // "%Y-%m-%d %H:%M:%S"
    QString concepto;
    qint64 cargo = 0;
    qint64 pago = 0;
    QString medio;
    std::optional<qint64> anula;  // the charge this one reverses
    QString motivo;
    bool anulado = false;  // reversed later
};
// The member's charges, oldest first. Throws on a database failure.
QList<CobroDelSocio> obtener_cobros_de(const QString& dni);
