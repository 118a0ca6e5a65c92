/*
 * Follows a member through registration, listing, renewal, change and deletion, checking after
 * each call the answer text, the stored row, the movements written and the photo folder. init()
 * gives each test its own environment with new tables and a pinned clock, and cleanup() takes it
 * down, so tests share no data. Refused calls are checked for what they must leave alone as much
 * as for their message. Some tests alter rows or drop tables directly to reach states that the
 * calls under test would not produce, and expected database errors are worded according to the
 * engine in use.
 */
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "fotos.h"
#include "usuarios.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {
// Answers are compared whole, so a change of wording in these texts has to be made here too.
const QString mensaje_registrado = QStringLiteral("Usuario registrado exitosamente.");
const QString mensaje_dni_existe = QStringLiteral("El DNI ya existe.");

using namespace base_prueba;

int contar(const char* tabla) { return contar_filas(tabla); }

// Names in the photo folder, temporary leftovers included.
QStringList archivos_en_fotos(const EntornoPrueba& entorno) {
    // Hidden names are included so that a leftover copy beginning with a dot would show, and
    // folders so that one posing as a photo is listed. A folder that does not exist gives an empty
    // list.
    return QDir(entorno.fotos()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}
}  // namespace

class TestUsuarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void vencimiento_data();
    void vencimiento();
    void registro_guarda_socio_y_movimiento();
    void registro_rechazado_data();
    void registro_rechazado();
    void registro_con_foto_conserva_extension_y_fecha();
    void registro_sin_foto_por_copia_fallida_data();
    void registro_sin_foto_por_copia_fallida();
    void registro_rechazado_no_toca_la_foto_existente();
    void clases_disponibles();
    void renovacion();
    void renovacion_de_dni_inexistente();
    void actualizacion_data();
    void actualizacion();
    void actualizacion_rechazada();
    void eliminacion();
    void eliminacion_con_foto_que_no_se_puede_quitar();
    void listado_en_orden_de_texto_con_ultimo_ingreso();
    void listado_conserva_fecha_ilegible();
    void ingresos_de_hoy();
    void ingresos_sin_tabla_es_cero();
    void ingresos_sobre_archivo_que_no_es_base_lanza();
    void texto_de_cualquier_clase_tal_cual_data();
    void texto_de_cualquier_clase_tal_cual();

private:
    // QTest uses one object for all the tests, so the environment is held by pointer in order to
    // be made anew for each.
    std::unique_ptr<EntornoPrueba> entorno_;
};

// Runs before every test and before every row of a data-driven one. The environment comes first
// because the tables are created inside it.
void TestUsuarios::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
}

// Releasing it here means the old environment is gone before the next one is built; assigning over
// it in init() would construct the new one first and destroy the old one afterwards.
void TestUsuarios::cleanup() { entorno_.reset(); }

// The expiry is the same day of the next month, brought back to that month's last day when it is
// too short: 31 January gives 28 February, or the 29th in a leap year.
void TestUsuarios::vencimiento_data() {
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("15 March") << QDate(2026, 3, 15) << "2026-04-15";
    QTest::newRow("31 January") << QDate(2026, 1, 31) << "2026-02-28";
    QTest::newRow("31 January, leap year") << QDate(2028, 1, 31) << "2028-02-29";
    // The century rule from both sides: 2000 is divisible by 400 and has a 29 February, while 2100
    // in the next row is not and has none.
    QTest::newRow("30 January, 2000 is leap") << QDate(2000, 1, 30) << "2000-02-29";
    QTest::newRow("31 January, 2100 is not leap") << QDate(2100, 1, 31) << "2100-02-28";
    QTest::newRow("31 March") << QDate(2026, 3, 31) << "2026-04-30";
    QTest::newRow("20 December") << QDate(2026, 12, 20) << "2027-01-20";
    QTest::newRow("31 December") << QDate(2026, 12, 31) << "2027-01-31";
    // The day number is kept, not the end of the month: the last day of February leads to 29
    // March, not to the 31st.
    QTest::newRow("29 February") << QDate(2028, 2, 29) << "2028-03-29";
}

