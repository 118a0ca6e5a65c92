// The members held in memory stay exactly what the plain query of the list
// returns, after every kind of change another program or a hand may make
// between two looks, on either engine; the search over them is the member
// search applied to that query's rows; and a look that finds nothing changed
// keeps the same picture.
#include "base_prueba.h"
#include "busqueda.h"
#include "cobros.h"
#include "consultas_de_referencia.h"
#include "dos_mitades.h"
#include "entorno_prueba.h"
#include "fechas.h"
#include "indices.h"
#include "registro_de_cambios.h"
#include "usuarios.h"
#include "usuarios_en_memoria.h"

#include <QTest>
#include <memory>

namespace {
const QDate dia_prueba(2026, 6, 10);

QStringList filas(const QList<Usuario>& usuarios) {
    QStringList lista;
    for (const Usuario& usuario : usuarios) lista << base_prueba::como_fila(usuario);
    return lista;
}

QStringList filas(const UsuariosEncontrados& encontrados) {
    QStringList lista;
    for (const qsizetype fila : encontrados.filas) lista << base_prueba::como_fila(encontrados.todos->at(fila));
    return lista;
}

// The list's plain query, in DNI order (the server's GROUP BY keeps no order
// of its own), each expiry shown as the list shows it.
QList<Usuario> usuarios_de_la_consulta() {
    Conexion conexion;
    Consulta consulta = conexion.lectura(referencia::usuarios_con_ultimo_ingreso + QStringLiteral(" ORDER BY u.dni"));
    QList<Usuario> usuarios;
    while (consulta.siguiente()) {
        Usuario u;
        u.dni = consulta.texto(0);
        u.nombre = consulta.texto(1);
        u.apellido = consulta.texto(2);
        u.tipo_membresia = consulta.texto(3);
        u.fecha_vencimiento = consulta.texto(4);
        u.accesos = static_cast<int>(consulta.entero(5));
        u.numero_emergencia = consulta.texto_opcional(6);
        u.ultimo_ingreso = consulta.texto_opcional(7);
        usuarios << u;
    }
    return usuarios;
}

const QStringList busquedas = {QString(), QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("lu s"),
                               QStringLiteral("sosa lu"), QStringLiteral("ÍÑIGO"), QStringLiteral("ana"),
                               QStringLiteral("😀"), QStringLiteral("zz"),
                               // a text that holds the search's own separator never matches across parts
                               QStringLiteral("100") + QChar(separador_de_busqueda) + QStringLiteral("ana")};

// The search applied to the plain query's rows, rule by rule.
QStringList buscados_en_la_consulta(const QList<Usuario>& todos, const QString& texto) {
    QList<Usuario> coincidentes;
    for (const Usuario& u : todos) {
        if (coincide_busqueda(u, preparar_busqueda(texto))) coincidentes << u;
    }
    return filas(coincidentes);
}

void comparar_con_la_consulta(const QString& paso) {
    const QList<Usuario> esperados = usuarios_de_la_consulta();
    QCOMPARE(filas(obtener_usuarios()), filas(esperados));
    for (const QString& texto : busquedas) {
        const UsuariosEncontrados encontrados = buscar_usuarios(texto);
        QVERIFY2(encontrados.leidos, qPrintable(paso));
        QCOMPARE(encontrados.total, esperados.size());
        QVERIFY2(filas(encontrados) == buscados_en_la_consulta(esperados, texto),
                 qPrintable(paso + QStringLiteral(" / «") + texto + QStringLiteral("»")));
    }
}

QString muchos_socios(int desde, int cantidad) {
    QStringList valores;
    for (int i = desde; i < desde + cantidad; ++i) {
        valores
            << QStringLiteral("('7%1', 'Socio %1', 'Muchos', 'mensual', '2026-07-01')").arg(i, 5, 10, QLatin1Char('0'));
    }
    return QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) VALUES ") +
           valores.join(u',');
}

struct Cambio {
    const char* nombre;
    QString sql;
    bool cambia_la_lista;
};

