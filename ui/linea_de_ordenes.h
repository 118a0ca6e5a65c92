#pragma once
// The command line of both programs: a table of verbs, read before any window
// or database so that `--help` and `--version` work without a display. Plain
// Qt Core: no widget here.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Verbo {
    QString nombre;       // "--pantalla-completa"
    QStringList valores;  // names of the values that follow it ("CARPETA"), in order
    QString descripcion;  // one line, Spanish
};

struct Programa {
    QString nombre;              // "usuario"
    QString descripcion;         // what it is, one line
    QString sin_verbo;           // what a start without verbs does
    std::vector<Verbo> verbos;   // besides --help and --version
    QString carpeta_compartida;  // where an installed system keeps its data
};

struct Orden {
    enum class Tipo { abrir, ayuda, version, error };
    Tipo tipo = Tipo::abrir;
    QString verbo;        // the program's verb chosen, empty for a plain start
    QStringList valores;  // its values, in the table's order
    QString error;        // for Tipo::error: the Spanish reason
};

// One verb at most, followed by exactly its values.
Orden leer_orden(const Programa& programa, const QStringList& argumentos);

QString texto_ayuda(const Programa& programa, const QString& invocado_como);
QString texto_version(const Programa& programa);
QString version_gimnasio();

// Reads argv (without argv[0]); answers --help, --version and mistakes on the
// terminal. Returns the exit status when the program must end there, or the
// order to carry out.
std::optional<int> atender_ayuda_y_errores(const Programa& programa, int argc, char** argv, Orden& orden);