void TestUsuarios::vencimiento() {
    QFETCH(QDate, dia);
    QFETCH(QString, esperado);
    // The last second of the day, so a calculation that slipped into the next day would show up as
    // a different date.
    fijar_reloj(QDateTime(dia, QTime(23, 59, 59)));
    // The type of membership makes no difference to the length: all three get one month.
    for (const QString& tipo : {tipo_mensual, tipo_tres_veces, tipo_clases}) {
        QCOMPARE(calcular_fecha_vencimiento(tipo), esperado);
    }
    // Registers as well, so the date that is stored is checked and not just the one that is
    // calculated.
    QCOMPARE(registrar_usuario("1", "Ana", "Paz", tipo_mensual, "").mensaje, mensaje_registrado);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("1"), "fecha_vencimiento"), esperado);
}

void TestUsuarios::registro_guarda_socio_y_movimiento() {
    fijar_reloj(QDateTime(QDate(2026, 6, 10), QTime(9, 5, 7)));
    // The DNI starts with a zero, which is lost if it is ever treated as a number, and the
    // emergency contact carries quotes and a comment mark that must be stored as written.
    const Resultado resultado = registrar_usuario("0123", "José María", "Núñez", tipo_clases, "11 4444-5555 'x'; --");
    QVERIFY(resultado.exito);
    QCOMPARE(resultado.mensaje, mensaje_registrado);
    // The two closing zeros are clases_disponibles and accesos: even a class-pack member starts
    // with no classes until they are set separately.
    QCOMPARE(
        fila_de_usuario("0123", {"nombre", "apellido", "tipo_membresia", "fecha_registro", "fecha_vencimiento",
                                 "numero_emergencia", "clases_disponibles", "accesos"}),
        QStringLiteral("José María|Núñez|clases mensuales|2026-06-10 09:05:07|2026-07-10|11 4444-5555 'x'; --|0|0"));
    QCOMPARE(movimientos({"dni", "nombre_completo", "tipo_movimiento", "detalle_membresia", "fecha_pago"}),
             QStringList{"0123|José María Núñez|REGISTRO|clases mensuales|2026-06-10 09:05:07"});
    QVERIFY(!QDir(entorno_->fotos()).exists());  // no photo chosen: the folder is not even made
}

// The first row repeats the DNI of member 500, registered by the test itself; the other two use a
// free DNI with a type that is not accepted. Types are matched exactly, so "Mensual" is not
// "mensual".
void TestUsuarios::registro_rechazado_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("socios");
    QTest::newRow("duplicate DNI") << "500" << tipo_tres_veces << 1;
    QTest::newRow("type outside the three") << "501"
                                            << "anual" << 1;
    QTest::newRow("type in capitals") << "502"
                                      << "Mensual" << 1;
}

void TestUsuarios::registro_rechazado() {
    QFETCH(QString, dni);
    QFETCH(QString, tipo);
    QFETCH(int, socios);
    QVERIFY(registrar_usuario("500", "Ana", "Paz", tipo_mensual, "").exito);
    const Resultado resultado = registrar_usuario(dni, "Otro", "Nombre", tipo, "");
    QVERIFY(!resultado.exito);
    // The same message is expected for all three rows, whatever the cause of the refusal.
    QCOMPARE(resultado.mensaje, mensaje_dni_existe);
    QCOMPARE(contar("usuarios"), socios);
    // The one movement belongs to the first registration; a refused one must not leave any trace
    // in the history.
    QCOMPARE(contar("historial_pagos"), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("500"), "nombre"), QStringLiteral("Ana"));
}