// What another desk, the kiosk or a hand may change between two looks.
QList<Cambio> cambios() {
    QList<Cambio> lista = {
        {"nombre cambiado", "UPDATE usuarios SET nombre = 'Ana María' WHERE dni = '100'", true},
        {"vencimiento y emergencia",
         "UPDATE usuarios SET fecha_vencimiento = '2026-08-01', numero_emergencia = NULL WHERE dni = '25'", true},
        {"vencimiento ilegible", "UPDATE usuarios SET fecha_vencimiento = '31/12/2027' WHERE dni = '10'", true},
        {"una clase usada en la puerta",
         "UPDATE usuarios SET clases_disponibles = clases_disponibles - 1 WHERE dni = '0123'", false},
        {"una fila reescrita igual", "UPDATE usuarios SET nombre = nombre WHERE dni = '100'", true},
        {"DNI cambiado a mano", "UPDATE usuarios SET dni = '777' WHERE dni = '123'", true},
        {"socio borrado", "DELETE FROM usuarios WHERE dni = '9'", true},
        {"DNI vacío, con ingresos viejos",
         "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) VALUES ('', 'Sin', "
         "'Documento', 'mensual', '2026-07-01')",
         true},
        // Byte order of UTF-8, not of UTF-16: the emoji goes after U+FFFD.
        {"DNIs fuera del plano básico",
         "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) VALUES ('A😀', 'Emo', 'Ji', "
         "'mensual', '2026-07-01'), ('A\xef\xbf\xbd', 'Re', 'Emplazo', 'mensual', '2026-07-01'), ('A\xee\x80\x80', "
         "'Uso', 'Privado', 'mensual', '2026-07-01')",
         true},
        {"ingreso de un socio nuevo", "INSERT INTO accesos (dni, fecha_acceso) VALUES ('A😀', '2026-06-10 10:00:00')",
         true},
        {"muchos socios de una vez", muchos_socios(0, 2100), true},
        {"muchos borrados de una vez", "DELETE FROM usuarios WHERE apellido = 'Muchos'", true},
        {"unos pocos de una vez", muchos_socios(0, 30), true},
    };
    for (const QString& sql : referencia::cambios_entre_lecturas) lista.append({"del registro de ingresos", sql, true});
    return lista;
}
}  // namespace

class TestUsuariosEnMemoria : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void igual_a_la_consulta_tras_cada_cambio_data();
    void igual_a_la_consulta_tras_cada_cambio();
    void sin_registro_de_cambios_lee_todo_cada_vez();
    void dnis_que_se_leen_igual_data();
    void dnis_que_se_leen_igual();
    void cambios_confirmados_fuera_de_orden();
    void registro_creado_una_sola_vez();
    void saldo_al_dia_tras_cada_cobro();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestUsuariosEnMemoria::init() {
    entorno_ = std::make_unique<EntornoPrueba>(QDateTime(dia_prueba, QTime(18, 0)));
    olvidar_usuarios_leidos();
}

void TestUsuariosEnMemoria::cleanup() {
    fijar_usuarios_por_bloque(0);
    fijar_usuarios_para_dos_mitades(0);
    entorno_.reset();
}

// The picture is kept in blocks of members, and a change copies only the
// blocks it touches: with tiny blocks every change lands on a block's edge,
// empties one or grows one past its size.
void TestUsuariosEnMemoria::igual_a_la_consulta_tras_cada_cambio_data() {
    QTest::addColumn<int>("usuarios_por_bloque");
    QTest::addColumn<bool>("en_dos_mitades");
    QTest::newRow("bloques de siempre") << 0 << false;
    QTest::newRow("de a un socio") << 1 << false;
    QTest::newRow("de a tres") << 3 << false;
    // Every full read split in two halves read side by side.
    QTest::newRow("de a tres, en dos mitades") << 3 << true;
    QTest::newRow("bloques de siempre, en dos mitades") << 0 << true;
}

void TestUsuariosEnMemoria::igual_a_la_consulta_tras_cada_cambio() {
    QFETCH(int, usuarios_por_bloque);
    QFETCH(bool, en_dos_mitades);
    fijar_usuarios_por_bloque(usuarios_por_bloque);
    fijar_usuarios_para_dos_mitades(en_dos_mitades ? 2 : 0);
    agregar_columna_numero_emergencia();
    crear_tablas();
    referencia::sembrar_todo();
    QVERIFY(crear_indices());
    comparar_con_la_consulta(QStringLiteral("al empezar"));
    for (const Cambio& cambio : cambios()) {
        const UsuariosEncontrados antes = buscar_usuarios(QString());
        referencia::cambiar(cambio.sql);
        comparar_con_la_consulta(QString::fromUtf8(cambio.nombre));
        const UsuariosEncontrados despues = buscar_usuarios(QString());
        // A window compares versions to know whether to refill.
        if (filas(despues) != filas(antes)) QVERIFY2(despues.version != antes.version, cambio.nombre);
        if (!cambio.cambia_la_lista) QVERIFY2(despues.version == antes.version, cambio.nombre);
        // Nothing changed since: the same picture.
        QCOMPARE(buscar_usuarios(QString()).version, despues.version);
    }
}

