// ADMIN's start-up builds the missing indexes once; on a long access log, behind the notice
// "Preparando la base de datos por única vez, espere por favor...".
#include "arranque_admin.h"
#include "aviso_preparacion.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "indices.h"
#include "observador_avisos.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {
const QString texto_aviso = QStringLiteral("Preparando la base de datos por única vez, espere por favor...");

int indices_del_proyecto() {
    return EntornoPrueba::entero(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"));
}
}  // namespace

class TestPreparacionIndices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void aviso_visible_mientras_trabaja();
    void arranque_crea_los_indices_una_vez_data();
    void arranque_crea_los_indices_una_vez();
};

void TestPreparacionIndices::aviso_visible_mientras_trabaja() {
    bool visto = false;
    mostrar_aviso_mientras([&] {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            auto* aviso = qobject_cast<QLabel*>(ventana);
            if (aviso && aviso->isVisible() && aviso->text() == texto_aviso && !aviso->isModal()) visto = true;
        }
    });
    QVERIFY(visto);
    for (QWidget* ventana : QApplication::topLevelWidgets()) QVERIFY(ventana->objectName() != "aviso_preparacion");
}

namespace {
// An access log long enough for the notice: 50,000 entries.
const QString historia_larga = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
    "INSERT INTO accesos (dni, fecha_acceso) SELECT CAST(i % 700 AS TEXT), '2026-06-10 09:00:00' FROM n");
}  // namespace

void TestPreparacionIndices::arranque_crea_los_indices_una_vez_data() {
    QTest::addColumn<bool>("hecha_por_el_kiosco");
    QTest::addColumn<bool>("historia_larga");
    QTest::newRow("carpeta nueva: sin aviso") << false << false;
    QTest::newRow("base del kiosco con una historia larga: aviso") << true << true;
    QTest::newRow("base de ADMIN con una historia larga: aviso") << false << true;
}

void TestPreparacionIndices::arranque_crea_los_indices_una_vez() {
    QFETCH(bool, hecha_por_el_kiosco);
    QFETCH(bool, historia_larga);
    EntornoPrueba entorno;
    if (hecha_por_el_kiosco) inicializar_db_cliente();
    else crear_tablas();
    if (historia_larga) EntornoPrueba::sql(::historia_larga);
    const int ingresos = base_prueba::contar_filas("accesos");
    ObservadorDeAvisos observador;
    QVERIFY(preparar_base_admin());
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QCOMPARE(indices_del_proyecto(), 3);
    QVERIFY(!faltan_indices());
    QVERIFY(preparar_base_admin());  // the next start finds them: no notice
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QCOMPARE(base_prueba::contar_filas("accesos"), ingresos);
}

QTEST_MAIN(TestPreparacionIndices)
#include "test_preparacion_indices.moc"