void TestUsuarios::registro_con_foto_conserva_extension_y_fecha() {
    SOLO_EN_ARCHIVO("la foto como archivo, con su fecha y sus permisos");
    // Dots in both the folder and the file name: the extension is what follows the last dot of the
    // name, "PNG", and keeps its capitals in 777.PNG.
    const QString origen = QDir(entorno_->carpeta()).filePath("mis.fotos/retrato.Final.PNG");
    QVERIFY(QDir().mkpath(QFileInfo(origen).path()));
    QVERIFY(escribir_archivo(origen, "contenido de la foto"));
    const QDateTime modificado(QDate(2020, 5, 4), QTime(3, 2, 1));
    {
        // setFileTime needs the file to be open. The enclosing block closes it again before the
        // registration reads it.
        QFile archivo(origen);
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        QVERIFY(archivo.setFileTime(modificado, QFileDevice::FileModificationTime));
    }
    QCOMPARE(registrar_usuario("777", "Ana", "Paz", tipo_mensual, "", origen).mensaje, mensaje_registrado);
    const QString destino = QDir(entorno_->fotos()).filePath("777.PNG");
    QCOMPARE(leer_archivo(destino), QByteArray("contenido de la foto"));
    // The copy carries the modification time of the chosen file, here a day in 2020, and not the
    // moment of copying.
    QCOMPARE(QFileInfo(destino).lastModified(), modificado);
    QCOMPARE(archivos_en_fotos(*entorno_), QStringList{"777.PNG"});
    QVERIFY(QFile::exists(origen));  // copied, not moved

    // The dot at the start belongs to the name and does not introduce an extension, so this photo
    // is stored as plain "778".
    const QString sin_extension = QDir(entorno_->carpeta()).filePath(".retrato");
    QVERIFY(escribir_archivo(sin_extension, "otra"));
    QVERIFY(registrar_usuario("778", "Eva", "Sol", tipo_mensual, "", sin_extension).exito);
    QCOMPARE(leer_archivo(QDir(entorno_->fotos()).filePath("778")), QByteArray("otra"));
}

// Two ways for the copy to fail: there is nothing left to read, or the final name cannot be taken.
void TestUsuarios::registro_sin_foto_por_copia_fallida_data() {
    QTest::addColumn<bool>("destino_ocupado_por_carpeta");
    QTest::newRow("source removed after the choice") << false;
    QTest::newRow("photo name taken by a folder") << true;
}

void TestUsuarios::registro_sin_foto_por_copia_fallida() {
    QFETCH(bool, destino_ocupado_por_carpeta);
    if (destino_ocupado_por_carpeta) SOLO_EN_ARCHIVO("una carpeta con el nombre de la foto");
    const QString origen = QDir(entorno_->carpeta()).filePath("foto.jpg");
    QVERIFY(escribir_archivo(origen, "jpeg"));
    if (destino_ocupado_por_carpeta) {
        // The folder is given contents so that it cannot simply be replaced or removed to make
        // room for the photo.
        QVERIFY(QDir().mkpath(QDir(entorno_->fotos()).filePath("900.jpg/dentro")));
    } else {
        QVERIFY(QFile::remove(origen));
    }
    const Resultado resultado = registrar_usuario("900", "Ana", "Paz", tipo_clases, "", origen);
    QVERIFY(!resultado.exito);
    // "Error: " is 7 characters long, so a larger size means that some reason follows it.
    QVERIFY2(resultado.mensaje.startsWith("Error: ") && resultado.mensaje.size() > 7, qPrintable(resultado.mensaje));
    // A failed photo cancels the whole registration: no member and no movement remain, so the DNI
    // is free for the attempt at the end.
    QCOMPARE(contar("usuarios"), 0);
    QCOMPARE(contar("historial_pagos"), 0);
    // In the second case the blocking folder itself is the one entry allowed; in the first nothing
    // may be there.
    const QStringList esperados = destino_ocupado_por_carpeta ? QStringList{"900.jpg"} : QStringList{};
    QCOMPARE(archivos_en_fotos(*entorno_), esperados);  // no temporary copy left behind
    // Nothing stands in the way of a second try.
    QCOMPARE(registrar_usuario("900", "Ana", "Paz", tipo_clases, "").mensaje, mensaje_registrado);
}

