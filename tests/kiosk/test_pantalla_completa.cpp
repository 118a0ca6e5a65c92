// The door's launcher starts the kiosk full screen; F11 still toggles it.
#include "arranque_kiosco.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// Starts the kiosk through its own start-up call, which blocks until the event loop ends, and
// drives the window from inside with a zero-delay timer queued beforehand. The callback finds the
// visible kiosk window, records the full-screen state around two F11 presses and finally sends
// Escape. Its early failures cannot be asserted there, so they leave as exit codes 2 and 3, which
// the comparison with 0 catches once the start-up returns.
class TestPantallaCompleta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void arranca_a_pantalla_completa_y_f11_alterna();
};

void TestPantallaCompleta::arranca_a_pantalla_completa_y_f11_alterna() {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    QList<bool> estados;  // full screen at start, after one F11, after another
    QTimer::singleShot(0, this, [&estados] {
        VentanaKiosco* ventana = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* kiosco = qobject_cast<VentanaKiosco*>(w); kiosco != nullptr && kiosco->isVisible())
                ventana = kiosco;
        }
        if (ventana == nullptr) return QApplication::exit(2);
        QApplication::setActiveWindow(ventana);
        if (!QTest::qWaitForWindowActive(ventana)) return QApplication::exit(3);
        estados << ventana->isFullScreen();
        QTest::keyClick(ventana, Qt::Key_F11);
        estados << ventana->isFullScreen();
        QTest::keyClick(ventana, Qt::Key_F11);
        estados << ventana->isFullScreen();
        // The last key sent: if the loop is still running afterwards, the 20-second guard ends it
        // with 4.
        QTest::keyClick(ventana, Qt::Key_Escape);
    });
    QTimer guardia;  // never hang the suite
    guardia.setSingleShot(true);
    connect(&guardia, &QTimer::timeout, this, [] { QApplication::exit(4); });
    guardia.start(20000);
    QCOMPARE(ejecutar_kiosco(true), 0);
    QCOMPARE(estados, QList<bool>({true, false, true}));
    QVERIFY(mensajes.mostrados().isEmpty());
}

QTEST_MAIN(TestPantallaCompleta)
#include "test_pantalla_completa.moc"
