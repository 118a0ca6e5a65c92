// The purge: who is inactive at a pinned clock, and what a confirmation deletes.
#include "base_prueba.h"
#include "dos_mitades.h"
#include "entorno_prueba.h"
#include "inactivos.h"
#include "indices.h"
#include "intentos.h"
#include "intentos_prueba.h"
#include "usuarios.h"

#include <QFile>
#include <QTest>
#include <iostream>
#include <memory>
#include <sstream>

namespace {
// Everything written to standard output while it lives.
class SalidaCapturada {
public:
    // The swap happens in the initializer: rdbuf(new) installs texto_'s buffer and returns the one
    // in use before, which is kept for the destructor.
    SalidaCapturada() : anterior_(std::cout.rdbuf(texto_.rdbuf())) {}
    // The body runs before the members are destroyed, so std::cout is off texto_'s buffer by the
    // time that buffer goes away.
    ~SalidaCapturada() { std::cout.rdbuf(anterior_); }
    // Empty parts are skipped, so the newline that ends the last line does not count as one more
    // line.
    QStringList lineas() const { return QString::fromStdString(texto_.str()).split(u'\n', Qt::SkipEmptyParts); }

private:
    // Must stay declared before anterior_: members are built in this order, and anterior_'s
    // initializer already uses this stream's buffer.
    std::ostringstream texto_;
    // Borrowed from std::cout, never deleted here.
    std::streambuf* anterior_;
};

// "Nom{dni} Ape{dni}", monthly; no expiry value when none is given.
base_prueba::FilaUsuario fila_de_socio(const QString& dni, const std::optional<QString>& vencimiento) {
    // A missing expiry becomes a null QVariant, which is a different case from the empty string
    // that some tests also store.
    return {dni, "Nom" + dni, "Ape" + dni, QVariant(tipo_mensual), vencimiento ? QVariant(*vencimiento) : QVariant()};
}

void socio(const QString& dni, const std::optional<QString>& vencimiento) {
    base_prueba::sembrar_usuario(fila_de_socio(dni, vencimiento));
}

// QVERIFY returns from this helper only, not from the test that called it: a failed open is
// recorded as a failure, but the caller goes on to its next line.
void foto(const EntornoPrueba& entorno, const QString& nombre) {
    QDir().mkpath(entorno.fotos());
    QFile archivo(QDir(entorno.fotos()).filePath(nombre));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write("imagen");
}

bool existe_foto(const EntornoPrueba& entorno, const QString& nombre) {
    return QFileInfo::exists(QDir(entorno.fotos()).filePath(nombre));
}

int socios() { return base_prueba::contar_filas("usuarios"); }

QStringList dnis(const QList<Usuario>& candidatos) {
    QStringList lista;
    for (const Usuario& c : candidatos) lista.append(c.dni);
    return lista;
}
}  // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the rows for the slot with
// the same name before the suffix, so the two must be renamed together.
class TestInactivos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void corte_de_noventa_dias_data();
    void corte_de_noventa_dias();
    void fechas_ilegibles_se_saltean_con_su_linea();
    void candidato_con_sus_datos_tal_como_estan();
    void fechas_casi_bien_escritas_se_leen_y_avisan();
    void en_el_orden_de_la_tabla();
    void en_el_orden_de_la_tabla_con_muchos_socios();
    void en_dos_mitades_en_el_mismo_orden();
    void elimina_socios_y_solo_fotos_jpg();
    void renovado_despues_de_la_vista_se_queda();
    void intentos_de_mas_de_cuatrocientos_dias_se_van();
    void falla_en_el_borrado_no_toca_nada_data();
    void falla_en_el_borrado_no_toca_nada();
    void falla_de_la_base_al_leer_se_lanza();
};

