#include "archivos.h"

#include "base.h"
#include "casos.h"
#include "conexion.h"
#include "copia_base.h"
#include "db.h"
#include "indices.h"
#include "motor_de_datos.h"
#include "ultimos_accesos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <iostream>
#include <stdexcept>

namespace {
QString archivo_db(const QString& carpeta) { return QDir(carpeta).filePath(QStringLiteral("gimnasio.db")); }

void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// A number kept beside a cached file (how long it took to make it).
void guardar_nota(const QString& carpeta, const QString& nombre, double valor) {
    QFile nota(QDir(carpeta).filePath(nombre));
    // A note that cannot be written is skipped, and leer_nota then gives 0.0 for it. A time of
    // 12345 ms is kept as 12.345.
    if (nota.open(QIODevice::WriteOnly)) nota.write(QByteArray::number(valor, 'f', 3));
}
double leer_nota(const QString& carpeta, const QString& nombre) {
    QFile nota(QDir(carpeta).filePath(nombre));
    return nota.open(QIODevice::ReadOnly) ? nota.readAll().toDouble() : 0.0;
}

void copiar_carpeta_db(const QString& origen, const QString& destino) {
    // Cleared first, because QFile::copy does not overwrite an existing file. Only the database
    // file is copied; the notes stay behind in the cache.
    QDir(destino).removeRecursively();
    if (!QDir().mkpath(destino)) fallar(QStringLiteral("no se pudo crear ") + destino);
    if (!QFile::copy(archivo_db(origen), archivo_db(destino))) {
        fallar(QStringLiteral("no se pudo copiar ") + archivo_db(origen) + QStringLiteral(" a ") + destino);
    }
}

// Work goes to a temporary folder renamed at the end: an interrupted run
// leaves nothing that a later run would take for finished.
template <typename Trabajo>
void crear_en_cache(const QString& carpeta, Trabajo trabajo) {
    // The database file alone marks a finished folder. The parameters are not compared with it, so
    // other parameters need another name.
    if (QFileInfo::exists(archivo_db(carpeta))) return;
    const QString temporal = carpeta + QStringLiteral(".tmp");
    QDir(temporal).removeRecursively();
    QDir().mkpath(temporal);
    trabajo(temporal);
    // A folder without a database may still stand here and would be in the way of the rename. If
    // trabajo throws, this point is not reached and the next run clears the .tmp folder.
    QDir(carpeta).removeRecursively();
    if (!QDir().rename(temporal, carpeta)) fallar(QStringLiteral("no se pudo renombrar ") + temporal);
}

// The history generated, the benchmark's members planted and the indexes
// built, all in the one cached copy.
void generar_con_indices(const QString& carpeta, const ParametrosGenerador& p) {
    crear_en_cache(carpeta, [&](const QString& temporal) {
        std::cout << "Generando " << p.socios << " socios y " << p.ingresos << " ingresos en " << carpeta.toStdString()
                  << " ..." << std::endl;
        QElapsedTimer reloj;
        reloj.start();
        generar_gimnasio(temporal, p);
        guardar_nota(temporal, QStringLiteral("segundos_generacion"), reloj.elapsed() / 1000.0);
        plantar_casos(temporal, QDateTime(p.dia_referencia, p.hora_referencia));
        std::cout << "Creando los índices ..." << std::endl;
        reloj.restart();
        fijar_ruta_base(temporal);
        if (!crear_indices()) fallar(QStringLiteral("crear_indices falló"));
        guardar_nota(temporal, QStringLiteral("segundos_indices"), reloj.elapsed() / 1000.0);
    });
    // A copy made by an earlier version gets the indexes and the table it
    // lacks as a program's first start would give them.
    fijar_ruta_base(carpeta);
    if (faltan_indices()) {
        std::cout << "Completando " << carpeta.toStdString() << " ..." << std::endl;
        QElapsedTimer reloj;
        reloj.start();
        if (!crear_indices()) fallar(QStringLiteral("crear_indices falló"));
        guardar_nota(carpeta, QStringLiteral("segundos_completar"), reloj.elapsed() / 1000.0);
    }
}

void quitar_indices(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    Conexion conexion;
    for (const IndiceDelSistema& indice : indices_del_sistema) {
        conexion.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(indice.nombre));
    }
    for (const IndiceReemplazado& viejo : indices_reemplazados)
        conexion.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(viejo.nombre));
    for (const QString& sentencia : motor_de_datos(Motor::sqlite).quitar_ultimos_accesos())
        conexion.ejecutar(sentencia);
}

