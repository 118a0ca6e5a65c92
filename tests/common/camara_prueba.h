#pragma once
// The camera window ("📷 Tomar Foto") driven as the staff drive it, from a
// test whose next step opens it (modal): frames fed to its camera's sink.
#include "cuadros_prueba.h"
#include "ventana_camara.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace camara_prueba {
// Once the window is open: a 640 × 480 frame of `color` arrives, "📸 Capturar",
// then "✔ Usar esta foto" (or "Cancelar").
inline void usar_la_camara(bool usar, const QColor& color = QColor(40, 120, 200)) {
    QTimer::singleShot(0, [usar, color] {
        auto* ventana = qobject_cast<VentanaCamara*>(QApplication::activeModalWidget());
        if (ventana == nullptr) return;
        QImage cuadro(640, 480, QImage::Format_RGB32);
        cuadro.fill(color);
        ventana->camara().sumidero()->setVideoFrame(cuadro_bgra(cuadro));
        auto* capturar = ventana->findChild<QPushButton*>(QStringLiteral("boton_capturar"));
        if (!QTest::qWaitFor([capturar] { return capturar->isEnabled(); })) return ventana->reject();
        QTest::mouseClick(capturar, Qt::LeftButton);
        const char* boton = usar ? "boton_usar_foto" : "boton_cancelar";
        QTest::mouseClick(ventana->findChild<QPushButton*>(QLatin1String(boton)), Qt::LeftButton);
    });
}
}  // namespace camara_prueba
