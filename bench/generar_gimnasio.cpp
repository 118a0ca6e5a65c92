// Writes a generated gym history for benchmarks and trials:
//   generar_gimnasio CARPETA [--socios N] [--ingresos M] [--semilla S]
// CARPETA must not hold a gimnasio.db yet.
#include "generador.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <iostream>

// Takes a folder and up to three numbers from the command line, has generar_gimnasio() fill the
// folder, and prints what was written and the seconds it took. It exits with 2 on wrong usage,
// before creating anything, and with 1 when the generation throws.
int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    ParametrosGenerador parametros;
    QString carpeta;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // An option in last place has no value to take; it matches no branch and ends in the usage
        // message.
        const bool con_valor = i + 1 < argumentos.size();
        if (a == QLatin1String("--socios") && con_valor)
            parametros.socios = argumentos[++i].toInt();
        else if (a == QLatin1String("--ingresos") && con_valor)
            parametros.ingresos = argumentos[++i].toLongLong();
        else if (a == QLatin1String("--semilla") && con_valor)
            parametros.semilla = argumentos[++i].toULongLong();
        else if (carpeta.isEmpty() && !a.startsWith(QLatin1String("--")))
            carpeta = a;
        else {
            std::cerr << "uso: generar_gimnasio CARPETA [--socios N] [--ingresos M] [--semilla S]\n";
            return 2;
        }
    }
    // toInt() gives 0 for text that is not a number, so a mistyped member count is also turned
    // away here.
    if (carpeta.isEmpty() || parametros.socios <= 0 || parametros.ingresos < 0) {
        std::cerr << "uso: generar_gimnasio CARPETA [--socios N] [--ingresos M] [--semilla S]\n";
        return 2;
    }
    // Creates missing parent folders too, and accepts a folder that already exists.
    QDir().mkpath(carpeta);
    try {
        QElapsedTimer reloj;
        reloj.start();
        const ResumenGenerado r = generar_gimnasio(carpeta, parametros);
        std::cout << r.socios << " socios, " << r.ingresos << " ingresos, " << r.movimientos << " movimientos, "
                  << r.vencimientos_dia_mes_anio << " vencimientos dd/mm/aaaa en " << reloj.elapsed() / 1000.0
                  << " s\n";
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
