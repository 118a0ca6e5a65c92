// The staff's accounts: the password kept only as its hash, the sign-in and
// its lockout, who may change accounts, and the door's own look at them.
#include "auditoria.h"
#include "base_prueba.h"
#include "contrasenas.h"
#include "cuentas.h"
#include "entorno_prueba.h"
#include "salida_capturada.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <memory>

namespace {
// Each password also serves as the other's wrong one, so neither may contain the other. Both are
// long and unusual, so that finding one in a table, a file or a log line can't be chance. Both
// hold a Ú, which takes two bytes in UTF-8; a search through raw bytes must encode them first.
const QString clave_de_ana = QStringLiteral("Clave-De-Ana-Única-7391");
const QString clave_de_beto = QStringLiteral("Clave-De-Beto-Única-5528");

// Every text the database holds, table by table, row by row.
QStringList todo_lo_guardado() {
    QStringList textos;
    for (const QString& tabla : base_prueba::tablas()) {
        Conexion conexion;
        // A table name can't be bound as a parameter, so it is joined into the text. SELECT *
        // brings in columns added later without a change here.
        Consulta consulta = conexion.lectura(QStringLiteral("SELECT * FROM ") + tabla);
        while (consulta.siguiente()) {
            for (int columna = 0; columna < consulta.columnas(); ++columna) textos << consulta.texto(columna);
        }
    }
    return textos;
}

// Every byte of every file under the base folder.
QByteArray todos_los_archivos(const QString& carpeta) {
    QByteArray bytes;
    // Without QDir::Hidden the iterator would pass over hidden files, and a password left in one
    // would go unnoticed.
    QDirIterator archivos(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (archivos.hasNext()) {
        QFile archivo(archivos.next());
        if (archivo.open(QIODevice::ReadOnly)) bytes += archivo.readAll();
    }
    return bytes;
}

// Sets just the action, leaving the filter's other fields at their defaults. The tests read the
// result by position, at(8) as the ninth failure and last() as the newest, so they depend on rows
// coming back oldest first.
QList<FilaDeAuditoria> trail_de(const QString& accion) {
    FiltroDeAuditoria filtro;
    filtro.accion = accion;
    return obtener_auditoria(filtro);
}

// Steps on from the clock's present reading, so calls add up: 241 s and then 60 s leave it 5 min 1
// s after the start.
void avanzar_reloj(int segundos) { fijar_reloj(ahora().addSecs(segundos)); }
}  // namespace

// Each case starts on fresh tables with nobody signed in, creates the accounts it needs through
// the store's own functions, and then compares three things: the message returned, the accounts as
// listed, and the rows added to the audit trail. The signed-in person is state shared across
// calls, so the order of signing in and out inside a case matters. Time moves only when a case
// moves it, which lets the lockout be tested to the second.
class TestCuentas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before a test function and cleanup after it, and does so again for each
    // data row, so a row never meets the accounts of the row before.
    void init();
    void cleanup();

