// A chain's peak on one server: 50 and 200 doors (threads of the door's own
// check, each its own connection over TCP) against the 100,000 / 25,000,000
// history, a check every 0.5 s each and then flat out; the server alone, and
// again with its synchronous standby attached. For each run: the median and
// p99 of a check, the checks per second, and what the server kept: one entry
// per admission answered, no member of a once-a-day type in twice that day,
// no class count below zero.
//   pico_de_la_cadena [--rapido] [--segundos N]
// Runs inside tests/servidor_postgresql.sh --espejo (bench/medir_pico.sh does
// it): reads PG_CONNINFO_TCP, PG_SUPER_URI_SOCKET, PG_PARAR_ESPEJO and
// PG_ARRANCAR_ESPEJO, and moves the cached history into the empty database
// gimnasio with ADMIN's migration verb. --rapido: the 20,000 / 5,000,000
// history and 10 s runs.
#include "archivos.h"
#include "base.h"
#include "casos.h"
#include "conexion.h"
#include "db.h"
#include "informe.h"
#include "intentos.h"
#include "orden_migrar.h"
#include "puertas_simultaneas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
QString variable(const char* nombre) {
    const QString valor = qEnvironmentVariable(nombre);
    if (valor.isEmpty())
        throw std::runtime_error(std::string("falta la variable ") + nombre + " (servidor_postgresql.sh --espejo)");
    return valor;
}

// A base folder whose gimnasio.ini names `conexion`.
std::unique_ptr<QTemporaryDir> carpeta_para(const QString& conexion) {
    auto carpeta = std::make_unique<QTemporaryDir>();
    QFile ini(QDir(carpeta->path()).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("no se pudo escribir gimnasio.ini");
    ini.write(("[base_de_datos]\nmotor=postgresql\nconexion=" + conexion + "\n").toUtf8());
    return carpeta;
}

void orden(const char* variable_de_orden) {
    if (QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), variable(variable_de_orden)}) != 0) {
        throw std::runtime_error(std::string("falló ") + variable_de_orden);
    }
}

qint64 entero(const QString& sql) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(sql);
    consulta.ejecutar();
    return consulta.siguiente() ? consulta.entero(0) : 0;
}

QString texto(const QString& sql) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(sql);
    consulta.ejecutar();
    return consulta.siguiente() ? consulta.texto(0) : QString();
}

struct Lugares {
    std::unique_ptr<QTemporaryDir> puertas;   // the doors' gimnasio.ini: the server over TCP
    std::unique_ptr<QTemporaryDir> servidor;  // the superuser's, for the standby's setting
};

