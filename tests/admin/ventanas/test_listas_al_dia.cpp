// The member list and the renewal finder filter in memory, yet show what
// another program changed: at the next key release, or by themselves within
// 5 s while nobody types; a refill nobody asked for keeps the selection.
#include "base_prueba.h"
#include "casos_busqueda.h"
#include "consultas_de_referencia.h"
#include "entorno_prueba.h"
#include "usuarios.h"
#include "ventana_buscador.h"
#include "ventana_listado.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// Which of the two windows a test opens. It travels through the data table as an int, and each
// test casts it back before calling abrir().
enum class Cual { Listado, Buscador };

// Shared by two _data slots, so those tests run once on the list and once on the finder with the
// same expectations.
void columna_ventana() {
    QTest::addColumn<int>("cual");
    QTest::newRow("listado") << static_cast<int>(Cual::Listado);
    QTest::newRow("buscador") << static_cast<int>(Cual::Buscador);
}

// What another desk does meanwhile: its own connection, committed at once.
void cambio_ajeno(const QString& sql) { referencia::cambiar(sql); }

// Reads column 1 from top to bottom, so a comparison checks the order of the rows as well as their
// contents.
QStringList nombres_de(const QAbstractItemModel* modelo) {
    QStringList nombres;
    for (int fila = 0; fila < modelo->rowCount(); ++fila) nombres.append(modelo->index(fila, 1).data().toString());
    return nombres;
}
}  // namespace

// Each test opens one window, lets another connection change the data, and then types or just
// waits. The window is held as a plain QWidget because the list and the finder are different
// classes; the helpers look up its table and its search field as children.
class TestListasAlDia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cambio_ajeno_en_la_siguiente_tecla_data() { columna_ventana(); }
    void cambio_ajeno_en_la_siguiente_tecla();
    void cambio_ajeno_sin_teclear_data() { columna_ventana(); }
    void cambio_ajeno_sin_teclear();
    void refresco_conserva_la_seleccion();
    void ingreso_en_la_puerta_actualiza_el_ultimo_acceso();

private:
    void abrir(Cual cual);
    QTableView* tabla() const { return ventana_->findChild<QTableView*>(); }
    QLineEdit* campo() const { return ventana_->findChild<QLineEdit*>(); }
    // Until the search asked for last has been answered and shown.
    void esperar() const {
        // The cast picks which class to ask for buscando(). The macro lets the event loop run
        // between tries, so an answer that arrives as an event can still be shown.
        QTRY_VERIFY(qobject_cast<VentanaListado*>(ventana_.data())
                        ? !qobject_cast<VentanaListado*>(ventana_.data())->buscando()
                        : !qobject_cast<BuscadorUsuarios*>(ventana_.data())->buscando());
    }

    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    QLineEdit campo_dni_;
    // Goes null by itself when the window is deleted, so cleanup() has no need to reset it.
    QPointer<QWidget> ventana_;
    std::unique_ptr<QAbstractItemModelTester> probador_;
};

void TestListasAlDia::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    registrar_socios(socios_busqueda);
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestListasAlDia::cleanup() {
    // The tester goes before the model it watches, then the windows; the pool is waited for last,
    // so no background work is left when the environment is taken down.
    probador_.reset();
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    entorno_.reset();
}

