/*
 * Turns the command line into an Orden and answers help, version and mistakes on the terminal.
 * atender_ayuda_y_errores decodes argv and hands it to leer_orden, which tries the two built-in
 * options, then the program's table, where leer_verbo checks the number of values. Help and
 * version go to standard output with status 0, mistakes to standard error with a status of their
 * own.
 */
#include "linea_de_ordenes.h"

#include <QFileInfo>
#include <iostream>

namespace {
constexpr int salida_uso_incorrecto = 2;

// The pointer returned leads into programa.verbos, so it holds only while that vector is
// unchanged; null means no such verb.
const Verbo* buscar_verbo(const Programa& programa, const QString& nombre) {
    for (const Verbo& verbo : programa.verbos) {
        if (verbo.nombre == nombre) return &verbo;
    }
    return nullptr;
}

Orden error(const QString& texto) {
    Orden orden;
    orden.tipo = Orden::Tipo::error;
    orden.error = texto;
    return orden;
}

QString firma(const Verbo& verbo) {
    return verbo.valores.isEmpty() ? verbo.nombre
                                   : verbo.nombre + QLatin1Char(' ') + verbo.valores.join(QLatin1Char(' '));
}

Orden leer_verbo(const Verbo& verbo, const QStringList& argumentos) {
    // argumentos still starts with the verb itself, hence the - 1. A verb with two values given
    // only one yields 2 - (2 - 1) = 1, and mid(2 - 1) names just the second value as missing.
    const qsizetype faltan = verbo.valores.size() - (argumentos.size() - 1);
    if (faltan > 0) {
        return error(QStringLiteral("a %1 le falta %2.")
                         .arg(verbo.nombre, verbo.valores.mid(verbo.valores.size() - faltan).join(QLatin1Char(' '))));
    }
    if (faltan < 0) {
        // Index 0 is the verb and its values follow, so the first surplus argument is at size + 1:
        // index 2 for a verb with one value.
        return error(
            QStringLiteral("sobra «%1» después de %2.").arg(argumentos.at(verbo.valores.size() + 1), firma(verbo)));
    }
    Orden orden;
    orden.verbo = verbo.nombre;
    orden.valores = argumentos.mid(1);
    return orden;
}
}  // namespace

Orden leer_orden(const Programa& programa, const QStringList& argumentos) {
    // A default Orden is a plain start: type abrir with an empty verb.
    if (argumentos.isEmpty()) return {};
    const QString& primero = argumentos.first();
    Orden orden;
    if (primero == QLatin1String("--help"))
        orden.tipo = Orden::Tipo::ayuda;
    else if (primero == QLatin1String("--version"))
        orden.tipo = Orden::Tipo::version;
    else if (const Verbo* verbo = buscar_verbo(programa, primero))
        return leer_verbo(*verbo, argumentos);
    else
        return error(QStringLiteral("opción desconocida «%1».").arg(primero));
    // Only --help and --version get this far, as the other branches have returned; neither takes a
    // value, so "--help x" is a mistake.
    if (argumentos.size() > 1) return error(QStringLiteral("sobra «%1» después de %2.").arg(argumentos.at(1), primero));
    return orden;
}

QString version_gimnasio() { return QStringLiteral(GYM_VERSION); }

QString texto_version(const Programa& programa) {
    return QStringLiteral("%1 (gimnasio) %2\n").arg(programa.nombre, version_gimnasio());
}

QString texto_ayuda(const Programa& programa, const QString& invocado_como) {
    std::vector<std::pair<QString, QString>> filas;
    for (const Verbo& verbo : programa.verbos) filas.emplace_back(firma(verbo), verbo.descripcion);
    filas.emplace_back(QStringLiteral("--help"), QStringLiteral("muestra esta ayuda y termina"));
    filas.emplace_back(QStringLiteral("--version"), QStringLiteral("muestra la versión y termina"));
    // The longest signature sets the column width; leftJustified pads the shorter ones so that the
    // descriptions line up.
    qsizetype ancho = 0;
    for (const auto& fila : filas) ancho = std::max(ancho, fila.first.size());

    // One arg call with all three texts replaces the markers in a single pass, so a "%2" inside a
    // text is not itself replaced.
    QString texto = QStringLiteral("Uso: %1 [OPCIÓN]\n%2\n\nSin opciones, %3\n\nOpciones:\n")
                        .arg(invocado_como, programa.descripcion, programa.sin_verbo);
    for (const auto& [nombre, descripcion] : filas) {
        texto += QStringLiteral("  %1  %2\n").arg(nombre.leftJustified(ancho), descripcion);
    }
    texto += QStringLiteral(
                 "\nLos datos (gimnasio.db y fotos/) se guardan en la carpeta del programa o, si en ella\n"
                 "no se puede escribir (programa instalado), en %1.\n")
                 .arg(programa.carpeta_compartida);
    return texto;
}

// `orden` is overwritten in every case, but it is an order to carry out only when nothing is
// returned.
std::optional<int> atender_ayuda_y_errores(const Programa& programa, int argc, char** argv, Orden& orden) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    // Messages show the name the program was started by, without its folder; the table's name
    // serves when argv is empty.
    const QString invocado_como = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : programa.nombre;
    orden = leer_orden(programa, argumentos);
    switch (orden.tipo) {
        case Orden::Tipo::abrir: return std::nullopt;
        case Orden::Tipo::ayuda:
            std::cout << texto_ayuda(programa, invocado_como).toStdString() << std::flush;
            return 0;
        case Orden::Tipo::version: std::cout << texto_version(programa).toStdString() << std::flush; return 0;
        case Orden::Tipo::error: break;
    }
    std::cerr << invocado_como.toStdString() << ": " << orden.error.toStdString() << "\n"
              << QStringLiteral("Probá «%1 --help» para ver las opciones.").arg(invocado_como).toStdString()
              << std::endl;
    return salida_uso_incorrecto;
}
