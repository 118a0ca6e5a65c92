// How long the door's checks take while ADMIN copies the large file, against
// the same checks with no copy running; in the write-ahead-log mode both
// programs run in, and in the old rollback-journal mode for comparison; then
// while that copy is restored (write-ahead log).
//   puerta_durante_copia [SEGUNDOS_SIN_COPIA]
// The door admits a member in a loop (each check a new day, so that each one
// writes its entry), one check every 20 ms; the copy runs in a process of its
// own, as ADMIN's would. Uses bench_gimnasio's cached large file.
#include "acceso.h"
#include "archivos.h"
#include "base.h"
#include "casos.h"
#include "conexion.h"
#include "copias.h"
#include "intentos.h"
#include "restauracion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {
// Slept after each check, so the interval between starts is this pause plus the time the check
// itself took.
constexpr int pausa_entre_controles_ms = 20;

// `ms` and `en` run in parallel: the same index is the same check. A `segundos_copia` of 0 marks a
// measurement without a second process, and informar relies on that.
struct Medicion {
    std::vector<double> ms;  // each check's duration
    std::vector<double> en;  // and when it began, seconds from the start
    int fallidos = 0;        // checks that did not admit (a locked file among them)
    QString primer_fallo;
    double segundos_copia = 0;
    QString resultado_copia;
};

double percentil(std::vector<double> valores, double p) {
    if (valores.empty()) return 0;
    std::sort(valores.begin(), valores.end());
    const size_t i =
        std::min(valores.size() - 1, static_cast<size_t>(p * static_cast<double>(valores.size() - 1) + 0.5));
    return valores[i];
}

int restaurar(const QString& carpeta, const QString& copia) {
    fijar_ruta_base(carpeta);
    const Resultado r = restaurar_copia(copia);
    std::printf("%s\n",
                (r.exito ? QStringLiteral("restaurada") : QStringLiteral("FALLÓ: ") + r.mensaje).toUtf8().constData());
    return r.exito ? 0 : 1;
}

// The child's side of a copy, with the same contract as restaurar: one line of result on standard
// output and 0 or 1 as the exit code.
int copiar(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    const ResultadoCopia r = hacer_copia();
    std::printf("%s\n", (r.exito ? r.carpeta : QStringLiteral("FALLÓ: ") + r.motivo).toUtf8().constData());
    return r.exito ? 0 : 1;
}

// Makes one timed check. `dia` is the caller's counter and only grows, so no two checks share a
// day, even across measurements. The clock is moved before the timer starts, and the pause comes
// after the duration is stored, so neither counts in it.
void controlar(Medicion& m, const QDateTime& referencia, int& dia, const QElapsedTimer& desde) {
    fijar_reloj(referencia.addDays(++dia));
    QElapsedTimer reloj;
    reloj.start();
    m.en.push_back(desde.elapsed() / 1000.0);
    const Decision decision = verificar_acceso(casos::mensual_admitido);
    m.ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
    if (!decision.admitido) {
        // Only the first refusal's message is kept; later ones just add to the count.
        if (m.fallidos++ == 0) m.primer_fallo = decision.mensaje;
    }
    QThread::msleep(pausa_entre_controles_ms);
}

// The door for `segundos`, or while a copy of `carpeta` runs when `con_copia`.
Medicion medir(const QString& carpeta, const QDateTime& referencia, int& dia, bool con_copia, int segundos,
               const QString& restaurar_de = {}) {
    Medicion m;
    // Without a second process the loop is bounded by `segundos`; with one, that argument is
    // ignored and the child's lifetime sets the length.
    if (!con_copia) {
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < segundos * 1000) controlar(m, referencia, dia, reloj);
        return m;
    }
    QProcess copia;
    QElapsedTimer reloj;
    // Started before the child, so the times include launching the process.
    reloj.start();
    // Launches this same executable again; main recognises the option and does only the copy or
    // the restore.
    copia.start(QCoreApplication::applicationFilePath(),
                restaurar_de.isEmpty() ? QStringList{QStringLiteral("--copiar"), carpeta}
                                       : QStringList{QStringLiteral("--restaurar"), carpeta, restaurar_de});
    copia.waitForStarted();
    // If the child could not start, its state is already NotRunning and no check is made, which is
    // why the code that reports must accept an empty `ms`.
    while (copia.state() != QProcess::NotRunning) {
        controlar(m, referencia, dia, reloj);
        // No event loop runs here, so this call with no wait is what lets QProcess notice that the
        // child has ended. Without it the state would never change and the loop would not finish.
        copia.waitForFinished(0);
    }
    // The end is noticed only between checks, so this can exceed the child's real time by up to
    // one check and its pause.
    m.segundos_copia = reloj.elapsed() / 1000.0;
    m.resultado_copia = QString::fromUtf8(copia.readAllStandardOutput()).trimmed();
    return m;
}

