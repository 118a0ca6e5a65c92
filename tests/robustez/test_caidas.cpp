// A registration killed (SIGKILL) at each write of its transaction: the file
// stays sound, and a member and its "REGISTRO" movement exist together or not at all.
// A copy and a restore killed likewise: no half copy is ever listed, and a
// restore leaves, once the next start has looked, the old state or the copy's.
#include "base_prueba.h"
#include "copia_base.h"
#include "copias.h"
#include "entorno_prueba.h"
#include "proceso_ayudante.h"
#include "restauracion.h"
#include "usuarios.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
int socios_sin_registro() { return base_prueba::usuarios_sin_su_registro(); }
int registros_sin_socio() { return base_prueba::registros_sin_usuario(); }
// Photos under a member's name whose member does not exist.
QStringList fotos_huerfanas(const QString& carpeta) {
    QStringList huerfanas;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files)) {
        const QString dni = nombre.section(QLatin1Char('.'), 0, 0);
        if (!base_prueba::dato_de_usuario(dni, "dni")) {
            huerfanas.append(nombre);
        }
    }
    return huerfanas;
}

// How many writes the helper's `orden` makes when it runs to its end.
int eventos_de(const QStringList& argumentos) {
    ProcesoAyudante cuenta(argumentos);
    if (!cuenta.esperar_linea(QStringLiteral("eventos"), 60000)) return 0;
    return cuenta.salida().section(QStringLiteral("eventos "), 1).trimmed().toInt();
}

// The helper run with `argumentos` and killed at its n-th write; false when it
// ended first (a run with fewer writes than the one counted).
bool matar_en(QStringList argumentos, int escritura) {
    argumentos[2] = QString::number(escritura);
    ProcesoAyudante ayudante(argumentos);
    const QString linea = ayudante.esperar_una_de({QStringLiteral("pausa"), QStringLiteral("resultado")}, 60000);
    ayudante.matar();
    return linea == QLatin1String("pausa");
}

// Every copy listed is whole: its database passes its check with the rows it claims.
void comprobar_copias_listadas() {
    for (const CopiaListada& copia : listar_copias()) {
        QCOMPARE(comprobar_base_copiada(QDir(copia.carpeta).filePath(QStringLiteral("gimnasio.db"))), copia.filas);
        QCOMPARE(QDir(QDir(copia.carpeta).filePath(QStringLiteral("fotos"))).entryList(QDir::Files).size(),
                 copia.fotos);
    }
}

QStringList fotos_con_contenido(const QString& carpeta) {
    QStringList fotos;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        fotos << nombre + QLatin1Char('=') + QString::fromLatin1(leer_archivo(QDir(carpeta).filePath(nombre)));
    }
    return fotos;
}
}  // namespace

class TestCaidas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registro_interrumpido_veinte_veces();
    void copia_interrumpida();
    void restauracion_interrumpida();
};

