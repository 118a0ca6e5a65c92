// Both programs at once: the door and the staff's operations run in two
// processes on one file; afterwards every call's reported outcome must match
// what the file holds.
#include "base_prueba.h"
#include "copia_base.h"
#include "db.h"
#include "entorno_prueba.h"
#include "escenario.h"
#include "fotos_prueba.h"
#include "proceso_ayudante.h"

#include <QFile>
#include <QHash>
#include <QTest>

namespace {
// One data-driven test seeds the door members, writes a source photo and starts two helper
// processes on the same folder, each with its own log. Once both have ended, the two logs are
// parsed into tab-separated fields and replayed against the database. The door's log must account
// for each access entry and each class taken, and the office's for each member, movement and
// photo. The expected values come from the `escenario` functions, so the checks hold only while
// the helper processes follow that same plan.
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");

// Gives one list of fields per line. The text after the last newline is an empty piece and is
// skipped, while an empty field inside a line is kept, so a record with a blank message still has
// its four fields. A file that cannot be opened gives an empty list, which the door's minimum line
// count then rejects.
QList<QStringList> leer_registro(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QList<QStringList> lineas;
    for (const QByteArray& linea : archivo.readAll().split('\n')) {
        if (!linea.isEmpty()) lineas.append(QString::fromUtf8(linea).split(QLatin1Char('\t')));
    }
    return lineas;
}

// The class count stored here is the starting point from which the door check later subtracts
// admissions, so it has to come from the same `escenario` list.
void sembrar_socios_puerta() {
    QList<base_prueba::FilaUsuario> filas;
    for (const escenario::SocioPuerta& socio : escenario::socios_puerta()) {
        filas.append(
            {socio.dni, "Socio", socio.dni, socio.tipo, socio.vencimiento, "", socio.clases, "2026-01-01 09:00:00"});
    }
    base_prueba::sembrar_usuarios(filas);
}
}  // namespace

class TestConcurrencia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void puerta_y_oficina_a_la_vez_data();
    void puerta_y_oficina_a_la_vez();

private:
    // These two are plain private methods rather than slots, so Qt Test does not run them as tests
    // of their own.
    void comprobar_puerta(const QList<QStringList>& lineas);
    void comprobar_oficina(const QList<QStringList>& lineas, const QString& fotos);
};

// In the write-ahead-log mode both programs switch the file to at start-up.
// (In the old rollback-journal mode a reader holds every commit back, and under
// a loaded machine an operation now and then outlasted the five seconds' wait.)
void TestConcurrencia::puerta_y_oficina_a_la_vez_data() {
    QTest::addColumn<bool>("registro_anticipado");
    QTest::newRow("write-ahead log") << true;
}

void TestConcurrencia::puerta_y_oficina_a_la_vez() {
    // A row with false would leave the journal mode as `crear_tablas` set it up and run the same
    // scenario.
    QFETCH(bool, registro_anticipado);
    EntornoPrueba entorno;
    crear_tablas();
    if (registro_anticipado) QCOMPARE(activar_registro_anticipado(), QString());
    sembrar_socios_puerta();
    const QString carpeta = entorno.carpeta();
    const QString foto = carpeta + QStringLiteral("/origen.jpg");
    {
        // The inner scope closes the file, and so flushes it, before the office process is given
        // its path.
        QFile archivo(foto);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(QByteArray(4096, 'x'));
    }
    const QString salida = carpeta + QStringLiteral("/salida");
    ProcesoAyudante puerta({QStringLiteral("puerta"), carpeta, carpeta + QStringLiteral("/puerta.log"), salida});
    ProcesoAyudante oficina(
        {QStringLiteral("oficina"), carpeta, carpeta + QStringLiteral("/oficina.log"), salida, foto});
    QVERIFY(puerta.esperar_linea(QStringLiteral("listo")));
    QVERIFY(oficina.esperar_linea(QStringLiteral("listo")));
    // Both processes received this path, and it is created only after each has printed "listo", so
    // that neither one's start-up time eats into the overlap. The temporary QFile closes at once,
    // leaving an empty file.
    QFile(salida).open(QIODevice::WriteOnly);
    QVERIFY(puerta.terminar(240000));
    QVERIFY(oficina.terminar(240000));
    QCOMPARE(puerta.codigo(), 0);
    QCOMPARE(oficina.codigo(), 0);
    QVERIFY2(!puerta.salida().contains(QStringLiteral("locked")), qPrintable(puerta.salida()));
    QVERIFY2(!oficina.salida().contains(QStringLiteral("locked")), qPrintable(oficina.salida()));

    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
    // A failed QCOMPARE or QVERIFY returns only from the method it stands in, so the office's log
    // is still checked when the door's check fails.
    comprobar_puerta(leer_registro(carpeta + QStringLiteral("/puerta.log")));
    comprobar_oficina(leer_registro(carpeta + QStringLiteral("/oficina.log")), entorno.fotos());
}