void TestUsuarios::registro_rechazado_no_toca_la_foto_existente() {
    const QString origen = QDir(entorno_->carpeta()).filePath("nueva.jpg");
    QVERIFY(escribir_archivo(origen, "nueva"));
    QVERIFY(QDir().mkpath(entorno_->fotos()));
    // The photo is put in place by hand before member 42 exists; registering without a photo must
    // leave it as it is.
    QVERIFY(escribir_archivo(QDir(entorno_->fotos()).filePath("42.jpg"), "original"));
    QVERIFY(registrar_usuario("42", "Ana", "Paz", tipo_mensual, "").exito);
    // The new picture has the same extension, so it would land on 42.jpg. The refusal has to take
    // effect before that file is replaced, and any intermediate copy must be gone, as the listing
    // below checks.
    QCOMPARE(registrar_usuario("42", "Otra", "Persona", tipo_mensual, "", origen).mensaje, mensaje_dni_existe);
    QCOMPARE(leer_archivo(QDir(entorno_->fotos()).filePath("42.jpg")), QByteArray("original"));
    QCOMPARE(archivos_en_fotos(*entorno_), QStringList{"42.jpg"});
}

void TestUsuarios::clases_disponibles() {
    QVERIFY(registrar_usuario("10", "Ana", "Paz", tipo_clases, "").exito);
    QVERIFY(fijar_clases_disponibles("10", 99).exito);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("10"), "clases_disponibles").value_or(QString()).toInt(), 99);
    // Dropping the table is a sure way to make the next write fail; the answer must then carry the
    // engine's own text instead of throwing.
    borrar_tabla("usuarios");
    const Resultado fallido = fijar_clases_disponibles("10", 5);
    QVERIFY(!fallido.exito);
    QVERIFY2(
        fallido.mensaje.contains(base_prueba::segun_motor("no such table", "relation \"usuarios\" does not exist")),
        qPrintable(fallido.mensaje));
}

void TestUsuarios::renovacion() {
    QVERIFY(registrar_usuario("10", "Ana", "Paz", tipo_clases, "").exito);
    QVERIFY(fijar_clases_disponibles("10", 7).exito);
    // Changed behind the module's back, so the movement shows whether a renewal reads the member's
    // present name or repeats the one from the registration.
    cambiar_dato_de_usuario("10", "nombre", QStringLiteral("Ana María"));
    fijar_reloj(QDateTime(QDate(2026, 7, 1), QTime(18, 30)));
    // The second date is already past and is accepted all the same: a renewal stores the date it
    // is given without comparing it to the clock or to the previous one.
    for (const QString& fecha : {QStringLiteral("2026-12-31"), QStringLiteral("2020-01-01")}) {
        const Resultado resultado = renovar_membresia("10", fecha);
        QVERIFY(resultado.exito);
        QCOMPARE(resultado.mensaje, QStringLiteral("Membresía renovada correctamente."));
        QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("10"), "fecha_vencimiento"), fecha);
    }
    // Classes are untouched by a renewal, even for a class-pack member: the 7 set above are still
    // there after two of them.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("10"), "clases_disponibles").value_or(QString()).toInt(), 7);
    QCOMPARE(movimientos({"nombre_completo", "detalle_membresia", "fecha_pago"}, "RENOVACION").constLast(),
             QStringLiteral("Ana María Paz|clases mensuales|2026-07-01 18:30:00"));
    // One registration plus two renewals; each renewal writes its own movement.
    QCOMPARE(contar("historial_pagos"), 3);
}

