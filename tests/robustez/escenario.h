#pragma once
// The shared script of the two-programs test: the members the door checks, the
// staff's operations, and the log line both helper processes write. Used by the
// helper program and by the test that checks the file afterwards.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace escenario {

// The door's day 0; round r of lap v runs on dia_inicial + v * rondas + r. The
// door runs lap after lap until the staff's side has finished.
inline QDate dia_inicial() { return QDate(2026, 6, 1); }  // a Monday
inline int rondas_puerta() { return 14; }
inline int vueltas_maximas() { return 200; }
inline QString fin_de_oficina(const QString& salida) { return salida + QStringLiteral(".fin"); }
inline int socios_oficina() { return 96; }

struct SocioPuerta {
    QString dni;
    QString tipo;
    QString vencimiento;
    int clases;
};

// Monthly, three-times and class-pack members, valid and expired, plus one
// DNI that nobody has.
inline QList<SocioPuerta> socios_puerta() {
    const QString lejos = QStringLiteral("2030-12-31");
    const QString vencido = QStringLiteral("2026-05-01");
    QList<SocioPuerta> socios;
    for (int i = 0; i < 5; ++i) socios.append({QString::number(1001 + i), QStringLiteral("mensual"), lejos, 0});
    for (int i = 0; i < 2; ++i) socios.append({QString::number(1101 + i), QStringLiteral("mensual"), vencido, 0});
    for (int i = 0; i < 4; ++i)
        socios.append({QString::number(1201 + i), QStringLiteral("3 veces por semana"), lejos, 0});
    socios.append({QStringLiteral("1251"), QStringLiteral("3 veces por semana"), vencido, 0});
    for (int i = 0; i < 6; ++i) {
        socios.append({QString::number(1301 + i), QStringLiteral("clases mensuales"), lejos, 3 + 2 * i});
    }
    socios.append({QStringLiteral("1351"), QStringLiteral("clases mensuales"), vencido, 5});
    return socios;
}
inline QString dni_desconocido() { return QStringLiteral("1999"); }

// The staff's members: texts with quotes, SQL, accents, Ñ and emoji.
inline QString dni_oficina(int i) { return QString::number(500000 + i); }
inline QString nombre_oficina(int i, int version) {
    static const QStringList nombres = {
        QStringLiteral("José"),           QStringLiteral("O'Brien"), QStringLiteral("Ñandú; DROP TABLE usuarios;--"),
        QStringLiteral("María \"Mary\""), QStringLiteral("Zoë 💪"),   QStringLiteral("Ana')--")};
    return nombres[(i + version) % nombres.size()] + QStringLiteral(" v%1").arg(version);
}
inline QString apellido_oficina(int i) { return QStringLiteral("Peña-%1").arg(i); }
inline QString tipo_oficina(int i, int version) {
    static const QStringList tipos = {QStringLiteral("mensual"), QStringLiteral("3 veces por semana"),
                                      QStringLiteral("clases mensuales")};
    return tipos[(i + version) % tipos.size()];
}
inline QString emergencia_oficina(int i, int version) {
    return QStringLiteral("+54 11 %1; ' OR 1=1 -- 🚑 v%2").arg(4000 + i).arg(version);
}
inline QString renovacion_oficina(int i) { return QDate(2027, 1, 1).addDays(i).toString(Qt::ISODate); }
inline bool con_foto(int i) { return i % 4 == 0; }
inline bool se_elimina(int i) { return i % 3 == 0; }
// Set back to an expiry of years ago, then purged with the inactive members.
inline bool se_purga(int i) { return !se_elimina(i) && i % 5 == 1; }
inline QString vencimiento_viejo() { return QStringLiteral("2020-01-01"); }
// Odd members keep their type on modification (no movement); even ones change it.
inline int version_modificada(int i) { return i % 2 == 0 ? 1 : 3; }

// One line per call: who, what, the outcome and the message, tab-separated,
// with line breaks of the message written as "\n".
inline QString linea(const QStringList& campos) {
    QStringList limpios;
    for (QString campo : campos) limpios.append(campo.replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    return limpios.join(QLatin1Char('\t'));
}

}  // namespace escenario
