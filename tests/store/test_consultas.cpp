// The store reads members, counts and movements through forms that an index
// can answer. Each is compared here with the plain form it stands for, on a
// file holding every kind of value the programs write, with the indexes and
// without them, on every shape of file the two programs leave.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "fechas.h"
#include "historial.h"
#include "indices.h"
#include "usuarios.h"

#include <QFile>
#include <QTest>

namespace {
enum class Forma { Admin, KioscoLuegoAdmin };

const QDate dia_prueba(2026, 6, 10);  // a Wednesday

void crear_forma(Forma forma) {
    if (forma == Forma::KioscoLuegoAdmin) inicializar_db_cliente();
    agregar_columna_numero_emergencia();
    crear_tablas();
}

// Members: DNIs of different lengths, one with a leading zero, prefixes of one
// another; every type; an expiry written "%d/%m/%Y"; a row older than the
// emergency column; a member who never entered.
QString socios_sembrados() {
    return QStringLiteral(
        "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento, numero_emergencia, "
        "clases_disponibles) VALUES "
        "('100', 'Ana', 'Pérez', 'mensual', '2026-07-01', '11-1234', 0),"
        "('25', 'Íñigo', 'Muñoz', '3 veces por semana', '2026-06-10', '', 0),"
        "('0123', 'Lu', 'Sosa', 'clases mensuales', '10/06/2026', 'casa; \"DROP\"', 4),"
        "('123', 'Lu', 'Sosa', 'mensual', '2026-06-09', NULL, 0),"
        "('10', 'Sin', 'Ingresos', 'mensual', '2026-06-30', '1', 0),"
        "('12345678', 'Ñandú', 'Gómez', 'clases mensuales', '2025-01-01', '2', 0),"
        "('9', 'Nueve', 'Corto', '3 veces por semana', '31/12/2026', '3', 0);");
}

// Entries at the first and the last second of days around the test day and of
// the week's edges (Monday 8, Sunday 7), for members, for a prefix of a DNI,
// for deleted members, and one without a date.
QString ingresos_sembrados() {
    const QStringList filas = {
        "('100', '2026-06-10 00:00:00')", "('100', '2026-06-10 23:59:59')", "('100', '2026-06-09 23:59:59')",
        "('100', '2026-06-11 00:00:00')", "('25', '2026-06-08 00:00:00')",  "('25', '2026-06-07 23:59:59')",
        "('25', '2026-06-14 23:59:59')",  "('25', '2026-06-15 00:00:00')",  "('0123', '2026-06-10 12:00:00')",
        "('123', '2026-06-09 08:00:00')", "('12345678', '2016-06-10 07:00:00')", "('1234567', '2026-06-10 09:00:00')",
        "('555', '2026-06-10 10:00:00')", "('555', '2026-06-11 10:00:00')", "('9', '2026-06-12 23:59:59')",
        "('9', NULL)",                    "('', '2026-06-10 11:00:00')",    "('100', '2026-06-10 23:59:59')"};
    return QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ") + filas.join(u',') + u';';
}

// Movements at both ends of the test day and the days around it, two in the
// same second, and one of a deleted member.
QString movimientos_sembrados() {
    return QStringLiteral(
        "INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, detalle_membresia, fecha_pago) VALUES "
        "('100', 'Ana Pérez', 'REGISTRO', 'mensual', '2026-06-10 00:00:00'),"
        "('25', 'Íñigo Muñoz', 'RENOVACION', '3 veces por semana', '2026-06-10 23:59:59'),"
        "('25', 'Íñigo Muñoz', 'MEMBRESIA CAMBIADA', 'mensual → 3 veces por semana', '2026-06-10 23:59:59'),"
        "('0123', 'Lu Sosa', 'RENOVACION', 'clases mensuales', '2026-06-10 12:30:00'),"
        "('555', 'Ido Borrado', 'REGISTRO', 'mensual', '2026-06-10 09:15:00'),"
        "('100', 'Ana Pérez', 'RENOVACION', 'mensual', '2026-06-09 23:59:59'),"
        "('100', 'Ana Pérez', 'RENOVACION', 'mensual', '2026-06-11 00:00:00');");
}

QStringList filas_de(SQLite::Database& db, const QString& consulta_sql, const QStringList& parametros) {
    SQLite::Statement consulta(db, consulta_sql.toStdString());
    for (int i = 0; i < parametros.size(); ++i) consulta.bind(i + 1, parametros[i].toStdString());
    QStringList filas;
    while (consulta.executeStep()) {
        QStringList columnas;
        for (int c = 0; c < consulta.getColumnCount(); ++c) {
            const SQLite::Column columna = consulta.getColumn(c);
            columnas << (columna.isNull() ? QStringLiteral("<null>") : QString::fromStdString(columna.getString()));
        }
        filas << columnas.join(u'|');
    }
    return filas;
}

QStringList filas_de(const QString& consulta_sql, const QStringList& parametros) {
    SQLite::Database db = conectar_db();
    return filas_de(db, consulta_sql, parametros);
}

QString como_fila(const Usuario& u) {
    return QStringList{u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento,
                       QString::number(u.accesos), u.numero_emergencia.value_or(QStringLiteral("<null>")),
                       u.ultimo_ingreso.value_or(QStringLiteral("<null>"))}
        .join(u'|');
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
    EntornoPrueba::sql(QStringLiteral("BEGIN IMMEDIATE;") + socios_sembrados() + ingresos_sembrados() +
                       movimientos_sembrados() + QStringLiteral("COMMIT;"));
    if (con_indices) QVERIFY(crear_indices());
    QCOMPARE(faltan_indices(), !con_indices);
}

namespace {
void columnas_forma_e_indices() {
    QTest::addColumn<int>("forma");
    QTest::addColumn<bool>("con_indices");
    for (const auto& [nombre, forma] : {std::pair{"admin", Forma::Admin}, {"kiosco y luego admin", Forma::KioscoLuegoAdmin}}) {
        QTest::addRow("%s, con índices", nombre) << static_cast<int>(forma) << true;
        QTest::addRow("%s, sin índices", nombre) << static_cast<int>(forma) << false;
    }
}
}  // namespace

void TestConsultas::usuarios_con_ultimo_ingreso_data() { columnas_forma_e_indices(); }

namespace {
// The plain query of the member list, its expiry shown as the list shows it.
QStringList usuarios_esperados() {
    QStringList esperadas = filas_de(QStringLiteral(
        "SELECT u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, "
        "u.numero_emergencia, MAX(a.fecha_acceso) FROM usuarios u LEFT JOIN accesos a ON u.dni = a.dni "
        "GROUP BY u.dni"), {});
    for (QString& fila : esperadas) {
        QStringList columnas = fila.split(u'|');
        columnas[4] = vencimiento_mostrado(columnas[4]);
        fila = columnas.join(u'|');
    }
    return esperadas;
}

QStringList usuarios_obtenidos() {
    QStringList obtenidas;
    for (const Usuario& usuario : obtener_usuarios()) obtenidas << como_fila(usuario);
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
    const QStringList cambios = {
        // the kiosk's entries: later, earlier than the last one, first ever, of a deleted member
        "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-12 08:00:00'), ('25', '2026-06-01 10:00:00'), "
        "('10', '2026-06-10 18:00:00'), ('555', '2026-06-12 09:00:00')",
        // a deleted member registered again: the old entries count again
        "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
        "VALUES ('555', 'Ido', 'Vuelto', 'mensual', '2026-07-12')",
        "DELETE FROM usuarios WHERE dni = '100'",
        // someone else removes the last entry, then the whole log (the
        // programs never remove entries; older entries removed by hand while
        // ADMIN runs show only after a restart)
        "DELETE FROM accesos WHERE id = (SELECT MAX(id) FROM accesos)",
        "DELETE FROM accesos WHERE id = (SELECT MAX(id) FROM accesos); "
        "INSERT INTO accesos (dni, fecha_acceso) VALUES ('9', '2026-06-13 07:00:00')",
        "DELETE FROM accesos",
        "INSERT INTO accesos (dni, fecha_acceso) VALUES ('0123', '2026-06-14 07:00:00')",
    };
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    for (const QString& cambio : cambios) {
        EntornoPrueba::sql(cambio);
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
    EntornoPrueba::sql(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('25', '2026-06-20 10:00:00')"));
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    QVERIFY(QFile::remove(ruta_db()));
    QVERIFY(QFile::copy(respaldo, ruta_db()));
    QCOMPARE(usuarios_obtenidos(), usuarios_esperados());
    EntornoPrueba::sql(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('9', '2026-06-21 10:00:00')"));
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
        const int esperado =
            filas_de(QStringLiteral("SELECT COUNT(*) FROM accesos WHERE DATE(fecha_acceso) = ?"), {texto_fecha(dia)})
                .first()
                .toInt();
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
    const QString literal =
        QStringLiteral("SELECT COUNT(*) FROM accesos WHERE dni = ? AND DATE(fecha_acceso) BETWEEN ? AND ?");
    const QString con_rango = QStringLiteral(
        "SELECT COUNT(*) FROM accesos WHERE dni = ? AND fecha_acceso >= ? AND fecha_acceso < ? "
        "AND DATE(fecha_acceso) BETWEEN ? AND ?");
    SQLite::Database db = conectar_db();
    const QStringList dnis = {"100", "25", "0123", "123", "10", "12345678", "1234567", "555", "9", "", "1"};
    for (const QString& dni : dnis) {
        for (int inicio = -5; inicio <= 5; ++inicio) {
            for (const int largo : {0, 6}) {  // a day, a Monday-to-Sunday week
                const QDate desde = dia_prueba.addDays(inicio);
                const QDate hasta = desde.addDays(largo);
                const QString esperado = filas_de(db, literal, {dni, texto_fecha(desde), texto_fecha(hasta)}).first();
                const QString obtenido = filas_de(db, con_rango, {dni, texto_fecha(desde), texto_fecha(hasta.addDays(1)),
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
        const QStringList esperadas = filas_de(
            QStringLiteral("SELECT fecha_pago, strftime('%H:%M', fecha_pago), tipo_movimiento, nombre_completo, dni, "
                           "detalle_membresia FROM historial_pagos WHERE DATE(fecha_pago) = ? ORDER BY fecha_pago DESC"),
            {texto_fecha(dia)});
        const QList<Movimiento> obtenidos = obtener_movimientos_del_dia(dia);
        QCOMPARE(obtenidos.size(), esperadas.size());
        QStringList obtenidas;
        for (qsizetype i = 0; i < obtenidos.size(); ++i) {
            const Movimiento& m = obtenidos[i];
            obtenidas << QStringList{esperadas[i].section(u'|', 0, 0), m.hora, m.tipo_movimiento, m.nombre_completo,
                                     m.dni, m.detalle_membresia}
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
    QCOMPARE(EntornoPrueba::entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                                  "AND name LIKE 'idx_%'")),
             2);
    agregar_columna_numero_emergencia();
    crear_tablas();
    QVERIFY(faltan_indices());
    QVERIFY(crear_indices());
    QVERIFY(crear_indices());
    QVERIFY(!faltan_indices());
    QCOMPARE(EntornoPrueba::entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                                  "AND name LIKE 'idx_%'")),
             3);
    QCOMPARE(base_prueba::integridad(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestConsultas)
#include "test_consultas.moc"