void TestCaidas::registro_interrumpido_veinte_veces() {
    EntornoPrueba entorno;
    crear_tablas();
    const QString carpeta = entorno.carpeta();
    const QString foto = carpeta + QStringLiteral("/origen.png");
    {
        QFile archivo(foto);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(QByteArray(2048, 'p'));
    }
    // How many writes one registration makes, counted on a registration that runs to its end.
    ProcesoAyudante cuenta(
        {QStringLiteral("registrar_pausado"), carpeta, QStringLiteral("0"), QStringLiteral("1"), foto});
    QVERIFY(cuenta.esperar_linea(QStringLiteral("eventos")));
    const int eventos = cuenta.salida().section(QStringLiteral("eventos "), 1).trimmed().toInt();
    QVERIFY2(eventos >= 4, qPrintable(cuenta.salida()));

    QStringList interrumpidos;
    for (int vez = 0; vez < 20; ++vez) {
        const QString dni = QString::number(100 + vez);
        const int escritura = std::max(1, ((vez + 1) * eventos) / 20);  // spread up to the journal removal
        ProcesoAyudante registro({QStringLiteral("registrar_pausado"), carpeta, QString::number(escritura), dni, foto});
        // A registration with fewer writes than the one counted runs to its end instead.
        const QString linea = registro.esperar_una_de({QStringLiteral("pausa"), QStringLiteral("resultado")});
        QVERIFY2(!linea.isEmpty(), qPrintable(registro.salida()));
        registro.matar();
        interrumpidos.append(dni);

        QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
        QCOMPARE(socios_sin_registro(), 0);
        QCOMPARE(registros_sin_socio(), 0);
        // The photo goes in place just before the commit: a kill in between may
        // leave this one registration's photo without its member, never another's.
        const QStringList huerfanas = fotos_huerfanas(entorno.fotos());
        QVERIFY2(huerfanas.isEmpty() || huerfanas == QStringList{dni + QStringLiteral(".png")},
                 qPrintable(huerfanas.join(QLatin1Char(' '))));
        if (!huerfanas.isEmpty()) QFile::remove(entorno.fotos() + QLatin1Char('/') + huerfanas.first());
    }
    // The file takes writes again, and every interrupted DNI is either whole or absent.
    for (const QString& dni : interrumpidos) {
        const bool estaba = base_prueba::dato_de_usuario(dni, "dni").has_value();
        const Resultado r =
            registrar_usuario(dni, QStringLiteral("Otra"), QStringLiteral("Vez"), QStringLiteral("mensual"), QString());
        QCOMPARE(r.mensaje,
                 estaba ? QStringLiteral("El DNI ya existe.") : QStringLiteral("Usuario registrado exitosamente."));
    }
    QCOMPARE(socios_sin_registro(), 0);
    QCOMPARE(registros_sin_socio(), 0);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

void TestCaidas::copia_interrumpida() {
    EntornoPrueba entorno;
    crear_tablas();
    QVERIFY(activar_registro_anticipado().isEmpty());
    base_prueba::sembrar_muchos_usuarios(2000, 1000, QStringLiteral("2026-07-01"));
    const QStringList argumentos{QStringLiteral("copiar_pausado"), entorno.carpeta(), QStringLiteral("0")};
    const int eventos = eventos_de(argumentos);
    QVERIFY2(eventos >= 4, qPrintable(QString::number(eventos)));
    QVERIFY(QDir(carpeta_copias()).removeRecursively());
    for (int vez = 1; vez <= 12; ++vez) {
        const bool muerto = matar_en(argumentos, std::max(1, vez * eventos / 12));
        QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
        comprobar_copias_listadas();
        if (muerto) QVERIFY(listar_copias().isEmpty());
    }
    // The next copy clears what the killed ones left, and stands.
    fijar_reloj(ahora().addDays(1));
    const ResultadoCopia r = hacer_copia();
    QVERIFY2(r.exito, qPrintable(r.motivo));
    QCOMPARE(QDir(carpeta_copias()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(r.carpeta).fileName()});
    comprobar_copias_listadas();
}

void TestCaidas::restauracion_interrumpida() {
    // The copy, of yesterday: member 10 and its photo. Today: member 20 and its photo.
    EntornoPrueba entorno(QDateTime::currentDateTime().addDays(-1));
    crear_tablas();
    QVERIFY(activar_registro_anticipado().isEmpty());
    base_prueba::sembrar_muchos_usuarios(500, 5000, QStringLiteral("2026-07-01"));
    const QString origen = entorno.carpeta() + QStringLiteral("/origen.jpg");
    const auto registrar_con_foto = [&](const QString& dni, const QByteArray& foto) {
        QFile::remove(origen);
        QVERIFY(escribir_archivo(origen, foto));
        QVERIFY(registrar_usuario(dni, QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("mensual"), QString(),
                                  origen)
                    .exito);
    };
    registrar_con_foto(QStringLiteral("10"), "diez");
    const ResultadoCopia copia = hacer_copia();
    QVERIFY2(copia.exito, qPrintable(copia.motivo));
    const QString filas_de_la_copia = base_prueba::estado_de_las_filas();
    const QStringList fotos_de_la_copia = fotos_con_contenido(entorno.fotos());
    liberar_reloj();  // the helper's clock: today
    const auto volver_al_estado_viejo = [&] {
        if (base_prueba::dato_de_usuario(QStringLiteral("10"), "dni")) {
            QVERIFY(eliminar_usuario_desde_lista(QStringLiteral("10")).exito);
        }
        if (!base_prueba::dato_de_usuario(QStringLiteral("20"), "dni"))
            registrar_con_foto(QStringLiteral("20"), "veinte");
    };
    volver_al_estado_viejo();
    const QStringList argumentos{QStringLiteral("restaurar_pausado"), entorno.carpeta(), QStringLiteral("0"),
                                 copia.carpeta};
    const int eventos = eventos_de(argumentos);
    QVERIFY2(eventos >= 8, qPrintable(QString::number(eventos)));

    int viejos = 0, nuevos = 0;
    for (int vez = 1; vez <= 16; ++vez) {
        volver_al_estado_viejo();
        const QString filas_viejas = base_prueba::estado_de_las_filas();
        const QStringList fotos_viejas = fotos_con_contenido(entorno.fotos());
        QVERIFY(filas_viejas != filas_de_la_copia);
        matar_en(argumentos, std::max(1, vez * eventos / 16));
        completar_restauracion_interrumpida();  // what the next start does
        QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
        const QString filas = base_prueba::estado_de_las_filas();
        const QStringList fotos = fotos_con_contenido(entorno.fotos());
        if (filas == filas_viejas) {
            QCOMPARE(fotos, fotos_viejas);
            ++viejos;
        } else {
            QCOMPARE(filas, filas_de_la_copia);
            QCOMPARE(fotos, fotos_de_la_copia);
            ++nuevos;
        }
        QVERIFY(!QFileInfo::exists(entorno.carpeta() + QStringLiteral("/.restauracion")));
        comprobar_copias_listadas();
    }
    qInfo("%d kills left the old state, %d the copy's", viejos, nuevos);
    QVERIFY(viejos > 0 && nuevos > 0);
}

QTEST_GUILESS_MAIN(TestCaidas)
#include "test_caidas.moc"