// Each row is a clock, one expiry text and whether it makes a candidate. From 12 March to 10 June
// there are 19 + 30 + 31 + 10 = 90 days, which is enough; from 13 March there are 89, which is
// not.
void TestInactivos::corte_de_noventa_dias_data() {
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("vencimiento");
    QTest::addColumn<bool>("candidato");
    const QDateTime diez_de_junio(QDate(2026, 6, 10), QTime(10, 0));
    QTest::newRow("12 March, 90 days back") << diez_de_junio << "2026-03-12" << true;
    QTest::newRow("13 March, 89 days back") << diez_de_junio << "2026-03-13" << false;
    // Read month first this would be 3 December, still in the future, so a true result proves the
    // day is read first.
    QTest::newRow("12/03/2026 read day first") << diez_de_junio << "12/03/2026" << true;
    QTest::newRow("13/03/2026 read day first") << diez_de_junio << "13/03/2026" << false;
    QTest::newRow("one-digit day and month") << diez_de_junio << "1/3/2026" << true;
    QTest::newRow("a year back") << diez_de_junio << "2025-06-10" << true;
    QTest::newRow("expires today") << diez_de_junio << "2026-06-10" << false;
    QTest::newRow("expires in the future") << diez_de_junio << "2027-01-01" << false;
    QTest::newRow("12 March at one minute past midnight")
        << QDateTime(QDate(2026, 6, 10), QTime(0, 1)) << "2026-03-12" << true;
    // At midnight sharp exactly 90 days have passed and that is not yet enough; one minute later,
    // in the row above, it is. The limit is strict and compares moments, not calendar days.
    QTest::newRow("12 March at midnight sharp") << QDateTime(QDate(2026, 6, 10), QTime(0, 0)) << "2026-03-12" << false;
    // 17 October to 15 January is 14 + 30 + 31 + 15 = 90 days, so the count does not depend on
    // both dates falling in the same year.
    QTest::newRow("across new year") << QDateTime(QDate(2027, 1, 15), QTime(9, 0)) << "17/10/2026" << true;
    QTest::newRow("across new year, one day short")
        << QDateTime(QDate(2027, 1, 15), QTime(9, 0)) << "2026-10-18" << false;
}

void TestInactivos::corte_de_noventa_dias() {
    QFETCH(QDateTime, momento);
    QFETCH(QString, vencimiento);
    QFETCH(bool, candidato);
    EntornoPrueba entorno(momento);
    crear_tablas();
    socio("100", vencimiento);
    QCOMPARE(dnis(buscar_inactivos()), candidato ? QStringList{"100"} : QStringList{});
}

// Unreadable here means no value, a word, a day that does not exist (30 February), an empty text,
// or a date followed by a time. Such members are never candidates, and each one leaves a line on
// standard output naming its DNI.
void TestInactivos::fechas_ilegibles_se_saltean_con_su_linea() {
    EntornoPrueba entorno;
    crear_tablas();
    socio("1", QStringLiteral("2026-01-01"));
    socio("2", std::nullopt);
    socio("3", QStringLiteral("ayer"));
    socio("4", QStringLiteral("2026-02-30"));
    socio("5", QStringLiteral(""));
    socio("6", QStringLiteral("2026-01-01 10:00:00"));
    socio("7", QStringLiteral("01/01/2026"));
    // Capturing begins after the seeding, so only what the search prints is counted.
    SalidaCapturada salida;
    QCOMPARE(dnis(buscar_inactivos()), QStringList({"1", "7"}));
    const QStringList lineas = salida.lineas();
    QCOMPARE(lineas.size(), 5);
    for (int i = 0; i < lineas.size(); ++i) {
        // The five lines must come in the order 2, 3, 4, 5, 6. The reason after the prefix may be
        // worded in any way but cannot be missing, hence the size check.
        const QString prefijo = QStringLiteral("Error procesando %1: ").arg(QStringList({"2", "3", "4", "5", "6"})[i]);
        QVERIFY2(lineas[i].startsWith(prefijo) && lineas[i].size() > prefijo.size(), qPrintable(lineas[i]));
    }
    // The search only looks: all seven members are still there, the two candidates included.
    QCOMPARE(socios(), 7);
}

