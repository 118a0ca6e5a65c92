// What a member of staff sees at a glance: long values shown from their start,
// columns wide enough for what they hold, the calendar's other months in grey,
// and the toolkit's file dialog in Spanish.
#include "base_prueba.h"
#include "colores.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "idioma.h"
#include "usuarios.h"
#include "ventana_buscador.h"
#include "ventana_control_caja.h"
#include "ventana_listado.h"
#include "ventana_modificar.h"
#include "ventana_renovacion.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QThreadPool>
#include <iostream>
#include <memory>
#include <sstream>

namespace {
const QString nombre_largo = QStringLiteral("María de los Ángeles Guadalupe");
const QString apellido_largo = QStringLiteral("Fernández de la Torre y Ezcurra Larrañaga");
const QString emergencia_larga = QStringLiteral("+54 9 11 4444-5555 (hermana, después de las 18)");

// Standard output while it lives, for the diagnostic lines.
class SalidaCapturada {
public:
    SalidaCapturada() : anterior_(std::cout.rdbuf(texto_.rdbuf())) {}
    ~SalidaCapturada() { std::cout.rdbuf(anterior_); }
    SalidaCapturada(const SalidaCapturada&) = delete;
    SalidaCapturada& operator=(const SalidaCapturada&) = delete;
    int lineas_con(const QString& texto) const { return QString::fromStdString(texto_.str()).count(texto); }

private:
    std::ostringstream texto_;
    std::streambuf* anterior_;
};

// Every column at least as wide as its widest text in the table's font.
void columnas_caben(QTableView* tabla) {
    const QFontMetrics medidas = tabla->fontMetrics();
    for (int columna = 0; columna < tabla->model()->columnCount(); ++columna) {
        for (int fila = 0; fila < tabla->model()->rowCount(); ++fila) {
            const QString texto = tabla->model()->index(fila, columna).data().toString();
            QVERIFY2(tabla->columnWidth(columna) >= medidas.horizontalAdvance(texto),
                     qPrintable(QStringLiteral("column %1 cuts '%2'").arg(columna).arg(texto)));
        }
    }
}
}  // namespace

class TestDetalles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void modificar_muestra_el_comienzo_de_cada_valor();
    void columnas_del_listado_y_del_buscador_caben();
    void columna_movimiento_del_reporte_cabe();
    void calendario_atenua_los_otros_meses();
    void dialogo_de_archivos_en_espanol();
    void fecha_ilegible_avisada_una_vez_por_ventana();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
};

void TestDetalles::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    QVERIFY(registrar_usuario("30111222", nombre_largo, apellido_largo, tipo_mensual, emergencia_larga).exito);
    QVERIFY(registrar_usuario("25", "Ana", "Paz", tipo_tres_veces, "").exito);
    QVERIFY(actualizar_usuario("25", "Ana", "Paz", tipo_mensual, "").exito);  // a "MEMBRESIA CAMBIADA"
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestDetalles::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    entorno_.reset();
}

void TestDetalles::modificar_muestra_el_comienzo_de_cada_valor() {
    Usuario usuario = obtener_usuarios().constLast();
    QCOMPARE(usuario.nombre, nombre_largo);
    QPointer<VentanaModificar> ventana = modificar_usuario(principal_.get(), usuario);
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
    for (const char* nombre : {"campo_nombre", "campo_apellido", "campo_emergencia"}) {
        auto* campo = ventana->findChild<QLineEdit*>(QString::fromLatin1(nombre));
        QCOMPARE(campo->cursorPosition(), 0);
        // The text cursor, and with it the visible part, at the text's start.
        QVERIFY2(campo->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < campo->width() / 4, nombre);
    }
}

void TestDetalles::columnas_del_listado_y_del_buscador_caben() {
    QPointer<QWidget> lista = mostrar_usuarios(principal_.get());
    QVERIFY(lista);
    QTRY_VERIFY(!qobject_cast<VentanaListado*>(lista.data())->buscando());
    columnas_caben(lista->findChild<QTableView*>(QStringLiteral("tabla_usuarios")));

    QLineEdit campo_dni;
    QPointer<QWidget> buscador = abrir_buscador(principal_.get(), &campo_dni);
    auto* tabla = buscador->findChild<QTableView*>(QStringLiteral("tabla_clientes"));
    QTRY_VERIFY(!qobject_cast<BuscadorUsuarios*>(buscador.data())->buscando());
    columnas_caben(tabla);
    for (int columna = 0; columna < 3; ++columna) QVERIFY(tabla->columnWidth(columna) >= 160);
    // A narrower fill gives the columns back their usual width.
    auto* filtro = buscador->findChild<QLineEdit*>(QStringLiteral("campo_filtro"));
    QTest::keyClicks(filtro, QStringLiteral("paz"));
    QTRY_VERIFY(!qobject_cast<BuscadorUsuarios*>(buscador.data())->buscando());
    QCOMPARE(tabla->model()->rowCount(), 1);
    QCOMPARE(tabla->columnWidth(2), 160);
    buscador->close();
}

