#pragma once
// A store read away from the window's thread, its answer back on the window's
// thread: a lock the other program holds (waited for up to 5 s) never
// freezes a window that refreshes by itself.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <utility>

template <typename T>
struct Leido {
    std::optional<T> valor;  // none when the read failed
    QString error;           // the failure's text
};

// Runs `lectura` (a callable returning T, which may throw) on a worker thread
// and calls `respuesta` with a Leido<T> on `contexto`'s thread, unless
// `contexto` is gone by then.
template <typename T, typename Lectura, typename Respuesta>
void leer_en_segundo_plano(QObject* contexto, Lectura lectura, Respuesta respuesta) {
    auto* vigia = new QFutureWatcher<Leido<T>>(contexto);
    QObject::connect(vigia, &QFutureWatcherBase::finished, contexto, [vigia, respuesta = std::move(respuesta)] {
        respuesta(vigia->result());
        vigia->deleteLater();
    });
    vigia->setFuture(QtConcurrent::run([lectura = std::move(lectura)]() -> Leido<T> {
        try {
            return {lectura(), {}};
        } catch (const std::exception& e) {
            return {std::nullopt, QString::fromUtf8(e.what())};
        }
    }));
}