// A change of journal mode needs the file to itself: the door's connection,
// kept by this thread between checks, is closed first.
void poner_modo(const QString& carpeta, const char* modo) {
    fijar_ruta_base(carpeta);
    cerrar_conexiones_del_hilo(false);
    Conexion conexion(ruta_db(), AperturaDeArchivo::escritura);
    Consulta consulta = conexion.lectura(QStringLiteral("PRAGMA journal_mode = ") + QLatin1String(modo));
    const QString puesto = consulta.siguiente() ? consulta.texto(0) : QString();
    if (puesto != QLatin1String(modo)) std::printf("the file stayed in journal mode %s\n", qPrintable(puesto));
}

void informar(const char* modo, const char* caso, const Medicion& m) {
    std::printf(
        "| %-15s | %-10s | %6zu | %7.2f | %7.2f | %8.1f | %8d | %s\n", modo, caso, m.ms.size(), percentil(m.ms, 0.5),
        percentil(m.ms, 0.99), m.ms.empty() ? 0.0 : *std::max_element(m.ms.begin(), m.ms.end()), m.fallidos,
        m.segundos_copia > 0
            ? qPrintable(QStringLiteral("copia %1 s: %2").arg(m.segundos_copia, 0, 'f', 1).arg(m.resultado_copia))
            : "");
    if (m.fallidos > 0) std::printf("|   primer fallo: %s\n", qPrintable(m.primer_fallo));
    if (m.segundos_copia <= 0) return;
    std::vector<size_t> orden(m.ms.size());
    for (size_t i = 0; i < orden.size(); ++i) orden[i] = i;
    std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return m.ms[a] > m.ms[b]; });
    std::printf("|   longest checks (ms at s after the copy began):");
    for (size_t i = 0; i < std::min<size_t>(5, orden.size()); ++i)
        std::printf(" %.0f@%.1f", m.ms[orden[i]], m.en[orden[i]]);
    std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    const QStringList args = aplicacion.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--copiar")) return copiar(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("--restaurar")) return restaurar(args[1], args[2]);
    const int segundos_sin_copia = args.isEmpty() ? 10 : args[0].toInt();

    ArchivoDePrueba archivo;
    try {
        archivo =
            preparar_archivo(QStringLiteral(GYM_BENCH_DATOS), QStringLiteral("grande"), ParametrosGenerador{}, false);
    } catch (const std::exception& e) {
        std::cerr << "No se pudo preparar el archivo: " << e.what() << "\n";
        return 1;
    }
    const QDateTime referencia(archivo.parametros.dia_referencia, archivo.parametros.hora_referencia);
    fijar_ruta_base(archivo.carpeta_con);
    crear_tabla_intentos();  // as the kiosk's start-up: each check writes its attempt and its key
    int dia = 0;
    std::printf("Door checks (admissions, one every %d ms) on %s, in ms:\n", pausa_entre_controles_ms,
                qPrintable(archivo.carpeta_con));
    std::printf("| %-15s | %-10s | %6s | %7s | %7s | %8s | %8s |\n", "journal", "copy", "checks", "median", "p99",
                "max", "failed");
    for (const char* modo : {"wal", "delete"}) {
        poner_modo(archivo.carpeta_con, modo);
        QDir(carpeta_copias()).removeRecursively();
        const Medicion sin = medir(archivo.carpeta_con, referencia, dia, false, segundos_sin_copia);
        const Medicion con = medir(archivo.carpeta_con, referencia, dia, true, 0);
        informar(modo, "none", sin);
        informar(modo, "running", con);
        const double extra =
            con.ms.empty() ? 0 : *std::max_element(con.ms.begin(), con.ms.end()) - percentil(sin.ms, 0.5);
        std::printf("| %-15s | longest extra wait during the copy: %.1f ms\n", modo, extra);
    }
    poner_modo(archivo.carpeta_con, "wal");
    const QList<CopiaListada> copias = listar_copias();
    if (!copias.isEmpty()) {
        const Medicion restauracion = medir(archivo.carpeta_con, referencia, dia, true, 0, copias.first().carpeta);
        informar("wal", "restoring", restauracion);
    }
    return 0;
}