void TestConcurrencia::comprobar_puerta(const QList<QStringList>& lineas) {
    // Each round makes two calls per member, plus two for the unknown DNI. With 3 rounds and 5
    // members a lap is 3 * 2 * 6 = 36 lines.
    const int llamadas_por_vuelta = escenario::rondas_puerta() * 2 * (escenario::socios_puerta().size() + 1);
    QVERIFY(lineas.size() >= llamadas_por_vuelta);
    // The log must end on a whole lap, because the expected admissions below are computed from the
    // number of laps.
    QCOMPARE(lineas.size() % llamadas_por_vuelta, 0);
    const int vueltas = lineas.size() / llamadas_por_vuelta;
    qInfo("the door ran %d laps (%lld checks) while the staff worked", vueltas, static_cast<long long>(lineas.size()));
    QHash<QString, int> admisiones;
    int total = 0;
    for (const QStringList& l : lineas) {
        QCOMPARE(l.size(), 4);
        const QString &dni = l[0], &momento = l[1], &mensaje = l[3];
        const bool admitido = l[2] == QLatin1String("1");
        // The generic text means that the check itself broke, which a plain count of refusals
        // would hide.
        QVERIFY2(mensaje != error_generico, qPrintable(dni + QLatin1Char(' ') + momento));
        // Every admission left exactly its own entry; no refusal left one.
        QCOMPARE(base_prueba::contar_ingresos_en(dni, momento), admitido ? 1 : 0);
        if (admitido) {
            ++admisiones[dni];
            ++total;
        }
    }
    // The per-line checks look only at logged moments; this total also catches an entry stored at
    // a moment the log does not have.
    QCOMPARE(base_prueba::contar_filas("accesos"), total);
    QVERIFY2(total >= 200, qPrintable(QString::number(total)));
    for (const escenario::SocioPuerta& socio : escenario::socios_puerta()) {
        // Dates written as yyyy-MM-dd sort as text in calendar order, so "2026-05-31" counts as
        // expired here and "2026-06-01" does not.
        const bool vencido = socio.vencimiento < QLatin1String("2026-06-01");
        if (vencido) QCOMPARE(admisiones.value(socio.dni), 0);
        if (socio.tipo == QLatin1String("mensual") && !vencido) {
            QCOMPARE(admisiones.value(socio.dni), vueltas * escenario::rondas_puerta() * 2);
        }
        if (socio.tipo != QLatin1String("clases mensuales")) continue;
        // One class taken per class-pack admission, none otherwise.
        QCOMPARE(base_prueba::dato_de_usuario(socio.dni, "clases_disponibles").value_or(QString()).toInt(),
                 socio.clases - admisiones.value(socio.dni));
        // A class pack is charged at most once per round, although the door calls twice, and stops
        // at zero. With 2 laps of 3 rounds, 4 classes give min(4, 6) = 4 admissions and none left;
        // 8 classes give 6 and leave 2.
        if (!vencido)
            QCOMPARE(admisiones.value(socio.dni), std::min(socio.clases, vueltas * escenario::rondas_puerta()));
    }
    QCOMPARE(admisiones.value(escenario::dni_desconocido()), 0);
}

