#pragma once
// Counts how many times the "database being prepared" notice was shown.
#include <QApplication>
#include <QEvent>
#include <QObject>

class ObservadorDeAvisos : public QObject {
public:
    ObservadorDeAvisos() { qApp->installEventFilter(this); }
    ~ObservadorDeAvisos() override { qApp->removeEventFilter(this); }
    int mostrados = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show && objeto->objectName() == QLatin1String("aviso_preparacion")) ++mostrados;
        return false;
    }
};