    void el_hash_verifica_la_contrasena_y_nada_mas();
    void la_contrasena_no_queda_en_ningun_lado();
    // Qt Test pairs this with the slot of the same name without _data: it fills the table first,
    // then the test runs once per row.
    void nombres_y_contrasenas_data();
    void nombres_y_contrasenas();
    void sin_cuentas_nadie_inicia_sesion();
    void inicio_de_sesion_data();
    void inicio_de_sesion();
    void cinco_fallos_bloquean_cinco_minutos();
    void solo_un_administrador_cambia_cuentas();
    void el_ultimo_administrador_no_se_deshabilita();
    void restablecer_desbloquea();
    void la_puerta_pregunta_sin_escribir();

private:
    // Held by pointer so that cleanup can end it at a chosen point and init can build a new one
    // for the next case.
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestCuentas::init() {
    // The environment comes first because crear_tablas works inside it. Later cases expect the
    // clock to read 2026-06-10 10:00:00 from here on, without setting it themselves.
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
}

void TestCuentas::cleanup() {
    // Several cases end with someone still signed in. Left open, a receptionist's session would
    // make the next case's first crear_cuenta fail for lack of permission.
    cerrar_sesion_de_personal();
    entorno_.reset();
}

void TestCuentas::el_hash_verifica_la_contrasena_y_nada_mas() {
    const QString cifrada = cifrar_contrasena(clave_de_ana);
    // The stored text starts with the name of its algorithm, so this pins the argon2id variant and
    // not merely some hash.
    QVERIFY(cifrada.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!cifrada.contains(clave_de_ana));
    QVERIFY(contrasena_coincide(clave_de_ana, cifrada));
    QVERIFY(!contrasena_coincide(clave_de_beto, cifrada));
    // The right password with one more character must fail, which shows that the tail of a longer
    // text is not ignored.
    QVERIFY(!contrasena_coincide(clave_de_ana + u'x', cifrada));
    // A salt of its own: the same password never gives the same text twice.
    QVERIFY(cifrar_contrasena(clave_de_ana) != cifrada);
    // One character of the hash changed: it verifies nothing.
    QString cambiada = cifrada;
    const qsizetype ultimo = cambiada.size() - 1;
    // The new character must differ from the old one: a final A becomes B, anything else becomes
    // A. Both belong to the Base64 alphabet, so the text still looks like a hash and just its
    // value is off.
    cambiada[ultimo] = cambiada[ultimo] == u'A' ? u'B' : u'A';
    QVERIFY(!contrasena_coincide(clave_de_ana, cambiada));
    // An empty or malformed hash counts as a plain mismatch; an exception here would fail the
    // test.
    QVERIFY(!contrasena_coincide(clave_de_ana, QString()));
    QVERIFY(!contrasena_coincide(clave_de_ana, QStringLiteral("no es un hash")));
}

// Created, signed in with, reset and mistyped: the clear text is in no table,
// no file of the base folder and no line the store wrote.
void TestCuentas::la_contrasena_no_queda_en_ningun_lado() {
    // Must exist before the first call to the store, or lines written earlier would escape the
    // search at the end.
    SalidaCapturada salida;
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    // The mistyped password is itself one of the two searched for, so a failure row or log line
    // that quoted what was typed would be caught.
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_beto).exito == false);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_de_beto).exito);
    // The new password is the old one plus a suffix, so searching for clave_de_beto finds either
    // of them.
    QVERIFY(restablecer_contrasena(QStringLiteral("beto"), clave_de_beto + QStringLiteral("-nueva")).exito);
    // A password typed where the account goes is not kept either.
    QVERIFY(!iniciar_sesion(clave_de_beto, clave_de_ana).exito);
    // Signing out writes a row of its own; doing it before the tables are read puts that row in
    // the search too.
    cerrar_sesion();
    const QStringList guardado = todo_lo_guardado();
    // With an empty list the loop below would pass without having looked at anything.
    QVERIFY(!guardado.isEmpty());
    for (const QString& clara : {clave_de_ana, clave_de_beto}) {
        for (const QString& texto : guardado) QVERIFY2(!texto.contains(clara), qPrintable(texto));
        // Reads the raw bytes as well as the tables, since a file can hold text that no SELECT
        // returns.
        QVERIFY(!todos_los_archivos(entorno_->carpeta()).contains(clara.toUtf8()));
        QVERIFY(!salida.texto().contains(clara));
    }
}

void TestCuentas::nombres_y_contrasenas_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("cuenta");  // as kept; empty: refused
    QTest::addColumn<QString>("mensaje");
    const QString largo_de_nombre = QStringLiteral(
        "El nombre de la cuenta debe tener de 1 a 32 letras sin acentos, números, puntos, guiones o guiones bajos.");
    QTest::newRow("simple") << "ana" << clave_de_ana << "ana"
                            << "Cuenta «ana» creada (Administrador).";
    // Blanks at the ends are cut and capitals lowered before the name is checked and kept: "
    // Ana.Paz " becomes ana.paz. A blank inside, as in "ana paz" below, is refused instead.
    QTest::newRow("mayúsculas y blancos") << "  Ana.Paz " << clave_de_ana << "ana.paz"
                                          << "Cuenta «ana.paz» creada (Administrador).";
    QTest::newRow("vacío") << "" << clave_de_ana << "" << largo_de_nombre;
    QTest::newRow("con acento") << "josé" << clave_de_ana << "" << largo_de_nombre;
    QTest::newRow("con blanco") << "ana paz" << clave_de_ana << "" << largo_de_nombre;
    // One character past the limit of 32.
    QTest::newRow("largo") << QString(33, u'a') << clave_de_ana << "" << largo_de_nombre;
    // Seven characters, one short of the minimum.
    QTest::newRow("contraseña corta") << "ana"
                                      << "1234567"
                                      << ""
                                      << "La contraseña debe tener al menos 8 caracteres.";
    // With its leading blank this has nine characters, so length can't be the reason for the
    // refusal. Unlike a name, a password is not trimmed: it is turned down, so nobody ends up with
    // one that differs from what they typed.
    QTest::newRow("contraseña con blancos al borde") << "ana"
                                                     << " 12345678"
                                                     << ""
                                                     << "La contraseña no puede empezar ni terminar con espacios.";
}

