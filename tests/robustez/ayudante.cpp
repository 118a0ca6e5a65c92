// Test tool, not a product: runs the store's operations in a process of its
// own so that the robustness tests can run two "programs" on one file, hold a
// lock from a third, or kill one in the middle of a write.
//
//   ayudante puerta   BASE LOG SALIDA        the door's checks of the shared script
//   ayudante oficina  BASE LOG SALIDA FOTO   the staff's operations of the shared script
//   ayudante bloquear BASE MS                holds an exclusive lock for MS milliseconds
//   ayudante registrar_pausado BASE N DNI FOTO   one registration, stopped before the
//                                                N-th write (0: count the writes)
//   ayudante copiar_pausado BASE N               one copy, stopped likewise
//   ayudante restaurar_pausado BASE N CARPETA    one restore of CARPETA, stopped likewise
//   ayudante decidir BASE DNI...             the door's checks of those DNIs (decided from the
//                                            door's copy when the server is out of reach):
//                                            "decidido {admitido} {dni}" for each, then "listos",
//                                            then waits to be killed
//   ayudante arrancar_kiosco BASE            the kiosk's start-up, stopped before each schema
//                                            step: "paso {step}" on standard output, then a
//                                            line on standard input: "sigue" takes the step
//                                            and stops before the next, "libre" runs to the
//                                            end; then "fin" and the start-up's error, if any
#include "acceso.h"
#include "arranque_kiosco.h"
#include "base.h"
#include "base_prueba.h"
#include "copias.h"
#include "db.h"
#include "escenario.h"
#include "inactivos.h"
#include "restauracion.h"
#include "usuarios.h"
#include "vfs_pausada.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {
// The flush matters because standard output is usually a pipe here and so fully buffered: without
// it, a test waiting for the line would see nothing until the process ended.
void decir(const char* texto) {
    std::printf("%s\n", texto);
    std::fflush(stdout);
}

// Says "listo" and waits for the test to create the start file, so that both
// processes begin together.
void esperar_salida(const QString& salida) {
    decir("listo");
    while (!QFileInfo::exists(salida)) QThread::msleep(2);
}

// Opening truncates an earlier log. Each line is flushed as it is noted, so lines already written
// do not wait in this process's buffer.
class Registro {
public:
    explicit Registro(const QString& ruta) : archivo_(ruta) { archivo_.open(QIODevice::WriteOnly | QIODevice::Text); }
    void anotar(const QStringList& campos) {
        archivo_.write((escenario::linea(campos) + QLatin1Char('\n')).toUtf8());
        archivo_.flush();
    }

private:
    QFile archivo_;
};

// `args` no longer holds the command: 0 is the base, 1 the log, 2 the start file.
int puerta(const QStringList& args) {
    Registro registro(args[1]);
    esperar_salida(args[2]);
    QStringList dnis;
    for (const escenario::SocioPuerta& socio : escenario::socios_puerta()) dnis.append(socio.dni);
    dnis.append(escenario::dni_desconocido());
    for (int vuelta = 0; vuelta < escenario::vueltas_maximas(); ++vuelta) {
        for (int ronda = 0; ronda < escenario::rondas_puerta(); ++ronda) {
            // No day repeats across laps: with 14 rounds, lap 1 round 0 falls on 1 June 2026 plus
            // 14 days, 15 June.
            const QDate dia = escenario::dia_inicial().addDays(vuelta * escenario::rondas_puerta() + ronda);
            int segundo = 0;
            // Two passes check everyone twice on the same day. `segundo` runs on across both: with
            // 20 DNIs the first is checked at 07:00:00 and again at 07:00:20, so no two log lines
            // share a time.
            for (int pasada = 0; pasada < 2; ++pasada) {
                for (const QString& dni : dnis) {
                    const QDateTime momento(dia, QTime(7, 0).addSecs(segundo++));
                    fijar_reloj(momento);
                    const Decision d = verificar_acceso(dni);
                    registro.anotar({dni, momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                     d.admitido ? QStringLiteral("1") : QStringLiteral("0"), d.mensaje});
                }
            }
        }
        // Looked at only between laps, so a lap is never cut short and at least one runs even if
        // the staff finish first.
        if (QFileInfo::exists(escenario::fin_de_oficina(args[2]))) break;
    }
    return 0;
}

void anotar(Registro& registro, const QString& operacion, const QString& dni, const Resultado& r) {
    registro.anotar({operacion, dni, r.exito ? QStringLiteral("1") : QStringLiteral("0"), r.mensaje});
}

