#pragma once
// A named widget of a window under test; the test stops at once when it is missing.
#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

template <typename T>
T* hijo(QWidget* ventana, const char* nombre) {
    T* widget = ventana->findChild<T*>(QString::fromLatin1(nombre));
    if (widget == nullptr) qFatal("no widget named %s", nombre);
    return widget;
}

// Clicks the button, then waits until the operation it started has answered:
// the button waits disabled meanwhile, and may close with its window. False
// when it has not answered within `milisegundos` (a lock is waited for 5 s).
inline bool pulsar_y_esperar(QAbstractButton* boton, int milisegundos = 30000) {
    QPointer<QAbstractButton> pulsado(boton);
    QTest::mouseClick(boton, Qt::LeftButton);
    return QTest::qWaitFor([pulsado] { return !pulsado || pulsado->isEnabled(); }, milisegundos);
}