void TestCuentas::nombres_y_contrasenas() {
    QFETCH(QString, nombre);
    QFETCH(QString, contrasena);
    QFETCH(QString, cuenta);
    QFETCH(QString, mensaje);
    const Resultado resultado = crear_cuenta(nombre, Rol::administrador, contrasena);
    QCOMPARE(resultado.mensaje, mensaje);
    // The cuenta column doubles as the expected outcome: empty means refused, and then no account
    // may be listed and hay_personal must still say no.
    QCOMPARE(resultado.exito, !cuenta.isEmpty());
    const QList<CuentaDePersonal> cuentas = obtener_cuentas();
    QCOMPARE(cuentas.size(), cuenta.isEmpty() ? 0 : 1);
    QCOMPARE(hay_personal(), !cuenta.isEmpty());
    if (cuenta.isEmpty()) return;
    QCOMPARE(cuentas.first().cuenta, cuenta);
    QCOMPARE(cuentas.first().creada, QStringLiteral("2026-06-10 10:00:00"));
    // The duplicate is looked for after the name is lowered, so "ANA" collides with "ana". The
    // role and password differ, which shows that the name alone decides.
    const Resultado otra = crear_cuenta(cuenta.toUpper(), Rol::recepcion, clave_de_beto);
    QCOMPARE(otra.mensaje, QStringLiteral("Ya existe una cuenta con el nombre «%1».").arg(cuenta));
    // The refused duplicate leaves no row, so the one from the first creation stands alone.
    QCOMPARE(trail_de(accion_auditada::cuenta_creada).size(), 1);
}

void TestCuentas::sin_cuentas_nadie_inicia_sesion() {
    QVERIFY(!hay_personal());
    const Resultado resultado = iniciar_sesion(QStringLiteral("ana"), clave_de_ana);
    // The same words as for a wrong password on an existing account, so the screen doesn't tell
    // which names exist. The difference is kept for the trail's detalle.
    QCOMPARE(resultado.mensaje, QStringLiteral("Cuenta o contraseña incorrecta."));
    QVERIFY(!sesion_de_personal());
    // The failure is in the trail, without the name typed.
    const QList<FilaDeAuditoria> fallidas = trail_de(accion_auditada::sesion_fallida);
    QCOMPARE(fallidas.size(), 1);
    // What was typed as a name may be a password put in the wrong field, so an unknown one is not
    // copied to the trail.
    QCOMPARE(fallidas.first().personal, QString());
    QCOMPARE(fallidas.first().detalle, QStringLiteral("cuenta desconocida"));
}

// An empty accion means the attempt is turned back before anything is written. The actions are
// spelled out here instead of taken from accion_auditada, so a change in the stored text shows up
// as a failure.
void TestCuentas::inicio_de_sesion_data() {
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("contrasena");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("personal");  // in the trail's row
    QTest::newRow("administradora") << "ana" << clave_de_ana << "Sesión iniciada: ana (Administrador)."
                                    << "INICIO DE SESION"
                                    << "ana";
    QTest::newRow("recepcionista con mayúsculas") << " BETO " << clave_de_beto << "Sesión iniciada: beto (Recepción)."
                                                  << "INICIO DE SESION"
                                                  << "beto";
    // Same message as for the unknown account below, but here the trail names ana, because the
    // account exists.
    QTest::newRow("contraseña ajena") << "ana" << clave_de_beto << "Cuenta o contraseña incorrecta."
                                      << "SESION FALLIDA"
                                      << "ana";
    QTest::newRow("cuenta desconocida") << "carla" << clave_de_ana << "Cuenta o contraseña incorrecta."
                                        << "SESION FALLIDA"
                                        << "";
    // clave_de_beto is dora's right password in this test, so the refusal comes from the account
    // being disabled and not from a mismatch.
    QTest::newRow("deshabilitada") << "dora" << clave_de_beto
                                   << "La cuenta «dora» está deshabilitada. Pedile a un administrador que la habilite."
                                   << "SESION FALLIDA"
                                   << "dora";
    QTest::newRow("sin contraseña") << "ana"
                                    << ""
                                    << "Escribí tu contraseña."
                                    << ""
                                    << "";
    QTest::newRow("sin cuenta") << "" << clave_de_ana << "Escribí el nombre de tu cuenta."
                                << ""
                                << "";
}