int oficina(const QStringList& args) {
    using namespace escenario;
    Registro registro(args[1]);
    const QString foto = args[3];
    fijar_reloj(QDateTime(dia_inicial(), QTime(9, 0)));
    esperar_salida(args[2]);
    for (int i = 0; i < socios_oficina(); ++i) {
        const QString dni = dni_oficina(i);
        const QString ruta_foto = con_foto(i) ? foto : QString();
        for (int intento = 0; intento < 2; ++intento) {
            anotar(registro, QStringLiteral("registrar"), dni,
                   registrar_usuario(dni, nombre_oficina(i, 0), apellido_oficina(i), tipo_oficina(i, 0),
                                     emergencia_oficina(i, 0), ruta_foto));
        }
        anotar(registro, QStringLiteral("renovar"), dni, renovar_membresia(dni, renovacion_oficina(i)));
        const int v = version_modificada(i);
        anotar(registro, QStringLiteral("actualizar"), dni,
               actualizar_usuario(dni, nombre_oficina(i, v), apellido_oficina(i), tipo_oficina(i, v),
                                  emergencia_oficina(i, v)));
        if (i % 8 == 0) {
            const QString socio_puerta = QString::number(1301 + (i / 8) % 6);
            anotar(registro, QStringLiteral("renovar"), socio_puerta,
                   renovar_membresia(socio_puerta, QStringLiteral("2030-12-31")));
        }
        if (!se_elimina(i)) continue;
        anotar(registro, QStringLiteral("eliminar"), dni, eliminar_usuario_desde_lista(dni));
        anotar(registro, QStringLiteral("renovar"), dni, renovar_membresia(dni, renovacion_oficina(i)));
        anotar(registro, QStringLiteral("actualizar"), dni,
               actualizar_usuario(dni, nombre_oficina(i, 2), apellido_oficina(i), tipo_oficina(i, 2),
                                  emergencia_oficina(i, 2)));
    }
    for (int i = 0; i < socios_oficina(); ++i) {
        if (se_purga(i))
            anotar(registro, QStringLiteral("renovar"), dni_oficina(i),
                   renovar_membresia(dni_oficina(i), vencimiento_viejo()));
    }
    const QList<Usuario> candidatos = buscar_inactivos();
    const ResultadoPurga purga = eliminar_inactivos(candidatos);
    registro.anotar({QStringLiteral("purgar"), QString::number(candidatos.size()),
                     purga.exito ? QStringLiteral("1") : QStringLiteral("0"), purga.mensaje});
    QFile(fin_de_oficina(args[2])).open(QIODevice::WriteOnly);
    return 0;
}

int bloquear(const QStringList& args) {
    try {
        base_prueba::BloqueoExclusivo bloqueo;
        // Printed only once the constructor has returned without throwing, so a test can wait for
        // this line before trying the base.
        decir("bloqueado");
        QThread::msleep(args[1].toULong());
        // Released explicitly so that "liberado" is printed after the lock is gone, not before the
        // destructor runs.
        bloqueo.liberar();
    } catch (const ErrorBase& e) {
        std::printf("error %s\n", e.texto().toUtf8().constData());
        return 1;
    }
    decir("liberado");
    return 0;
}

int registrar_pausado(const QStringList& args) {
    instalar_vfs_pausada(args[1].toInt());
    const Resultado r = registrar_usuario(args[2], QStringLiteral("Nombre"), QStringLiteral("Apellido"),
                                          QStringLiteral("mensual"), QString(), args[3]);
    std::printf("resultado %d %s\neventos %d\n", r.exito ? 1 : 0, r.mensaje.toUtf8().constData(), eventos_vfs());
    return r.exito ? 0 : 1;
}
int copiar_pausado(const QStringList& args) {
    instalar_vfs_pausada(args[1].toInt());
    const ResultadoCopia r = hacer_copia();
    std::printf("resultado %d %s\neventos %d\n", r.exito ? 1 : 0, (r.exito ? r.carpeta : r.motivo).toUtf8().constData(),
                eventos_vfs());
    return r.exito ? 0 : 1;
}

int restaurar_pausado(const QStringList& args) {
    instalar_vfs_pausada(args[1].toInt());
    const Resultado r = restaurar_copia(args[2]);
    std::printf("resultado %d %s\neventos %d\n", r.exito ? 1 : 0, r.mensaje.toUtf8().constData(), eventos_vfs());
    return r.exito ? 0 : 1;
}
int decidir(const QStringList& args) {
    for (const QString& dni : args.mid(1)) {
        const Decision decision = verificar_acceso(dni);
        decir(QStringLiteral("decidido %1 %2").arg(decision.admitido ? 1 : 0).arg(dni).toUtf8().constData());
    }
    decir("listos");
    QThread::sleep(600);  // a kiosk at the door, until it is killed
    return 0;
}

int arrancar_kiosco() {
    bool libre = false;
    fijar_pausa_de_esquema([&libre](const QString& paso) {
        if (libre) return;
        decir((QStringLiteral("paso ") + paso).toUtf8().constData());
        std::string orden;
        std::getline(std::cin, orden);
        libre = orden != "sigue";
    });
    const QString error = preparar_base_kiosco();
    decir((QStringLiteral("fin ") + error).toUtf8().constData());
    return error.isEmpty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    // The kiosk's start-up shows a window while the other program builds the indexes.
    const bool con_ventanas = argc > 1 && std::strcmp(argv[1], "arrancar_kiosco") == 0;
    const std::unique_ptr<QCoreApplication> app =
        con_ventanas ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = app->arguments().mid(1);
    if (args.size() < 2) return 2;
    const QString orden = args.takeFirst();
    fijar_ruta_base(args[0]);
    if (orden == QLatin1String("puerta") && args.size() == 3) return puerta(args);
    if (orden == QLatin1String("oficina") && args.size() == 4) return oficina(args);
    if (orden == QLatin1String("bloquear") && args.size() == 2) return bloquear(args);
    if (orden == QLatin1String("registrar_pausado") && args.size() == 4) return registrar_pausado(args);
    if (orden == QLatin1String("copiar_pausado") && args.size() == 2) return copiar_pausado(args);
    if (orden == QLatin1String("restaurar_pausado") && args.size() == 3) return restaurar_pausado(args);
    if (orden == QLatin1String("arrancar_kiosco") && args.size() == 1) return arrancar_kiosco();
    if (orden == QLatin1String("decidir") && args.size() >= 2) return decidir(args);
    return 2;
}
