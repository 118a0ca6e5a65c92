// Every table model of ADMIN under Qt's model checker, in the windows that use
// them: the member list, the renewal finder, the purge preview and the report,
// through their fills and refills. A broken promise of a model fails the test.
#include "casos_busqueda.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "modelo_movimientos.h"
#include "modelo_usuarios.h"
#include "ventana_buscador.h"
#include "ventana_control_caja.h"
#include "ventana_inactivos.h"
#include "ventana_listado.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
using Columna = ModeloUsuarios::Columna;

QAbstractItemModelTester* vigilar(QAbstractItemModel* modelo) {
    return new QAbstractItemModelTester(modelo, QAbstractItemModelTester::FailureReportingMode::QtTest, modelo);
}

// A member as the lists read one: a missing emergency number, an expiry that does not read.
// Each built whole: a copy with its optional fields reset afterwards makes
// GCC 12 at -O3 warn that they may be read uninitialized.
Usuario socio_de_muestra(const QString& dni, const QString& fecha_vencimiento) {
    Usuario socio;
    socio.dni = dni;
    socio.nombre = QStringLiteral("Ana");
    socio.apellido = QStringLiteral("Pérez");
    socio.tipo_membresia = tipo_mensual;
    socio.fecha_vencimiento = fecha_vencimiento;
    socio.vencimiento = QDate::fromString(fecha_vencimiento, QStringLiteral("yyyy-MM-dd"));
    return socio;
}

QList<Usuario> socios_de_muestra() {
    Usuario ana = socio_de_muestra(QStringLiteral("30111222"), QStringLiteral("2026-07-01"));
    ana.numero_emergencia = QStringLiteral("11 4444-5555");
    ana.ultimo_ingreso = QStringLiteral("2026-06-09 07:59:59");
    const Usuario viejo = socio_de_muestra(QStringLiteral("0042"), QStringLiteral("12/03/2026"));
    return {viejo, ana};
}
}  // namespace

class TestModelos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void modelo_de_socios_solo();
    void modelo_de_movimientos_solo();
    void listado_al_filtrar();
    void buscador_al_filtrar();
    void vista_previa_de_la_purga();
    void reporte_al_cambiar_de_dia();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
};

void TestModelos::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestModelos::cleanup() {
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    entorno_.reset();
}

void TestModelos::modelo_de_socios_solo() {
    for (const QList<Columna>& columnas :
         {QList<Columna>{Columna::Dni, Columna::Nombre, Columna::Apellido, Columna::TipoMembresia,
                         Columna::FechaVencimiento, Columna::NumeroEmergencia, Columna::UltimoIngreso, Columna::Saldo},
          QList<Columna>{Columna::Dni, Columna::Nombre, Columna::Apellido}}) {
        ModeloUsuarios modelo(columnas, columnas.size() == 3);
        vigilar(&modelo);
        modelo.reemplazar(socios_de_muestra());
        QCOMPARE(modelo.rowCount(), 2);
        modelo.reemplazar({});
        QCOMPARE(modelo.rowCount(), 0);
        modelo.reemplazar(socios_de_muestra());
    }
    // What a cell shows of an expiry that does not read, and of what is missing.
    ModeloUsuarios listado({Columna::FechaVencimiento, Columna::NumeroEmergencia, Columna::UltimoIngreso}, false);
    listado.reemplazar(socios_de_muestra());
    QCOMPARE(listado.index(0, 0).data().toString(), QStringLiteral("12/03/2026"));
    QCOMPARE(listado.index(0, 1).data().toString(), QString());
    QCOMPARE(listado.index(0, 2).data().toString(), QStringLiteral("Sin ingresos registrados"));
    QCOMPARE(listado.texto_mas_largo(2), QStringLiteral("Sin ingresos registrados"));
    // The balance in pesos, right-aligned; the widest one is the largest in size, a debt or a credit.
    QList<Usuario> con_saldo = socios_de_muestra();
    con_saldo[0].saldo = 99999;
    con_saldo[1].saldo = -100000;
    ModeloUsuarios saldos({Columna::Saldo}, false);
    saldos.reemplazar(con_saldo);
    QCOMPARE(saldos.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Saldo"));
    QCOMPARE(saldos.index(0, 0).data().toString(), QStringLiteral("$ 999,99"));
    QCOMPARE(saldos.index(1, 0).data().toString(), QStringLiteral("-$ 1.000,00"));
    QCOMPARE(saldos.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(saldos.texto_mas_largo(0), QStringLiteral("-$ 1.000,00"));
}

void TestModelos::modelo_de_movimientos_solo() {
    ModeloMovimientos modelo;
    vigilar(&modelo);
    Movimiento registro{"09:05", "REGISTRO", "Ana Pérez", "30111222", tipo_mensual};
    registro.cobro = 12;
    registro.cargo = registro.pago = 1250000;
    registro.medio = QStringLiteral("Mercado Pago");
    Movimiento debe{"09:06", "RENOVACION", "Ana Pérez", "30111222", tipo_mensual};
    debe.cobro = 13;
    debe.cargo = 900050;
    Movimiento anulado = registro;
    anulado.anulado = true;
    const Movimiento sin_cobro{"09:07", "MEMBRESIA CAMBIADA", "Ana Pérez", "30111222", "mensual → clases mensuales"};
    modelo.mostrar({registro, debe, anulado, sin_cobro});
    QCOMPARE(modelo.rowCount(), 4);
    QCOMPARE(modelo.columnCount(), 7);
    QCOMPARE(modelo.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Monto"));
    QCOMPARE(modelo.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Medio de pago"));
    const auto celda = [&modelo](int fila, int columna) { return modelo.index(fila, columna).data().toString(); };
    QCOMPARE(celda(0, 5), QStringLiteral("$ 12.500,00"));
    QCOMPARE(celda(0, 6), QStringLiteral("Mercado Pago"));
    QCOMPARE(celda(1, 5), QStringLiteral("$ 0,00"));
    QCOMPARE(celda(1, 6), QStringLiteral("Queda debiendo $ 9.000,50"));
    QCOMPARE(celda(2, 6), QStringLiteral("Mercado Pago (anulado)"));
    QCOMPARE(celda(3, 5), QString());
    QCOMPARE(celda(3, 6), QString());
    QCOMPARE(modelo.index(0, 5).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Recibo N° 12 · cargo $ 12.500,00 · pagado $ 12.500,00"));
    QCOMPARE(texto_monto_de_movimiento(debe, true), QStringLiteral("0,00"));
    QCOMPARE(texto_monto_de_movimiento(registro, true), QStringLiteral("12500,00"));
    modelo.vaciar();
    QCOMPARE(modelo.rowCount(), 0);
}

void TestModelos::listado_al_filtrar() {
    QPointer<QWidget> lista = mostrar_usuarios(principal_.get());
    QVERIFY(lista);
    auto* tabla = lista->findChild<QTableView*>(QStringLiteral("tabla_usuarios"));
    vigilar(tabla->model());
    auto* busqueda = lista->findChild<QLineEdit*>(QStringLiteral("campo_busqueda"));
    const auto esperar = [&lista] {
        return QTest::qWaitFor([&lista] { return !qobject_cast<VentanaListado*>(lista.data())->buscando(); });
    };
    QVERIFY(esperar());
    QTest::keyClicks(busqueda, QStringLiteral("ez"));
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), 2);
    QTest::keyClicks(busqueda, QStringLiteral("xyz"));
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), 0);
    busqueda->clear();
    QTest::keyClick(busqueda, Qt::Key_Backspace);
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), socios_busqueda.size());
}