// The journal mode both programs switch a file to at their start: every
// figure is taken as the door and the desk run.
void en_modo_de_los_programas(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    const QString error = activar_registro_anticipado();
    if (!error.isEmpty()) fallar(QStringLiteral("registro anticipado: ") + error);
}

void medir_espacio(ArchivoDePrueba& archivo) {
    fijar_ruta_base(archivo.carpeta_con);
    Conexion conexion;
    Consulta consulta = conexion.lectura(QStringLiteral("SELECT name, SUM(pgsize) FROM dbstat GROUP BY name"));
    while (consulta.siguiente()) {
        const QString nombre = consulta.texto(0);
        const std::int64_t bytes = consulta.entero(1);
        bool es_del_sistema = false;
        for (const IndiceDelSistema& indice : indices_del_sistema) {
            es_del_sistema = es_del_sistema || nombre == QLatin1String(indice.nombre);
        }
        if (es_del_sistema)
            archivo.indices.push_back({nombre, bytes});
        else
            archivo.bytes_datos += bytes;
    }
}
}  // namespace

// Benchmark writes land in the working copies, which are made anew on each call, so the cached
// database stays as generated. The times come from the notes and belong to the run that made the
// cached copy, which may be an earlier one.
ArchivoDePrueba preparar_archivo(const QString& cache, const QString& nombre, const ParametrosGenerador& parametros,
                                 bool sin_indices) {
    ArchivoDePrueba archivo;
    archivo.nombre = nombre;
    archivo.parametros = parametros;
    const QDir raiz(cache);
    const QString con_indices = raiz.filePath(nombre + QStringLiteral("_con_indices"));
    generar_con_indices(con_indices, parametros);
    archivo.segundos_generacion = leer_nota(con_indices, QStringLiteral("segundos_generacion"));
    archivo.segundos_indices = leer_nota(con_indices, QStringLiteral("segundos_indices"));

    archivo.carpeta_con = raiz.filePath(QStringLiteral("trabajo/") + nombre);
    const QString carpeta_sin = raiz.filePath(QStringLiteral("trabajo/") + nombre + QStringLiteral("_sin_indices"));
    // Removed even when no copy without indexes is asked for, so that one from an earlier run does
    // not linger.
    QDir(carpeta_sin).removeRecursively();
    copiar_carpeta_db(con_indices, archivo.carpeta_con);
    en_modo_de_los_programas(archivo.carpeta_con);
    if (sin_indices) {
        archivo.carpeta_sin = carpeta_sin;
        copiar_carpeta_db(con_indices, archivo.carpeta_sin);
        quitar_indices(archivo.carpeta_sin);
        en_modo_de_los_programas(archivo.carpeta_sin);
    }
    medir_espacio(archivo);
    return archivo;
}

// Returns the cached folder itself, not a working copy: whatever a caller writes there stays for
// later runs under the same name.
QString archivo_en_cache(const QString& cache, const QString& nombre, const ParametrosGenerador& parametros) {
    const QString con_indices = QDir(cache).filePath(nombre + QStringLiteral("_con_indices"));
    generar_con_indices(con_indices, parametros);
    return con_indices;
}

void borrar_copias_de_trabajo(const QString& cache) {
    QDir(QDir(cache).filePath(QStringLiteral("trabajo"))).removeRecursively();
}