// The member existed and was deleted, so the history still has rows for this DNI. Those must not
// be enough for a renewal to succeed or to write another movement.
void TestUsuarios::renovacion_de_dni_inexistente() {
    QVERIFY(registrar_usuario("10", "Ana", "Paz", tipo_mensual, "").exito);
    QVERIFY(eliminar_usuario_desde_lista("10").exito);
    const Resultado resultado = renovar_membresia("10", "2027-01-01");
    QVERIFY(!resultado.exito);
    QCOMPARE(resultado.mensaje, QStringLiteral("Usuario no encontrado."));
    QCOMPARE(contar("historial_pagos"), 1);
    QCOMPARE(contar("usuarios"), 0);
}

// A movement is expected only when the type really changes; its detail reads old type, arrow, new
// type.
void TestUsuarios::actualizacion_data() {
    QTest::addColumn<QString>("tipo_nuevo");
    QTest::addColumn<QString>("detalle");  // empty: no movement
    QTest::newRow("monthly to three times") << tipo_tres_veces << "mensual → 3 veces por semana";
    QTest::newRow("monthly to class pack") << tipo_clases << "mensual → clases mensuales";
    QTest::newRow("same type, no movement") << tipo_mensual << "";
}

void TestUsuarios::actualizacion() {
    QFETCH(QString, tipo_nuevo);
    QFETCH(QString, detalle);
    QVERIFY(registrar_usuario("10", "Ana", "Paz", tipo_mensual, "111").exito);
    // Values that an update does not receive as arguments. They are set to something other than
    // the defaults so that resetting them would be noticed: 4 classes and 2026-08-01 must survive
    // even a change of type.
    cambiar_dato_de_usuario("10", "clases_disponibles", 4);
    cambiar_dato_de_usuario("10", "fecha_vencimiento", QStringLiteral("2026-08-01"));
    const Resultado resultado = actualizar_usuario("10", "Eva", "Sol", tipo_nuevo, "222");
    QVERIFY(resultado.exito);
    QCOMPARE(resultado.mensaje, QStringLiteral("Datos actualizados exitosamente."));
    QCOMPARE(fila_de_usuario("10", {"nombre", "apellido", "tipo_membresia", "numero_emergencia", "clases_disponibles",
                                    "fecha_vencimiento"}),
             QStringLiteral("Eva|Sol|%1|222|4|2026-08-01").arg(tipo_nuevo));
    const QStringList cambios = movimientos({"nombre_completo", "detalle_membresia"}, "MEMBRESIA CAMBIADA");
    if (detalle.isEmpty()) {
        QVERIFY(cambios.isEmpty());
    } else {
        // The movement carries the name as it stands after the update, Eva Sol, since the data and
        // the type change in the same call.
        QCOMPARE(cambios, QStringList{QStringLiteral("Eva Sol|") + detalle});
    }
}

void TestUsuarios::actualizacion_rechazada() {
    // An update of an unknown DNI is a failure, unlike a deletion, which reports success for one.
    const Resultado inexistente = actualizar_usuario("99", "Eva", "Sol", tipo_mensual, "");
    QVERIFY(!inexistente.exito);
    QCOMPARE(inexistente.mensaje, QStringLiteral("DNI no encontrado."));

    QVERIFY(registrar_usuario("10", "Ana", "Paz", tipo_mensual, "").exito);
    // Here the type is refused by the table's own constraint and the answer passes on the engine's
    // text after a fixed opening, which is why only the beginning is compared.
    const Resultado tipo_invalido = actualizar_usuario("10", "Eva", "Sol", "anual", "");
    QVERIFY(!tipo_invalido.exito);
    QVERIFY2(tipo_invalido.mensaje.startsWith(
                 QStringLiteral("Error al actualizar los datos: ") +
                 base_prueba::segun_motor("CHECK constraint failed",
                                          "new row for relation \"usuarios\" violates check constraint")),
             qPrintable(tipo_invalido.mensaje));
    // The new name was valid, yet it is not stored either: the update is applied whole or not at
    // all.
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("10"), "nombre"), QStringLiteral("Ana"));
    QCOMPARE(contar("historial_pagos"), 1);
}

