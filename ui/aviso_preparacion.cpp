#include "aviso_preparacion.h"

#include "colores.h"
#include "estilo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>

namespace {
// The window system needs a few rounds to map and paint a new window.
void dejar_que_se_pinte(QWidget* aviso) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (aviso->isVisible() && reloj.elapsed() >= 30) break;
    }
    aviso->repaint();
}
}  // namespace

void mostrar_aviso_mientras(const std::function<void()>& trabajo) {
    QLabel aviso(QStringLiteral("Preparando la base de datos por única vez, espere por favor..."));
    aviso.setObjectName(QStringLiteral("aviso_preparacion"));
    aviso.setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    aviso.setWindowTitle(QStringLiteral("Preparando la base de datos"));
    aviso.setFont(fuente(QStringLiteral("Arial"), 14));
    aviso.setAlignment(Qt::AlignCenter);
    aviso.setContentsMargins(30, 25, 30, 25);
    aviso.setAutoFillBackground(true);
    pintar(&aviso, colores::admin_fondo, colores::blanco);
    aviso.adjustSize();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        aviso.move(pantalla->availableGeometry().center() - aviso.rect().center());
    }
    aviso.show();
    dejar_que_se_pinte(&aviso);
    trabajo();
    aviso.close();
}
