// A registration killed (SIGKILL) at each write of its transaction: the file
// stays sound, and a member and its "REGISTRO" movement exist together or not at all.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "proceso_ayudante.h"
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
}  // namespace

class TestCaidas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registro_interrumpido_veinte_veces();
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
    ProcesoAyudante cuenta({QStringLiteral("registrar_pausado"), carpeta, QStringLiteral("0"), QStringLiteral("1"), foto});
    QVERIFY(cuenta.esperar_linea(QStringLiteral("eventos")));
    const int eventos = cuenta.salida().section(QStringLiteral("eventos "), 1).trimmed().toInt();
    QVERIFY2(eventos >= 4, qPrintable(cuenta.salida()));

    QStringList interrumpidos;
    for (int vez = 0; vez < 20; ++vez) {
        const QString dni = QString::number(100 + vez);
        const int escritura = std::max(1, ((vez + 1) * eventos) / 20);  // spread up to the journal removal
        ProcesoAyudante registro(
            {QStringLiteral("registrar_pausado"), carpeta, QString::number(escritura), dni, foto});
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
        const Resultado r = registrar_usuario(dni, QStringLiteral("Otra"), QStringLiteral("Vez"),
                                              QStringLiteral("mensual"), QString());
        QCOMPARE(r.mensaje, estaba ? QStringLiteral("El DNI ya existe.") : QStringLiteral("Usuario registrado exitosamente."));
    }
    QCOMPARE(socios_sin_registro(), 0);
    QCOMPARE(registros_sin_socio(), 0);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestCaidas)
#include "test_caidas.moc"
