// Both programs started at the same moment on an empty folder: ADMIN's
// start-up here, the kiosk's in a helper process, their schema steps
// interleaved in every order, and then let loose on each other from a random
// step. After each, ADMIN's first registration works and the door admits the
// member; ADMIN's lines on standard output are the ones its start-up writes
// for the order the steps took.
#include "acceso.h"
#include "arranque_admin.h"
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "proceso_ayudante.h"
#include "salida_capturada.h"
#include "usuarios.h"

#include <QRandomGenerator>
#include <QTest>
#include <memory>

namespace {
// The schema steps of each start-up, in their order (db.h).
const QStringList pasos_de_admin{QStringLiteral("ADMIN: numero_emergencia"), QStringLiteral("ADMIN: usuarios"),
                                 QStringLiteral("ADMIN: accesos"), QStringLiteral("ADMIN: historial_pagos"),
                                 QStringLiteral("ADMIN: completar usuarios")};
const QStringList pasos_del_kiosco{QStringLiteral("usuario: accesos"), QStringLiteral("usuario: usuarios")};

const QString columna_emergencia = QStringLiteral("Columna 'numero_emergencia' agregada correctamente.");
const QString columna_registro = QStringLiteral("Columna 'fecha_registro' agregada correctamente.");
const QString error_de_columna = QStringLiteral("Error al agregar la columna: ");

// The kiosk's start-up in its own process, stopped before each schema step.
class KioscoPausado {
public:
    explicit KioscoPausado(const QString& carpeta) : proceso_({QStringLiteral("arrancar_kiosco"), carpeta}) {
        esperar();
    }

    // Its next step taken; back once it stands before the following one or has ended.
    void dar_un_paso() {
        if (suelto_ || terminado_) return;
        proceso_.escribir(QStringLiteral("sigue"));
        esperar();
    }
    // From here on it runs without stopping, beside ADMIN.
    void soltar() {
        if (!suelto_ && !terminado_) proceso_.escribir(QStringLiteral("libre"));
        suelto_ = true;
    }
    // Lets it run to its end; the start-up's error, if any, or why it did not end.
    QString terminar() {
        soltar();
        if (!terminado_) esperar();
        if (!proceso_.terminar() || proceso_.codigo() != 0) {
            problema_ += QStringLiteral(" (salió con el código %1)").arg(proceso_.codigo());
        }
        return problema_;
    }
    QStringList pasos() const { return pasos_; }
    QString salida() const { return proceso_.salida(); }

private:
    void esperar() {
        const QString linea = proceso_.esperar_una_de({QStringLiteral("paso "), QStringLiteral("fin")}, 60000);
        if (linea.startsWith(QLatin1String("paso "))) {
            pasos_.append(linea.mid(5));
            return;
        }
        terminado_ = true;
        problema_ = linea.isEmpty() ? QStringLiteral("el kiosco no llegó al final") : linea.mid(3).trimmed();
    }

    ProcesoAyudante proceso_;
    QStringList pasos_;
    bool suelto_ = false;
    bool terminado_ = false;
    QString problema_;
};

// An order of the two start-ups' steps: 'A' one of ADMIN's, 'K' one of the
// kiosk's, 'L' the kiosk let loose there.
struct Orden {
    QString letras;
    int kiosco_antes_que(int paso_de_admin) const {  // the kiosk's steps taken before that step of ADMIN's
        int admin = 0, kiosco = 0;
        for (const QChar letra : letras) {
            if (letra == QLatin1Char('A') && admin++ == paso_de_admin) return kiosco;
            if (letra == QLatin1Char('K')) ++kiosco;
        }
        return kiosco;
    }
};

// Every order of ADMIN's five steps and the kiosk's two.
QStringList todos_los_ordenes() {
    const int largo = pasos_de_admin.size() + pasos_del_kiosco.size();
    QStringList ordenes;
    for (int primero = 0; primero < largo; ++primero) {
        for (int segundo = primero + 1; segundo < largo; ++segundo) {
            QString letras(largo, QLatin1Char('A'));
            letras[primero] = letras[segundo] = QLatin1Char('K');
            ordenes.append(letras);
        }
    }
    return ordenes;
}

// ADMIN's lines for an order without 'L': the emergency column added to the
// kiosk's table, or the step's failure on a folder still empty; then the
// columns completed where the kiosk's member table came before ADMIN's.
QStringList lineas_esperadas(const Orden& orden) {
    const bool tabla_del_kiosco_al_empezar = orden.kiosco_antes_que(0) == 2;
    if (tabla_del_kiosco_al_empezar) return {columna_emergencia, columna_registro};
    if (orden.kiosco_antes_que(1) == 2) return {error_de_columna, columna_emergencia, columna_registro};
    return {error_de_columna};
}
}  // namespace

class TestArranqueALaVez : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void cleanup() { fijar_pausa_de_esquema({}); }
    void cada_orden_de_los_pasos_data();
    void cada_orden_de_los_pasos();
    void sueltos_desde_un_paso_al_azar();

