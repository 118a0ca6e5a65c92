// Which copies stay and why: the last 48 hours, the newest of each of the last
// 7 days, 4 weeks and 12 months, copies by hand and before a restore for 30
// days, and always the newest of all; over 400 days of real copies made
// through the pinned clock, and over dates and kinds alone for the odd cases.
#include "copias.h"
#include "db.h"
#include "entorno_prueba.h"
#include "rotacion.h"

#include <QTest>
#include <cstring>
#include <utility>

namespace {
QDateTime momento(const QString& texto) {
    const QDateTime segundos = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return segundos.isValid() ? segundos : QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// "2026-06-10 12:30 mano": a moment, and "mano" or "restaurar" for a copy by
// hand or before a restore; automatic without.
CopiaParaRotar copia(const QString& texto) {
    CopiaParaRotar leida;
    QString fecha = texto;
    for (const auto& [palabra, origen] :
         {std::pair{" mano", OrigenDeCopia::a_mano}, {" restaurar", OrigenDeCopia::antes_de_restaurar}}) {
        if (!fecha.endsWith(QLatin1String(palabra))) continue;
        fecha.chop(qsizetype(std::strlen(palabra)));
        leida.origen = origen;
    }
    leida.momento = momento(fecha);
    if (!leida.momento.isValid()) qFatal("bad moment in a case: %s", qPrintable(texto));
    return leida;
}

// The reasons of one copy in the cases' short words; empty: removed.
QString palabras(const QList<MotivoDeConservar>& motivos) {
    static const char* const nombres[] = {"48h", "dia", "semana", "mes", "mano", "restaurar", "reciente", "futura"};
    QStringList dichas;
    for (const MotivoDeConservar motivo : motivos)
        dichas.append(QString::fromLatin1(nombres[static_cast<int>(motivo)]));
    return dichas.join(QLatin1Char(' '));
}
}  // namespace

class TestRotacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuatrocientos_dias_de_copias();
    void casos_de_fechas_data();
    void casos_de_fechas();
};