void TestUsuarios::eliminacion() {
    SOLO_EN_ARCHIVO("las fotos como archivos de la carpeta (en ambos motores: store_fotos_guardadas)");
    // Deleting somebody who is not there ends in the wanted state, so it succeeds with the usual
    // message.
    const Resultado inexistente = eliminar_usuario_desde_lista("31");
    QVERIFY(inexistente.exito);
    QCOMPARE(inexistente.mensaje, QStringLiteral("Usuario con DNI 31 eliminado correctamente."));

    QVERIFY(registrar_usuario("32", "Ana", "Paz", tipo_mensual, "").exito);
    sembrar_ingreso("32", "2026-06-09 08:00:00");
    QVERIFY(QDir().mkpath(entorno_->fotos()));
    // There is no 32.jpg, so the search for a photo moves on to .png, removes that one and stops.
    for (const char* nombre : {"32.png", "32.jpeg"}) escribir_archivo(QDir(entorno_->fotos()).filePath(nombre), "x");
    const Resultado resultado = eliminar_usuario_desde_lista("32");
    QVERIFY(resultado.exito);
    QCOMPARE(resultado.mensaje, QStringLiteral("Usuario con DNI 32 eliminado correctamente."));
    QCOMPARE(contar("usuarios"), 0);
    // Access and registration rows outlive the member, and the deletion adds no movement of its
    // own.
    QCOMPARE(contar("accesos"), 1);
    QCOMPARE(contar("historial_pagos"), 1);
    QCOMPARE(archivos_en_fotos(*entorno_), QStringList{"32.jpeg"});  // only the first of .jpg, .png, .jpeg
}

void TestUsuarios::eliminacion_con_foto_que_no_se_puede_quitar() {
    SOLO_EN_ARCHIVO("una foto que el sistema de archivos no deja quitar");
    QVERIFY(registrar_usuario("33", "Ana", "Paz", tipo_mensual, "").exito);
    // A folder with contents under the photo's name cannot be removed as a file would be.
    QVERIFY(QDir().mkpath(QDir(entorno_->fotos()).filePath("33.jpg/dentro")));
    const Resultado resultado = eliminar_usuario_desde_lista("33");
    // The member goes even though the photo stays, and the message adds why. The purge of inactive
    // members does the opposite: there a photo that cannot be removed keeps everybody.
    QVERIFY(resultado.exito);
    QVERIFY2(resultado.mensaje.startsWith("Usuario con DNI 33 eliminado correctamente.\nNo se pudo eliminar su foto: "),
             qPrintable(resultado.mensaje));
    QCOMPARE(contar("usuarios"), 0);
}

void TestUsuarios::listado_en_orden_de_texto_con_ultimo_ingreso() {
    // Chosen so that text order and numeric order differ: as text "1000" comes before "25" and "9"
    // is last, while as numbers 9 would be first.
    for (const char* dni : {"25", "100", "0123", "9", "1000"}) {
        QVERIFY(registrar_usuario(dni, QStringLiteral("N") + dni, "A", tipo_mensual, "").exito);
    }
    // The latest of the three entries for 25 is in the middle, so neither the first nor the last
    // row written is the right answer.
    sembrar_ingresos({{"25", "2026-06-01 08:00:00"},
                      {"25", "2026-06-09 07:59:59"},
                      {"25", "2026-05-30 22:00:00"},
                      {"100", "2026-01-02 10:00:00"}});
    // A null emergency number, to be told apart below from the empty text the other members were
    // registered with: the first gives an empty optional, the second a value with no characters.
    cambiar_dato_de_usuario("9", "numero_emergencia", QVariant());
    const QList<Usuario> usuarios = obtener_usuarios();
    QStringList orden;
    for (const Usuario& usuario : usuarios) orden << usuario.dni;
    QCOMPARE(orden, (QStringList{"0123", "100", "1000", "25", "9"}));
    QCOMPARE(usuarios[3].ultimo_ingreso, QStringLiteral("2026-06-09 07:59:59"));
    QCOMPARE(usuarios[1].ultimo_ingreso, QStringLiteral("2026-01-02 10:00:00"));
    // No access rows for this member means no value at all, not an empty text.
    QVERIFY(!usuarios[0].ultimo_ingreso);
    QCOMPARE(usuarios[0].nombre, QStringLiteral("N0123"));
    QCOMPARE(usuarios[0].fecha_vencimiento, QStringLiteral("2026-07-10"));
    QCOMPARE(usuarios[0].vencimiento, QDate(2026, 7, 10));
    QCOMPARE(usuarios[0].numero_emergencia, QString());
    QVERIFY(!usuarios[4].numero_emergencia);
    QCOMPARE(usuarios[4].accesos, 0);
}

