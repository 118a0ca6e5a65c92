#pragma once
// Members planted in every working copy so that each rule of the door has a
// member that meets it on the reference day (a Friday). Their DNIs start with
// 99, a range the generator never uses.
#include <QDateTime>
#include <QString>

namespace casos {
inline const QString mensual_vencido = QStringLiteral("99000001");
inline const QString tres_veces_ya_hoy = QStringLiteral("99000002");
inline const QString tres_veces_limite = QStringLiteral("99000003");
inline const QString tres_veces_vencido = QStringLiteral("99000006");
inline const QString clases_ya_hoy = QStringLiteral("99000004");
inline const QString clases_sin_clases = QStringLiteral("99000005");
inline const QString clases_vencido = QStringLiteral("99000007");
inline const QString no_registrado = QStringLiteral("99999999");

// Admitted on every later day: expiry far ahead. Three "3 veces" members taken
// in turn, one day each, never pass three entries in a week.
inline const QString mensual_admitido = QStringLiteral("99000011");
inline const QString tres_veces_admitido[3] = {QStringLiteral("99000012"), QStringLiteral("99000013"),
                                               QStringLiteral("99000014")};
inline const QString clases_admitido = QStringLiteral("99000015");
}  // namespace casos

// Writes those members and their entries (three a week for half a year before
// the reference day, plus what each case needs) into {carpeta}/gimnasio.db,
// and the scratch table the commit-cost benchmark writes to.
void plantar_casos(const QString& carpeta, const QDateTime& referencia);