// The read leaves in the database only the expiries that are surely later
// dates; a text that merely looks like one is still read, and its line written.
void TestInactivos::fechas_casi_bien_escritas_se_leen_y_avisan() {
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    crear_tablas();
    // The flag says whether the text is readable, not whether the member is inactive. False
    // entries come close to a date: month 13, month 00, 30 February, a letter among the digits, a
    // trailing space, slashes with the year first, no separators.
    const QList<std::pair<QString, bool>> vencimientos = {
        {"2027-01-01", true},   {"2027-06-29", true},  {"2027-12-31", true},  {"9999-12-28", true},
        {"2027-13-01", false},  {"2027-00-10", false}, {"2027-02-30", false}, {"2027-1a-01", false},
        {"2027-01-01 ", false}, {"2027/01/01", false}, {"2O27-01-01", false}, {"20270101", false},
        {"2026-03-12", true},   {"2026-03-13", true},
    };
    QStringList esperadas;
    for (int i = 0; i < vencimientos.size(); ++i) {
        // DNI 100 + i ties each member to its position in the list: the entry at index 4,
        // "2027-13-01", is member 104 and must produce a line, while index 12 is member 112, the
        // one candidate.
        const QString dni = QString::number(100 + i);
        socio(dni, vencimientos[i].first);
        if (!vencimientos[i].second) esperadas.append(dni);
    }
    SalidaCapturada salida;
    QCOMPARE(dnis(buscar_inactivos()), QStringList({"112"}));  // 12 March: 90 days back
    QStringList con_linea;
    for (const QString& linea : salida.lineas()) {
        QVERIFY2(linea.startsWith(QStringLiteral("Error procesando ")), qPrintable(linea));
        // The third word of "Error procesando 104: ..." is "104:"; dropping its last character
        // leaves the DNI.
        con_linea.append(linea.section(u' ', 2, 2).chopped(1));
    }
    QCOMPARE(con_linea, esperadas);
}

// The table's own order, not the DNI's: candidates the database could judge
// alone, candidates read here and unreadable expiries, mixed.
void TestInactivos::en_el_orden_de_la_tabla() {
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    crear_tablas();
    // Insertion order is deliberately unlike any DNI order: as text 06 would come first, as
    // numbers 2 would. Member 06 expired 73 days ago and is readable but too recent, and
    // 2027-02-29 is not a date because 2027 is not a leap year.
    const QList<std::pair<QString, std::optional<QString>>> socios = {
        {"30", "2026-01-01"},   {"5", "ayer"},       {"200", "2027-01-01"}, {"17", "15/02/2026"}, {"4", "2027-02-29"},
        {"1000", "2025-12-31"}, {"8", std::nullopt}, {"9", "31/12/2026"},   {"06", "2026-03-29"}, {"2", "2026-3-1"},
    };
    QList<base_prueba::FilaUsuario> filas;
    for (const auto& [dni, vencimiento] : socios) filas.append(fila_de_socio(dni, vencimiento));
    // All rows go in with one call in list order, which is the order the candidates are expected
    // in.
    base_prueba::sembrar_usuarios(filas);
    SalidaCapturada salida;
    QCOMPARE(dnis(buscar_inactivos()), QStringList({"30", "17", "1000", "2"}));
    QStringList con_linea;
    for (const QString& linea : salida.lineas()) con_linea.append(linea.section(u' ', 2, 2).chopped(1));
    // Lines follow the table's order too. Member 9 leaves none: "31/12/2026" can be read, it is
    // just in the future.
    QCOMPARE(con_linea, QStringList({"5", "4", "8"}));
}

// Enough members that a server would share the read among parallel workers,
// whose rows come back interleaved: the list still keeps the table's order.
void TestInactivos::en_el_orden_de_la_tabla_con_muchos_socios() {
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    crear_tablas();
    constexpr int cantidad = 50000;
    const QString relleno(120, u'x');  // rows of a realistic width, and a table of several megabytes
    QList<base_prueba::FilaUsuario> filas;
    QStringList esperados;
    filas.reserve(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        // 7919 is prime and shares no factor with 50,000, so the remainders run through every
        // value once and no DNI repeats. They jump about: i = 1 gives 10007919, i = 6 gives
        // 10047514 and i = 7 falls back to 10005433. The largest product, about 396 million, still
        // fits in an int; raising cantidad much further would need a wider type.
        const QString dni = QString::number(10000000 + (i * 7919) % cantidad);  // not in the DNI's order
        // Every fifth member is still current, which leaves 40,000 candidates with gaps between
        // them rather than one solid run.
        const bool vencido = i % 5 != 0;
        filas.append({dni, QVariant(relleno), QVariant(QStringLiteral("Ape")), QVariant(tipo_mensual),
                      QVariant(QString::fromLatin1(vencido ? "2025-11-20" : "2026-09-20"))});
        // Collected while the rows are built, so the expected list is in insertion order by
        // construction.
        if (vencido) esperados.append(dni);
    }
    base_prueba::sembrar_usuarios(filas);
    QCOMPARE(dnis(buscar_inactivos()), esperados);
}

