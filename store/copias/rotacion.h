#pragma once
// Which copies to keep: the newest of each of the last 7 days, of each of the
// last 4 weeks (Monday to Sunday) and of each of the last 12 months, counting
// the current one; and always the newest copy of all. A copy dated after `ahora`
// (the clock was set back) is kept: it is nobody's to judge. A pure function
// over dates: the folders are copias.*'s business.
#include <QDateTime>
#include <QList>

// The moments of `copias` to keep, in the order given.
QList<QDateTime> copias_a_conservar(const QList<QDateTime>& copias, const QDateTime& ahora);
