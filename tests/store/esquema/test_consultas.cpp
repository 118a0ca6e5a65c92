// The store reads members, counts and movements through forms that an index
// can answer. Each is compared here with the plain form it stands for, on a
// file holding every kind of value the programs write, with the indexes and
// without them, on every shape of file the two programs leave.
#include "base_prueba.h"
#include "consultas_de_referencia.h"
#include "entorno_prueba.h"
#include "fechas.h"
#include "historial.h"
#include "indices.h"
#include "usuarios.h"

#include <QFile>
#include <QTest>

using referencia::filas_de;

namespace {
enum class Forma { Admin, KioscoLuegoAdmin };

const QDate dia_prueba(2026, 6, 10);  // a Wednesday

void crear_forma(Forma forma) {
    if (forma == Forma::KioscoLuegoAdmin) inicializar_db_cliente();
    agregar_columna_numero_emergencia();
    crear_tablas();
}

// The list shows a readable expiry as "%Y-%m-%d" and keeps any other text as stored.
QString vencimiento_mostrado(const QString& guardado) {
    const auto fecha = leer_fecha(guardado, PatronFecha::AnioMesDia);
    return fecha ? texto_fecha(*fecha) : guardado;
}
}  // namespace

class TestConsultas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void usuarios_con_ultimo_ingreso_data();
    void usuarios_con_ultimo_ingreso();
    void usuarios_al_dia_tras_cada_cambio_data();
    void usuarios_al_dia_tras_cada_cambio();
    void usuarios_de_otro_archivo_en_la_misma_carpeta();
    void ingresos_del_dia_data();
    void ingresos_del_dia();
    void ingresos_de_un_socio_data();
    void ingresos_de_un_socio();
    void movimientos_del_dia_data();
    void movimientos_del_dia();
    void indices_en_ambas_formas();

private:
    void preparar(Forma forma, bool con_indices);
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestConsultas::init() { entorno_ = std::make_unique<EntornoPrueba>(QDateTime(dia_prueba, QTime(18, 0))); }
void TestConsultas::cleanup() { entorno_.reset(); }

void TestConsultas::preparar(Forma forma, bool con_indices) {
    crear_forma(forma);
    referencia::sembrar_todo();
    if (con_indices) QVERIFY(crear_indices());
    QCOMPARE(faltan_indices(), !con_indices);
}

namespace {
void columnas_forma_e_indices() {
    QTest::addColumn<int>("forma");
    QTest::addColumn<bool>("con_indices");
    for (const auto& [nombre, forma] :
         {std::pair{"admin", Forma::Admin}, {"kiosco y luego admin", Forma::KioscoLuegoAdmin}}) {
        QTest::addRow("%s, con índices", nombre) << static_cast<int>(forma) << true;
        QTest::addRow("%s, sin índices", nombre) << static_cast<int>(forma) << false;
    }
}
}  // namespace

void TestConsultas::usuarios_con_ultimo_ingreso_data() { columnas_forma_e_indices(); }

namespace {
// The plain query of the member list, its expiry shown as the list shows it.
QStringList usuarios_esperados() {
    QStringList esperadas = filas_de(referencia::usuarios_con_ultimo_ingreso, {});
    for (QString& fila : esperadas) {
        QStringList columnas = fila.split(u'|');
        columnas[4] = vencimiento_mostrado(columnas[4]);
        fila = columnas.join(u'|');
    }
    return esperadas;
}

QStringList usuarios_obtenidos() {
    QStringList obtenidas;
    for (const Usuario& usuario : obtener_usuarios()) obtenidas << base_prueba::como_fila(usuario);
    return obtenidas;
}
}  // namespace

void TestConsultas::usuarios_con_ultimo_ingreso() {
    QFETCH(int, forma);
    QFETCH(bool, con_indices);
    preparar(static_cast<Forma>(forma), con_indices);
    const QStringList obtenidas = usuarios_obtenidos();
    QCOMPARE(obtenidas, usuarios_esperados());
    // Text order of the DNI, whatever its length.
    QCOMPARE(obtenidas.first().section(u'|', 0, 0), QStringLiteral("0123"));
    QCOMPARE(obtenidas.last().section(u'|', 0, 0), QStringLiteral("9"));
}

void TestConsultas::usuarios_al_dia_tras_cada_cambio_data() { columnas_forma_e_indices(); }

// The list keeps what it read of the access log between refills: after each
// change, it still shows exactly what the plain query shows.
void TestConsultas::usuarios_al_dia_tras_cada_cambio() {
    QFETCH(int, forma);
    QFETCH(bool, con_indices);
    preparar(static_cast<Forma>(forma), con_indices);
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    for (const QString& cambio : referencia::cambios_entre_lecturas) {
        referencia::cambiar(cambio);
        QVERIFY2(usuarios_obtenidos() == usuarios_esperados(), qPrintable(cambio));
        QVERIFY2(usuarios_obtenidos() == usuarios_esperados(), qPrintable(cambio));  // a refill without changes
    }
}

// A copy of the file saved, entries added and read, then the copy put back:
// the list shows the copy's entries, not the ones it had read.
void TestConsultas::usuarios_de_otro_archivo_en_la_misma_carpeta() {
    preparar(Forma::Admin, true);
    const QString respaldo = ruta_db() + QStringLiteral(".respaldo");
    QVERIFY(QFile::copy(ruta_db(), respaldo));
    base_prueba::sembrar_ingreso(QStringLiteral("25"), QStringLiteral("2026-06-20 10:00:00"));
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    QVERIFY(QFile::remove(ruta_db()));
    QVERIFY(QFile::copy(respaldo, ruta_db()));
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    base_prueba::sembrar_ingreso(QStringLiteral("9"), QStringLiteral("2026-06-21 10:00:00"));
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
}