// With the members' index of the list's columns the file's plain read of
// every member walks it, in DNI order; read in two halves side by side, the
// candidates and the lines of unreadable expiries come in that same order.
// (The server reads in the table's order, always whole.)
void TestInactivos::en_dos_mitades_en_el_mismo_orden() {
    EntornoPrueba entorno(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    crear_tablas();
    const QList<std::pair<QString, std::optional<QString>>> socios = {
        {"30", "2026-01-01"}, {"5", "ayer"},          {"200", "2027-01-01"}, {"17", "15/02/2026"},
        {"4", "2027-02-29"},  {"1000", "2025-12-31"}, {"8", std::nullopt},   {"9", "31/12/2026"},
        {"06", "2026-03-29"}, {"2", "2026-3-1"},      {"77", "2026-01-02"},  {"003", "mañana"},
    };
    QList<base_prueba::FilaUsuario> filas;
    for (const auto& [dni, vencimiento] : socios) filas.append(fila_de_socio(dni, vencimiento));
    base_prueba::sembrar_usuarios(filas);
    // The order under test comes from this index; without it the plain read further down would
    // have no reason to follow the DNI.
    QVERIFY(crear_indices());
    // Runs one search with the given threshold and returns its candidates together with the lines
    // it printed. The capture lives inside the lambda, so the two searches do not mix their
    // output.
    auto leer = [](qint64 socios_para_dos_mitades) {
        fijar_usuarios_para_dos_mitades(socios_para_dos_mitades);
        SalidaCapturada salida;
        const QStringList candidatos = dnis(buscar_inactivos());
        // The threshold is not tied to the test environment, so it is put back to 0 here for
        // whatever test runs next.
        fijar_usuarios_para_dos_mitades(0);
        return std::pair{candidatos, salida.lineas()};
    };
    const auto [enteros, lineas] = leer(0);
    // Twelve members are seeded, well above a threshold of 2, so this call takes the divided read
    // while the previous one gives the reference.
    const auto [en_dos_mitades, lineas_en_dos_mitades] = leer(2);
    QCOMPARE(en_dos_mitades, enteros);
    QCOMPARE(lineas_en_dos_mitades, lineas);
    // Guards against two empty lists comparing equal: members 5, 4, 8 and 003 have an expiry that
    // cannot be read.
    QCOMPARE(lineas.size(), 4);
    // The plain read's own order.
    QStringList en_la_lectura_simple;
    Conexion conexion;
    // There is no ORDER BY on purpose. The point is to see the order the database gives by itself;
    // sorting here would compare the search with this query's sort instead.
    Consulta consulta =
        conexion.lectura(QStringLiteral("SELECT dni, nombre, apellido, fecha_vencimiento FROM usuarios"));
    while (consulta.siguiente()) {
        // Keeps only the candidates, so the comparison is about their relative order and not about
        // who was chosen.
        if (enteros.contains(consulta.texto(0))) en_la_lectura_simple.append(consulta.texto(0));
    }
    QCOMPARE(enteros, en_la_lectura_simple);
    QCOMPARE(enteros.size(), 5);
}

// The expiry comes back as the text that was stored, day first and with slashes, although it was
// understood as 5 January to pick the member.
void TestInactivos::candidato_con_sus_datos_tal_como_estan() {
    EntornoPrueba entorno;
    crear_tablas();
    socio("42", QStringLiteral("05/01/2026"));
    const QList<Usuario> candidatos = buscar_inactivos();
    QCOMPARE(candidatos.size(), 1);
    QCOMPARE(candidatos[0].nombre, QStringLiteral("Nom42"));
    QCOMPARE(candidatos[0].apellido, QStringLiteral("Ape42"));
    QCOMPARE(candidatos[0].fecha_vencimiento, QStringLiteral("05/01/2026"));
}

void TestInactivos::elimina_socios_y_solo_fotos_jpg() {
    SOLO_EN_ARCHIVO("las fotos como archivos de la carpeta (en ambos motores: store_fotos_guardadas)");
    EntornoPrueba entorno;
    crear_tablas();
    // Members 10 and 20 are past the limit; 30 expired on 1 June, nine days before the pinned
    // clock, and must survive.
    socio("10", QStringLiteral("2026-01-01"));
    socio("20", QStringLiteral("01/02/2026"));
    socio("30", QStringLiteral("2026-06-01"));
    base_prueba::sembrar_ingreso(QStringLiteral("10"), QStringLiteral("2026-01-01 09:00:00"));
    for (const char* nombre : {"10.jpg", "10.png", "20.jpeg", "20.JPG", "30.jpg"}) foto(entorno, nombre);

    // The purge works on a list handed to it, here straight from the search, as a user would
    // confirm what is on screen.
    const ResultadoPurga resultado = eliminar_inactivos(buscar_inactivos());
    QVERIFY(resultado.exito);
    QCOMPARE(resultado.eliminados, 2);
    QCOMPARE(resultado.mensaje, QStringLiteral("Se eliminaron 2 usuarios inactivos."));
    QCOMPARE(dnis(buscar_inactivos()), QStringList{});
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList{"30"});
    QVERIFY(!existe_foto(entorno, "10.jpg"));
    // Only the exact suffix .jpg is removed with the member. Photos of purged members under .png,
    // .jpeg or .JPG stay, as does the .jpg of the member who was kept.
    for (const char* queda : {"10.png", "20.jpeg", "20.JPG", "30.jpg"}) QVERIFY2(existe_foto(entorno, queda), queda);
    // The purged member's access row remains, and the purge writes no movement of its own.
    QCOMPARE(base_prueba::contar_filas("accesos"), 1);
    QCOMPARE(base_prueba::contar_filas("historial_pagos"), 0);
}

