// Each computer with its own server role: the door's role starts the kiosk
// and admits members on tables it may not create, and cannot read the
// emergency numbers or the staff's tables, delete a member or drop a table;
// the desk's role works the desk but cannot change the accounts or the trail.
// On the test command's server (whose test user may create roles), in the
// test's own schema.
#include "acceso.h"
#include "arranque_kiosco.h"
#include "auditoria.h"
#include "base_prueba.h"
#include "cobros.h"
#include "cuentas.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_prueba.h"
#include "indices.h"
#include "intentos.h"
#include "kiosco_prueba.h"
#include "permisos_de_servidor.h"
#include "salida_capturada.h"
#include "turnos_caja.h"
#include "usuarios.h"
#include "ventana_kiosco.h"

#include <libpq-fe.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {
const QString clave_de_ana = QStringLiteral("Clave-De-Ana-Única-7391");

// A role of the server's for one test, dropped at the end (after the test's
// schema, which holds what it was granted). Made on a connection of its own.
class RolDePrueba {
public:
    // A failed creation does not throw: the server's text is kept in error_, which callers must
    // check before using the role.
    RolDePrueba() {
        // Roles belong to the whole server and not to a schema, so the process number keeps
        // parallel runs apart and the shared counter keeps the roles of one run apart: process
        // 4321 makes rol_4321_1, then rol_4321_2.
        nombre_ = QStringLiteral("rol_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador_);
        // Id128 gives 32 hexadecimal digits without braces or hyphens, so the password fits
        // unescaped in both the SQL literal and the connection string.
        contrasena_ = QUuid::createUuid().toString(QUuid::Id128);
        error_ = ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(nombre_, contrasena_));
    }
    // PostgreSQL refuses to drop a role that still holds privileges, which is why the schema must
    // go first. Nothing is dropped if the creation failed.
    ~RolDePrueba() {
        if (error_.isEmpty()) ejecutar(QStringLiteral("DROP ROLE IF EXISTS ") + nombre_);
    }
    // A copy would drop the same role a second time.
    RolDePrueba(const RolDePrueba&) = delete;
    RolDePrueba& operator=(const RolDePrueba&) = delete;

    QString error() const { return error_; }
    QString nombre() const { return nombre_; }
    // The test server, as this role, on `esquema`.
    QString conexion(const QString& esquema) const {
        // libpq keeps the last value given for a keyword, so the appended user and password
        // replace any in the base string. The search path makes unqualified table names resolve to
        // the test's schema.
        return servidor_de_prueba::conexion() +
               QStringLiteral(" user=%1 password=%2 options='-csearch_path=%3'").arg(nombre_, contrasena_, esquema);
    }

private:
    // Opens and closes a connection per statement and returns an empty text on success. Only a
    // statement that returns no rows counts as success, because PGRES_COMMAND_OK is the one status
    // accepted.
    static QString ejecutar(const QString& sql) {
        PGconn* pg = PQconnectdb(servidor_de_prueba::conexion().toUtf8().constData());
        QString error;
        if (PQstatus(pg) != CONNECTION_OK) {
            error = QString::fromUtf8(PQerrorMessage(pg));
        } else {
            PGresult* resultado = PQexec(pg, sql.toUtf8().constData());
            if (PQresultStatus(resultado) != PGRES_COMMAND_OK) error = QString::fromUtf8(PQerrorMessage(pg));
            PQclear(resultado);
        }
        // Needed after a failed connection too, since PQconnectdb still hands back an object to be
        // freed.
        PQfinish(pg);
        return error;
    }

    static inline int contador_ = 0;
    QString nombre_;
    QString contrasena_;
    QString error_;
};

// While it lives the programs connect as `rol`; then as the test's user again.
class ComoRol {
public:
    // The file's bytes are kept before being overwritten, so the destructor can put back exactly
    // what was there.
    ComoRol(const RolDePrueba& rol, const EntornoPrueba& entorno) : ini_(ruta_configuracion()) {
        QFile archivo(ini_);
        if (archivo.open(QIODevice::ReadOnly)) original_ = archivo.readAll();
        escribir("[base_de_datos]\nmotor=postgresql\nconexion=" + rol.conexion(entorno.esquema()).toUtf8() + '\n');
    }
    // As a local of the test, it is destroyed before cleanup() runs, so the schema and the role
    // are removed with the test's own user configured again.
    ~ComoRol() { escribir(original_); }
    ComoRol(const ComoRol&) = delete;
    ComoRol& operator=(const ComoRol&) = delete;

private:
    void escribir(const QByteArray& texto) {
        QFile archivo(ini_);
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) archivo.write(texto);
        // Closing flushes the text to disk; the configuration is read again on the next line and
        // would otherwise miss it.
        archivo.close();
        problema_de_configuracion();  // read afresh, as a start-up does
    }
    QString ini_;
    QByteArray original_;
};

