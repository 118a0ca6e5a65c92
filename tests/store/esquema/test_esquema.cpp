// Both programs' tables, in the order the programs may first meet a file, and
// the lines the start-up migrations write.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esquema_prueba.h"
#include "salida_capturada.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// ADMIN's start-up, as its two lines of output.
QString arrancar_admin() {
    // The capture is made before the calls, so both steps' lines land in one text, in the order
    // they were written.
    SalidaCapturada salida;
    agregar_columna_numero_emergencia();
    crear_tablas();
    return salida.texto();
}

// An empty result means the kiosk's start-up wrote nothing, which the tests below compare against
// QString().
QString arrancar_kiosco() {
    SalidaCapturada salida;
    inicializar_db_cliente();
    return salida.texto();
}

// Each string holds the column's name, its declared type, its default ("-" when it has none) and 1
// for the primary key or 0. The lists are compared whole, so the order of the columns counts too.
const QStringList usuarios_completa = {"dni TEXT - 1",
                                       "nombre TEXT - 0",
                                       "apellido TEXT - 0",
                                       "tipo_membresia TEXT - 0",
                                       "fecha_registro DATETIME - 0",
                                       "fecha_vencimiento DATE - 0",
                                       "numero_emergencia TEXT - 0",
                                       "clases_disponibles INTEGER 0 0",
                                       "accesos INTEGER 0 0"};
// Lacks fecha_registro and numero_emergencia, and has accesos before clases_disponibles, the
// reverse of ADMIN's own table.
const QStringList usuarios_reducida = {"dni TEXT - 1",
                                       "nombre TEXT - 0",
                                       "apellido TEXT - 0",
                                       "tipo_membresia TEXT - 0",
                                       "fecha_vencimiento DATE - 0",
                                       "accesos INTEGER 0 0",
                                       "clases_disponibles INTEGER 0 0"};
const QStringList accesos_columnas = {"id INTEGER - 1", "dni TEXT - 0", "fecha_acceso DATETIME - 0"};
const QStringList historial_columnas = {"id INTEGER - 1",
                                        "dni TEXT - 0",
                                        "nombre_completo TEXT - 0",
                                        "tipo_movimiento TEXT - 0",
                                        "detalle_membresia TEXT - 0",
                                        "fecha_pago DATETIME - 0"};
// Searched as literal text in the table's stored SQL, so spacing and the order of the three types
// have to match exactly.
const QString check_tipo =
    QStringLiteral("CHECK(tipo_membresia IN ('mensual', '3 veces por semana', 'clases mensuales'))");
const QString columna_agregada = QStringLiteral("Columna 'numero_emergencia' agregada correctamente.\n");
// In the order ADMIN adds them. A column added to an existing table goes to its end, so this list
// is appended to usuarios_reducida to get the expected result.
const QStringList columnas_de_admin = {"numero_emergencia TEXT - 0", "fecha_registro DATETIME - 0"};
const QString columna_registro_agregada = QStringLiteral("Columna 'fecha_registro' agregada correctamente.\n");
}  // namespace

class TestEsquema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function, so no test sees the file or the members another
    // one left.
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }

    void admin_primero();
    void base_anterior_a_la_columna_de_emergencia();
    void kiosco_primero_luego_admin();
    void tabla_del_kiosco_completada_al_crear_las_tablas();
    void kiosco_no_toca_tablas_existentes();
    void admin_sobre_un_archivo_que_no_es_base();
    void conexion();
    void la_conexion_sigue_al_archivo();
    void base_junto_al_programa_no_en_el_directorio_de_trabajo();
    void borrar_socio_deja_sus_accesos();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestEsquema::admin_primero() {
    // The column step runs before any table exists, so its failure is the expected line on a new
    // file. The tables made right after it already include the column.
    QCOMPARE(arrancar_admin(), QStringLiteral("Error al agregar la columna: no such table: usuarios\n"));
    QCOMPARE(columnas("usuarios"), usuarios_completa);
    QCOMPARE(columnas("accesos"), accesos_columnas);
    QCOMPARE(columnas("historial_pagos"), historial_columnas);
    QVERIFY(sql_de("usuarios").contains(check_tipo));
    QVERIFY(tiene_clave_foranea("accesos"));
    QVERIFY(sql_de("accesos").contains(QStringLiteral("FOREIGN KEY (dni) REFERENCES usuarios(dni) ON DELETE CASCADE")));
    QVERIFY(sql_de("accesos").contains(QStringLiteral("AUTOINCREMENT")));
    QVERIFY(sql_de("historial_pagos").contains(QStringLiteral("AUTOINCREMENT")));
    QVERIFY(acepta_tipo(QStringLiteral("3 veces por semana")));
    QVERIFY(!acepta_tipo(QStringLiteral("anual")));

    // On a second start the column is already there: the step reports a duplicate, and the schema
    // has to stay identical to this snapshot.
    const QString antes = esquema_entero();
    QCOMPARE(arrancar_admin(),
             QStringLiteral("Error al agregar la columna: duplicate column name: numero_emergencia\n"));
    QCOMPARE(esquema_entero(), antes);
}