void TestListasAlDia::abrir(Cual cual) {
    ventana_ =
        cual == Cual::Listado ? mostrar_usuarios(principal_.get()) : abrir_buscador(principal_.get(), &campo_dni_);
    QVERIFY(ventana_);
    QVERIFY(QTest::qWaitForWindowExposed(ventana_));
    QVERIFY(tabla() && campo());
    esperar();
    // Attached once the first fill is shown. From here on, a refill that breaks the rules of an
    // item model fails the test.
    probador_ = std::make_unique<QAbstractItemModelTester>(tabla()->model(),
                                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestListasAlDia::cambio_ajeno_en_la_siguiente_tecla() {
    QFETCH(int, cual);
    abrir(static_cast<Cual>(cual));
    teclear(campo(), QStringLiteral("p"));
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"100", "30111222"}));
    // 25 becomes a Pedro, 100 takes the surname Paz and Pepa is new, so the next letter has to
    // find two rows that the answer to "p" did not hold.
    cambio_ajeno(
        QStringLiteral("UPDATE usuarios SET nombre = 'Pedro' WHERE dni = '25'; "
                       "UPDATE usuarios SET apellido = 'Paz' WHERE dni = '100'; "
                       "INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                       "VALUES ('0', 'Pepa', 'Ruiz', 'mensual', '2026-07-01')"));
    teclear(campo(), QStringLiteral("e"));
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"0", "25"}));  // "Pérez" has no "pe"
    QCOMPARE(nombres_de(tabla()->model()), (QStringList{"Pepa", "Pedro"}));
    // Going back to "p" must not bring back the first answer: 30111222 was in it and is now gone,
    // while 0 and 25 have joined 100.
    cambio_ajeno(QStringLiteral("DELETE FROM usuarios WHERE dni = '30111222'"));
    QTest::keyClick(campo(), Qt::Key_Backspace);
    esperar();
    QCOMPARE(campo()->text(), QStringLiteral("p"));
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"0", "100", "25"}));
}

void TestListasAlDia::cambio_ajeno_sin_teclear() {
    QFETCH(int, cual);
    abrir(static_cast<Cual>(cual));
    teclear(campo(), QStringLiteral("ju"));
    esperar();
    QCOMPARE(dnis_de(tabla()->model()), (QStringList{"25"}));
    cambio_ajeno(
        QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                       "VALUES ('5', 'Julia', 'Sanz', 'mensual', '2026-07-01')"));
    // No key follows the insert, so the row can only come from the window's own refresh. 25 stands
    // before 5 because DNIs are ordered as text.
    QTRY_COMPARE_WITH_TIMEOUT(dnis_de(tabla()->model()), (QStringList{"25", "5"}), 5000);
    QCOMPARE(campo()->text(), QStringLiteral("ju"));
}

// The staff select a member, then an entry or a registration elsewhere
// refills the table: the same member stays selected and current, though its
// row moved.
void TestListasAlDia::refresco_conserva_la_seleccion() {
    abrir(Cual::Listado);
    // Member 25 starts in row 2. The new DNI 0 sorts to the top, which pushes 25 down to row 3.
    const QModelIndex del_25 = tabla()->model()->index(2, 1);
    QCOMPARE(del_25.siblingAtColumn(0).data().toString(), QStringLiteral("25"));
    tabla()->selectionModel()->setCurrentIndex(del_25, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    cambio_ajeno(
        QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_vencimiento) "
                       "VALUES ('0', 'Primera', 'Fila', 'mensual', '2026-07-01')"));
    QTRY_COMPARE_WITH_TIMEOUT(tabla()->model()->rowCount(), 5, 5000);
    // selectedRows() returns indexes in column 0, the DNI; the current index may be in another
    // column and needs siblingAtColumn(0).
    const QModelIndexList elegidas = tabla()->selectionModel()->selectedRows();
    QCOMPARE(elegidas.size(), 1);
    QCOMPARE(elegidas.first().data().toString(), QStringLiteral("25"));
    QCOMPARE(tabla()->selectionModel()->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("25"));
}

void TestListasAlDia::ingreso_en_la_puerta_actualiza_el_ultimo_acceso() {
    abrir(Cual::Listado);
    const int columna_ultimo = tabla()->model()->columnCount() - 2;  // "Último Acceso", before "Saldo"
    QCOMPARE(tabla()->model()->index(0, columna_ultimo).data().toString(), QStringLiteral("Sin ingresos registrados"));
    // 0123 is the member in row 0, the row whose cell was just read as having no entries.
    cambio_ajeno(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES ('0123', '2026-06-10 09:30:00')"));
    QTRY_COMPARE_WITH_TIMEOUT(tabla()->model()->index(0, columna_ultimo).data().toString(),
                              QStringLiteral("2026-06-10 09:30:00"), 5000);
}

QTEST_MAIN(TestListasAlDia)
#include "test_listas_al_dia.moc"