// Whether the role's own connection may run `sql`; the engine's refusal otherwise.
QString rechazo_de(const QString& sql) {
    // The connection is opened inside the try, so an ErrorBase raised while connecting is returned
    // as text too. An empty result means that the statement ran.
    try {
        Conexion conexion;
        conexion.ejecutar(sql);
        return {};
    } catch (const ErrorBase& e) {
        return e.texto();
    }
}

// Runs before any ComoRol exists, so the tables belong to the test's user and the role starts as a
// stranger to them. A failing QVERIFY leaves only this function, but the failure is still recorded
// against the test.
void sembrar() {
    agregar_columna_numero_emergencia();
    crear_tablas();
    crear_tabla_intentos();
    QVERIFY(crear_indices());
    base_prueba::FilaUsuario ana{"30111222"};
    ana.numero_emergencia = QStringLiteral("11 5555-0000");
    ana.fecha_vencimiento = QStringLiteral("2026-07-01");
    base_prueba::FilaUsuario clara{"40"};
    clara.nombre = QStringLiteral("Clara");
    clara.tipo_membresia = tipo_clases;
    clara.clases_disponibles = 3;
    base_prueba::sembrar_usuarios({ana, clara});
    // Clara owes $ 5.000 since June 1st.
    Conexion().ejecutar(
        QStringLiteral("INSERT INTO cuentas_socios (dni, saldo, deuda_desde) VALUES ('40', 500000, '2026-06-01')"));
    QImage imagen(40, 40, QImage::Format_RGB888);
    imagen.fill(Qt::darkGreen);
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    fotos_prueba::sembrar(QStringLiteral("30111222.jpg"), jpg);
    // This also leaves the one row in the audit trail that roles_que_no_sirven counts.
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
}
}  // namespace

// init() and cleanup() run around every test and every data row, so each gets a new role and a
// freshly seeded schema. A statement that did damage in one row could not affect the next.
class TestRolesDelServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void roles_que_no_sirven();
    void la_puerta_no_puede_data();
    void la_puerta_no_puede();
    void la_puerta_arranca_y_admite();
    void la_recepcion_no_cambia_cuentas_ni_auditoria();

private:
    // Declared before entorno_ so that implicit destruction, in reverse order, also removes the
    // schema before the role.
    std::unique_ptr<RolDePrueba> rol_;
    std::unique_ptr<EntornoPrueba> entorno_;
};

// A skip here skips the whole class. The trial role finds out whether the test's user may create
// roles, and is dropped again on leaving the function.
void TestRolesDelServidor::initTestCase() {
    if (!servidor_de_prueba::activo()) QSKIP("los roles son de un servidor PostgreSQL");
    RolDePrueba prueba;
    if (!prueba.error().isEmpty())
        QSKIP(qPrintable(QStringLiteral("el usuario de prueba no puede crear roles: ") + prueba.error()));
}

void TestRolesDelServidor::init() {
    rol_ = std::make_unique<RolDePrueba>();
    QVERIFY2(rol_->error().isEmpty(), qPrintable(rol_->error()));
    entorno_ = std::make_unique<EntornoPrueba>();
    sembrar();
}

void TestRolesDelServidor::cleanup() {
    // The staff session opened by the desk's test belongs to the process and not to the schema, so
    // it would otherwise last into the next test.
    cerrar_sesion_de_personal();
    entorno_.reset();  // the schema, and what the role was given there, first
    rol_.reset();
}

// Two roles are refused, one that does not exist and one with too much power, and neither refusal
// may add to the audit trail.
void TestRolesDelServidor::roles_que_no_sirven() {
    const QString mensaje = dar_permisos_de_puerta(QStringLiteral("nadie_se_llama_asi")).mensaje;
    QVERIFY2(mensaje.startsWith(QStringLiteral("No existe el rol «nadie_se_llama_asi» en el servidor.")),
             qPrintable(mensaje));
    // The test's own user owns the schema: a door with it could do anything.
    Conexion conexion;
    Consulta usuario = conexion.consulta(QStringLiteral("SELECT current_user"));
    QVERIFY(usuario.ejecutar().siguiente());
    const Resultado propio = dar_permisos_de_recepcion(usuario.texto(0));
    QVERIFY(!propio.exito);
    QVERIFY2(propio.mensaje.contains(QStringLiteral("superusuario o dueño de las tablas")), qPrintable(propio.mensaje));
    QCOMPARE(obtener_auditoria({}).size(), 1);  // the account's creation only
}