private:
    // Both start-ups on one new folder in `orden`; ADMIN's lines on standard output.
    QStringList arrancar_los_dos(const Orden& orden);
};

QStringList TestArranqueALaVez::arrancar_los_dos(const Orden& orden) {
    EntornoPrueba entorno;
    MensajesDePrueba mensajes;
    KioscoPausado kiosco(entorno.carpeta());
    QStringList vistos;
    qsizetype posicion = 0;
    fijar_pausa_de_esquema([&](const QString& paso) {
        vistos.append(paso);
        for (; posicion < orden.letras.size() && orden.letras[posicion] != QLatin1Char('A'); ++posicion) {
            if (orden.letras[posicion] == QLatin1Char('K'))
                kiosco.dar_un_paso();
            else
                kiosco.soltar();
        }
        ++posicion;
    });
    bool preparada = false;
    QStringList lineas;
    {
        SalidaCapturada salida;
        preparada = preparar_base_admin();
        lineas = salida.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    fijar_pausa_de_esquema({});
    for (; posicion < orden.letras.size(); ++posicion) {  // the kiosk's steps the order puts after ADMIN's last
        if (orden.letras[posicion] == QLatin1Char('K')) kiosco.dar_un_paso();
    }
    const QString problema_del_kiosco = kiosco.terminar();
    const QString caso = orden.letras + QLatin1Char('\n') + lineas.join(QLatin1Char('\n'));
    [&] {
        QVERIFY2(preparada, qPrintable(caso));
        QCOMPARE(vistos, pasos_de_admin);
        QVERIFY2(problema_del_kiosco.isEmpty(), qPrintable(problema_del_kiosco + QLatin1Char('\n') + kiosco.salida()));
        if (!orden.letras.contains(QLatin1Char('L'))) QCOMPARE(kiosco.pasos(), pasos_del_kiosco);
        QVERIFY2(!kiosco.salida().contains(QStringLiteral("Error")), qPrintable(kiosco.salida()));
        QVERIFY2(mensajes.mostrados().isEmpty(), qPrintable(mensajes.ultimo().texto));
        for (const char* columna : {"numero_emergencia", "fecha_registro"}) {
            QVERIFY2(base_prueba::tiene_columna("usuarios", columna), qPrintable(caso));
        }
        const Resultado registro =
            registrar_usuario(QStringLiteral("30111222"), QStringLiteral("Ana"), QStringLiteral("Paz"),
                              QStringLiteral("mensual"), QStringLiteral("11 5555-0000"));
        QVERIFY2(registro.exito, qPrintable(caso + QLatin1Char('\n') + registro.mensaje));
        QCOMPARE(registro.mensaje, QStringLiteral("Usuario registrado exitosamente."));
        const Decision puerta = verificar_acceso(QStringLiteral("30111222"));
        QVERIFY2(puerta.admitido, qPrintable(caso + QLatin1Char('\n') + puerta.mensaje));
    }();
    return lineas;
}

void TestArranqueALaVez::cada_orden_de_los_pasos_data() {
    QTest::addColumn<QString>("letras");
    for (const QString& letras : todos_los_ordenes()) QTest::newRow(qPrintable(letras)) << letras;
}

// "AKKAAAA" is the order met on fresh machines: the kiosk made its reduced
// member table between ADMIN's emergency column and its table creation.
void TestArranqueALaVez::cada_orden_de_los_pasos() {
    QFETCH(QString, letras);
    const Orden orden{letras};
    const QStringList lineas = arrancar_los_dos(orden);
    if (QTest::currentTestFailed()) return;
    const QStringList esperadas = lineas_esperadas(orden);
    QCOMPARE(lineas.size(), esperadas.size());
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        // The first step's failure carries the engine's own text.
        if (esperadas[i] == error_de_columna)
            QVERIFY2(lineas[i].startsWith(error_de_columna), qPrintable(lineas[i]));
        else
            QCOMPARE(lineas[i], esperadas[i]);
    }
}

// The two start-ups side by side from one of ADMIN's steps on, chosen at
// random (the seed is printed, to run an order again).
void TestArranqueALaVez::sueltos_desde_un_paso_al_azar() {
    const quint32 semilla = QRandomGenerator::global()->generate();
    qInfo("seed %u", semilla);
    QRandomGenerator azar(semilla);
    for (int vuelta = 0; vuelta < 20; ++vuelta) {
        const int paso = azar.bounded(int(pasos_de_admin.size()));
        QString letras(pasos_de_admin.size(), QLatin1Char('A'));
        letras.insert(paso, QLatin1Char('L'));
        const QStringList lineas = arrancar_los_dos(Orden{letras});
        if (QTest::currentTestFailed()) return;
        // Whatever the timing, no failure but the first step's on a folder the kiosk had not touched yet.
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            const bool permitida = i == 0 && lineas[i].startsWith(error_de_columna);
            QVERIFY2(permitida || !lineas[i].startsWith(QLatin1String("Error")),
                     qPrintable(letras + QLatin1Char(' ') + lineas[i]));
        }
    }
}

QTEST_MAIN(TestArranqueALaVez)
#include "test_arranque_a_la_vez.moc"