void TestEsquema::base_anterior_a_la_columna_de_emergencia() {
    crear_usuarios_sin_emergencia();
    base_prueba::sembrar_usuario({"1", "Ana", QVariant(), tipo_mensual, QVariant()});
    QCOMPARE(arrancar_admin(), columna_agregada);
    // Last here, while a table made new by ADMIN has it seventh, before clases_disponibles: code
    // that reads columns by position would differ between the two files.
    QCOMPARE(columnas("usuarios").constLast(), QStringLiteral("numero_emergencia TEXT - 0"));
    // The member stored before the change gets NULL in the new column, read back as nullopt, and
    // keeps its other data.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("1"), "numero_emergencia"), std::nullopt);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("1"), "nombre"),
             std::optional<QString>(QStringLiteral("Ana")));
    QCOMPARE(columnas("historial_pagos"), historial_columnas);
}

void TestEsquema::kiosco_primero_luego_admin() {
    QCOMPARE(arrancar_kiosco(), QString());
    QCOMPARE(columnas("usuarios"), usuarios_reducida);
    QCOMPARE(columnas("accesos"), accesos_columnas);
    // A table that does not exist gives an empty list of columns.
    QCOMPARE(columnas("historial_pagos"), QStringList());
    QVERIFY(!sql_de("usuarios").contains(QStringLiteral("CHECK")));
    QVERIFY(!tiene_clave_foranea("accesos"));
    QVERIFY(!sql_de("accesos").contains(QStringLiteral("FOREIGN KEY")));
    QVERIFY(sql_de("accesos").contains(QStringLiteral("AUTOINCREMENT")));
    // The same type that ADMIN's own table refuses in admin_primero is accepted here, as this
    // table has no CHECK.
    QVERIFY(acepta_tipo(QStringLiteral("anual")));

    // Both messages are captured as one text, so this checks their order as well: the emergency
    // column first, then the registration date.
    QCOMPARE(arrancar_admin(), columna_agregada + columna_registro_agregada);
    QCOMPARE(columnas("usuarios"), usuarios_reducida + columnas_de_admin);
    QCOMPARE(columnas("accesos"), accesos_columnas);
    QCOMPARE(columnas("historial_pagos"), historial_columnas);
    // The completion adds columns, not constraints: a file begun by the kiosk still has no CHECK
    // and no foreign key after ADMIN has started on it.
    QVERIFY(!sql_de("usuarios").contains(QStringLiteral("CHECK")));
    QVERIFY(!tiene_clave_foranea("accesos"));
}

// ADMIN's completion of a kiosk-made member table, so that registering works
// there: also when the kiosk made it after ADMIN's first step had found no
// table (both programs starting at once), within the same start-up.
void TestEsquema::tabla_del_kiosco_completada_al_crear_las_tablas() {
    {
        // The block ends this capture before arrancar_kiosco() opens its own.
        SalidaCapturada salida;
        agregar_columna_numero_emergencia();
        QCOMPARE(salida.texto(), QStringLiteral("Error al agregar la columna: no such table: usuarios\n"));
    }
    arrancar_kiosco();
    {
        SalidaCapturada salida;
        crear_tablas();
        // The first step found no table, so crear_tablas() has to add both columns by itself.
        QCOMPARE(salida.texto(), columna_agregada + columna_registro_agregada);
    }
    QCOMPARE(columnas("usuarios"), usuarios_reducida + columnas_de_admin);
    // With both columns present, another call has nothing to add: it writes no line, not even a
    // duplicate-column error, and leaves the schema alone.
    const QString antes = esquema_entero();
    SalidaCapturada salida;
    crear_tablas();
    QCOMPARE(salida.texto(), QString());
    QCOMPARE(esquema_entero(), antes);
}

void TestEsquema::kiosco_no_toca_tablas_existentes() {
    arrancar_admin();
    const QString completo = esquema_entero();
    QCOMPARE(arrancar_kiosco(), QString());
    QCOMPARE(esquema_entero(), completo);
    QCOMPARE(columnas("usuarios"), usuarios_completa);

    // The second half needs a file made by the kiosk itself, so ADMIN's is removed first.
    QFile::remove(ruta_db());
    arrancar_kiosco();
    const QString reducido = esquema_entero();
    arrancar_kiosco();
    QCOMPARE(esquema_entero(), reducido);
}

