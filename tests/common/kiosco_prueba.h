#pragma once
// The kiosk checks away from its window: a test that submits a DNI waits for
// the decision to show before it looks at the window.
#include <QTest>

template <typename Kiosco>
bool esperar_decision(const Kiosco& kiosco, int milisegundos = 10000) {
    return QTest::qWaitFor([&] { return !kiosco.verificando(); }, milisegundos);
}
