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

int indices_del_proyecto() { return base_prueba::contar_indices_propios(); }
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
    // An access log long enough for the notice: 50,000 entries.
    if (historia_larga) base_prueba::sembrar_muchos_ingresos(50000, 700, QStringLiteral("2026-06-10 09:00:00"));
    const int ingresos = base_prueba::contar_filas("accesos");
    ObservadorDeAvisos observador;
    QVERIFY(preparar_base_admin());
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QCOMPARE(indices_del_proyecto(), 4);  // three on the entries and members, one on the door's attempts
    QVERIFY(!faltan_indices());
    QVERIFY(preparar_base_admin());  // the next start finds them: no notice
    QCOMPARE(observador.mostrados, historia_larga ? 1 : 0);
    QCOMPARE(base_prueba::contar_filas("accesos"), ingresos);
}

QTEST_MAIN(TestPreparacionIndices)
#include "test_preparacion_indices.moc"