// ADMIN's start-up writes its failures and goes on; the file stays as it was.
void TestEsquema::admin_sobre_un_archivo_que_no_es_base() {
    // 25 bytes repeated 50 times make 1250, well past the 100-byte header by which SQLite
    // recognises its files.
    const QByteArray basura = QByteArray("no soy una base de datos\n").repeated(50);
    {
        // The block closes the file, which flushes the text to disk before SQLite opens it.
        QFile archivo(ruta_db());
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(basura);
    }
    QCOMPARE(arrancar_admin(), QStringLiteral("Error al agregar la columna: file is not a database\n"
                                              "Error al crear tablas: file is not a database\n"));
    // Unlike ADMIN's steps, which write the error and return, the kiosk's start-up throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, inicializar_db_cliente());
    const EstadoDeLaBase estado = comprobar_db();
    QCOMPARE(estado.estado, EstadoDeLaBase::Inutilizable);
    QCOMPARE(estado.error, QStringLiteral("file is not a database"));
    QFile archivo(ruta_db());
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    // Compared byte by byte: neither start-up nor the check may replace or alter a file they
    // cannot read.
    QCOMPARE(archivo.readAll(), basura);
}

void TestEsquema::conexion() {
    const AjustesDeConexion ajustes = ajustes_de_conexion();
    // Zero means foreign keys are not enforced, which borrar_socio_deja_sus_accesos relies on.
    QCOMPARE(ajustes.claves_foraneas, 0);
    QCOMPARE(ajustes.diario, QStringLiteral("delete"));
    QCOMPARE(ajustes.espera_ms, 5000);
    {
        Conexion conexion;  // an operation that gives up its wait for the rest of it
        conexion.dejar_de_esperar();
        QCOMPARE(ajustes_de_conexion().espera_ms, 5000);  // a second connection, while it lives
    }
    QCOMPARE(ajustes_de_conexion().espera_ms, 5000);  // the thread's connection, given back whole
}

// The thread keeps its connection between operations, but never to a file no
// longer at the base folder's path, nor to one changed from outside.
void TestEsquema::la_conexion_sigue_al_archivo() {
    arrancar_admin();
    base_prueba::sembrar_usuario({"7"});
    QCOMPARE(base_prueba::contar_filas("usuarios"), 1);
    // The empty suffix removes the database itself, the others the side files SQLite may keep next
    // to it, which must not be applied to the new file. Removing one that is not there just
    // returns false.
    for (const char* sobra : {"", "-journal", "-wal", "-shm"}) QFile::remove(ruta_db() + QLatin1String(sobra));
    arrancar_kiosco();  // a new, empty file in its place
    // A connection still held to the removed file could go on reading member 7 and count 1.
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    base_prueba::sembrar_usuario({"8"});
    // Another folder, then back.
    QTemporaryDir otra;
    const QString carpeta = obtener_ruta_base();
    fijar_ruta_base(otra.path());
    arrancar_kiosco();
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
    fijar_ruta_base(carpeta);
    // Finding 8 and not 7 shows that the connection came back to the second file made in this
    // folder, neither the removed one nor the other folder's.
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList({"8"}));
}

void TestEsquema::base_junto_al_programa_no_en_el_directorio_de_trabajo() {
    QTemporaryDir otro;
    const QString anterior = QDir::currentPath();
    QVERIFY(QDir::setCurrent(otro.path()));
    arrancar_kiosco();
    // Restored before the checks: a failing QCOMPARE returns from the function at once and would
    // leave the process in a temporary folder about to be deleted.
    QDir::setCurrent(anterior);
    QCOMPARE(obtener_ruta_base(), QDir(entorno_->carpeta()).absolutePath());
    QVERIFY(QFile::exists(QDir(entorno_->carpeta()).filePath(QStringLiteral("gimnasio.db"))));
    QVERIFY(!QFile::exists(QDir(otro.path()).filePath(QStringLiteral("gimnasio.db"))));
    QVERIFY(!QFile::exists(ruta_fotos()));  // the photo folder is made only to store a photo
}

// Foreign keys stay off: the clause of ADMIN's table does not cascade.
void TestEsquema::borrar_socio_deja_sus_accesos() {
    arrancar_admin();
    base_prueba::sembrar_usuario({"7"});
    base_prueba::sembrar_ingreso(QStringLiteral("7"), QStringLiteral("2026-06-10 10:00:00"));
    borrar_usuario_a_mano(QStringLiteral("7"));
    // The entry outlives its member although ADMIN's table declares ON DELETE CASCADE. Turning
    // foreign keys on would make this count 0 and erase access history along with members.
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7")), 1);
}

QTEST_GUILESS_MAIN(TestEsquema)
#include "test_esquema.moc"