void TestCuentas::inicio_de_sesion() {
    QFETCH(QString, cuenta);
    QFETCH(QString, contrasena);
    QFETCH(QString, mensaje);
    QFETCH(QString, accion);
    QFETCH(QString, personal);
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_de_beto).exito);
    QVERIFY(crear_cuenta(QStringLiteral("dora"), Rol::recepcion, clave_de_beto).exito);
    // Disabling goes through because nobody is signed in yet; the role check turns people away
    // once a receptionist has a session.
    QVERIFY(habilitar_cuenta(QStringLiteral("dora"), false).exito);
    // The set-up writes rows of its own, so the test measures what the attempt adds and not the
    // total.
    const int filas_antes = obtener_auditoria({}).size();

    const Resultado resultado = iniciar_sesion(cuenta, contrasena);
    QCOMPARE(resultado.mensaje, mensaje);
    QCOMPARE(resultado.exito, accion == QLatin1String("INICIO DE SESION"));
    QCOMPARE(personal_en_sesion(), resultado.exito ? personal : QString());
    const QList<FilaDeAuditoria> filas = obtener_auditoria({});
    QCOMPARE(filas.size(), filas_antes + (accion.isEmpty() ? 0 : 1));
    if (accion.isEmpty()) return;
    QCOMPARE(filas.last().accion, accion);
    QCOMPARE(filas.last().personal, personal);
    if (resultado.exito) {
        const auto cuentas = obtener_cuentas();
        // Looks the account up by name, since the signed-in one may be ana or beto. Both were
        // created above, so the search finds a row.
        const auto esta = std::find_if(cuentas.cbegin(), cuentas.cend(),
                                       [&](const CuentaDePersonal& c) { return c.cuenta == personal; });
        QCOMPARE(esta->ultimo_ingreso, QStringLiteral("2026-06-10 10:00:00"));
        cerrar_sesion();
        // The closing row must still carry the name of the person leaving, although the session is
        // empty once the call returns.
        QCOMPARE(obtener_auditoria({}).last().accion, accion_auditada::cierre_de_sesion);
        QCOMPARE(obtener_auditoria({}).last().personal, personal);
        QVERIFY(!sesion_de_personal());
    }
}

