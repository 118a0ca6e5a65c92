// Each DNI's last entry, kept by the database beside the entries, stays the
// MAX(fecha_acceso) of its entries after every kind of change to them, on
// either engine; it is filled from the entries already there when it is
// made, range by range, with the progress moving; and the member list's first
// read, which takes the last entries from it, stays the plain query.
#include "base_prueba.h"
#include "consultas_de_referencia.h"
#include "dos_mitades.h"
#include "entorno_prueba.h"
#include "indices.h"
#include "ultimos_accesos.h"
#include "usuarios.h"
#include "usuarios_en_memoria.h"

#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

namespace {
const QDate dia_prueba(2026, 6, 10);

QStringList pares(const QString& sql) {
    Conexion conexion;
    Consulta consulta = conexion.lectura(sql);
    QStringList lista;
    while (consulta.siguiente()) {
        lista << consulta.texto(0) + u'|' + consulta.texto_opcional(1).value_or(QStringLiteral("<null>"));
    }
    return lista;
}

// A DNI whose entries all went keeps its row without a date: read as the
// plain query reads a DNI without entries.
QStringList guardados() {
    return pares(
        QStringLiteral("SELECT dni, fecha_acceso FROM ultimos_accesos WHERE fecha_acceso IS NOT NULL ORDER BY dni"));
}

QStringList calculados() {
    return pares(
        QStringLiteral("SELECT dni, MAX(fecha_acceso) FROM accesos WHERE dni IS NOT NULL GROUP BY dni "
                       "HAVING MAX(fecha_acceso) IS NOT NULL ORDER BY dni"));
}

// The program's first read of the members against the list's plain query.
// Read whole, and in two halves read side by side.
void comparar_primera_lectura(const QString& paso) {
    const QStringList esperados =
        pares(QStringLiteral("SELECT u.dni, MAX(a.fecha_acceso) FROM usuarios u "
                             "LEFT JOIN accesos a ON u.dni = a.dni GROUP BY u.dni ORDER BY u.dni"));
    for (const qint64 socios_para_dos_mitades : {0, 2}) {
        fijar_usuarios_para_dos_mitades(socios_para_dos_mitades);
        olvidar_usuarios_leidos();
        QStringList leidos;
        for (const Usuario& u : obtener_usuarios())
            leidos << u.dni + u'|' + u.ultimo_ingreso.value_or(QStringLiteral("<null>"));
        fijar_usuarios_para_dos_mitades(0);
        QVERIFY2(leidos == esperados,
                 qPrintable(paso + (socios_para_dos_mitades ? QStringLiteral(", en dos mitades") : QString())));
    }
}

struct Cambio {
    const char* nombre;
    QString sql;
};

// What the door, or a hand in a SQL tool, may do to the entries.
QList<Cambio> cambios() {
    QList<Cambio> lista = {
        {"primer ingreso de un socio", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 08:00:00')"},
        {"uno posterior", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 19:00:00')"},
        {"uno anterior al último", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-01 07:00:00')"},
        {"varios DNIs en una sentencia, uno sin socio",
         "INSERT INTO accesos (dni, fecha_acceso) VALUES ('25', '2026-06-11 10:00:00'), ('25', '2026-06-11 09:00:00'), "
         "('10', '2026-06-12 07:30:00'), ('555', '2026-06-12 09:00:00')"},
        {"un ingreso sin fecha", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('10', NULL)"},
        {"un ingreso sin DNI", "INSERT INTO accesos (dni, fecha_acceso) VALUES (NULL, '2026-06-13 10:00:00')"},
        {"el último corregido a una hora anterior",
         "UPDATE accesos SET fecha_acceso = '2026-06-09 07:00:00' WHERE dni = '100' AND fecha_acceso = '2026-06-10 "
         "19:00:00'"},
        {"un ingreso pasado a otro DNI",
         "UPDATE accesos SET dni = '25' WHERE dni = '100' AND fecha_acceso = '2026-06-10 08:00:00'"},
        {"el DNI quitado a un ingreso",
         "UPDATE accesos SET dni = NULL WHERE dni = '10' AND fecha_acceso = '2026-06-12 07:30:00'"},
        {"el ingreso sin DNI pasado a un socio", "UPDATE accesos SET dni = '0123' WHERE dni IS NULL"},
        {"el último de un DNI borrado",
         "DELETE FROM accesos WHERE dni = '25' AND fecha_acceso = '2026-06-11 10:00:00'"},
        {"todos los de un DNI borrados", "DELETE FROM accesos WHERE dni = '555'"},
        {"un socio borrado, sus ingresos quedan", "DELETE FROM usuarios WHERE dni = '25'"},
        {"el registro entero borrado", "DELETE FROM accesos"},
        {"de nuevo tras vaciarlo", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('0123', '2026-06-14 07:00:00')"},
    };
    for (const QString& sql : referencia::cambios_entre_lecturas) lista.append({"del registro de ingresos", sql});
    if (base_prueba::en_servidor()) {
        lista.append(Cambio{"vaciado de una vez (TRUNCATE)", QStringLiteral("TRUNCATE accesos")});
        lista.append(
            Cambio{"tras el vaciado",
                   QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('9', '2026-06-15 07:00:00')")});
    }
    return lista;
}

QString socios_en_orden(int cantidad) {
    QStringList valores;
    for (int i = 0; i < cantidad; ++i) {
        valores << QStringLiteral("('5%1', 'Socio', 'Rango', 'mensual', '2026-07-01')").arg(i, 4, 10, QLatin1Char('0'));
    }
    return QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) VALUES ") +
           valores.join(u',');
}

// Entries of every member (some with several, one per day), and of DNIs no
// member has: before the first member's, between two, after the last.
QString ingresos_en_todos_los_rangos(int socios) {
    QStringList valores;
    for (int i = 0; i < socios; ++i) {
        for (int dia = 1; dia <= 1 + i % 3; ++dia) {
            valores << QStringLiteral("('5%1', '2026-05-%2 %3:00:00')")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .arg(dia, 2, 10, QLatin1Char('0'))
                           .arg(7 + i % 12, 2, 10, QLatin1Char('0'));
        }
    }
    valores << QStringLiteral("('1', '2026-05-03 10:00:00')") << QStringLiteral("('50100x', '2026-05-04 10:00:00')")
            << QStringLiteral("('9', '2026-05-05 10:00:00')") << QStringLiteral("('Ñ', '2026-05-06 10:00:00')")
            << QStringLiteral("(NULL, '2026-05-07 10:00:00')") << QStringLiteral("('50007', NULL)");
    return QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ") + valores.join(u',');
}
}  // namespace

class TestUltimosAccesos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void igual_al_maximo_tras_cada_cambio();
    void se_llena_rango_por_rango();
    void sin_la_tabla_se_lee_del_indice();
    void sin_el_indice_de_los_socios();
    void dos_transacciones_sobre_un_dni_data();
    void dos_transacciones_sobre_un_dni();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestUltimosAccesos::init() {
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(dia_prueba, QTime(18, 0)));
    olvidar_usuarios_leidos();
    crear_tablas();
}

void TestUltimosAccesos::cleanup() { entorno_.reset(); }

void TestUltimosAccesos::igual_al_maximo_tras_cada_cambio() {
    referencia::sembrar_todo();
    QVERIFY(crear_indices());
    QVERIFY(!guardados().isEmpty());
    QCOMPARE(guardados(), calculados());
    comparar_primera_lectura(QStringLiteral("al crearla"));
    for (const Cambio& cambio : cambios()) {
        referencia::cambiar(cambio.sql);
        QVERIFY2(guardados() == calculados(), cambio.nombre);
        comparar_primera_lectura(QString::fromUtf8(cambio.nombre));
    }
}

// 450 members: ranges of 4 DNIs each, with the entries of DNIs no member has
// falling before, between and after them.
void TestUltimosAccesos::se_llena_rango_por_rango() {
    constexpr int socios = 450;
    referencia::cambiar(socios_en_orden(socios));
    referencia::cambiar(ingresos_en_todos_los_rangos(socios));
    QList<double> avances;
    QVERIFY(crear_indices([&avances](const AvanceDeIndices& avance) { avances << avance.fraccion; }));
    QCOMPARE(guardados(), calculados());
    QCOMPARE(guardados().size(), socios + 4);
    comparar_primera_lectura(QStringLiteral("tras llenarla"));
    // The bar moves through the fill, forward only, and stops short of the end.
    QVERIFY2(avances.size() > 50, qPrintable(QString::number(avances.size())));
    for (qsizetype i = 1; i < avances.size(); ++i) QVERIFY(avances.at(i) >= avances.at(i - 1));
    QVERIFY(avances.constLast() < 1.0);
    QVERIFY(avances.constLast() > 0.9);
}

// An older database, or a copy restored from before the table: the list reads
// each last entry from the index, and the next start makes the table.
// A database from before the members' index of the list's columns: the
// members are sorted by the engine, with each one's last entry from the table
// or, without it, from the entries' index; the next start makes the index.
void TestUltimosAccesos::sin_el_indice_de_los_socios() {
    referencia::sembrar_todo();
    QVERIFY(crear_indices());
    {
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("DROP INDEX idx_usuarios_lista"));
    }
    QVERIFY(faltan_indices());
    comparar_primera_lectura(QStringLiteral("sin el índice de los socios"));
    {
        Conexion conexion;
        for (const QString& sentencia : conexion.motor_de_datos().quitar_ultimos_accesos())
            conexion.ejecutar(sentencia);
    }
    comparar_primera_lectura(QStringLiteral("sin el índice ni la tabla"));
    QVERIFY(crear_indices());
    QVERIFY(!faltan_indices());
    comparar_primera_lectura(QStringLiteral("con los dos otra vez"));
}

void TestUltimosAccesos::sin_la_tabla_se_lee_del_indice() {
    referencia::sembrar_todo();
    QVERIFY(crear_indices());
    {
        Conexion conexion;
        for (const QString& sentencia : conexion.motor_de_datos().quitar_ultimos_accesos())
            conexion.ejecutar(sentencia);
    }
    referencia::cambiar(
        QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-20 08:00:00')"));
    QVERIFY(faltan_indices());
    comparar_primera_lectura(QStringLiteral("sin la tabla"));
    QVERIFY(crear_indices());
    QVERIFY(!faltan_indices());
    QCOMPARE(guardados(), calculados());
    comparar_primera_lectura(QStringLiteral("hecha de nuevo"));
}

// On a server one transaction writes an entry of a DNI while another one
// removes one; the second waits for the first's commit and then counts what
// it committed. Either order ends with the entries' MAX.
void TestUltimosAccesos::dos_transacciones_sobre_un_dni_data() {
    QTest::addColumn<QString>("primera");
    QTest::addColumn<QString>("segunda");
    QTest::newRow("una baja espera a un alta")
        << QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 20:00:00')")
        << QStringLiteral("DELETE FROM accesos WHERE dni = '100' AND fecha_acceso = '2026-06-10 19:00:00'");
    QTest::newRow("un alta espera a una baja")
        << QStringLiteral("DELETE FROM accesos WHERE dni = '100' AND fecha_acceso = '2026-06-10 19:00:00'")
        << QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 12:00:00')");
    QTest::newRow("un cambio espera a un alta")
        << QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 21:00:00')")
        << QStringLiteral(
               "UPDATE accesos SET fecha_acceso = '2026-06-09 07:00:00' WHERE dni = '100' AND "
               "fecha_acceso = '2026-06-10 19:00:00'");
}

void TestUltimosAccesos::dos_transacciones_sobre_un_dni() {
    if (!base_prueba::en_servidor()) QSKIP("el archivo escribe de a una transacción por vez");
    QFETCH(QString, primera);
    QFETCH(QString, segunda);
    referencia::cambiar(
        QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 08:00:00'), "
                       "('100', '2026-06-10 19:00:00')"));
    QVERIFY(crear_indices());
    QString fallo_de_la_segunda;
    bool espera = false;
    {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        conexion.ejecutar(primera);
        std::thread otra([&segunda, &fallo_de_la_segunda] {
            try {
                referencia::cambiar(segunda);
            } catch (const std::exception& e) {
                fallo_de_la_segunda = QString::fromUtf8(e.what());
            }
        });
        espera = base_prueba::esperar_a_quien_espera(base_prueba::proceso_del_servidor(conexion));
        transaccion.confirmar();
        otra.join();
    }
    QVERIFY(espera);  // the second one waited on the row
    QVERIFY2(fallo_de_la_segunda.isEmpty(), qPrintable(fallo_de_la_segunda));
    QCOMPARE(guardados(), calculados());
}

QTEST_GUILESS_MAIN(TestUltimosAccesos)
#include "test_ultimos_accesos.moc"
