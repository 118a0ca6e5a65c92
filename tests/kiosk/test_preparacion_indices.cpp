// The kiosk's start-up builds the access log's indexes once, behind the notice
// when the log is long;
// the movement history's index waits for ADMIN, which owns that table.
#include "arranque_kiosco.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "indices.h"
#include "observador_avisos.h"

#include <QApplication>
#include <QTest>

class TestPreparacionIndicesKiosco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void arranque_crea_los_indices_una_vez_data();
    void arranque_crea_los_indices_una_vez();
};

void TestPreparacionIndicesKiosco::arranque_crea_los_indices_una_vez_data() {
    QTest::addColumn<bool>("historia_larga");
    QTest::newRow("carpeta nueva: sin aviso") << false;
    QTest::newRow("historia larga: aviso") << true;
}

void TestPreparacionIndicesKiosco::arranque_crea_los_indices_una_vez() {
    QFETCH(bool, historia_larga);
    EntornoPrueba entorno;
    if (historia_larga) {
        inicializar_db_cliente();
        base_prueba::sembrar_muchos_ingresos(50000, 700, QStringLiteral("2026-06-10 09:00:00"));
    }
    ObservadorDeAvisos observador;
    QVERIFY(abrir_kiosco() != nullptr);
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QVERIFY(!faltan_indices());
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("accesos")), 2);
    QVERIFY(abrir_kiosco() != nullptr);
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
}

QTEST_MAIN(TestPreparacionIndicesKiosco)
#include "test_preparacion_indices.moc"
