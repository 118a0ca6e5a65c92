#pragma once
// A fresh temporary base folder per test and a pinned clock. Rows are seeded
// and read back through base_prueba.h.
//
// The same test program runs on either engine. By default on the SQLite file
// in the folder. ctest's `<test>_postgresql` variant sets
// GYM_PRUEBA_MOTOR=postgresql and the test command's throwaway server is named
// by GYM_PRUEBA_SERVIDOR (a libpq key=value string or URI of a role that may
// create schemas): each EntornoPrueba then gets a fresh schema of its own on
// that server and a gimnasio.ini in its folder that names it, so that the
// programs' own code path picks the engine. Without a server the variant fails
// at once, saying so, unless GYM_SIN_POSTGRESQL=1 asks to skip it.
#include "base.h"
#include "conexion.h"
#include "db.h"
#include "propietario_conexiones.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace servidor_de_prueba {
// The exit status ctest reads as "skipped" (SKIP_RETURN_CODE of the variants).
constexpr int salida_omitida = 77;

inline bool activo() { return qEnvironmentVariable("GYM_PRUEBA_MOTOR") == QLatin1String("postgresql"); }

inline QString conexion() { return qEnvironmentVariable("GYM_PRUEBA_SERVIDOR"); }

// Before any test runs: a variant on the server without a server stops here.
inline bool comprobar() {
    if (!activo() || !conexion().isEmpty()) return true;
    if (qEnvironmentVariable("GYM_SIN_POSTGRESQL") == QLatin1String("1")) {
        std::fputs("Sin servidor PostgreSQL: omitida (GYM_SIN_POSTGRESQL=1).\n", stderr);
        std::exit(salida_omitida);
    }
    std::fputs(
        "Esta variante de la prueba necesita un servidor PostgreSQL: GYM_PRUEBA_SERVIDOR está vacía.\n"
        "Ejecute las pruebas con ./frontdesk.sh test (arranca uno de prueba), o exporte\n"
        "GYM_PRUEBA_SERVIDOR con la conexión (libpq) de un usuario que pueda crear esquemas,\n"
        "o GYM_SIN_POSTGRESQL=1 para omitir las variantes sobre PostgreSQL.\n",
        stderr);
    std::exit(1);
}
inline const bool comprobado = comprobar();

// The test server's connection with its search path set to `esquema`, and its
// time zone set to GYM_PRUEBA_ZONA_SERVIDOR when given: a server that stands in
// another zone than the kiosk.
inline QString conexion_con_esquema(const QString& esquema) {
    const QString base = conexion();
    QString opcion = QStringLiteral("-csearch_path=") + esquema;
    const QString zona = qEnvironmentVariable("GYM_PRUEBA_ZONA_SERVIDOR");
    if (!zona.isEmpty()) opcion += QStringLiteral(" -ctimezone=") + zona;
    if (base.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive)) {
        const QString codificada = QString::fromLatin1(QUrl::toPercentEncoding(opcion));
        return base + (base.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=") + codificada;
    }
    return base + QStringLiteral(" options='") + opcion + u'\'';
}

inline QString esquema_nuevo() {
    static std::atomic<int> contador{0};
    return QStringLiteral("prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
}

// Writes the folder's gimnasio.ini naming the server and `esquema`.
inline bool escribir_configuracion(const QString& carpeta, const QString& esquema) {
    QFile ini(QDir(carpeta).filePath(QStringLiteral("gimnasio.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray texto =
        "[base_de_datos]\nmotor=postgresql\nconexion=" + conexion_con_esquema(esquema).toUtf8() + '\n';
    return ini.write(texto) == texto.size();
}
}  // namespace servidor_de_prueba

// In a test that only means something on the file (its bytes, its folder, its
// locks): skipped on the server, saying why.
#define SOLO_EN_ARCHIVO(motivo)                                                        \
    do {                                                                               \
        if (servidor_de_prueba::activo()) QSKIP("solo en el archivo SQLite: " motivo); \
    } while (false)

class EntornoPrueba {
public:
    // Pins the clock at `momento` (default 2026-06-10 10:00:00, a Wednesday).
    explicit EntornoPrueba(const QDateTime& momento = QDateTime(QDate(2026, 6, 10), QTime(10, 0))) {
        QVERIFY2(carpeta_.isValid(), "no temporary folder");
        // The folder's configuration is written before the folder becomes the
        // base: a thread of the test before, still finishing its work, would
        // otherwise read the folder's engine as the file and keep that.
        const QString esquema = servidor_de_prueba::activo() ? servidor_de_prueba::esquema_nuevo() : QString();
        if (!esquema.isEmpty()) {
            QVERIFY2(servidor_de_prueba::escribir_configuracion(carpeta_.path(), esquema), "no gimnasio.ini");
        }
        fijar_ruta_base(carpeta_.path());
        fijar_reloj(momento);
        if (!esquema.isEmpty()) crear_esquema(esquema);
    }
    ~EntornoPrueba() {
        liberar_reloj();
        if (!esquema_.isEmpty()) borrar_esquema();
    }
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    QString carpeta() const { return carpeta_.path(); }
    QString fotos() const { return QDir(carpeta_.path()).filePath(QStringLiteral("fotos")); }
    // The test's schema on the server; empty on the file.
    QString esquema() const { return esquema_; }

private:
    void crear_esquema(const QString& esquema) {
        try {
            Conexion conexion;
            conexion.ejecutar(QStringLiteral("CREATE SCHEMA ") + esquema);
            esquema_ = esquema;
        } catch (const std::exception& e) {
            QFAIL(
                qPrintable(QStringLiteral("el servidor de prueba no crea el esquema: ") + QString::fromUtf8(e.what())));
        }
    }

    // On the test's own connection, from its own folder's configuration: a
    // test may have moved the base folder meanwhile.
    void borrar_esquema() {
        const QString base = obtener_ruta_base();
        fijar_ruta_base(carpeta_.path());
        try {
            Conexion conexion;
            conexion.ejecutar(QStringLiteral("DROP SCHEMA IF EXISTS ") + esquema_ + QStringLiteral(" CASCADE"));
        } catch (const std::exception&) {
            // a test that stopped the server: the throwaway server goes with its schemas
        }
        if (base != carpeta_.path()) fijar_ruta_base(base);
    }

    // Destroyed last: the test's background work awaited and this thread's
    // connections closed after its schema is dropped, as a program closes them.
    PropietarioDeConexiones conexiones_{PropietarioDeConexiones::Despues::admitir};
    QTemporaryDir carpeta_;
    QString esquema_;
};