void TestUsuarios::listado_conserva_fecha_ilegible() {
    QVERIFY(registrar_usuario("1", "Ana", "Paz", tipo_mensual, "").exito);
    QVERIFY(registrar_usuario("2", "Eva", "Sol", tipo_mensual, "").exito);
    // The purge understands this form, but the list does not: it hands over the text as stored
    // together with an invalid QDate, so users of vencimiento must check isValid() first.
    cambiar_dato_de_usuario("1", "fecha_vencimiento", QStringLiteral("12/03/2026"));
    const QList<Usuario> usuarios = obtener_usuarios();
    QCOMPARE(usuarios.size(), 2);
    QCOMPARE(usuarios[0].fecha_vencimiento, QStringLiteral("12/03/2026"));
    QVERIFY(!usuarios[0].vencimiento.isValid());
    // One unreadable date does not disturb the rows after it.
    QCOMPARE(usuarios[1].vencimiento, QDate(2026, 7, 10));
}

void TestUsuarios::ingresos_de_hoy() {
    QCOMPARE(obtener_ingresos_hoy(), 0);
    // The day runs from 00:00:00 to 23:59:59, both included; the rows one second before and one
    // second after are left out. Nobody is registered in this test, so entries count even when no
    // member matches their DNI.
    sembrar_ingresos({{"1", "2026-06-10 00:00:00"},
                      {"2", "2026-06-10 23:59:59"},
                      {"1", "2026-06-09 23:59:59"},
                      {"3", "2026-06-11 00:00:00"},
                      {"9", "2026-06-10 10:00:00"}});
    QCOMPARE(obtener_ingresos_hoy(), 3);
}

void TestUsuarios::ingresos_sin_tabla_es_cero() {
    // A missing table is taken as no entries yet, and gives zero without throwing.
    borrar_tabla("accesos");
    QCOMPARE(obtener_ingresos_hoy(), 0);
}