void TestRolesDelServidor::la_puerta_no_puede_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("leer los números de emergencia") << "SELECT numero_emergencia FROM usuarios";
    // In PostgreSQL a star needs the right to read every column, so a single withheld column is
    // enough to refuse it.
    QTest::newRow("leer la fila entera") << "SELECT * FROM usuarios";
    QTest::newRow("leer las cuentas") << "SELECT * FROM personal";
    QTest::newRow("leer la auditoría") << "SELECT * FROM auditoria";
    QTest::newRow("escribir en la auditoría")
        << "INSERT INTO auditoria (momento, accion) VALUES ('2026-06-10 10:00:00', 'x')";
    QTest::newRow("leer los movimientos") << "SELECT * FROM historial_pagos";
    QTest::newRow("leer los conflictos de la puerta") << "SELECT * FROM conflictos_de_puerta";
    QTest::newRow("leer los cobros") << "SELECT * FROM cobros";
    QTest::newRow("leer las cajas") << "SELECT * FROM turnos_caja";
    QTest::newRow("borrar una deuda") << "UPDATE cuentas_socios SET saldo = 0";
    QTest::newRow("cambiar un precio") << "UPDATE precios SET monto = 1";
    QTest::newRow("eliminar un socio") << "DELETE FROM usuarios WHERE dni = '30111222'";
    QTest::newRow("eliminar los ingresos") << "DELETE FROM accesos";
    QTest::newRow("vaciar los ingresos") << "TRUNCATE accesos";
    // The door does lower clases_disponibles in this same table when it takes a class, so the
    // right to update has to stop short of the expiry date.
    QTest::newRow("alargar una membresía") << "UPDATE usuarios SET fecha_vencimiento = '2099-01-01'";
    QTest::newRow("dar de alta un socio") << "INSERT INTO usuarios (dni) VALUES ('99')";
    QTest::newRow("cambiar una foto") << "UPDATE fotos SET datos = '\\x00'";
    QTest::newRow("borrar una tabla") << "DROP TABLE accesos";
    QTest::newRow("crear una tabla") << "CREATE TABLE otra (x TEXT)";
    QTest::newRow("cambiar una tabla") << "ALTER TABLE usuarios ADD COLUMN otra TEXT";
}

void TestRolesDelServidor::la_puerta_no_puede() {
    QFETCH(QString, sql);
    // Granted with the test's own user, before the switch below; the door's role could not grant
    // itself anything.
    const Resultado dado = dar_permisos_de_puerta(rol_->nombre());
    QVERIFY2(dado.exito, qPrintable(dado.mensaje));
    const ComoRol como_puerta(*rol_, *entorno_);
    const QString rechazo = rechazo_de(sql);
    // PostgreSQL words it differently when a privilege is missing and when ownership is, as for
    // DROP or ALTER. A statement that ran gives an empty text and fails here, and so would any
    // unrelated error.
    QVERIFY2(rechazo.contains(QLatin1String("permission denied")) || rechazo.contains(QLatin1String("must be owner")),
             qPrintable(sql + QStringLiteral(": ") + rechazo));
}

