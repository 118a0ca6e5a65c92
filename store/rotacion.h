#pragma once
// Which copies the rotation keeps, and why. A copy stays when it is:
// - of the last 48 hours (two copies of one day, the earlier one made before a
//   mistake and the later one after it: both are there when it is noticed);
// - the newest of one of the last 7 days, of one of the last 4 weeks (Monday
//   to Sunday) or of one of the last 12 months, counting the current one;
// - made by hand ("Copiar ahora") or by a restore before it replaced the data,
//   for 30 days after it was made: someone wanted that moment kept;
// - the newest copy of all;
// - dated after `ahora` (the clock was set back): it is nobody's to judge.
// A pure function over dates and kinds: the folders are copias.*'s business.
#include <QDateTime>
#include <QList>
#include <QString>

// How a copy came to be, as its copia.ini says it ("origen").
enum class OrigenDeCopia {
    automatica,          // ADMIN's own every 24 hours, and `ADMIN --copia` from a scheduled task
    a_mano,              // "Copiar ahora"
    antes_de_restaurar,  // the state a restore replaced
};

// The word copia.ini holds, and back; a copy without it (made before the kinds
// existed) or with a word not known here is automatic.
QString palabra_de_origen(OrigenDeCopia origen);
OrigenDeCopia origen_de_palabra(const QString& palabra);

enum class MotivoDeConservar {
    ultimas_48_horas,
    diaria,
    semanal,
    mensual,
    hecha_a_mano,        // until protegida_hasta(momento)
    antes_de_restaurar,  // likewise
    la_mas_reciente,
    fecha_posterior,  // dated after now
};

struct CopiaParaRotar {
    QDateTime momento;
    OrigenDeCopia origen = OrigenDeCopia::automatica;
};

// Every reason to keep each copy, in the order of `copias` and, for each, in
// the order of MotivoDeConservar. No reason: the rotation removes it.
QList<QList<MotivoDeConservar>> motivos_para_conservar(const QList<CopiaParaRotar>& copias, const QDateTime& ahora);

// The last moment at which a copy made by hand or before a restore at `momento`
// is kept for that reason alone: 30 days later.
QDateTime protegida_hasta(const QDateTime& momento);
