// Each change of the desk with its row of the trail, by whoever is signed in,
// in the change's own transaction: allowed or refused by the role (the store
// refuses, whatever a window shows), no row without its change and no change
// without its row.
#include "auditoria.h"
#include "base_prueba.h"
#include "copias.h"
#include "cuentas.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "fotos_prueba.h"
#include "inactivos.h"
#include "restauracion.h"
#include "usuarios.h"

#include <QDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// A table of changes, each with the trail row it must leave, is run against two seeded members
// under each kind of session. Every case starts from a new environment, and the rows are compared
// before and after to tell whether a change took hold. Other tests make the change or the trail's
// own insert fail and check that neither is left without the other. The last one restores a copy
// and checks that the trail and the accounts made since then stay.
const QString clave = QStringLiteral("Clave-De-Prueba-4417");

// `nadie` means that no account exists at all, not that somebody failed to sign in; every change
// is allowed then.
enum class Quien { nadie, administrador, recepcion };

// One change and what its trail row must say. `hacer` gets the environment's folder, which only
// the photo needs, and the texts are UTF-8 literals that live as long as the program.
struct Cambio {
    const char* nombre;
    std::function<Resultado(const QString& carpeta)> hacer;
    bool solo_administradores;
    const char* accion;
    const char* dni;
    const char* detalle;
};

// Writes a new picture and stores it as the member's photo. guardar_foto_cambiada reports by
// exception, which is turned into a Resultado so that the photo fits the table like the other
// changes.
Resultado cambiar_foto(const QString& carpeta) {
    const QString origen = QDir(carpeta).filePath(QStringLiteral("nueva.jpg"));
    if (!escribir_archivo(origen, fotos_prueba::todos_los_bytes())) return {false, "sin archivo"};
    try {
        guardar_foto_cambiada(QStringLiteral("30111222"), origen);
        return {true, {}};
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what())};
    }
}

// The details follow from the seeded rows and the environment's date, 2026-06-10: a monthly member
// registered that day expires on 2026-07-10. The modification passes the phone Ana already has, 11
// 5555, so only the surname and the type appear in its detail. Changing a seeded value means
// changing these texts as well.
const Cambio cambios[] = {
    {"registro", [](const QString&) { return registrar_usuario("40", "Beto", "Gómez", tipo_mensual, "11 4444", ""); },
     false, "REGISTRO", "40", "Beto Gómez; tipo: mensual; vence: 2026-07-10; emergencia: 11 4444"},
    {"clases", [](const QString&) { return fijar_clases_disponibles("30111222", 8); }, false, "MODIFICACION",
     "30111222", "clases: 0 → 8"},
    {"renovación", [](const QString&) { return renovar_membresia("30111222", "2026-08-01"); }, false, "RENOVACION",
     "30111222", "vence: 2026-07-01 → 2026-08-01"},
    {"modificación",
     [](const QString&) { return actualizar_usuario("30111222", "Ana", "Paz", tipo_tres_veces, "11 5555"); }, false,
     "MODIFICACION", "30111222", "apellido: Pérez → Paz; tipo: mensual → 3 veces por semana"},
    {"foto", cambiar_foto, false, "FOTO", "30111222", "foto nueva: nueva.jpg"},
    {"eliminación", [](const QString&) { return eliminar_usuario_desde_lista("30111222"); }, true, "ELIMINACION",
     "30111222", "Ana Pérez; tipo: mensual; vence: 2026-07-01; emergencia: 11 5555; clases: 0"},
    {"purga",
     [](const QString&) {
         // The purge takes whatever the search finds. Carla, expired since 2025-12-01, is
         // expected; Ana, valid until 2026-07-01, is not.
         const ResultadoPurga purga = eliminar_inactivos(buscar_inactivos());
         return Resultado{purga.exito, purga.mensaje};
     },
     true, "PURGA", "10", "Carla Ruiz; vencía: 2025-12-01"},
};

void sembrar() {
    base_prueba::sembrar_usuarios({{"30111222", QStringLiteral("Ana"), QStringLiteral("Pérez"), tipo_mensual,
                                    QStringLiteral("2026-07-01"), QStringLiteral("11 5555"), 0},
                                   {"10", QStringLiteral("Carla"), QStringLiteral("Ruiz"), tipo_mensual,
                                    QStringLiteral("2025-12-01"), QString(), 0}});
}

