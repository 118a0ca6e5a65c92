// The movements' CSV read back as a spreadsheet reads it: LibreOffice Calc,
// headless, opens it in Argentine Spanish (";" between fields, decimal
// comma), and "Monto" comes out as numbers that sum to the money of the
// period, reverse entries taking away; a movement without a charge has
// nothing there.
#include "base_prueba.h"
#include "cobros.h"
#include "entorno_prueba.h"
#include "exportar_movimientos.h"
#include "turnos_caja.h"
#include "usuarios.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

namespace {
// One row of the spreadsheet: each cell's text and, where Calc read a number, its value.
struct Celda {
    QString texto;
    std::optional<double> numero;
};
using Fila = QList<Celda>;

// The flat OpenDocument spreadsheet that Calc writes from the CSV, as rows.
QList<Fila> filas_de_la_planilla(const QString& fods) {
    QFile archivo(fods);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&archivo);
    QList<Fila> filas;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table-row")) filas.append(Fila());
        if (!xml.isStartElement() || xml.name() != QLatin1String("table-cell") || filas.isEmpty()) continue;
        const QXmlStreamAttributes atributos = xml.attributes();
        const int repetidas =
            std::max(1, atributos.value(QStringLiteral("table:number-columns-repeated")).toString().toInt());
        Celda celda;
        if (atributos.value(QStringLiteral("office:value-type")) == QLatin1String("float"))
            celda.numero = atributos.value(QStringLiteral("office:value")).toDouble();
        celda.texto = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        for (int i = 0; i < repetidas && filas.last().size() < 16; ++i) filas.last().append(celda);
    }
    return filas;
}
}  // namespace

class TestPlanilla : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monto_sumado_por_la_planilla();
};

void TestPlanilla::monto_sumado_por_la_planilla() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        QSKIP("sin LibreOffice Calc (apt-get install libreoffice-calc-nogui; ./frontdesk.sh test lo instala)");
    }
    EntornoPrueba entorno;
    crear_tablas();
    const QString caja = QStringLiteral("Caja");
    QVERIFY(abrir_caja(caja, 0).exito);
    const auto alta = [&caja](const QString& dni, qint64 monto, const QString& medio, bool debe) {
        return Alta{dni, QStringLiteral("Socio"), dni, tipo_mensual, {}, 0, {}, {monto, medio, debe, caja}};
    };
    QVERIFY(registrar_usuario(alta("1", 1250000, medio_efectivo, false)).exito);
    QVERIFY(registrar_usuario(alta("2", 900050, QStringLiteral("Mercado Pago"), false)).exito);
    QVERIFY(registrar_usuario(alta("3", 700000, medio_efectivo, true)).exito);
    QVERIFY(registrar_usuario(alta("4", 1, QStringLiteral("Débito"), false)).exito);
    QVERIFY(cobrar_saldo("3", 350025, QStringLiteral("Transferencia"), caja).exito);
    QVERIFY(anular_cobro(1, QStringLiteral("se cobró dos veces"), caja).exito);
    QVERIFY(actualizar_usuario("4", "Socio", "4", tipo_tres_veces, "").exito);  // a movement without a charge
    const qint64 cobrado = 1250000 + 900050 + 0 + 1 + 350025 - 1250000;

    const QString csv = QDir(entorno.carpeta()).filePath(QStringLiteral("movimientos.csv"));
    QCOMPARE(exportar_movimientos(hoy(), hoy(), csv), 7);
    QTemporaryDir perfil;
    QProcess calc;
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + perfil.path(), QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         // ";" between fields, '"' around them, UTF-8, from the first row; Spanish (Argentina).
                         QStringLiteral("--infilter=CSV:59,34,76,1,,11274"), QStringLiteral("--convert-to"),
                         QStringLiteral("fods"), QStringLiteral("--outdir"), entorno.carpeta(), csv});
    QVERIFY(calc.waitForFinished(120000));
    const QList<Fila> filas =
        filas_de_la_planilla(QDir(entorno.carpeta()).filePath(QStringLiteral("movimientos.fods")));
    QVERIFY2(filas.size() >= 8, qPrintable(QString::fromUtf8(calc.readAllStandardError())));
    QCOMPARE(filas[0].value(6).texto, QStringLiteral("Monto"));
    QCOMPARE(filas[0].value(7).texto, QStringLiteral("Medio de pago"));
    double suma = 0;
    int numeros = 0;
    for (int f = 1; f <= 7; ++f) {
        const Celda monto = filas[f].value(6);
        const QString movimiento = filas[f].value(2).texto;
        if (movimiento == QLatin1String("MEMBRESIA CAMBIADA")) {
            QVERIFY(monto.texto.isEmpty());
            QVERIFY(!monto.numero);
            continue;
        }
        QVERIFY2(monto.numero.has_value(), qPrintable(movimiento + QStringLiteral(": ") + monto.texto));
        suma += *monto.numero;
        ++numeros;
    }
    QCOMPARE(numeros, 6);
    // Calc's sum, in pesos, is the store's in centavos.
    QCOMPARE(std::llround(suma * 100), cobrado);
    QCOMPARE(filas[1].value(7).texto, medio_efectivo + QStringLiteral(" (anulado)"));
}

QTEST_GUILESS_MAIN(TestPlanilla)
#include "test_planilla.moc"
