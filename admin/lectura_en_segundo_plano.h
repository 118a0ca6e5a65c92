#pragma once
// A window's store operations away from the window's thread, their answers
// back on the window's thread: a lock the other program holds, a server that
// stopped answering or a slow disk never freezes a window; it stays drawn and
// answers keys while it waits. Every future is owned by a watcher that is a
// child of the object given (the window, or what stands for it): work whose
// owner is gone finishes on its own and its answer is dropped.
#include <QAbstractButton>
#include <QFutureWatcher>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

template <typename T>
struct Leido {
    std::optional<T> valor;  // none when the read failed
    QString error;           // the failure's text
};

// `lectura` (a callable returning T, which may throw) as a callable that
// returns a Leido<T> and never throws.
template <typename T, typename Lectura>
auto como_leido(Lectura lectura) {
    return [lectura = std::move(lectura)]() -> Leido<T> {
        try {
            return {lectura(), {}};
        } catch (const std::exception& e) {
            return {std::nullopt, QString::fromUtf8(e.what())};
        }
    };
}

// Runs `trabajo` (a callable that never throws, such as a store operation that
// returns a Resultado) on a worker thread and calls `respuesta` with its result
// on `contexto`'s thread, unless `contexto` is gone by then.
template <typename Trabajo, typename Respuesta>
void hacer_en_segundo_plano(QObject* contexto, Trabajo trabajo, Respuesta respuesta) {
    using Resultado_ = std::invoke_result_t<Trabajo>;
    auto* vigia = new QFutureWatcher<Resultado_>(contexto);
    QObject::connect(vigia, &QFutureWatcherBase::finished, contexto, [vigia, respuesta = std::move(respuesta)] {
        vigia->deleteLater();
        respuesta(vigia->result());
    });
    vigia->setFuture(QtConcurrent::run(std::move(trabajo)));
}

// The same for a read that may throw: `respuesta` gets a Leido<T>.
template <typename T, typename Lectura, typename Respuesta>
void leer_en_segundo_plano(QObject* contexto, Lectura lectura, Respuesta respuesta) {
    hacer_en_segundo_plano(contexto, como_leido<T>(std::move(lectura)), std::move(respuesta));
}

// How a window says that it waits for an operation. The window's cursor is a
// busy one; the button that started the operation, when given, is disabled
// and shows `texto`; the line, when given, shows `texto` (and is cleared at
// the end if it still does). With `retardo` the marks wait that long first, so
// that a quick read (a search on each key release) does not make them flicker.
struct MarcasDeEspera {
    QAbstractButton* boton = nullptr;
    QLabel* linea = nullptr;
    QString texto = {};
    std::chrono::milliseconds retardo{0};
};

// One operation of a window at a time, and the window saying that it waits for
// it. A start while the operation runs starts nothing. The answer comes on the
// window's thread after the marks are gone; it is dropped when this object is
// gone (with its parent, `dueno`).
class EsperaDeVentana : public QObject {
    Q_OBJECT
public:
    // The marks go on `ventana`; the answers live as long as `dueno` (the
    // window itself when null).
    EsperaDeVentana(QWidget* ventana, MarcasDeEspera marcas = {}, QObject* dueno = nullptr);

    bool en_curso() const { return en_curso_; }
    bool marcas_visibles() const { return marcas_visibles_; }

    // `trabajo` never throws; false (nothing started) while another runs.
    template <typename Trabajo, typename Respuesta>
    bool hacer(Trabajo trabajo, Respuesta respuesta) {
        if (en_curso_) return false;
        empezar();
        hacer_en_segundo_plano(this, std::move(trabajo),
                               [this, respuesta = std::move(respuesta)](const auto& resultado) {
                                   terminar();
                                   respuesta(resultado);
                               });
        return true;
    }

    // `lectura` may throw: `respuesta` gets a Leido<T>.
    template <typename T, typename Lectura, typename Respuesta>
    bool leer(Lectura lectura, Respuesta respuesta) {
        return hacer(como_leido<T>(std::move(lectura)), std::move(respuesta));
    }

    // A read asked for again and again (a search on each key release, a day
    // picked): asked for while one runs, it runs once that one ends, and of
    // several asked for meanwhile only the latest. The answer of a read that a
    // later one replaced is dropped, so that the window ends showing the
    // latest; the marks stay on from the first read to the last answer.
    template <typename T, typename Lectura, typename Respuesta>
    void leer_la_ultima(Lectura lectura, Respuesta respuesta) {
        if (en_curso_) {
            siguiente_ = [this, lectura = std::move(lectura), respuesta = std::move(respuesta)]() mutable {
                leer_la_ultima<T>(std::move(lectura), std::move(respuesta));
            };
            return;
        }
        empezar();
        hacer_en_segundo_plano(this, como_leido<T>(std::move(lectura)),
                               [this, respuesta = std::move(respuesta)](const Leido<T>& leido) {
                                   if (siguiente_) {
                                       en_curso_ = false;
                                       std::exchange(siguiente_, {})();
                                       return;
                                   }
                                   terminar();
                                   respuesta(leido);
                               });
    }

private:
    void empezar();
    void terminar();
    void mostrar_marcas();
    void quitar_marcas();

    QPointer<QWidget> ventana_;
    QPointer<QAbstractButton> boton_;
    QPointer<QLabel> linea_;
    MarcasDeEspera marcas_;
    QString texto_del_boton_;
    QTimer retardo_;
    bool en_curso_ = false;
    bool marcas_visibles_ = false;
    std::function<void()> siguiente_;  // the latest read asked for while one ran
};
