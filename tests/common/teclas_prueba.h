#pragma once
// Keys as the window system delivers them, each with its time: a person's
// typing (a key every few hundred milliseconds) or a USB scanner's burst (a
// key every millisecond or two), then Enter when asked. Capitals and symbols
// come between a Shift press and its release, as a keyboard (and a scanner,
// which is one) sends them.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace teclas_prueba {
constexpr unsigned long persona_ms = 180;
constexpr unsigned long lector_ms = 2;

inline void enviar(QWidget* destino, QEvent::Type tipo, int tecla, const QString& texto, unsigned long momento,
                   Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QKeyEvent evento(tipo, tecla, modificadores, texto);
    evento.setTimestamp(momento);
    QApplication::sendEvent(destino, &evento);
}

// Every character of `texto` pressed and released `cada_ms` apart from
// `desde_ms` on; then Return, as far after the last key, when `con_enter`.
// Returns the time of the last key.
inline unsigned long teclear(QWidget* destino, const QString& texto, unsigned long cada_ms, bool con_enter,
                             unsigned long desde_ms = 100000) {
    unsigned long momento = desde_ms;
    for (const QChar letra : texto) {
        const int tecla = letra.isLetterOrNumber() && letra.unicode() < 128 ? letra.toUpper().unicode() : 0;
        const bool mayuscula = letra.isUpper() || QStringLiteral("@\"!#$%&/()=?¡¿*:;_>").contains(letra);
        if (mayuscula) enviar(destino, QEvent::KeyPress, Qt::Key_Shift, QString(), momento, Qt::ShiftModifier);
        const Qt::KeyboardModifiers con = mayuscula ? Qt::ShiftModifier : Qt::NoModifier;
        enviar(destino, QEvent::KeyPress, tecla, QString(letra), momento, con);
        enviar(destino, QEvent::KeyRelease, tecla, QString(letra), momento, con);
        if (mayuscula) enviar(destino, QEvent::KeyRelease, Qt::Key_Shift, QString(), momento);
        momento += cada_ms;
    }
    if (con_enter) {
        enviar(destino, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), momento);
        enviar(destino, QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"), momento);
    }
    return momento;
}
}  // namespace teclas_prueba