// A text to compare before and after a change. Ana's surname is added to the rows' state, and is
// empty once she has been deleted.
QString estado() {
    return base_prueba::estado_de_las_filas() +
           base_prueba::fila_de_usuario("30111222", {"apellido"}).value_or(QString());
}
}  // namespace

class TestCambiosAuditados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cada_cambio_con_su_fila_data();
    void cada_cambio_con_su_fila();
    void un_cambio_fallido_no_deja_fila();
    void sin_su_fila_no_hay_cambio();
    void la_restauracion_conserva_la_auditoria_y_las_cuentas();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

// The order matters: the tables are made in the environment's database, and the members need the
// tables.
void TestCambiosAuditados::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    sembrar();
}

void TestCambiosAuditados::cleanup() {
    // The session outlives a test unless it is closed, and would sign the next one's changes. It
    // is closed while the environment still exists.
    cerrar_sesion_de_personal();
    entorno_.reset();
}

void TestCambiosAuditados::cada_cambio_con_su_fila_data() {
    QTest::addColumn<int>("cambio");
    QTest::addColumn<int>("quien");
    // Seven changes by three sessions give 21 rows. Index and role travel as int, which QTest can
    // store without registering a type.
    for (int i = 0; i < static_cast<int>(std::size(cambios)); ++i) {
        for (const auto& [quien, nombre] :
             {std::pair{Quien::nadie, "sin cuentas"}, std::pair{Quien::administrador, "administrador"},
              std::pair{Quien::recepcion, "recepción"}}) {
            QTest::addRow("%s, %s", cambios[i].nombre, nombre) << i << static_cast<int>(quien);
        }
    }
}

void TestCambiosAuditados::cada_cambio_con_su_fila() {
    QFETCH(int, cambio);
    QFETCH(int, quien);
    const Cambio& c = cambios[cambio];
    const auto rol = static_cast<Quien>(quien);
    if (rol != Quien::nadie) {
        // The administrator is created first, and both accounts before anybody signs in, so that
        // the only session is the one under test.
        QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave).exito);
        QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave).exito);
        QVERIFY(
            iniciar_sesion(rol == Quien::administrador ? QStringLiteral("ana") : QStringLiteral("beto"), clave).exito);
    }
    // Filtered by action so that the count below is of this change alone, whatever else the
    // accounts and the sign-in may have recorded.
    FiltroDeAuditoria de_la_accion;
    de_la_accion.accion = QString::fromUtf8(c.accion);
    const QString antes = estado();
    const Resultado resultado = c.hacer(entorno_->carpeta());
    const QList<FilaDeAuditoria> filas = obtener_auditoria(de_la_accion);
    // The one refused combination: reception asking for a deletion or a purge. Nothing may change,
    // and the refusal itself leaves no row under that action.
    if (rol == Quien::recepcion && c.solo_administradores) {
        QVERIFY(!resultado.exito);
        QVERIFY2(resultado.mensaje.startsWith(QLatin1String("Solo un administrador puede ")),
                 qPrintable(resultado.mensaje));
        QCOMPARE(estado(), antes);
        QCOMPARE(filas.size(), 0);
        return;
    }
    QVERIFY2(resultado.exito, qPrintable(resultado.mensaje));
    // A photo is exempt because this text need not show it; its trail row is still checked below.
    QVERIFY(estado() != antes || QString::fromUtf8(c.accion) == QLatin1String("FOTO"));
    QCOMPARE(filas.size(), 1);
    const FilaDeAuditoria& fila = filas.first();
    QCOMPARE(fila.momento, QStringLiteral("2026-06-10 10:00:00"));
    // Without accounts there is nobody to name, so the row is expected with an empty name.
    QCOMPARE(fila.personal, rol == Quien::nadie           ? QString()
                            : rol == Quien::administrador ? QStringLiteral("ana")
                                                          : QStringLiteral("beto"));
    QCOMPARE(fila.dni.value_or(QString()), QString::fromUtf8(c.dni));
    QCOMPARE(fila.detalle, QString::fromUtf8(c.detalle));
}