void TestConcurrencia::comprobar_oficina(const QList<QStringList>& lineas, const QString& fotos) {
    // The log is replayed in order into these two maps. Deleting a member clears `existe` but not
    // `movimientos`, since the movements are expected to outlive the member.
    QHash<QString, bool> existe;
    QHash<QString, QHash<QString, int>> movimientos;  // dni → movement kind → successes
    for (const QStringList& l : lineas) {
        QCOMPARE(l.size(), 4);
        const QString &operacion = l[0], &dni = l[1], &mensaje = l[3];
        const bool exito = l[2] == QLatin1String("1");
        QVERIFY2(!mensaje.contains(QStringLiteral("locked")), qPrintable(mensaje));
        // Four-character DNIs belong to the door members, who were seeded before the log began and
        // so count as present without a "registrar" line.
        const bool es_de_puerta = dni.size() == 4;
        const bool habia = es_de_puerta || existe.value(dni);
        if (operacion == QLatin1String("registrar")) {
            // Registering must succeed exactly when the replay says the DNI is free; either way
            // the member exists afterwards.
            QCOMPARE(exito, !habia);
            if (!exito) QCOMPARE(mensaje, QStringLiteral("El DNI ya existe."));
            if (exito) movimientos[dni][QStringLiteral("REGISTRO")]++;
            existe[dni] = true;
        } else if (operacion == QLatin1String("purgar")) {
            int purgados = 0;
            for (int i = 0; i < escenario::socios_oficina(); ++i) {
                if (!escenario::se_purga(i)) continue;
                existe[escenario::dni_oficina(i)] = false;
                ++purgados;
            }
            // In a "purgar" line the second field carries a number of candidates instead of a DNI.
            QCOMPARE(dni, QString::number(purgados));  // the candidates found
            QVERIFY2(exito, qPrintable(mensaje));
            QCOMPARE(mensaje, QStringLiteral("Se eliminaron %1 usuarios inactivos.").arg(purgados));
        } else if (operacion == QLatin1String("eliminar")) {
            QVERIFY2(exito, qPrintable(mensaje));
            existe[dni] = false;
        } else {
            // Any other operation must succeed if the member exists at that point of the log and
            // fail if not.
            QVERIFY2(exito == habia, qPrintable(operacion + QLatin1Char(' ') + dni + QLatin1Char(' ') + mensaje));
            if (exito && operacion == QLatin1String("renovar")) movimientos[dni][QStringLiteral("RENOVACION")]++;
        }
    }
    for (int i = 0; i < escenario::socios_oficina(); ++i) {
        using namespace escenario;
        const QString dni = dni_oficina(i);
        const int v = version_modificada(i);
        const int cambios = tipo_oficina(i, 0) != tipo_oficina(i, v) ? 1 : 0;
        QCOMPARE(movimientos[dni].value(QStringLiteral("REGISTRO")), 1);
        QCOMPARE(movimientos[dni].value(QStringLiteral("RENOVACION")), se_purga(i) ? 2 : 1);
        // The same totals are now asked of the database, for deleted and purged members too, so a
        // movement that was reported but lost, or stored twice, shows up.
        for (const auto& [tipo, esperados] :
             {std::pair{QStringLiteral("REGISTRO"), 1}, std::pair{QStringLiteral("RENOVACION"), se_purga(i) ? 2 : 1},
              std::pair{QStringLiteral("MEMBRESIA CAMBIADA"), cambios}}) {
            QCOMPARE(base_prueba::contar_movimientos(tipo, dni), esperados);
        }
        const bool queda = !se_elimina(i) && !se_purga(i);
        QCOMPARE(base_prueba::dato_de_usuario(dni, "dni").has_value(), queda);
        const QString foto = dni + QStringLiteral(".jpg");
        // Photos live either in a table or in the folder, depending on the database in use. A
        // member who is gone must have no photo in either case.
        const bool tiene_foto = fotos_prueba::en_la_tabla() ? fotos_prueba::leer(foto).has_value()
                                                            : QFile::exists(fotos + QLatin1Char('/') + foto);
        QCOMPARE(tiene_foto, queda && con_foto(i));
        if (!queda) continue;
        const auto campo = [&](const char* columna) { return base_prueba::dato_de_usuario(dni, columna); };
        QCOMPARE(campo("nombre"), nombre_oficina(i, v));
        QCOMPARE(campo("apellido"), apellido_oficina(i));
        QCOMPARE(campo("tipo_membresia"), tipo_oficina(i, v));
        QCOMPARE(campo("numero_emergencia"), emergencia_oficina(i, v));
        QCOMPARE(campo("fecha_vencimiento"), renovacion_oficina(i));
    }
    // Door members were seeded, not registered, so the renewals logged by the office are the only
    // movements expected of them.
    for (const escenario::SocioPuerta& socio : escenario::socios_puerta()) {
        QCOMPARE(base_prueba::contar_movimientos({}, socio.dni),
                 movimientos[socio.dni].value(QStringLiteral("RENOVACION")));
    }
    // No copy of a photo was left beside its final name.
    QCOMPARE(QDir(fotos).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}

QTEST_GUILESS_MAIN(TestConcurrencia)
#include "test_concurrencia.moc"