void TestInactivos::renovado_despues_de_la_vista_se_queda() {
    EntornoPrueba entorno;
    crear_tablas();
    socio("10", QStringLiteral("2026-01-01"));
    socio("20", QStringLiteral("2026-02-01"));
    foto(entorno, "20.jpg");
    // Both lists are taken before anything changes, so each later purge receives a list that is
    // out of date.
    const QList<Usuario> primera_vista = buscar_inactivos();
    const QList<Usuario> segunda_vista = buscar_inactivos();
    QCOMPARE(primera_vista.size(), 2);

    QVERIFY(renovar_membresia("20", "2026-07-10").exito);
    // Member 20 is in the list but was renewed meanwhile, so the purge must check the stored
    // expiry again instead of relying on the list. Only 10 goes; 20 keeps its new date and its
    // photo.
    const ResultadoPurga primera = eliminar_inactivos(primera_vista);
    QVERIFY(primera.exito);
    QCOMPARE(primera.mensaje, QStringLiteral("Se eliminaron 1 usuarios inactivos."));
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("20"), "fecha_vencimiento"), QStringLiteral("2026-07-10"));
    QVERIFY(existe_foto(entorno, "20.jpg"));

    // Of this second list, 10 is already deleted and 20 is renewed. Nothing is left to do, and
    // that counts as success with zero deletions, not as an error.
    const ResultadoPurga segunda = eliminar_inactivos(segunda_vista);
    QVERIFY(segunda.exito);
    QCOMPARE(segunda.eliminados, 0);
    QCOMPARE(segunda.mensaje, QStringLiteral("Se eliminaron 0 usuarios inactivos."));
    QCOMPARE(socios(), 1);
}