// A file without the change log (made by the kiosk, its column added, its
// tables never completed): every look reads everything, and is still exact.
void TestUsuariosEnMemoria::sin_registro_de_cambios_lee_todo_cada_vez() {
    inicializar_db_cliente();
    agregar_columna_numero_emergencia();
    referencia::cambiar(
        QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                       "VALUES ('100', 'Ana', 'Pérez', 'mensual', '2026-07-01'), "
                       "('25', 'Íñigo', 'Muñoz', 'mensual', '2026-07-01')"));
    QVERIFY(crear_indices());
    QCOMPARE(filas(obtener_usuarios()), filas(usuarios_de_la_consulta()));
    referencia::cambiar(
        QStringLiteral("UPDATE usuarios SET nombre = 'Lu' WHERE dni = '25'; "
                       "INSERT INTO accesos (dni, fecha_acceso) VALUES ('100', '2026-06-10 09:00:00')"));
    QCOMPARE(filas(obtener_usuarios()), filas(usuarios_de_la_consulta()));
}

// The first read sorts the members by an expression before it looks up their
// entries, and checks the order as the DNIs read in memory: values that the
// file keeps apart but that read alike, or that sort apart from the texts (a
// blob), keep the plain query's members, order and last entries.
void TestUsuariosEnMemoria::dnis_que_se_leen_igual_data() {
    QTest::addColumn<QString>("socios");
    QTest::addColumn<bool>("en_dos_mitades");
    const QString alta =
        QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) VALUES ");
    const QList<std::pair<const char*, QString>> casos = {
        {"NULL junto a ''", alta + QStringLiteral("(NULL, 'Sin', 'Dato', 'mensual', '2026-07-01'), "
                                                  "('', 'Vacío', 'Texto', 'mensual', '31/12/2026')")},
        {"un blob entre los textos",
         alta + QStringLiteral("(CAST('15' AS BLOB), 'Blob', 'Medio', 'mensual', '2026-07-01'), "
                               "('15', 'Texto', 'Medio', 'mensual', '2026-07-02')")},
        {"el texto mayor junto a su blob",
         alta + QStringLiteral("(CAST('ZZ' AS BLOB), 'Blob', 'Final', 'mensual', '2026-07-01'), "
                               "('ZZ', 'Texto', 'Final', 'mensual', '2026-07-02')")},
        {"bytes que no son UTF-8",
         alta + QStringLiteral("(CAST(X'80' AS TEXT), 'Uno', 'Roto', 'mensual', '2026-07-01'), "
                               "(CAST(X'81' AS TEXT), 'Otro', 'Roto', 'mensual', '2026-07-02'), "
                               "(CAST(X'C3' AS TEXT), 'Medio', 'Roto', 'mensual', '2026-07-03')")},
        // The middle member is one of these: a range compares it as the file does, memory as text.
        {"un número en el medio", alta + QStringLiteral("(15, 'Número', 'Medio', 'mensual', '2026-07-01'), "
                                                        "(16, 'Número', 'Otro', 'mensual', '2026-07-01'), "
                                                        "(17, 'Número', 'Más', 'mensual', '2026-07-01'), "
                                                        "('15 ', 'Texto', 'Medio', 'mensual', '2026-07-02')")},
    };
    for (const auto& [nombre, socios] : casos) {
        QTest::newRow(nombre) << socios << false;
        QTest::newRow((QByteArray(nombre) + ", en dos mitades").constData()) << socios << true;
    }
}

void TestUsuariosEnMemoria::dnis_que_se_leen_igual() {
    if (base_prueba::en_servidor()) QSKIP("el servidor no guarda un DNI nulo, ni bytes, ni texto que no sea UTF-8");
    QFETCH(QString, socios);
    QFETCH(bool, en_dos_mitades);
    fijar_usuarios_para_dos_mitades(en_dos_mitades ? 2 : 0);
    agregar_columna_numero_emergencia();
    crear_tablas();
    referencia::sembrar_todo();
    QVERIFY(crear_indices());
    referencia::cambiar(socios);
    referencia::cambiar(
        QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('15', '2026-06-11 09:00:00'), "
                       "('ZZ', '2026-06-11 10:00:00'), (CAST(X'81' AS TEXT), '2026-06-11 11:00:00')"));
    comparar_con_la_consulta(QString::fromUtf8(QTest::currentDataTag()));
}