void TestCuentas::cinco_fallos_bloquean_cinco_minutos() {
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    // Starts at 1 and stops below the limit, so with a limit of 5 it makes four failures, one
    // short of the lock. The texts and totals further down spell out the 5 and would have to
    // change along with the constant.
    for (int fallo = 1; fallo < intentos_antes_del_bloqueo; ++fallo) {
        QCOMPARE(iniciar_sesion(QStringLiteral("ana"), clave_de_beto).mensaje,
                 QStringLiteral("Cuenta o contraseña incorrecta."));
    }
    // A right password between wrong ones starts the count again.
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    cerrar_sesion_de_personal();
    // Four more failures. Had the good sign-in not reset the count, the first of these would
    // already be the fifth.
    for (int fallo = 1; fallo < intentos_antes_del_bloqueo; ++fallo) {
        QVERIFY(!iniciar_sesion(QStringLiteral("ana"), clave_de_beto).exito);
    }
    const QString bloqueada = QStringLiteral(
        "La cuenta «ana» quedó bloqueada por 5 contraseñas incorrectas seguidas. Probá de nuevo en 5 minutos.");
    // The failure that reaches the limit already answers with the lock message instead of the
    // usual one.
    QCOMPARE(iniciar_sesion(QStringLiteral("ana"), clave_de_beto).mensaje, bloqueada);
    QCOMPARE(obtener_cuentas().first().bloqueada_hasta, QStringLiteral("2026-06-10 10:05:00"));
    // Locked, the right password does not open it either.
    QCOMPARE(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).mensaje, bloqueada);
    // 241 seconds put the clock at 10:04:01, with 59 seconds left. The wait is rounded up, so it
    // reads "1 minuto" and never zero while the lock holds.
    avanzar_reloj(4 * 60 + 1);
    QCOMPARE(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).mensaje,
             QStringLiteral("La cuenta «ana» quedó bloqueada por 5 contraseñas incorrectas seguidas. Probá de nuevo "
                            "en 1 minuto."));
    QVERIFY(!sesion_de_personal());
    // The clock now reads 10:05:01, one second past the end. The two refusals during the lock did
    // not push that end back, or this sign-in would fail.
    avanzar_reloj(60);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    const QList<FilaDeAuditoria> fallidas = trail_de(accion_auditada::sesion_fallida);
    // Four before the good sign-in, five up to the lock and two while locked: refusals during the
    // lock are recorded too.
    QCOMPARE(fallidas.size(), 4 + 5 + 2);
    // Index 8 is the ninth failure, the fifth of the second run. Its "5 de 5" proves that the
    // count restarted, as the loop above checks just that the sign-ins failed.
    QCOMPARE(fallidas.at(8).detalle,
             QStringLiteral("contraseña incorrecta (5 de 5): bloqueada hasta 2026-06-10 10:05:00"));
    QCOMPARE(fallidas.at(9).detalle, QStringLiteral("cuenta bloqueada hasta 2026-06-10 10:05:00"));
}

void TestCuentas::solo_un_administrador_cambia_cuentas() {
    // The first account is made with nobody signed in (no account yet).
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_de_beto).exito);
    QVERIFY(iniciar_sesion(QStringLiteral("beto"), clave_de_beto).exito);
    const QString motivo = QStringLiteral("Solo un administrador puede administrar las cuentas del personal.");
    QCOMPARE(crear_cuenta(QStringLiteral("carla"), Rol::administrador, clave_de_beto).mensaje, motivo);
    QCOMPARE(habilitar_cuenta(QStringLiteral("ana"), false).mensaje, motivo);
    QCOMPARE(restablecer_contrasena(QStringLiteral("ana"), clave_de_beto).mensaje, motivo);
    // The refusals must also have changed nothing: carla was not added and ana is still enabled.
    QCOMPARE(obtener_cuentas().size(), 2);
    QVERIFY(obtener_cuentas().first().activa);
    cerrar_sesion();
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    QCOMPARE(crear_cuenta(QStringLiteral("carla"), Rol::recepcion, clave_de_beto).mensaje,
             QStringLiteral("Cuenta «carla» creada (Recepción)."));
    QCOMPARE(habilitar_cuenta(QStringLiteral("carla"), false).mensaje, QStringLiteral("Cuenta «carla» deshabilitada."));
    QCOMPARE(habilitar_cuenta(QStringLiteral("carla"), true).mensaje, QStringLiteral("Cuenta «carla» habilitada."));
    QCOMPARE(habilitar_cuenta(QStringLiteral("nadie"), false).mensaje, QStringLiteral("No existe la cuenta «nadie»."));
    const QList<FilaDeAuditoria> creadas = trail_de(accion_auditada::cuenta_creada);
    // ana, beto and carla; the attempt that beto made as a receptionist is not among them.
    QCOMPARE(creadas.size(), 3);
    // The first account was made with nobody signed in, so its row names no one; carla's names the
    // administrator who made it.
    QCOMPARE(creadas.first().personal, QString());
    QCOMPARE(creadas.last().personal, QStringLiteral("ana"));
    QCOMPARE(creadas.last().detalle, QStringLiteral("cuenta: carla; rol: recepcion"));
    // Counts changes that took place: the refused attempt on ana and the one on the missing
    // "nadie" add no row.
    QCOMPARE(trail_de(accion_auditada::cuenta_deshabilitada).size(), 1);
    QCOMPARE(trail_de(accion_auditada::cuenta_habilitada).size(), 1);
}