// The kiosk's start-up on tables it did not make and may not create, its
// check, its class, its attempt, its photo and the staff's password.
void TestRolesDelServidor::la_puerta_arranca_y_admite() {
    const Resultado dado = dar_permisos_de_puerta(rol_->nombre());
    QVERIFY2(dado.exito, qPrintable(dado.mensaje));
    // Read before the switch, because the door's role may not read the audit trail.
    QCOMPARE(obtener_auditoria({}).last().accion, accion_auditada::permisos_de_servidor);
    {
        // The inner block limits how long the role is in use: the checks after it read the tables
        // as the test's user. The window is declared later in the block, so it is destroyed while
        // the role still applies.
        const ComoRol como_puerta(*rol_, *entorno_);
        SalidaCapturada salida;
        QCOMPARE(preparar_base_kiosco(), QString());
        QCOMPARE(salida.texto(), QString());
        const std::unique_ptr<VentanaKiosco> kiosco = abrir_kiosco();
        QVERIFY(kiosco);
        kiosco->show();
        auto* campo = kiosco->findChild<QLineEdit*>(QStringLiteral("campo_dni"));
        QTest::keyClicks(campo, QStringLiteral("30111222"));
        QTest::keyClick(campo, Qt::Key_Return);
        QVERIFY(esperar_decision(*kiosco));
        QCOMPARE(kiosco->findChild<QLabel*>(QStringLiteral("mensaje"))->text(),
                 QStringLiteral("¡Bienvenido/a, Ana Pérez!"));
        // The photo arrives after the decision, so the test waits for it before looking at the
        // caption that must stay hidden.
        QTRY_VERIFY(!kiosco->esperando_foto());
        QVERIFY(!kiosco->findChild<QLabel*>(QStringLiteral("leyenda_foto"))->isVisible());
        // Takes one of Clara's three classes, hence 2 in the message and, after the block, 2 in
        // the stored row.
        const Decision clase = verificar_acceso(QStringLiteral("40"));
        QCOMPARE(clase.mensaje, QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
        QCOMPARE(clase.deuda, QStringLiteral("Tiene un saldo pendiente de $ 5.000,00."));
        const Decision desconocido = verificar_acceso(QStringLiteral("777"));
        QCOMPARE(desconocido.mensaje, QStringLiteral("DNI no encontrado."));
        registrar_intento(QStringLiteral("777"), false, desconocido.mensaje, ahora());
        QVERIFY(abrir_foto_kiosco(QStringLiteral("30111222")));
        // Reading all of `personal` is refused to this role, yet the door must still learn whether
        // staff accounts exist and check a password.
        QCOMPARE(personal_definido_en_puerta(), std::optional<bool>(true));
        QVERIFY(comprobar_contrasena_en_puerta(QStringLiteral("ana"), clave_de_ana).exito);
        // The wrong password shows that the success above is a real comparison and not an answer
        // given to everyone.
        QVERIFY(!comprobar_contrasena_en_puerta(QStringLiteral("ana"), QStringLiteral("otra-cosa-123")).exito);
        QVERIFY(salida.texto().isEmpty());
    }
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("30111222")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("40"), "clases_disponibles"), std::optional<QString>("2"));
    QCOMPARE(base_prueba::contar_filas("intentos_acceso"), 3);
    QCOMPARE(obtener_usuarios().value(0).ultimo_ingreso, std::optional<QString>("2026-06-10 10:00:00"));
}

// The desk works the members and signs in, but the accounts are changed with
// the schema owner's connection only, and the trail is only ever added to.
void TestRolesDelServidor::la_recepcion_no_cambia_cuentas_ni_auditoria() {
    const Resultado dado = dar_permisos_de_recepcion(rol_->nombre());
    QVERIFY2(dado.exito, qPrintable(dado.mensaje));
    // Stays in force to the end of the test, so the reading of the audit trail further down is
    // done as the desk, which may read it.
    const ComoRol como_recepcion(*rol_, *entorno_);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), QStringLiteral("mal-escrita-1")).exito == false);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    QVERIFY(registrar_usuario("50", "Beto", "Gómez", tipo_mensual, "11", "").exito);
    QVERIFY(renovar_membresia("50", "2026-09-01").exito);
    // The cash desk: this desk's drawer, a renewal charged in cash, the closing.
    QVERIFY(abrir_caja(nombre_de_caja(), 100000).exito);
    const Resultado cobrada = renovar_membresia(
        Renovacion{"50", "2026-10-01", {}, std::nullopt, {1250000, medio_efectivo, false, nombre_de_caja()}});
    QVERIFY2(cobrada.exito, qPrintable(cobrada.mensaje));
    // Exactly one: the first renewal carried no payment and must not have left a charge.
    QCOMPARE(base_prueba::contar_filas("cobros"), 1);
    QVERIFY(eliminar_usuario_desde_lista("40").exito);
    QCOMPARE(obtener_auditoria({}).last().accion, accion_auditada::eliminacion);
    // Reuses the password already accepted for the first account, so the refusal cannot come from
    // the password and has to be the server's.
    const Resultado cuenta = crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_de_ana);
    QVERIFY(!cuenta.exito);
    QVERIFY2(cuenta.mensaje.contains(QLatin1String("permission denied")), qPrintable(cuenta.mensaje));
    // Any refusal will do here, whatever its wording; the statement itself is the failure message,
    // so the one that got through is named.
    for (const char* sql : {"UPDATE auditoria SET detalle = ''", "DELETE FROM auditoria", "TRUNCATE auditoria",
                            "UPDATE personal SET rol = 'administrador'", "DELETE FROM personal", "DROP TABLE usuarios",
                            "CREATE TABLE otra (x TEXT)"}) {
        QVERIFY2(!rechazo_de(QString::fromLatin1(sql)).isEmpty(), sql);
    }
}

QTEST_MAIN(TestRolesDelServidor)
#include "test_roles_del_servidor.moc"