void TestModelos::buscador_al_filtrar() {
    QLineEdit campo_dni;
    QPointer<QWidget> buscador = abrir_buscador(principal_.get(), &campo_dni);
    QVERIFY(buscador);
    auto* tabla = buscador->findChild<QTableView*>(QStringLiteral("tabla_clientes"));
    vigilar(tabla->model());
    auto* filtro = buscador->findChild<QLineEdit*>(QStringLiteral("campo_filtro"));
    const auto esperar = [&buscador] {
        return QTest::qWaitFor([&buscador] { return !qobject_cast<BuscadorUsuarios*>(buscador.data())->buscando(); });
    };
    QTest::keyClicks(filtro, QStringLiteral("ez"));
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), 2);  // Pérez, Gómez
    QTest::keyClicks(filtro, QStringLiteral("zz"));
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), 0);
    buscador->close();
}

void TestModelos::vista_previa_de_la_purga() {
    for (const SocioPrueba& socio : socios_busqueda) QVERIFY(renovar_membresia(socio.dni, "2020-01-01").exito);
    MensajesDePrueba mensajes({false});
    previsualizar_y_eliminar_inactivos(principal_.get());
    QTRY_VERIFY(principal_->findChild<QWidget*>(QStringLiteral("ventana_inactivos")));
    QPointer<QWidget> vista = principal_->findChild<QWidget*>(QStringLiteral("ventana_inactivos"));
    auto* lista = vista->findChild<QListView*>(QStringLiteral("lista_candidatos"));
    vigilar(lista->model());
    QCOMPARE(lista->model()->rowCount(), socios_busqueda.size());
    vista->close();
}

void TestModelos::reporte_al_cambiar_de_dia() {
    QPointer<QWidget> reporte = abrir_control_caja(principal_.get());
    QVERIFY(reporte);
    auto* tabla = reporte->findChild<QTableView*>(QStringLiteral("tabla_movimientos"));
    vigilar(tabla->model());
    const auto esperar = [&reporte] {
        return QTest::qWaitFor([&reporte] { return !qobject_cast<VentanaControlCaja*>(reporte.data())->leyendo(); });
    };
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), socios_busqueda.size());  // today's registrations
    auto* dias = reporte->findChild<QComboBox*>(QStringLiteral("combo_fechas"));
    dias->setCurrentIndex(1);
    Q_EMIT dias->activated(1);
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), 0);
    dias->setCurrentIndex(0);
    Q_EMIT dias->activated(0);
    QVERIFY(esperar());
    QCOMPARE(tabla->model()->rowCount(), socios_busqueda.size());
}

QTEST_MAIN(TestModelos)
#include "test_modelos.moc"