// The clock stands at 2026-06-10 10:00: 400 days back is 2025-05-06 10:00:00.
void TestInactivos::intentos_de_mas_de_cuatrocientos_dias_se_van() {
    EntornoPrueba entorno;
    crear_tablas();
    // The attempts table is not among those made by crear_tablas, so it needs its own call before
    // seeding.
    crear_tabla_intentos();
    socio("10", QStringLiteral("2026-01-01"));
    QList<IntentoDeAcceso> intentos;
    // The second and third texts are one second apart on either side of the limit. The one at
    // exactly 400 days stays, so the limit is strict here as well.
    for (const char* fecha :
         {"2024-01-01 08:00:00", "2025-05-06 09:59:59", "2025-05-06 10:00:00", "2026-06-10 08:00:00"}) {
        IntentoDeAcceso intento;
        intento.dni = QStringLiteral("10");
        intento.fecha = QString::fromLatin1(fecha);
        intento.motivo = QStringLiteral("Nom10 Ape10 \n Membresía vencida. No se puede ingresar.");
        intentos.append(intento);
    }
    intentos_prueba::sembrar_intentos(intentos);

    const ResultadoPurga resultado = eliminar_inactivos(buscar_inactivos());
    QVERIFY(resultado.exito);
    QCOMPARE(resultado.mensaje, QStringLiteral("Se eliminaron 1 usuarios inactivos."));
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 2);
    // The surviving attempt of that day must be the one at 10:00:00, which shows that the cut is
    // made by time and not by whole days.
    QCOMPARE(obtener_intentos_del_dia(QDate(2025, 5, 6)).size(), 1);
    QCOMPARE(obtener_intentos_del_dia(QDate(2025, 5, 6)).first().fecha, QStringLiteral("2025-05-06 10:00:00"));

    // A failed purge keeps them all.
    intentos_prueba::sembrar_intentos({intentos.first()});
    socio("20", QStringLiteral("2026-01-02"));
    // Held in a named variable so the refusal is still in force when the purge runs below.
    base_prueba::FallaDeEscritura negar("usuarios", base_prueba::Escritura::Baja, QStringLiteral("borrado negado"),
                                        QStringLiteral("20"));
    QVERIFY(!eliminar_inactivos(buscar_inactivos()).exito);
    // Two attempts left by the first purge plus the old one sown again. Had the old one been
    // dropped before the member's deletion was refused, there would be two.
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 3);
}

void TestInactivos::falla_en_el_borrado_no_toca_nada_data() {
    QTest::addColumn<QString>("falla");
    QTest::newRow("the database refuses one deletion") << "trigger";
    QTest::newRow("a .jpg that cannot be removed") << "carpeta";
}

// Both rows demand the same outcome from different causes: the database refuses a deletion, or a
// photo cannot be taken away. In either case members and photos must be as they were.
void TestInactivos::falla_en_el_borrado_no_toca_nada() {
    QFETCH(QString, falla);
    if (falla == QLatin1String("carpeta")) SOLO_EN_ARCHIVO("una foto que el sistema de archivos no deja quitar");
    EntornoPrueba entorno;
    crear_tablas();
    // The trigger row fails on member 30, the last one seeded, and the folder row on 20, the
    // middle one. Work already done for earlier members therefore has to be undone, not merely
    // stopped.
    socio("10", QStringLiteral("2026-01-01"));
    socio("20", QStringLiteral("2026-01-02"));
    socio("30", QStringLiteral("2026-01-03"));
    foto(entorno, "10.jpg");
    foto(entorno, "30.jpg");
    // A pointer lets the refusal be set up in one case only and still outlive the if block, up to
    // the end of the test.
    std::unique_ptr<base_prueba::FallaDeEscritura> negar;
    if (falla == QLatin1String("trigger")) {
        negar = std::make_unique<base_prueba::FallaDeEscritura>("usuarios", base_prueba::Escritura::Baja,
                                                                QStringLiteral("borrado negado"), QStringLiteral("30"));
    } else {
        // A folder named like the photo, with something inside: no removal can take it.
        QVERIFY(QDir().mkpath(QDir(entorno.fotos()).filePath("20.jpg/dentro")));
    }

    const ResultadoPurga resultado = eliminar_inactivos(buscar_inactivos());
    QVERIFY(!resultado.exito);
    // Zero even if some deletions went through before the failure, because none of them lasted.
    QCOMPARE(resultado.eliminados, 0);
    QVERIFY2(!resultado.mensaje.isEmpty(), "the failure carries its text");
    if (falla == QLatin1String("trigger")) QVERIFY(resultado.mensaje.contains("borrado negado"));
    QCOMPARE(socios(), 3);
    // The photo of 10 is the telling one: its member comes before the one that fails, so removing
    // photos one by one along with the rows would have lost it.
    QVERIFY(existe_foto(entorno, "10.jpg"));
    QVERIFY(existe_foto(entorno, "30.jpg"));
}

void TestInactivos::falla_de_la_base_al_leer_se_lanza() {
    // crear_tablas is left out on purpose: with no table to read, the search must throw and not
    // report that nobody is inactive.
    EntornoPrueba entorno;
    QVERIFY_THROWS_EXCEPTION(std::exception, buscar_inactivos());
}

QTEST_GUILESS_MAIN(TestInactivos)
#include "test_inactivos.moc"