void TestDetalles::columna_movimiento_del_reporte_cabe() {
    QPointer<QWidget> reporte = abrir_control_caja(principal_.get());
    auto* tabla = reporte->findChild<QTableView*>(QStringLiteral("tabla_movimientos"));
    QTRY_VERIFY(!qobject_cast<VentanaControlCaja*>(reporte.data())->leyendo());
    QCOMPARE(tabla->model()->index(0, 1).data().toString(), QStringLiteral("MEMBRESIA CAMBIADA"));
    QVERIFY(tabla->columnWidth(1) >= tabla->fontMetrics().horizontalAdvance(QStringLiteral("MEMBRESIA CAMBIADA")));
    QCOMPARE(tabla->columnWidth(2), 200);  // the others keep their widths
    QCOMPARE(tabla->columnWidth(4), 300);
}

// What the calendar paints: each day cell's text colour, as its view asks its model.
void TestDetalles::calendario_atenua_los_otros_meses() {
    QPointer<QWidget> ventana = renovar_membresia_gui(principal_.get());
    QCalendarWidget* calendario = ventana->findChild<QDateEdit*>(QStringLiteral("selector_fecha"))->calendarWidget();
    const auto* vista = calendario->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(vista);
    const QAbstractItemModel* dias = vista->model();
    const auto revisar_pagina = [&]() {
        int grises = 0;
        for (int fila = 1; fila < dias->rowCount(); ++fila) {
            for (int columna = 0; columna < dias->columnCount(); ++columna) {
                const QModelIndex celda = dias->index(fila, columna);
                bool es_dia = false;
                const int dia = celda.data().toInt(&es_dia);
                if (!es_dia || vista->isColumnHidden(columna) || columna == 0) continue;
                // A day of the shown month never appears as a big number in the first row, nor as a small one at the
                // end.
                const bool de_otro_mes = (fila == 1 && dia > 20) || (fila >= dias->rowCount() - 2 && dia < 15);
                const QColor color = celda.data(Qt::ForegroundRole).value<QBrush>().color();
                QCOMPARE(color == colores::dia_de_otro_mes, de_otro_mes);
                grises += de_otro_mes;
            }
        }
        QVERIFY(grises > 0);
    };
    revisar_pagina();  // June 2026
    calendario->showNextMonth();
    revisar_pagina();  // July 2026
    ventana->close();
}

void TestDetalles::dialogo_de_archivos_en_espanol() {
    instalar_idioma();
    QCOMPARE(QLocale().language(), QLocale::Spanish);
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
             QStringLiteral("Carpeta"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QStringLiteral("d MMM yyyy")), QStringLiteral("15 dic 2026"));
}

// A member whose expiry does not read: its diagnostic line when a list window
// reads the members, not again on each key release in its search field; a new
// window (another read of the list) writes it again.
void TestDetalles::fecha_ilegible_avisada_una_vez_por_ventana() {
    base_prueba::cambiar_dato_de_usuario("25", "fecha_vencimiento", QStringLiteral("12/03/2026"));
    const QString linea = QStringLiteral("Error al obtener usuarios: fecha de vencimiento ilegible para el DNI 25");
    SalidaCapturada salida;
    QPointer<QWidget> lista = mostrar_usuarios(principal_.get());
    auto* busqueda = lista->findChild<QLineEdit*>(QStringLiteral("campo_busqueda"));
    QTest::keyClicks(busqueda, QStringLiteral("ana"));
    QTest::keyClick(busqueda, Qt::Key_Backspace);
    QTRY_VERIFY(!qobject_cast<VentanaListado*>(lista.data())->buscando());
    QCOMPARE(salida.lineas_con(linea), 1);

    QLineEdit campo_dni;
    QPointer<QWidget> buscador = abrir_buscador(principal_.get(), &campo_dni);
    QTest::keyClicks(buscador->findChild<QLineEdit*>(QStringLiteral("campo_filtro")), QStringLiteral("pa"));
    QTRY_VERIFY(!qobject_cast<BuscadorUsuarios*>(buscador.data())->buscando());
    QCOMPARE(salida.lineas_con(linea), 2);
    buscador->close();
}

QTEST_MAIN(TestDetalles)
#include "test_detalles.moc"
