// Both start-ups make the same tables, with the same columns in the same order,
// and the same indexes, on either engine (on the server too, where nothing is
// made in the folder). On the server, the DNIs and dates compare in byte order
// as on the file, and no foreign key deletes a member's entries with it.
#include "base_prueba.h"
#include "db.h"
#include "entorno_prueba.h"
#include "indices.h"

#include <QDir>
#include <QTest>

namespace {
// The table's columns in order, read from the engine's own catalogue.
QStringList columnas_de(const QString& tabla) {
    Conexion conexion;
    Consulta consulta = conexion.consulta(
        conexion.en_servidor()
            ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                             "current_schema() AND table_name = ? ORDER BY ordinal_position")
            : QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    consulta.vincular(tabla).ejecutar();
    QStringList nombres;
    while (consulta.siguiente()) nombres << consulta.texto(0);
    return nombres;
}

const QStringList accesos = {"id", "dni", "fecha_acceso"};
const QStringList usuarios_del_kiosco = {
    "dni", "nombre", "apellido", "tipo_membresia", "fecha_vencimiento", "accesos", "clases_disponibles"};
const QStringList historial = {"id", "dni", "nombre_completo", "tipo_movimiento", "detalle_membresia", "fecha_pago"};

void arrancar_admin_sin_ventanas() {
    agregar_columna_numero_emergencia();
    crear_tablas();
    crear_indices();
}
}  // namespace

class TestTablasDeAmbosMotores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }
    void el_kiosco_y_luego_admin();
    void admin_en_una_base_nueva();
    void indice_de_una_version_anterior_reemplazado();
    void en_el_servidor_orden_de_bytes_y_sin_claves_foraneas();

private:
    void sin_archivo_de_base_en_el_servidor() {
        if (base_prueba::en_servidor()) QVERIFY(!QFile::exists(QDir(entorno_->carpeta()).filePath("gimnasio.db")));
    }
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestTablasDeAmbosMotores::el_kiosco_y_luego_admin() {
    inicializar_db_cliente();
    QVERIFY(crear_indices());
    QCOMPARE(columnas_de("usuarios"), usuarios_del_kiosco);
    QCOMPARE(columnas_de("accesos"), accesos);
    QVERIFY(!base_prueba::existe_tabla("historial_pagos"));
    // The kiosk's members lack a column of the list's index: it waits for ADMIN.
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("accesos")), 2);
    QCOMPARE(base_prueba::contar_indices_propios(QStringLiteral("usuarios")), 0);
    QVERIFY(!faltan_indices());
    arrancar_admin_sin_ventanas();
    QCOMPARE(columnas_de("usuarios"), usuarios_del_kiosco + QStringList({"numero_emergencia", "fecha_registro"}));
    QCOMPARE(columnas_de("historial_pagos"), historial);
    // And the trail's, which ADMIN's tables bring.
    QCOMPARE(base_prueba::contar_indices_propios(), static_cast<int>(std::size(indices_del_sistema)) + 1);
    arrancar_admin_sin_ventanas();  // a second start changes nothing
    QCOMPARE(columnas_de("usuarios").size(), usuarios_del_kiosco.size() + 2);
    sin_archivo_de_base_en_el_servidor();
}

void TestTablasDeAmbosMotores::admin_en_una_base_nueva() {
    arrancar_admin_sin_ventanas();
    QCOMPARE(columnas_de("usuarios"),
             QStringList({"dni", "nombre", "apellido", "tipo_membresia", "fecha_registro", "fecha_vencimiento",
                          "numero_emergencia", "clases_disponibles", "accesos"}));
    QCOMPARE(columnas_de("accesos"), accesos);
    QCOMPARE(columnas_de("historial_pagos"), historial);
    for (const IndiceDelSistema& indice : indices_del_sistema) {
        Conexion conexion;
        QVERIFY2(existe_indice(conexion, QString::fromLatin1(indice.nombre)), indice.nombre);
    }
    inicializar_db_cliente();  // the kiosk on ADMIN's tables changes nothing
    QCOMPARE(columnas_de("usuarios").size(), 9);
    sin_archivo_de_base_en_el_servidor();
}

// A database made by an earlier version has the movements' index of the date
// alone: the next start makes the one that took its place, then drops it.
void TestTablasDeAmbosMotores::indice_de_una_version_anterior_reemplazado() {
    arrancar_admin_sin_ventanas();
    {
        Conexion conexion;
        conexion.ejecutar(QStringLiteral("DROP INDEX idx_historial_pagos_dia"));
        conexion.ejecutar(QStringLiteral("CREATE INDEX idx_historial_pagos_fecha ON historial_pagos (fecha_pago)"));
    }
    QVERIFY(faltan_indices());
    QVERIFY(crear_indices());
    Conexion conexion;
    QVERIFY(existe_indice(conexion, QStringLiteral("idx_historial_pagos_dia")));
    QVERIFY(!existe_indice(conexion, QStringLiteral("idx_historial_pagos_fecha")));
    // And the trail's, which ADMIN's tables bring.
    QCOMPARE(base_prueba::contar_indices_propios(), static_cast<int>(std::size(indices_del_sistema)) + 1);
}

// Byte order: "10" < "9" and "Z" < "a" as on the file; a deleted member keeps its entries.
void TestTablasDeAmbosMotores::en_el_servidor_orden_de_bytes_y_sin_claves_foraneas() {
    arrancar_admin_sin_ventanas();
    base_prueba::sembrar_usuarios({{"9"}, {"10"}, {"a1"}, {"Z1"}, {"ñ"}, {"n"}});
    QCOMPARE(base_prueba::dnis_de_usuarios(), QStringList({"10", "9", "Z1", "a1", "n", "ñ"}));
    base_prueba::sembrar_ingreso("9", "2026-06-10 09:00:00");
    {
        Conexion conexion;
        conexion.ejecutar("DELETE FROM usuarios WHERE dni = '9'");
    }
    QCOMPARE(base_prueba::contar_ingresos("9"), 1);
}

QTEST_GUILESS_MAIN(TestTablasDeAmbosMotores)
#include "test_tablas_de_ambos_motores.moc"