void TestCuentas::el_ultimo_administrador_no_se_deshabilita() {
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    // Refused even with nobody signed in, so the rule depends on how many enabled administrators
    // would remain and not on who asks.
    QCOMPARE(
        habilitar_cuenta(QStringLiteral("ana"), false).mensaje,
        QStringLiteral("«ana» es el único administrador habilitado: sin él nadie podría administrar las cuentas."));
    // With a second administrator that rule no longer applies to ana, so the next refusal can come
    // just from the account being her own.
    QVERIFY(crear_cuenta(QStringLiteral("bruno"), Rol::administrador, clave_de_beto).exito);
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    QCOMPARE(habilitar_cuenta(QStringLiteral("ana"), false).mensaje,
             QStringLiteral("No puede deshabilitar su propia cuenta mientras la usa."));
    QVERIFY(habilitar_cuenta(QStringLiteral("bruno"), false).exito);
    QVERIFY(obtener_cuentas().first().activa);
    QVERIFY(!obtener_cuentas().last().activa);
}

void TestCuentas::restablecer_desbloquea() {
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave_de_beto).exito);
    // Starts at 0, unlike the loops in the lockout test, so it makes all five failures and the
    // account ends up locked.
    for (int fallo = 0; fallo < intentos_antes_del_bloqueo; ++fallo) {
        QVERIFY(!iniciar_sesion(QStringLiteral("beto"), clave_de_ana).exito);
    }
    QVERIFY(!obtener_cuentas().last().bloqueada_hasta.isEmpty());
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    const QString nueva = QStringLiteral("Otra-Clave-De-Beto-9911");
    QCOMPARE(restablecer_contrasena(QStringLiteral("beto"), nueva).mensaje,
             QStringLiteral("Contraseña de «beto» restablecida."));
    cerrar_sesion();
    QVERIFY(!iniciar_sesion(QStringLiteral("beto"), clave_de_beto).exito);
    // The clock has not moved since the lock, so it is the reset that lifted it and not the
    // passing of time.
    QVERIFY(iniciar_sesion(QStringLiteral("beto"), nueva).exito);
    // value(0) yields a default row when the list is empty, so a missing entry fails the
    // comparison instead of reading out of range.
    QCOMPARE(trail_de(accion_auditada::clave_restablecida).value(0).detalle, QStringLiteral("cuenta: beto"));
}

// The door asks whether accounts exist and checks a password without writing
// anything; its own five wrong passwords lock that account at the door only.
void TestCuentas::la_puerta_pregunta_sin_escribir() {
    // The answer is optional, so "no accounts" is told apart from having no answer; the comparison
    // demands a definite no.
    QCOMPARE(personal_definido_en_puerta(), std::optional<bool>(false));
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave_de_ana).exito);
    QVERIFY(crear_cuenta(QStringLiteral("dora"), Rol::recepcion, clave_de_beto).exito);
    QVERIFY(habilitar_cuenta(QStringLiteral("dora"), false).exito);
    QCOMPARE(personal_definido_en_puerta(), std::optional<bool>(true));
    const int filas = obtener_auditoria({}).size();
    QVERIFY(comprobar_contrasena_en_puerta(QStringLiteral("Ana"), clave_de_ana).exito);
    QVERIFY(!comprobar_contrasena_en_puerta(QStringLiteral("dora"), clave_de_beto).exito);
    QVERIFY(!comprobar_contrasena_en_puerta(QStringLiteral("nadie"), clave_de_ana).exito);
    for (int fallo = 0; fallo < intentos_antes_del_bloqueo; ++fallo) {
        QCOMPARE(comprobar_contrasena_en_puerta(QStringLiteral("ana"), clave_de_beto).exito, false);
    }
    // The right password is refused as well, and the message says why.
    QVERIFY(comprobar_contrasena_en_puerta(QStringLiteral("ana"), clave_de_ana)
                .mensaje.contains(QLatin1String("bloqueada")));
    // Compared before the desk sign-in below, which writes a row of its own.
    QCOMPARE(obtener_auditoria({}).size(), filas);
    QVERIFY(obtener_cuentas().first().bloqueada_hasta.isEmpty());  // the desk is not locked out
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave_de_ana).exito);
    // Exactly 300 seconds: the door's lock is over at the fifth minute itself, not just after it.
    avanzar_reloj(5 * 60);
    QVERIFY(comprobar_contrasena_en_puerta(QStringLiteral("ana"), clave_de_ana).exito);
}

// Builds a main with a core application, so the test needs no display. The .moc included below is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestCuentas)
#include "test_cuentas.moc"
