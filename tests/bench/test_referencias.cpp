// The benchmarks put each figure beside the same read as first written
// (bench/literal.*) and measure on generated histories (bench/generador.*).
// A ratio only means something when both sides do the same work: the first
// design's reads must answer what the store answers, on a file holding every
// kind of value the programs write; and the generator must give the same
// file for the same seed, in the shape the programs write.
#include "acceso.h"
#include "base_prueba.h"
#include "conexion.h"
#include "consultas_de_referencia.h"
#include "db.h"
#include "entorno_prueba.h"
#include "generador.h"
#include "historial.h"
#include "inactivos.h"
#include "intentos.h"
#include "literal.h"
#include "usuarios.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QDateTime momento_prueba(QDate(2026, 6, 10), QTime(18, 0));  // a Wednesday

QString como_fila(const Usuario& u) {
    return QStringList{u.dni,
                       u.nombre,
                       u.apellido,
                       u.tipo_membresia,
                       u.fecha_vencimiento,
                       u.numero_emergencia.value_or(QStringLiteral("<null>")),
                       u.ultimo_ingreso.value_or(QStringLiteral("<null>"))}
        .join(u'|');
}

QStringList filas(const QList<Usuario>& usuarios) {
    QStringList lista;
    for (const Usuario& u : usuarios) lista << como_fila(u);
    return lista;
}

QStringList filas(const QList<Movimiento>& movimientos) {
    QStringList lista;
    for (const Movimiento& m : movimientos) {
        lista << QStringList{m.hora, m.tipo_movimiento, m.nombre_completo, m.dni, m.detalle_membresia}.join(u'|');
    }
    return lista;
}

// A fresh seeded database for each side of a comparison that writes.
template <typename Verificacion>
bool en_base_nueva(Verificacion verificacion) {
    EntornoPrueba entorno(momento_prueba);
    crear_tablas();
    crear_tabla_intentos();
    referencia::sembrar_todo();
    return verificacion();
}

// Every row of the three tables of a generated file, in the order written.
QStringList volcado(const QString& carpeta) {
    fijar_ruta_base(carpeta);
    QStringList lista;
    for (const char* tabla : {"usuarios", "accesos", "historial_pagos"}) {
        lista += referencia::filas_de(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(tabla)), {});
    }
    return lista;
}

qint64 contar(const QString& sql) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(sql);
    consulta.ejecutar();
    return consulta.siguiente() ? consulta.entero(0) : -1;
}
}  // namespace

class TestReferencias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lecturas_iguales_a_las_del_almacen_data();
    void lecturas_iguales_a_las_del_almacen();
    void puerta_decide_como_el_almacen();
    void generador_repite_el_archivo_con_la_misma_semilla();
    void generador_escribe_la_forma_de_los_programas();
};

void TestReferencias::lecturas_iguales_a_las_del_almacen_data() {
    QTest::addColumn<QDateTime>("momento");
    QTest::newRow("el día de prueba") << momento_prueba;
    QTest::newRow("el día siguiente") << momento_prueba.addDays(1);
    QTest::newRow("un día sin ingresos ni movimientos") << QDateTime(QDate(2000, 1, 3), QTime(10, 0));
    QTest::newRow("cuatro meses después: vencidos para la purga") << momento_prueba.addMonths(4);
}

void TestReferencias::lecturas_iguales_a_las_del_almacen() {
    QFETCH(QDateTime, momento);
    EntornoPrueba entorno(momento);
    crear_tablas();
    referencia::sembrar_todo();

    QCOMPARE(filas(literal::usuarios()), filas(obtener_usuarios()));
    QCOMPARE(literal::ingresos_hoy(), obtener_ingresos_hoy());
    // Newest first; two movements of the same second may come in either order
    // (the first design's ORDER BY has no second key).
    QStringList movimientos_literal = filas(literal::movimientos_del_dia(hoy()));
    QStringList movimientos_almacen = filas(obtener_movimientos_del_dia(hoy()));
    auto horas = [](const QStringList& lista) {
        QStringList solo;
        for (const QString& fila : lista) solo << fila.section(u'|', 0, 0);
        return solo;
    };
    QCOMPARE(horas(movimientos_literal), horas(movimientos_almacen));
    movimientos_literal.sort();
    movimientos_almacen.sort();
    QCOMPARE(movimientos_literal, movimientos_almacen);
    QStringList inactivos_literal, inactivos_almacen;
    for (const Usuario& u : literal::inactivos()) inactivos_literal << u.dni;
    for (const Usuario& u : buscar_inactivos()) inactivos_almacen << u.dni;
    QCOMPARE(inactivos_literal, inactivos_almacen);
}