// A change the store turns down, or that the engine refuses, leaves no row.
void TestCambiosAuditados::un_cambio_fallido_no_deja_fila() {
    QVERIFY(!registrar_usuario("30111222", "Otra", "Vez", tipo_mensual, "", "").exito);  // the DNI exists
    QVERIFY(!renovar_membresia("999", "2026-08-01").exito);                              // no such member
    QVERIFY(!actualizar_usuario("999", "A", "B", tipo_mensual, "").exito);
    {
        // Makes inserts into the payment history fail for this block only. The renewal needs that
        // insert, so a failure there must undo the new date and the trail row together.
        base_prueba::FallaDeEscritura falla("historial_pagos", base_prueba::Escritura::Alta);
        QVERIFY(!renovar_membresia("30111222", "2026-08-01").exito);
    }
    // No filter: a row of any action would count.
    QCOMPARE(obtener_auditoria({}).size(), 0);
}

// The row cannot be written: the change it records is not made either.
void TestCambiosAuditados::sin_su_fila_no_hay_cambio() {
    const QString antes = estado();
    // Lasts until the end of the test, so it covers the whole loop. Nobody is signed in, so no
    // change is turned down by its role.
    base_prueba::FallaDeEscritura falla("auditoria", base_prueba::Escritura::Alta, QStringLiteral("sin auditoría"));
    // The changes can share one set of members because none may take hold. If one did, the
    // comparison after the loop would show it.
    for (const Cambio& c : cambios) {
        const Resultado resultado = c.hacer(entorno_->carpeta());
        QVERIFY2(!resultado.exito, c.nombre);
    }
    QCOMPARE(estado(), antes);
    // A photo is a file, which no database rollback removes, so the folder is checked separately.
    QCOMPARE(fotos_prueba::nombres(), QStringList());
}

// A copy brings back the gym's data, not an older trail nor older accounts:
// rows and accounts made after the copy stay, with the restore's own row.
void TestCambiosAuditados::la_restauracion_conserva_la_auditoria_y_las_cuentas() {
    SOLO_EN_ARCHIVO("las copias y su restauración son de los programas solo con el archivo");
    QVERIFY(crear_cuenta(QStringLiteral("ana"), Rol::administrador, clave).exito);
    // Taken when ana is the only account and member 40 does not exist yet; what is added from here
    // on tells kept data from restored data.
    const ResultadoCopia copia = hacer_copia();
    QVERIFY2(copia.exito, qPrintable(copia.motivo));
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave).exito);
    QVERIFY(registrar_usuario("40", "Beto", "Gómez", tipo_mensual, "", "").exito);
    QVERIFY(crear_cuenta(QStringLiteral("beto"), Rol::recepcion, clave).exito);
    QVERIFY(iniciar_sesion(QStringLiteral("beto"), clave).exito);
    QCOMPARE(restaurar_copia(copia.carpeta).mensaje,
             QStringLiteral("Solo un administrador puede restaurar una copia."));
    QVERIFY(iniciar_sesion(QStringLiteral("ana"), clave).exito);
    // Read after the refused attempt and the new sign-in, so that the successful restore alone
    // accounts for the one extra row.
    const QList<FilaDeAuditoria> antes = obtener_auditoria({});
    const Resultado restaurada = restaurar_copia(copia.carpeta);
    QVERIFY2(restaurada.exito, qPrintable(restaurada.mensaje));
    QVERIFY(!base_prueba::fila_de_usuario("40", {"dni"}));  // the member registered after the copy is gone
    const QList<FilaDeAuditoria> despues = obtener_auditoria({});
    QCOMPARE(despues.size(), antes.size() + 1);
    // The earlier rows must keep their order as well as their text; the restore's own row comes
    // last.
    for (int i = 0; i < antes.size(); ++i) QCOMPARE(despues.at(i).detalle, antes.at(i).detalle);
    QCOMPARE(despues.last().accion, accion_auditada::restauracion);
    QCOMPARE(despues.last().personal, QStringLiteral("ana"));
    QVERIFY(despues.last().detalle.startsWith(QLatin1String("copia del ")));
    // The copy knew one account; two here means that beto, made after it, was kept.
    QCOMPARE(obtener_cuentas().size(), 2);
}

QTEST_GUILESS_MAIN(TestCambiosAuditados)
#include "test_cambios_auditados.moc"