void TestUsuarios::ingresos_sobre_archivo_que_no_es_base_lanza() {
    SOLO_EN_ARCHIVO("un archivo que no es una base");
    // The other side of the previous test: a file that cannot be read as a database is a real
    // failure and must throw, not pass for a day without entries.
    QVERIFY(QFile::remove(ruta_db()));
    // Repeated to 1,800 bytes, well past the 100-byte header that opens a SQLite file, so it is
    // judged by its content and not taken for an empty or cut-off file.
    QVERIFY(escribir_archivo(ruta_db(), QByteArray("esto no es una base de datos, es texto plano ").repeated(40)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, obtener_ingresos_hoy());
}

// Every value is bound, never pasted into SQL: quotes, ";", comment marks,
// backslashes, LIKE's wildcards, emoji and a 1,000-digit DNI come back exactly,
// through the registration, the list, a change and the movements.
void TestUsuarios::texto_de_cualquier_clase_tal_cual_data() {
    QTest::addColumn<QString>("dni");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("apellido");
    QTest::addColumn<QString>("emergencia");
    QTest::newRow("comillas y ;") << "1'; DROP TABLE usuarios; --"
                                  << "O'Brien \"Ana\""
                                  << "x'); DELETE FROM accesos; --"
                                  << "';--";
    // "%s" and "%1" would be altered if a value were ever used as a format or passed through
    // QString::arg, and "%" and "_" would match other rows if a DNI were compared with LIKE.
    QTest::newRow("barras y comodines") << "2\\%_"
                                        << "C:\\x\\'"
                                        << "%s %1 _ %"
                                        << "\\N";
    // The last word of the name is an e followed by a separate accent mark; it must not be merged
    // into the single character é.
    QTest::newRow("emoji y acentos compuestos") << "💪3"
                                                << "Zoë 💪🏽 e\u0301"
                                                << "Ñandú 👩‍👩‍👧"
                                                << "☎ 11-1234";
    // One zero and 999 nines: far beyond any integer type, so it survives only if the DNI stays
    // text from end to end.
    QTest::newRow("DNI de mil cifras") << "0" + QString(999, u'9') << "Mil"
                                       << "Cifras" << QString(300, u'7');
    // Nothing is trimmed: spaces, the tab and the line break at the edges are part of the value,
    // also in the DNI.
    QTest::newRow("blancos a los lados") << " 4 "
                                         << "  Ana\t"
                                         << "Paz\n"
                                         << " ";
}

void TestUsuarios::texto_de_cualquier_clase_tal_cual() {
    QFETCH(QString, dni);
    QFETCH(QString, nombre);
    QFETCH(QString, apellido);
    QFETCH(QString, emergencia);
    // A bystander. Whatever is done to the odd DNI must leave member 5 alone.
    QVERIFY(registrar_usuario("5", "Otro", "Socio", tipo_mensual, "").exito);
    QCOMPARE(registrar_usuario(dni, nombre, apellido, tipo_mensual, emergencia).mensaje, mensaje_registrado);
    // The second try must be refused, which shows that the stored DNI is recognised as equal and
    // not just stored.
    QCOMPARE(registrar_usuario(dni, nombre, apellido, tipo_mensual, emergencia).mensaje, mensaje_dni_existe);
    QCOMPARE(fila_de_usuario(dni, {"dni", "nombre", "apellido", "numero_emergencia"}),
             QStringList({dni, nombre, apellido, emergencia}).join(u'|'));
    QCOMPARE(movimientos({"dni", "nombre_completo"}, "REGISTRO", dni),
             QStringList{dni + u'|' + nombre + u' ' + apellido});

    const QList<Usuario> lista = obtener_usuarios();
    QCOMPARE(lista.size(), 2);
    // The member is looked up by DNI because its place in the list changes with each row's text: "
    // 4 " sorts before "5", the emoji after it.
    const auto hallado = std::find_if(lista.begin(), lista.end(), [&](const Usuario& u) { return u.dni == dni; });
    QVERIFY(hallado != lista.end());
    QCOMPARE(hallado->nombre, nombre);
    QCOMPARE(hallado->apellido, apellido);
    QCOMPARE(hallado->numero_emergencia, std::optional<QString>(emergencia));

    // Name and surname are swapped and the name is also used as emergency number, so each text
    // passes through the update in another column.
    QVERIFY(actualizar_usuario(dni, apellido, nombre, tipo_clases, nombre).exito);
    QCOMPARE(fila_de_usuario(dni, {"nombre", "apellido", "numero_emergencia"}),
             QStringList({apellido, nombre, nombre}).join(u'|'));
    QCOMPARE(fila_de_usuario("5", {"nombre", "apellido"}), QStringLiteral("Otro|Socio"));
    QVERIFY(eliminar_usuario_desde_lista(dni).exito);
    // The deletion takes the one row whose DNI matches exactly, whatever signs it contains.
    QCOMPARE(dnis_de_usuarios(), QStringList{"5"});
}

QTEST_GUILESS_MAIN(TestUsuarios)
#include "test_usuarios.moc"