void TestReferencias::puerta_decide_como_el_almacen() {
    QStringList dnis;
    en_base_nueva([&] {
        for (const Usuario& u : obtener_usuarios()) dnis << u.dni;
        return true;
    });
    dnis << QStringLiteral("99999999");
    for (const QString& dni : dnis) {
        const bool literal = en_base_nueva([&] {
            try {
                return literal::verificar_acceso(dni);
            } catch (const std::exception&) {
                return false;  // the first design's failure: the generic error, not admitted
            }
        });
        const bool almacen = en_base_nueva([&] { return verificar_acceso(dni).admitido; });
        QVERIFY2(literal == almacen, qPrintable(QStringLiteral("DNI %1").arg(dni)));
    }
}

void TestReferencias::generador_repite_el_archivo_con_la_misma_semilla() {
    if (servidor_de_prueba::activo()) QSKIP("the generator writes the file only");
    ParametrosGenerador parametros;
    parametros.socios = 300;
    parametros.ingresos = 6000;
    QTemporaryDir primera, segunda, otra_semilla;
    generar_gimnasio(primera.path(), parametros);
    generar_gimnasio(segunda.path(), parametros);
    ParametrosGenerador distinta = parametros;
    distinta.semilla = 2;
    generar_gimnasio(otra_semilla.path(), distinta);
    const QStringList uno = volcado(primera.path());
    QCOMPARE(volcado(segunda.path()), uno);
    QVERIFY(volcado(otra_semilla.path()) != uno);
    // A folder that already holds a database is refused, and left as it was.
    QVERIFY_THROWS_EXCEPTION(std::exception, generar_gimnasio(primera.path(), distinta));
    QCOMPARE(volcado(primera.path()), uno);
}

void TestReferencias::generador_escribe_la_forma_de_los_programas() {
    if (servidor_de_prueba::activo()) QSKIP("the generator writes the file only");
    ParametrosGenerador parametros;
    parametros.socios = 400;
    parametros.ingresos = 8000;
    QTemporaryDir carpeta;
    const ResumenGenerado resumen = generar_gimnasio(carpeta.path(), parametros);
    fijar_ruta_base(carpeta.path());
    QCOMPARE(resumen.socios, parametros.socios);
    QCOMPARE(resumen.ingresos, parametros.ingresos);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM usuarios")), qint64(parametros.socios));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM accesos")), parametros.ingresos);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM historial_pagos")), resumen.movimientos);
    // Every entry and movement of a member, written "%Y-%m-%d %H:%M:%S", none after the reference hour.
    const QString limite = QStringLiteral("2026-06-12 18:00:00");
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni NOT IN (SELECT dni FROM usuarios)")), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE fecha_acceso >= '%1'").arg(limite)), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM historial_pagos WHERE fecha_pago >= '%1'").arg(limite)), 0);
    const QRegularExpression momento(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (const QString& fila : referencia::filas_de(QStringLiteral("SELECT fecha_acceso FROM accesos"), {})) {
        QVERIFY2(momento.match(fila).hasMatch(), qPrintable(fila));
    }
    // The reference day has entries (a busy "Ingresos hoy"), and some expiries are written "%d/%m/%Y".
    QVERIFY(contar(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE fecha_acceso >= '2026-06-12'")) > 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE fecha_vencimiento LIKE '__/__/____'")),
             qint64(resumen.vencimientos_dia_mes_anio));
}

QTEST_GUILESS_MAIN(TestReferencias)
#include "test_referencias.moc"