// A copy every day at 09:00 from 1 June 2025 (two, at 09:00 and 21:00, every
// tenth day), none from 16 to 27 June 2026 (the gym closed), up to Sunday 5
// July 2026; each copy rotates the folder, as the program does.
void TestRotacion::cuatrocientos_dias_de_copias() {
    EntornoPrueba entorno;
    crear_tablas();
    activar_registro_anticipado();
    const QDateTime inicio(QDate(2025, 6, 1), QTime(9, 0));
    for (int dia = 0; dia < 400; ++dia) {
        if (dia >= 380 && dia < 392) continue;
        for (int hora : dia % 10 == 0 ? QList<int>{9, 21} : QList<int>{9}) {
            fijar_reloj(inicio.addDays(dia).addSecs((hora - 9) * 3600));
            const ResultadoCopia r = hacer_copia();
            QVERIFY2(r.exito, qPrintable(r.motivo));
        }
    }
    QStringList quedan;
    for (const CopiaListada& copia : listar_copias()) quedan.prepend(QFileInfo(copia.carpeta).fileName());
    const QStringList esperadas =
        QStringLiteral(
            "2025-08-31_090000,2025-09-30_090000,2025-10-31_090000,2025-11-30_090000,2025-12-31_090000,"
            "2026-01-31_090000,2026-02-28_090000,2026-03-31_090000,2026-04-30_090000,2026-05-31_090000,"
            "2026-06-14_090000,2026-06-15_090000,2026-06-28_090000,2026-06-29_090000,2026-06-30_090000,"
            "2026-07-01_090000,2026-07-02_090000,2026-07-03_090000,2026-07-04_090000,2026-07-05_090000")
            .split(QLatin1Char(','));
    QCOMPARE(quedan, esperadas);
    // Nothing else stayed behind in the folder either.
    QStringList carpetas = QDir(carpeta_copias()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(carpetas, esperadas);
}

// 2026-06-10 is a Wednesday: its week began on Monday 2026-06-08.
void TestRotacion::casos_de_fechas_data() {
    QTest::addColumn<QStringList>("copias");
    QTest::addColumn<QString>("ahora");
    QTest::addColumn<QStringList>("motivos");  // of each copy, in order; empty: removed
    const auto fila = [](const char* nombre, QStringList copias, const char* ahora, QStringList motivos) {
        QTest::newRow(nombre) << copias << QString::fromLatin1(ahora) << motivos;
    };
    fila("none", {}, "2026-06-10 10:00", {});
    fila("three of one day, older than 48 h: the newest", {"2026-06-05 08:00", "2026-06-05 09:30", "2026-06-05 09:00"},
         "2026-06-10 10:00", {"", "dia semana mes reciente", ""});
    fila("three of one day within 48 h: all three", {"2026-06-10 08:00", "2026-06-10 09:30", "2026-06-10 09:00"},
         "2026-06-10 10:00", {"48h", "48h dia semana mes reciente", "48h"});
    fila("all older than a year: the newest stays", {"2024-01-01 09:00", "2024-03-05 09:00"}, "2026-06-10 10:00",
         {"", "reciente"});
    fila("a copy from a clock set ahead stays", {"2026-06-05 09:00", "2026-06-05 09:30", "2027-01-01 09:00"},
         "2026-06-10 10:00", {"", "dia semana mes", "reciente futura"});
    // A copy one second ahead lies in today: it is also the day's newest.
    fila("a copy one second ahead of the clock", {"2026-06-10 10:00:00", "2026-06-10 10:00:01"}, "2026-06-10 10:00:00",
         {"48h", "dia semana mes reciente futura"});
    // Week 2026-06-01..07 and the day 2026-06-03: two rules, one copy.
    fila("weeks run Monday to Sunday", {"2026-05-31 09:00", "2026-06-01 09:00", "2026-06-07 09:00", "2026-06-08 09:00"},
         "2026-06-20 10:00", {"semana mes", "", "semana", "semana mes reciente"});
    // A member deleted by mistake at 12:00, then "Copiar ahora": the morning's
    // copy, the only one that holds the member, stays.
    fila("a copy by hand after a mistake: the day's earlier copy stays", {"2026-06-10 09:00", "2026-06-10 12:30 mano"},
         "2026-06-10 12:31", {"48h", "48h dia semana mes mano reciente"});
    fila("a restore's copy of the state it replaced: the copy restored stays",
         {"2026-06-10 09:00", "2026-06-10 12:30 restaurar"}, "2026-06-10 12:31",
         {"48h", "48h dia semana mes restaurar reciente"});
    fila("48 hours to the second", {"2026-06-08 09:59:59", "2026-06-08 10:00:00", "2026-06-08 12:00:00"},
         "2026-06-10 10:00:00", {"", "48h", "48h dia semana mes reciente"});
    // 2026-05-10 and 05-12 lie in no kept week, and May's newest is the 31st.
    fila("by hand: 29 days old stays, 31 days old goes",
         {"2026-05-10 10:00 mano", "2026-05-12 10:00 mano", "2026-05-31 09:00", "2026-06-10 09:00"}, "2026-06-10 10:00",
         {"", "mano", "semana mes", "48h dia semana mes reciente"});
    fila("before a restore: 29 days old stays, 31 days old goes",
         {"2026-05-10 10:00 restaurar", "2026-05-12 10:00 restaurar", "2026-05-31 09:00", "2026-06-10 09:00"},
         "2026-06-10 10:00", {"", "restaurar", "semana mes", "48h dia semana mes reciente"});
    fila("by hand: 30 days to the second",
         {"2026-05-11 09:59:59 mano", "2026-05-11 10:00:00 mano", "2026-05-31 09:00", "2026-06-10 09:00"},
         "2026-06-10 10:00:00", {"", "mano", "semana mes", "48h dia semana mes reciente"});
    fila("by hand, 31 days old, still May's newest", {"2026-05-10 10:00 mano", "2026-06-10 09:00"}, "2026-06-10 10:00",
         {"mes", "48h dia semana mes reciente"});
}

void TestRotacion::casos_de_fechas() {
    QFETCH(QStringList, copias);
    QFETCH(QString, ahora);
    QFETCH(QStringList, motivos);
    QList<CopiaParaRotar> dadas;
    for (const QString& texto : copias) dadas.append(copia(texto));
    QStringList obtenidos;
    for (const QList<MotivoDeConservar>& de_una : motivos_para_conservar(dadas, momento(ahora))) {
        obtenidos.append(palabras(de_una));
    }
    QCOMPARE(obtenidos, motivos);
}

QTEST_GUILESS_MAIN(TestRotacion)
#include "test_rotacion.moc"
