/*
 * Keeps the database's copies recent and runs copies and restores on a pool thread, one at a time.
 * A timer calls revisar, which turns to copiar once the newest copy is a day old; copiar and
 * restaurar share empezar, which raises `ocupada_` and launches the job. Progress and results come
 * back as queued calls on the object's own thread, where the flag is lowered and the signals go
 * out. The public methods belong on that thread too, since the state has no lock.
 */
#include "copias_automaticas.h"

#include "base.h"
#include "diagnostico.h"
#include "restauracion.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr qint64 dia_en_segundos = 24 * 60 * 60;
constexpr qint64 dias_de_alarma = 2;
}  // namespace

QString momento_legible(const QDateTime& momento) {
    const QDate dia = momento.date();
    const QString hora = momento.toString(QStringLiteral("HH:mm"));
    if (dia == hoy()) return QStringLiteral("hoy ") + hora;
    // Yesterday is tested before the year, so on 1 January a copy of 31 December reads "ayer"; on
    // the 2nd it shows its full date.
    if (dia == hoy().addDays(-1)) return QStringLiteral("ayer ") + hora;
    if (dia.year() == hoy().year()) return dia.toString(QStringLiteral("dd/MM ")) + hora;
    return dia.toString(QStringLiteral("dd/MM/yyyy ")) + hora;
}

CopiasAutomaticas::CopiasAutomaticas(QObject* padre) : QObject(padre) {
    connect(&revision_, &QTimer::timeout, this, &CopiasAutomaticas::revisar);
}

CopiasAutomaticas::~CopiasAutomaticas() { trabajo_.waitForFinished(); }

void CopiasAutomaticas::arrancar(int intervalo_ms) {
    revision_.start(intervalo_ms);
    revisar();
}

void CopiasAutomaticas::revisar() {
    if (ocupada_ || !copias_a_cargo_del_servidor().isEmpty()) return;
    const std::optional<CopiaListada> ultima = copia_mas_reciente();
    // A copy 23 h 59 min old is left for a later check, so with the default interval a new one can
    // start about a quarter of an hour after the day is up.
    if (ultima && ultima->momento.secsTo(ahora()) < dia_en_segundos) {
        emit estado_cambiado();  // the line follows the copies another ADMIN makes
        return;
    }
    copiar(OrigenDeCopia::automatica);
}

AvanceDeCopia CopiasAutomaticas::informar() {
    QPointer<CopiasAutomaticas> yo(this);
    // Called from the working thread, so it only queues the signal for the object's thread.
    return [yo](int porcentaje, const QString& paso) {
        if (!yo) return;
        QMetaObject::invokeMethod(
            yo,
            [yo, porcentaje, paso] {
                if (yo) emit yo->avance(porcentaje, paso);
            },
            Qt::QueuedConnection);
    };
}

void CopiasAutomaticas::empezar(const std::function<void()>& trabajo) {
    // Raised before the thread starts, so that a request made meanwhile is refused.
    ocupada_ = true;
    emit estado_cambiado();
    emit avance(0, QString());
    // The thread pool's thread; the result comes back on this object's thread.
    trabajo_ = QtConcurrent::run(trabajo);
}

bool CopiasAutomaticas::copiar_ahora() { return copiar(OrigenDeCopia::a_mano); }

bool CopiasAutomaticas::copiar(OrigenDeCopia origen) {
    if (ocupada_) return false;
    const AvanceDeCopia avance = informar();
    QPointer<CopiasAutomaticas> yo(this);
    empezar([yo, avance, origen] {
        const ResultadoCopia resultado = hacer_copia(avance, origen);
        QMetaObject::invokeMethod(
            yo,
            [yo, resultado] {
                if (yo) yo->terminar_copia(resultado);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CopiasAutomaticas::terminar_copia(const ResultadoCopia& resultado) {
    ocupada_ = false;
    // A copy that succeeded with a warning counts too: its `aviso` raises the alarm as a failure's
    // reason would.
    ultimo_fallo_ = resultado.exito ? resultado.aviso : resultado.motivo;
    const std::optional<CopiaListada> ultima = copia_mas_reciente();
    ultima_al_fallar_ = ultima ? ultima->carpeta : QString();
    if (!ultimo_fallo_.isEmpty())
        escribir_linea(QStringLiteral("Error al hacer la copia de seguridad: ") + ultimo_fallo_);
    emit copia_terminada(resultado);
    emit estado_cambiado();
}

bool CopiasAutomaticas::restaurar(const QString& carpeta) {
    if (ocupada_) return false;
    const AvanceDeCopia avance = informar();
    QPointer<CopiasAutomaticas> yo(this);
    empezar([yo, avance, carpeta] {
        const Resultado resultado = restaurar_copia(carpeta, avance);
        QMetaObject::invokeMethod(
            yo,
            [yo, resultado] {
                if (!yo) return;
                // Lowered before the signals, so that a slot can start the next job at once.
                yo->ocupada_ = false;
                emit yo->restauracion_terminada(resultado);
                emit yo->estado_cambiado();
            },
            Qt::QueuedConnection);
    });
    return true;
}

CopiasAutomaticas::Estado CopiasAutomaticas::estado() const {
    if (!copias_a_cargo_del_servidor().isEmpty())
        return {QStringLiteral("Copias: las hace el servidor (pg_dump)"), false};
    const std::optional<CopiaListada> ultima = copia_mas_reciente();
    Estado estado;
    estado.texto =
        QStringLiteral("Última copia: ") + (ultima ? momento_legible(ultima->momento) : QStringLiteral("ninguna"));
    if (ocupada_) return {estado.texto + QStringLiteral(" (copiando…)"), false};
    const bool copia_posterior = ultima && ultima->carpeta != ultima_al_fallar_;
    if (!ultimo_fallo_.isEmpty() && !copia_posterior) {
        return {estado.texto + QStringLiteral("\nFalló la última: ") + ultimo_fallo_, true};
    }
    if (!ultima) return {estado.texto, true};
    // Strictly more than 172,800 seconds: a copy between one and two days old raises no alarm,
    // which leaves revisar a day to replace it.
    if (ultima->momento.secsTo(ahora()) > dias_de_alarma * dia_en_segundos) {
        return {estado.texto + QStringLiteral("\nTiene más de dos días"), true};
    }
    return estado;
}
