#pragma once
// A named widget of a window under test; the test stops at once when it is missing.
#include <QString>
#include <QWidget>
#include <QtGlobal>

template <typename T>
T* hijo(QWidget* ventana, const char* nombre) {
    T* widget = ventana->findChild<T*>(QString::fromLatin1(nombre));
    if (widget == nullptr) qFatal("no widget named %s", nombre);
    return widget;
}