// On a server an id is taken at the insert and seen at the commit: a member
// and an entry written in a transaction that commits after a later one are
// still seen. (Two entries of one DNI are written one transaction after the
// other: the row of its last entry is locked by the first.)
void TestUsuariosEnMemoria::cambios_confirmados_fuera_de_orden() {
    if (!base_prueba::en_servidor()) QSKIP("el archivo confirma de a un escritor por vez");
    agregar_columna_numero_emergencia();
    crear_tablas();
    QVERIFY(crear_indices());
    QCOMPARE(obtener_usuarios().size(), 0);
    {
        Conexion primera;
        Transaccion lenta(primera, Transaccion::Tipo::escritura);
        primera.ejecutar(
            QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                           "VALUES ('1', 'Lento', 'Primero', 'mensual', '2026-07-01')"));
        primera.ejecutar(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('1', '2026-06-10 08:00:00')"));
        {
            Conexion segunda;
            segunda.ejecutar(
                QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                               "VALUES ('2', 'Rápido', 'Segundo', 'mensual', '2026-07-01')"));
            segunda.ejecutar(
                QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('2', '2026-06-10 07:00:00')"));
        }
        QCOMPARE(filas(obtener_usuarios()), filas(usuarios_de_la_consulta()));
        QCOMPARE(obtener_usuarios().size(), 1);
        lenta.confirmar();
    }
    QCOMPARE(filas(obtener_usuarios()), filas(usuarios_de_la_consulta()));
    QCOMPARE(obtener_usuarios().size(), 2);
    QCOMPARE(obtener_usuarios().at(0).ultimo_ingreso, std::optional<QString>(QStringLiteral("2026-06-10 08:00:00")));
}

// Each start creates what is missing and leaves the rest: one row per change,
// never two from a second set of triggers.
void TestUsuariosEnMemoria::registro_creado_una_sola_vez() {
    agregar_columna_numero_emergencia();
    crear_tablas();
    crear_tablas();
    crear_registro_de_cambios();
    referencia::cambiar(
        QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                       "VALUES ('5', 'Uno', 'Solo', 'mensual', '2026-07-01')"));
    QCOMPARE(base_prueba::contar_filas("cambios_usuarios"), 1);
    referencia::cambiar(QStringLiteral("UPDATE usuarios SET clases_disponibles = 3 WHERE dni = '5'"));
    QCOMPARE(base_prueba::contar_filas("cambios_usuarios"), 1);
}

// The list's balance follows each charge, payment and reverse entry made
// since the last look (one member read again, a new picture), and a look
// with nothing new keeps the picture.
void TestUsuariosEnMemoria::saldo_al_dia_tras_cada_cobro() {
    const auto saldo_en_la_lista = [](const QString& dni) -> std::optional<qint64> {
        const UsuariosEncontrados encontrados = buscar_usuarios(dni);
        for (const qsizetype fila : encontrados.filas) {
            if (encontrados.todos->at(fila).dni == dni) return encontrados.todos->at(fila).saldo;
        }
        return std::nullopt;
    };
    crear_tablas();
    QVERIFY(crear_indices());
    base_prueba::sembrar_usuario({.dni = "100"});
    const QString caja = QStringLiteral("Caja");
    Alta alta{"555", "Eva", "Sosa", tipo_mensual, {}, 0, {}, {900000, medio_efectivo, true, caja}};
    QVERIFY(registrar_usuario(alta).exito);
    QCOMPARE(saldo_en_la_lista("555"), std::optional<qint64>(900000));
    const quint64 version = buscar_usuarios({}).version;
    QCOMPARE(buscar_usuarios({}).version, version);
    QVERIFY(cobrar_saldo("555", 400000, QStringLiteral("Débito"), caja).exito);
    QCOMPARE(saldo_en_la_lista("555"), std::optional<qint64>(500000));
    QVERIFY(buscar_usuarios({}).version > version);
    QVERIFY(anular_cobro(obtener_cobros_de("555").constLast().id, QStringLiteral("error"), caja).exito);
    QCOMPARE(saldo_en_la_lista("555"), std::optional<qint64>(900000));
    QCOMPARE(saldo_en_la_lista("100"), std::optional<qint64>(0));
    // Everything read again from the start reads the same.
    olvidar_usuarios_leidos();
    QCOMPARE(saldo_en_la_lista("555"), std::optional<qint64>(900000));
}

QTEST_GUILESS_MAIN(TestUsuariosEnMemoria)
#include "test_usuarios_en_memoria.moc"
