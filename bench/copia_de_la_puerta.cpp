// The room the door's copy of a server's data takes, and the time it takes to
// make and to bring up to date, for a history of any size:
//   copia_de_la_puerta CARPETA
// CARPETA holds a gimnasio.db (the generator's, bench/generar_gimnasio), read
// as the server would be: the copy is made from it into a temporary folder,
// with the clock at the day of its latest entry, then brought up to date
// twice (nothing new, then a hundred new entries).
#include "copia_de_la_puerta.h"
#include "base.h"
#include "conexion.h"
#include "propietario_conexiones.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

namespace {
double segundos(const QElapsedTimer& reloj) { return static_cast<double>(reloj.nsecsElapsed()) / 1e9; }
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PropietarioDeConexiones propietario;
    if (argc != 2) {
        std::cerr << "uso: copia_de_la_puerta CARPETA (con gimnasio.db)\n";
        return 2;
    }
    QTemporaryDir puerta;
    const QString origen = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("gimnasio.db"));
    if (!QFile::link(origen, QDir(puerta.path()).filePath(QStringLiteral("gimnasio.db")))) return 1;
    fijar_ruta_base(puerta.path());
    QString ultima;
    {
        Conexion conexion;
        Consulta consulta = conexion.lectura(QStringLiteral("SELECT MAX(fecha_acceso) FROM accesos"));
        if (consulta.siguiente()) ultima = consulta.texto(0);
    }
    fijar_reloj(QDateTime::fromString(ultima, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QElapsedTimer reloj;
    reloj.start();
    actualizar_copia_de_la_puerta();
    const double primera = segundos(reloj);
    reloj.restart();
    actualizar_copia_de_la_puerta();
    const double al_dia = segundos(reloj);
    const EstadoDeLaCopia estado = estado_de_la_copia();
    std::cout << "socios " << estado.usuarios << ", ingresos de 8 días " << estado.ingresos << "\n"
              << "archivo "
              << (QFileInfo(ruta_de_la_copia_de_la_puerta()).size() +
                  QFileInfo(ruta_de_la_copia_de_la_puerta() + QStringLiteral("-wal")).size()) /
                     1024.0 / 1024.0
              << " MiB con su registro (sin fotos)\n"
              << "primera copia " << primera << " s, puesta al día sin novedades " << al_dia << " s\n";
    return 0;
}