// The standby named in synchronous_standby_names (the primary waits for it
// at every commit) or not named; the setting is the server's, so a reload.
void espejo_sincronico(const Lugares& lugares, bool sincronico) {
    fijar_ruta_base(lugares.servidor->path());
    {
        Conexion conexion;
        conexion.ejecutar(sincronico ? QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'espejo'")
                                     : QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
        conexion.ejecutar(QStringLiteral("SELECT pg_reload_conf()"));
    }
    if (sincronico) {
        QElapsedTimer reloj;
        reloj.start();
        while (texto(QStringLiteral("SELECT COALESCE(MAX(sync_state), '') FROM pg_stat_replication "
                                    "WHERE application_name = 'espejo'")) != QLatin1String("sync")) {
            if (reloj.elapsed() > 600000) throw std::runtime_error("el espejo no quedó sincrónico en 10 minutos");
            QThread::msleep(200);
        }
    }
    fijar_ruta_base(lugares.puertas->path());
}

// What the server keeps of the doors' work so far.
struct Guardado {
    qint64 ingresos = 0;
    qint64 admisiones_con_clave = 0;
    qint64 dobles = 0;  // members of a once-a-day type with two entries on the day (the history has some)
    qint64 clases_negativas = 0;
};

Guardado leer_guardado(const QDate& dia) {
    const QString desde = dia.toString(QStringLiteral("yyyy-MM-dd"));
    const QString hasta = dia.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    Guardado g;
    g.ingresos = entero(QStringLiteral("SELECT COUNT(*) FROM accesos"));
    g.admisiones_con_clave = entero(QStringLiteral("SELECT COUNT(*) FROM claves_de_puerta WHERE admitido = 1"));
    g.dobles =
        entero(QStringLiteral("SELECT COUNT(*) FROM (SELECT a.dni FROM accesos a JOIN usuarios u ON u.dni = a.dni "
                              "WHERE u.tipo_membresia <> 'mensual' AND a.fecha_acceso >= '%1' AND "
                              "a.fecha_acceso < '%2' GROUP BY a.dni HAVING COUNT(*) > 1) d")
                   .arg(desde, hasta));
    g.clases_negativas = entero(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE clases_disponibles < 0"));
    return g;
}

// The members who come to the door are those whose membership runs: the
// history's members with an expiry from the day on, written as the desk
// writes it (the history's old "dd/mm/yyyy" dates cannot be judged at the
// door, which answers them with the generic error, as the Parts ask).
MezclaDeDnis mezcla_de_la_historia(const QDate& dia) {
    MezclaDeDnis mezcla;
    Conexion conexion;
    Consulta socios = conexion.lectura(
        QStringLiteral("SELECT dni FROM usuarios WHERE dni NOT LIKE '99%' AND fecha_vencimiento LIKE '____-__-__' "
                       "AND fecha_vencimiento >= '%1'")
            .arg(dia.toString(QStringLiteral("yyyy-MM-dd"))));
    while (socios.siguiente()) mezcla.socios << socios.texto(0);
    using namespace casos;
    mezcla.casos = {mensual_vencido,        tres_veces_ya_hoy,      tres_veces_limite,      tres_veces_vencido,
                    clases_ya_hoy,          clases_sin_clases,      clases_vencido,         mensual_admitido,
                    tres_veces_admitido[0], tres_veces_admitido[1], tres_veces_admitido[2], clases_admitido};
    mezcla.no_registrado = no_registrado;
    return mezcla;
}

struct Fila {
    std::string fase;
    CargaDePuertas carga;
    FigurasDePuertas figuras;
    Guardado antes;
    Guardado despues;
    std::string carga_de_la_maquina;
};

void imprimir(const std::vector<Fila>& filas, const std::string& titulo) {
    std::cout << "\n"
              << titulo << "\n\n"
              << "| servidor | puertas | ritmo | controles | por segundo | mediana | p99 | máximo | admitidos | "
                 "errores | atrasados | ingresos escritos | dobles nuevos | carga |\n"
              << "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (const Fila& f : filas) {
        const FigurasDePuertas& x = f.figuras;
        const qint64 escritos = f.despues.ingresos - f.antes.ingresos;
        const qint64 con_clave = f.despues.admisiones_con_clave - f.antes.admisiones_con_clave;
        char linea[512];
        std::snprintf(
            linea, sizeof linea,
            "| %s | %d | %s | %lld | %.0f | %.2f ms | %.2f ms | %.1f ms | %lld | %lld | %lld | %lld%s | %lld | %s |\n",
            f.fase.c_str(), f.carga.puertas, f.carga.cada.count() > 0 ? "cada 0,5 s" : "a fondo",
            static_cast<long long>(x.controles), x.por_segundo(), x.mediana_ms, x.p99_ms, x.maximo_ms,
            static_cast<long long>(x.admitidos), static_cast<long long>(x.errores), static_cast<long long>(x.atrasados),
            static_cast<long long>(escritos), escritos == x.admitidos && con_clave == x.admitidos ? "" : " (NO)",
            static_cast<long long>(f.despues.dobles - f.antes.dobles + f.despues.clases_negativas),
            f.carga_de_la_maquina.c_str());
        std::cout << linea;
    }
    std::cout.flush();
}

bool correcta(const Fila& f) {
    const qint64 escritos = f.despues.ingresos - f.antes.ingresos;
    const qint64 con_clave = f.despues.admisiones_con_clave - f.antes.admisiones_con_clave;
    return escritos == f.figuras.admitidos && con_clave == f.figuras.admitidos && f.despues.dobles == f.antes.dobles &&
           f.despues.clases_negativas == 0 && f.figuras.errores == 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    bool rapido = false;
    int segundos = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string argumento = argv[i];
        if (argumento == "--rapido")
            rapido = true;
        else if (argumento == "--segundos" && i + 1 < argc)
            segundos = std::max(2, std::atoi(argv[++i]));
    }
    if (rapido) segundos = std::min(segundos, 10);
    ParametrosGenerador parametros;
    parametros.socios = rapido ? 20000 : 100000;
    parametros.ingresos = rapido ? 5000000 : 25000000;
    const std::string titulo = rapido ? "20.000 / 5.000.000" : "100.000 / 25.000.000";
    std::vector<Fila> filas;
    try {
        Lugares lugares{carpeta_para(variable("PG_CONNINFO_TCP")), carpeta_para(variable("PG_SUPER_URI_SOCKET"))};
        // The copy streams to the standby as it is made, without waiting for it.
        espejo_sincronico(lugares, false);
        fijar_ruta_base(archivo_en_cache(QStringLiteral(GYM_BENCH_DATOS),
                                         QString::fromStdString(rapido ? "grande" : "cadena"), parametros));
        QElapsedTimer reloj;
        reloj.start();
        if (migrar_a_postgresql_en_la_consola(variable("PG_CONNINFO_SOCKET")) != 0)
            throw std::runtime_error("la migración falló");
        std::cout << "Migración " << titulo << ": " << reloj.elapsed() / 1000 << " s\n";
        fijar_ruta_base(lugares.puertas->path());
        crear_tablas();
        crear_tabla_intentos();
        Conexion().ejecutar(QStringLiteral("VACUUM (ANALYZE)"));
        const QDateTime referencia(parametros.dia_referencia, parametros.hora_referencia);
        fijar_reloj(referencia);
        const MezclaDeDnis mezcla = mezcla_de_la_historia(referencia.date());
        std::cout << mezcla.socios.size() << " socios con la membresía al día\n";

        const std::vector<CargaDePuertas> cargas = {
            {50, std::chrono::milliseconds(500), std::chrono::seconds(segundos)},
            {200, std::chrono::milliseconds(500), std::chrono::seconds(segundos)},
            {50, std::chrono::milliseconds(0), std::chrono::seconds(std::max(2, segundos / 3))},
            {200, std::chrono::milliseconds(0), std::chrono::seconds(std::max(2, segundos / 3))},
        };
        for (const bool con_espejo : {false, true}) {
            if (con_espejo) {
                orden("PG_ARRANCAR_ESPEJO");
                espejo_sincronico(lugares, true);
            } else {
                orden("PG_PARAR_ESPEJO");
            }
            for (const CargaDePuertas& carga : cargas) {
                Fila fila{
                    con_espejo ? "con espejo sincrónico" : "solo", carga, {}, leer_guardado(referencia.date()), {}, {}};
                const std::string antes = carga_de_la_maquina();
                fila.figuras = correr_puertas(carga, mezcla);
                fila.despues = leer_guardado(referencia.date());
                fila.carga_de_la_maquina = antes + " → " + carga_de_la_maquina();
                filas.push_back(fila);
                imprimir({fila}, "(" + fila.fase + ")");
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "El pico de la cadena no se pudo medir: " << e.what() << "\n";
        return 1;
    }
    imprimir(filas, "Pico de la cadena (" + titulo + "), " + std::to_string(QThread::idealThreadCount()) +
                        " núcleos, puertas y servidor en la misma máquina, por TCP");
    bool todas = true;
    for (const Fila& f : filas) todas = todas && correcta(f);
    std::cout << (todas ? "\nCada admisión respondida escrita una vez; ningún doble; ningún error.\n"
                        : "\nNO: hubo errores, dobles o admisiones sin su ingreso (ver la tabla).\n");
    return todas ? 0 : 2;
}