void TestConsultas::ingresos_del_dia_data() { columnas_forma_e_indices(); }

void TestConsultas::ingresos_del_dia() {
    QFETCH(int, forma);
    QFETCH(bool, con_indices);
    preparar(static_cast<Forma>(forma), con_indices);
    for (int desplazamiento = -4; desplazamiento <= 6; ++desplazamiento) {
        const QDate dia = dia_prueba.addDays(desplazamiento);
        fijar_reloj(QDateTime(dia, QTime(23, 59, 59)));
        const int esperado = filas_de(referencia::ingresos_del_dia, {texto_fecha(dia)}).first().toInt();
        QVERIFY2(obtener_ingresos_hoy() == esperado, qPrintable(texto_fecha(dia)));
    }
    fijar_reloj(QDateTime(dia_prueba, QTime(0, 0)));
    QCOMPARE(obtener_ingresos_hoy(), 7);  // the day's first and last second included
}

void TestConsultas::ingresos_de_un_socio_data() { columnas_forma_e_indices(); }

// The door counts a member's entries of a day or of a week with a date range
// in front of DATE(): the same count for every DNI and every span.
void TestConsultas::ingresos_de_un_socio() {
    QFETCH(int, forma);
    QFETCH(bool, con_indices);
    preparar(static_cast<Forma>(forma), con_indices);
    const QString& literal = referencia::ingresos_de_un_socio;
    const QString& con_rango = referencia::ingresos_de_un_socio_con_rango;
    const QStringList dnis = {"100", "25", "0123", "123", "10", "12345678", "1234567", "555", "9", "", "1"};
    for (const QString& dni : dnis) {
        for (int inicio = -5; inicio <= 5; ++inicio) {
            for (const int largo : {0, 6}) {  // a day, a Monday-to-Sunday week
                const QDate desde = dia_prueba.addDays(inicio);
                const QDate hasta = desde.addDays(largo);
                const QString esperado = filas_de(literal, {dni, texto_fecha(desde), texto_fecha(hasta)}).first();
                const QString obtenido = filas_de(con_rango, {dni, texto_fecha(desde), texto_fecha(hasta.addDays(1)),
                                                              texto_fecha(desde), texto_fecha(hasta)})
                                             .first();
                QVERIFY2(obtenido == esperado, qPrintable(dni + u' ' + texto_fecha(desde) + u' ' + texto_fecha(hasta)));
            }
        }
    }
}

void TestConsultas::movimientos_del_dia_data() {
    QTest::addColumn<bool>("con_indices");
    QTest::newRow("con índices") << true;
    QTest::newRow("sin índices") << false;
}

// Newest first. Two movements of one second have no order of their own in the
// plain form: the report shows the later-written first, so those are compared as a set.
void TestConsultas::movimientos_del_dia() {
    QFETCH(bool, con_indices);
    preparar(Forma::Admin, con_indices);
    for (int desplazamiento = -2; desplazamiento <= 2; ++desplazamiento) {
        const QDate dia = dia_prueba.addDays(desplazamiento);
        const QStringList esperadas = filas_de(referencia::movimientos_del_dia, {texto_fecha(dia)});
        const QList<Movimiento> obtenidos = obtener_movimientos_del_dia(dia);
        QCOMPARE(obtenidos.size(), esperadas.size());
        QStringList obtenidas;
        for (qsizetype i = 0; i < obtenidos.size(); ++i) {
            const Movimiento& m = obtenidos[i];
            obtenidas << QStringList{esperadas[i].section(u'|', 0, 0),
                                     m.hora,
                                     m.tipo_movimiento,
                                     m.nombre_completo,
                                     m.dni,
                                     m.detalle_membresia}
                             .join(u'|');
        }
        // Same second, same place: each group of one second holds the same rows.
        for (qsizetype i = 0; i < obtenidas.size(); ++i) {
            const QString segundo = esperadas[i].section(u'|', 0, 0);
            QStringList grupo_esperado = esperadas.filter(segundo + u'|');
            QStringList grupo_obtenido = obtenidas.filter(segundo + u'|');
            grupo_esperado.sort();
            grupo_obtenido.sort();
            QCOMPARE(grupo_obtenido, grupo_esperado);
            QCOMPARE(obtenidas[i].section(u'|', 0, 0), segundo);
        }
    }
    const QList<Movimiento> del_dia = obtener_movimientos_del_dia(dia_prueba);
    QCOMPARE(del_dia.size(), 5);
    QCOMPARE(del_dia.first().tipo_movimiento, QStringLiteral("MEMBRESIA CAMBIADA"));  // written last
    QCOMPARE(del_dia.last().hora, QStringLiteral("00:00"));
}

// The kiosk's file has no movement table: its indexes are made, the movement
// one waits for ADMIN to add the table. Made twice, nothing changes.
void TestConsultas::indices_en_ambas_formas() {
    inicializar_db_cliente();
    QVERIFY(faltan_indices());
    QVERIFY(crear_indices());
    QVERIFY(!faltan_indices());
    QCOMPARE(base_prueba::contar_indices_propios(), 2);
    agregar_columna_numero_emergencia();
    crear_tablas();
    QVERIFY(faltan_indices());
    QVERIFY(crear_indices());
    QVERIFY(crear_indices());
    QVERIFY(!faltan_indices());
    // And the trail's, which ADMIN's tables bring.
    QCOMPARE(base_prueba::contar_indices_propios(), static_cast<int>(std::size(indices_del_sistema)) + 1);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestConsultas)
#include "test_consultas.moc"
