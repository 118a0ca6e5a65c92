// Roles and the audit trail's rows: what each role may do, and a row written
// with its change and read back by its filters.
#include "auditoria.h"
#include "auditoria_con_conexion.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "permisos.h"

#include <QTest>

// Checks permissions first as pure session state and then the audit trail against a real database.
// The permission tests put a person straight into the session, with no account or password, and
// ask what that role may do and what reason a refusal gives. The last test builds its own
// environment, since it alone reads and writes rows, and follows them through an abandoned
// transaction, a confirmed one and a lone write. The session is shared by all of them, so it is
// closed after each test.
class TestPersonal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { cerrar_sesion_de_personal(); }
    void sin_cuentas_todo_se_permite();
    void cada_rol_puede_lo_suyo_data();
    void cada_rol_puede_lo_suyo();
    void la_fila_va_con_su_cambio();
};

void TestPersonal::sin_cuentas_todo_se_permite() {
    // Walks the enum by number, so it relies on values that run from 0 without gaps and on
    // administrar_personal being the last. A permission placed after it would not be visited.
    for (int p = 0; p <= static_cast<int>(Permiso::administrar_personal); ++p) {
        QVERIFY(permitido(static_cast<Permiso>(p)));
        QVERIFY(!motivo_sin_permiso(static_cast<Permiso>(p)));
    }
    QCOMPARE(personal_en_sesion(), QString());
}

void TestPersonal::cada_rol_puede_lo_suyo_data() {
    QTest::addColumn<int>("permiso");
    QTest::addColumn<bool>("recepcion");
    QTest::addColumn<QString>("motivo");
    // The permission travels as an int, a type that Qt Test columns take without registration. An
    // empty motive stands for "allowed", and fromUtf8 keeps the accents of the others.
    const auto caso = [](const char* nombre, Permiso p, bool recepcion, const char* motivo = "") {
        QTest::newRow(nombre) << static_cast<int>(p) << recepcion << QString::fromUtf8(motivo);
    };
    caso("registrar", Permiso::registrar, true);
    caso("renovar", Permiso::renovar, true);
    caso("cobrar", Permiso::cobrar, true);
    caso("modificar", Permiso::modificar, true);
    caso("cambiar la foto", Permiso::cambiar_foto, true);
    caso("ver la puerta", Permiso::ver_puerta, true);
    caso("eliminar", Permiso::eliminar_usuario, false, "Solo un administrador puede eliminar socios.");
    caso("purgar", Permiso::purgar, false, "Solo un administrador puede eliminar a los inactivos.");
    caso("restaurar", Permiso::restaurar_copia, false, "Solo un administrador puede restaurar una copia.");
    caso("precios", Permiso::fijar_precios, false, "Solo un administrador puede cambiar los precios.");
    caso("anular", Permiso::anular_cobro, false, "Solo un administrador puede anular un cobro.");
    caso("auditoría", Permiso::ver_auditoria, false, "Solo un administrador puede ver la auditoría.");
    caso("personal", Permiso::administrar_personal, false,
         "Solo un administrador puede administrar las cuentas del personal.");
}

void TestPersonal::cada_rol_puede_lo_suyo() {
    QFETCH(int, permiso);
    QFETCH(bool, recepcion);
    QFETCH(QString, motivo);
    const auto p = static_cast<Permiso>(permiso);
    iniciar_sesion_de_personal({QStringLiteral("ana"), Rol::administrador});
    QVERIFY(permitido(p));
    // Takes the place of ana's session without a sign-out in between.
    iniciar_sesion_de_personal({QStringLiteral("beto"), Rol::recepcion});
    QCOMPARE(permitido(p), recepcion);
    // No reason at all becomes an empty text here, which matches the default motive of the allowed
    // rows.
    QCOMPARE(motivo_sin_permiso(p).value_or(QString()), motivo);
}

void TestPersonal::la_fila_va_con_su_cambio() {
    EntornoPrueba entorno;
    crear_tabla_auditoria();
    iniciar_sesion_de_personal({QStringLiteral("ana"), Rol::administrador});
    {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        // Uses the connection that holds the transaction; that is what ties the row to the change
        // and makes both vanish together when confirmar is not called.
        anotar_auditoria(conexion, accion_auditada::precio, QString(), QStringLiteral("Mensual: $ 1 → $ 2"));
        // Not committed: no row.
    }
    QCOMPARE(obtener_auditoria({}).size(), 0);
    {
        Conexion conexion;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        anotar_auditoria(conexion, accion_auditada::renovacion, QStringLiteral("30111222"),
                         QStringLiteral("2026-06-10 → 2026-07-10"));
        transaccion.confirmar();
    }
    // Signing out first gives the next row an empty personal, so the filter by person has
    // something to leave out.
    cerrar_sesion_de_personal();
    {
        // No transaction this time: the row is kept on its own as soon as it is written.
        Conexion conexion;
        anotar_auditoria(conexion, accion_auditada::registro, QStringLiteral("40"), QStringLiteral("mensual"));
    }
    const QList<FilaDeAuditoria> todas = obtener_auditoria({});
    QCOMPARE(todas.size(), 2);
    QCOMPARE(todas.at(0).personal, QStringLiteral("ana"));
    QCOMPARE(todas.at(0).momento, QStringLiteral("2026-06-10 10:00:00"));
    QCOMPARE(todas.at(1).personal, QString());
    FiltroDeAuditoria de_ana;
    de_ana.personal = QStringLiteral("ana");
    QCOMPARE(obtener_auditoria(de_ana).size(), 1);
    FiltroDeAuditoria otro_dia;
    // Both rows are from 10 June, so a range that starts on the 11th finds none.
    otro_dia.desde = QDate(2026, 6, 11);
    QCOMPARE(obtener_auditoria(otro_dia).size(), 0);
    FiltroDeAuditoria por_dni;
    por_dni.dni = QStringLiteral("40");
    // The renewal comes first in the full list, so a filter that ignored the dni would give its
    // action here and not REGISTRO.
    QCOMPARE(obtener_auditoria(por_dni).value(0).accion, QStringLiteral("REGISTRO"));
}

QTEST_MAIN(TestPersonal)
#include "test_personal.moc"
