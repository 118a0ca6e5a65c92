/*
 * Holds what the benchmarks share: the door's expected refusals and admissions, the functions that
 * time them, and small helpers for figures and options. Each refusal pairs a member with a piece
 * of the message it must produce, and that is checked before anything is timed. Admissions change
 * the data, so they move the clock on one day per round through a counter shared between runs. The
 * timings rely on the planted members being in the store.
 */
#include "comun.h"

#include "acceso.h"
#include "base.h"
#include "casos.h"
#include "intentos.h"
#include "literal.h"
#include "ventana_kiosco.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QThreadPool>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const std::vector<Rechazo>& rechazos() {
    using namespace casos;
    static const std::vector<Rechazo> lista = {
        {"rechazo_no_registrado", no_registrado, QStringLiteral("DNI no encontrado.")},
        {"rechazo_mensual_vencido", mensual_vencido, QStringLiteral("Membresía vencida")},
        {"rechazo_3veces_ya_hoy", tres_veces_ya_hoy, QStringLiteral("Ya ingresó hoy")},
        {"rechazo_3veces_limite", tres_veces_limite, QStringLiteral("Límite semanal")},
        {"rechazo_3veces_vencido", tres_veces_vencido, QStringLiteral("Membresía vencida")},
        {"rechazo_clases_vencido", clases_vencido, QStringLiteral("Membresía vencida")},
        {"rechazo_clases_ya_hoy", clases_ya_hoy, QStringLiteral("Ya ingresó hoy")},
        {"rechazo_clases_sin_clases", clases_sin_clases, QStringLiteral("Sin clases")},
    };
    return lista;
}

const std::vector<Admision>& admisiones() {
    using namespace casos;
    static const std::vector<Admision> lista = {
        {"admision_mensual", [](int) { return mensual_admitido; }},
        {"admision_3veces", [](int dia) { return tres_veces_admitido[dia % 3]; }},
        {"admision_clases", [](int) { return clases_admitido; }},
    };
    return lista;
}

void medir_rechazo(benchmark::State& estado, const Rechazo& rechazo, bool literal) {
    // A refusal for another reason would time a different path, so the decision is checked once
    // outside the loop.
    const Decision prueba = verificar_acceso(rechazo.dni);
    if (prueba.admitido || !prueba.mensaje.contains(rechazo.fragmento)) {
        estado.SkipWithError(("decisión inesperada: " + prueba.mensaje.toStdString()).c_str());
        return;
    }
    // The parameter and the namespace share a name; before `::` C++ looks only for namespaces and
    // types, so this still reaches the function.
    if (literal && literal::verificar_acceso(rechazo.dni)) {
        estado.SkipWithError("la consulta literal admitió un rechazo");
        return;
    }
    for (auto _ : estado) {
        if (literal)
            benchmark::DoNotOptimize(literal::verificar_acceso(rechazo.dni));
        else
            benchmark::DoNotOptimize(verificar_acceso(rechazo.dni));
    }
}

void medir_rechazo_en_la_ventana(benchmark::State& estado, const Rechazo& rechazo, bool en_el_hilo_de_la_ventana) {
    VentanaKiosco ventana;
    auto* campo = ventana.findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    const auto ingresar = [&] {
        QEventLoop espera;
        // Connected before the check starts, so the signal cannot be missed.
        QObject::connect(&ventana, &VentanaKiosco::decision_mostrada, &espera, &QEventLoop::quit);
        campo->setText(rechazo.dni);
        QElapsedTimer reloj;
        reloj.start();
        if (en_el_hilo_de_la_ventana) {
            const QString clave = nueva_clave_de_control();
            ventana.mostrar_control(rechazo.dni, clave, ahora(), verificar_acceso(rechazo.dni, PedidoDeControl{clave}));
        } else {
            ventana.ingresar_dni();
            // If the window has already finished, its signal has passed and entering the loop
            // would wait for one that never comes.
            if (ventana.verificando()) espera.exec();
        }
        // Read before waiting for the pool, so background work stays out of the figure.
        const qint64 nanosegundos = reloj.nsecsElapsed();
        // The refusal's attempt and the photo go on in the background: done
        // before the next check, so that they never weigh on its time.
        QThreadPool::globalInstance()->waitForDone();
        return nanosegundos;
    };
    // One untimed check first, so that the costs of first use stay out of the results.
    ingresar();
    // The times are set by hand in seconds, so the benchmark has to be registered with manual
    // time.
    for (auto _ : estado) estado.SetIterationTime(static_cast<double>(ingresar()) / 1e9);
}

void medir_admision(benchmark::State& estado, const QDateTime& referencia, const DiasDeAdmision& dias,
                    const Admision& admision, bool literal) {
    for (auto _ : estado) {
        // The counter lives outside this function because the library may call it several times.
        // Starting again from the same day would find members who have already entered.
        const int dia = ++*dias;
        fijar_reloj(referencia.addDays(dia));
        const QString dni = admision.dni_del_dia(dia);
        const bool admitido = literal ? literal::verificar_acceso(dni) : verificar_acceso(dni).admitido;
        if (!admitido) {
            estado.SkipWithError(("no admitido el día " + std::to_string(dia)).c_str());
            break;
        }
    }
}

std::string numero(double valor, int decimales) {
    // NaN stands for a figure that was not measured and prints as a dash.
    if (std::isnan(valor)) return "-";
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.*f", decimales, valor);
    return texto;
}

std::string cociente(double arriba, double abajo) {
    if (std::isnan(arriba) || std::isnan(abajo) || abajo <= 0 || arriba < 0) return "-";
    // From 100 up the decimals go: 250 over 2 gives "125x", while 7 over 2 gives "3.5x".
    return numero(arriba / abajo, arriba / abajo >= 100 ? 0 : 1) + "x";
}

void callar_avisos_de_la_plataforma() {
    // Being static, this keeps the handler found on the first call. A second call would otherwise
    // store the filter below as its own predecessor and recurse without end.
    static const QtMessageHandler anterior = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
        if (mensaje.startsWith(QLatin1String("This plugin does not support"))) return;
        if (anterior) anterior(tipo, contexto, mensaje);
    });
}

Opciones leer_opciones(int& argc, char** argv) {
    Opciones opciones;
    // Arguments not recognised here are moved down in argv, in order, for the next parser. From
    // `--rapido --vueltas 3 --otro` only `--otro` remains and argc becomes 2.
    int quedan = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argumento = argv[i];
        if (argumento == "--rapido")
            opciones.rapido = true;
        else if (argumento == "--vueltas" && i + 1 < argc)
            opciones.vueltas = std::max(1, std::atoi(argv[++i]));
        else
            argv[quedan++] = argv[i];
    }
    argc = quedan;
    return opciones;
}
