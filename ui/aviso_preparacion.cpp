/*
 * Decides at start-up whether creating the indexes deserves a window, and keeps that window alive
 * while the work runs on a second thread. The work's reports are posted to the window's event
 * queue, so only the calling thread touches the widgets. A local event loop holds the caller until
 * the thread ends, so the work is complete when the call returns. Only then is the window allowed
 * to close.
 */
#include "aviso_preparacion.h"

#include "colores.h"
#include "estilo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const QString texto_creando = QStringLiteral("Preparando la base de datos por única vez, espere por favor...");
const QString texto_esperando =
    QStringLiteral("Esperando a que el otro programa termine de preparar la base de datos...");
constexpr int fin_de_la_barra = 1000;

class VentanaDeAvance : public QWidget {
public:
    explicit VentanaDeAvance(AvanceDeIndices::Etapa etapa) {
        setObjectName(QStringLiteral("aviso_preparacion"));
        setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        setWindowTitle(QStringLiteral("Preparando la base de datos"));
        setAutoFillBackground(true);
        pintar(this, colores::admin_fondo, colores::blanco);
        auto* caja = new QVBoxLayout(this);
        caja->setContentsMargins(30, 25, 30, 25);
        caja->setSpacing(15);
        texto_ = new QLabel(this);
        texto_->setObjectName(QStringLiteral("texto_preparacion"));
        texto_->setFont(fuente(QStringLiteral("Arial"), 14));
        texto_->setAlignment(Qt::AlignCenter);
        caja->addWidget(texto_);
        barra_ = new QProgressBar(this);
        barra_->setObjectName(QStringLiteral("barra_preparacion"));
        barra_->setFont(fuente(QStringLiteral("Arial"), 11));
        barra_->setRange(0, fin_de_la_barra);
        barra_->setValue(0);
        barra_->setMinimumWidth(420);
        caja->addWidget(barra_);
        // Needs both widgets already made: it sets the first text and the bar's mode.
        mostrar(AvanceDeIndices{etapa, 0});
        // Wide enough for either text, so that it does not jump when it changes.
        texto_->setMinimumWidth(texto_->fontMetrics().horizontalAdvance(texto_esperando));
        // The caller centres the window by its size before showing it, so the size must be settled
        // here.
        adjustSize();
    }

    void mostrar(const AvanceDeIndices& avance) {
        if (avance.etapa == AvanceDeIndices::Etapa::esperando_a_otro_programa) {
            texto_->setText(texto_esperando);
            barra_->setRange(0, 0);  // the other program's share is not ours to know: a bar that moves on its own
            return;
        }
        texto_->setText(texto_creando);
        // A maximum of 0 is the moving bar left by an earlier report of waiting; the normal range
        // has to return before a value means anything.
        if (barra_->maximum() == 0) barra_->setRange(0, fin_de_la_barra);
        // Stops at 999, so that only terminar() fills the bar: a fraction of 0.437 gives 437, and
        // 1.0 gives 999.
        const int valor =
            std::min(fin_de_la_barra - 1, static_cast<int>(std::lround(avance.fraccion * fin_de_la_barra)));
        // The bar does not go back: after 600, a report of 0.5 leaves it where it is.
        if (valor > barra_->value()) barra_->setValue(valor);
    }

    void terminar() {
        // Must be set before close(), which closeEvent refuses until then.
        terminado_ = true;
        texto_->setText(texto_creando);
        barra_->setRange(0, fin_de_la_barra);
        barra_->setValue(fin_de_la_barra);
    }

protected:
    void closeEvent(QCloseEvent* evento) override {
        if (terminado_)
            evento->accept();
        else
            evento->ignore();
    }

private:
    QLabel* texto_ = nullptr;
    QProgressBar* barra_ = nullptr;
    bool terminado_ = false;
};

// The window system needs a few rounds to map and paint a new window.
void dejar_que_se_pinte(QWidget* ventana, int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // With ms = 100 this takes between 30 ms, if the window is visible by then, and about 100
        // ms. User input stays queued meanwhile.
        if (ventana->isVisible() && reloj.elapsed() >= 30) break;
    }
    ventana->repaint();
}
}  // namespace

void mostrar_avance_mientras(AvanceDeIndices::Etapa etapa, const std::function<void(const AvisoDeIndices&)>& trabajo) {
    VentanaDeAvance ventana(etapa);
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        ventana.move(pantalla->availableGeometry().center() - ventana.rect().center());
    }
    ventana.show();
    dejar_que_se_pinte(&ventana, 100);

    // The work on its own thread; what it reports reaches the window through
    // its event queue, in order.
    QEventLoop bucle;
    // The lambdas hold references to locals of this function, which stay valid because it waits
    // for the thread before returning.
    const std::unique_ptr<QThread> hilo(QThread::create([&ventana, &trabajo] {
        trabajo([&ventana](const AvanceDeIndices& avance) {
            // `avance` is captured by value, since the report may be gone when the window's thread
            // gets to it.
            QMetaObject::invokeMethod(
                &ventana, [&ventana, avance] { ventana.mostrar(avance); }, Qt::QueuedConnection);
        });
    }));
    // Connected before start(), and queued: if the work ends before exec() begins, the quit waits
    // in the queue instead of being lost on a loop that is not running.
    QObject::connect(hilo.get(), &QThread::finished, &bucle, &QEventLoop::quit, Qt::QueuedConnection);
    hilo->start();
    bucle.exec();
    // finished is emitted just before the thread really ends, and a QThread must not be destroyed
    // while it runs.
    hilo->wait();
    // Delivers any report still queued, so that none is shown after the full bar.
    QCoreApplication::sendPostedEvents(&ventana, QEvent::MetaCall);

    ventana.terminar();
    dejar_que_se_pinte(&ventana, 100);
    ventana.close();
}

void preparar_indices_al_arrancar() {
    // The other program is asked about only when indexes are missing.
    const bool ajena = faltan_indices() && otro_programa_crea_indices();
    if (!ajena && !creacion_de_indices_lenta()) {
        crear_indices();
        return;
    }
    // Both cases run the same crear_indices; the stage only picks the first text, and later
    // reports can change it.
    mostrar_avance_mientras(ajena ? AvanceDeIndices::Etapa::esperando_a_otro_programa : AvanceDeIndices::Etapa::creando,
                            [](const AvisoDeIndices& avance) { crear_indices(avance); });
}
