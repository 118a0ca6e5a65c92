// "💲 Precios", driven as an administrator and as the desk.
#include "auditoria.h"
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "estilo.h"
#include "mensajes.h"
#include "permisos.h"
#include "precios.h"
#include "ventana_precios.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <memory>

// Drives the price window through its widgets and checks each result against the table, the
// message shown, the stored prices and the audit trail. Each test gets its own environment, tables
// and parent widget from init(), opens the window with abrir(), edits cells and clicks buttons.
// Saving is followed by esperar() before results are read, while refused input is checked straight
// after the click. The tests cover an editing session with additions, changes and removals, a
// refusal that must store nothing, and the desk's read-only view.
class TestPrecios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { instalar_fuentes(); }
    void init();
    void cleanup();
    void fijar_cambiar_y_quitar_precios();
    void precio_que_no_se_lee_no_guarda_nada();
    void la_recepcion_solo_mira();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<QWidget> principal_;
    // QPointer turns null when the window is destroyed, so the fixture neither owns it nor keeps a
    // dangling pointer between tests.
    QPointer<VentanaPrecios> ventana_;
    QTableWidget* tabla() { return ventana_->findChild<QTableWidget*>("tabla_precios"); }
    QPushButton* boton(const char* nombre) { return ventana_->findChild<QPushButton*>(nombre); }
    // QTRY_VERIFY keeps the event loop turning while it polls, so queued results can still reach
    // the window during the wait.
    void esperar() { QTRY_VERIFY(!ventana_->ocupada()); }
    void abrir() {
        ventana_ = abrir_precios(principal_.get());
        QVERIFY(QTest::qWaitForWindowExposed(ventana_));
        esperar();
    }
    // Joins name and price with a bar, so a row without a price ends in it, as in "Mensual|". Both
    // cells of a row need an item, since item() is dereferenced unchecked.
    QStringList filas() {
        QStringList texto;
        for (int fila = 0; fila < tabla()->rowCount(); ++fila)
            texto << tabla()->item(fila, 0)->text() + QLatin1Char('|') + tabla()->item(fila, 1)->text();
        return texto;
    }
    // Sets the item directly, without opening an editor, so the table's edit triggers play no
    // part.
    void escribir_precio(int fila, const QString& texto) { tabla()->item(fila, 1)->setText(texto); }
};

void TestPrecios::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    crear_tablas();
    principal_ = std::make_unique<QWidget>();
    principal_->show();
}

void TestPrecios::cleanup() {
    // Widgets go first, then the pool is drained, so no background job is still running when the
    // session and the environment are taken down.
    principal_.reset();
    QThreadPool::globalInstance()->waitForDone();
    cerrar_sesion_de_personal();
    entorno_.reset();
}

void TestPrecios::fijar_cambiar_y_quitar_precios() {
    abrir();
    QCOMPARE(ventana_->windowTitle(), QStringLiteral("Precios"));
    QCOMPARE(filas(), (QStringList{"Mensual|", "3 veces/semana|"}));
    MensajesDePrueba mensajes;
    escribir_precio(0, QStringLiteral("12.500"));
    escribir_precio(1, QStringLiteral("9000,50"));
    ventana_->findChild<QLineEdit*>("campo_clases_paquete")->insert(QStringLiteral("12"));
    QTest::mouseClick(boton("boton_agregar_paquete"), Qt::LeftButton);
    // insert() adds to whatever the field holds, so this relies on the previous addition leaving
    // it empty or selected; otherwise the field would read "128".
    ventana_->findChild<QLineEdit*>("campo_clases_paquete")->insert(QStringLiteral("8"));
    QTest::mouseClick(boton("boton_agregar_paquete"), Qt::LeftButton);
    ventana_->findChild<QLineEdit*>("campo_clases_paquete")->insert(QStringLiteral("8"));
    QTest::mouseClick(boton("boton_agregar_paquete"), Qt::LeftButton);
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Ya está el paquete de 8 clases."));
    // Unsaved packs stand in the order they were added: row 2 is the 12-class pack and row 3 the
    // 8-class one. The refused duplicate added no row.
    escribir_precio(2, QStringLiteral("15000"));
    escribir_precio(3, QStringLiteral("11000"));
    // The spy counts only signals emitted after it is built, so it must precede the click.
    QSignalSpy guardados(ventana_.data(), &VentanaPrecios::precios_guardados);
    QTest::mouseClick(boton("boton_guardar"), Qt::LeftButton);
    esperar();
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Precios guardados."));
    QCOMPARE(guardados.size(), 1);
    esperar();
    // Read back as stored: the packs in order of their classes.
    QCOMPARE(filas(), (QStringList{"Mensual|12.500,00", "3 veces/semana|9.000,50", "Paquete de 8 clases|11.000,00",
                                   "Paquete de 12 clases|15.000,00"}));
    // Amounts are stored as whole hundredths: "9000,50" becomes 900050.
    QCOMPARE(obtener_precios(), (QList<Precio>{{tipo_mensual, 0, 1250000},
                                               {tipo_tres_veces, 0, 900050},
                                               {tipo_clases, 8, 1100000},
                                               {tipo_clases, 12, 1500000}}));
    // A price changed and a pack taken away, each with its row in the audit trail.
    escribir_precio(0, QStringLiteral("13.500"));
    // Removal works on the current row. After the save the packs are sorted, so the 8-class pack
    // is now row 2, not 3.
    tabla()->setCurrentCell(2, 0);
    QTest::mouseClick(boton("boton_quitar_paquete"), Qt::LeftButton);
    QTest::mouseClick(boton("boton_guardar"), Qt::LeftButton);
    esperar();
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Precios guardados."));
    QCOMPARE(precio_del_plan(obtener_precios(), tipo_mensual), std::optional<qint64>(1350000));
    QCOMPARE(precio_del_plan(obtener_precios(), tipo_clases, 8), std::nullopt);
    // Four prices set in the first save, then one changed and one removed in the second, make six
    // entries.
    QCOMPARE(base_prueba::entero_de(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE accion = ?"),
                                    {accion_auditada::precio}),
             6);
    // Newest entry first, so the removal must be logged after the monthly change of the same save.
    QVERIFY(base_prueba::valor_de(QStringLiteral("SELECT detalle FROM auditoria WHERE accion = ? ORDER BY id DESC"),
                                  {accion_auditada::precio})
                ->contains(QStringLiteral("Paquete de 8 clases: $ 11.000,00 → sin precio")));
}

void TestPrecios::precio_que_no_se_lee_no_guarda_nada() {
    abrir();
    MensajesDePrueba mensajes;
    // A readable price beside an unreadable one shows that saving is all or nothing: row 0 must
    // not be stored either.
    escribir_precio(0, QStringLiteral("12.500"));
    escribir_precio(1, QStringLiteral("doce mil"));
    QTest::mouseClick(boton("boton_guardar"), Qt::LeftButton);
    QCOMPARE(mensajes.tomar().first().texto,
             QStringLiteral("Precio de 3 veces/semana: El monto «doce mil» no es un número: escribilo como 12500 o "
                            "12.500,50."));
    // The refusal also makes the offending row current.
    QCOMPARE(tabla()->currentRow(), 1);
    QVERIFY(obtener_precios().isEmpty());
    // A pack needs its price; the monthly may have none.
    escribir_precio(1, QString());
    ventana_->findChild<QLineEdit*>("campo_clases_paquete")->insert(QStringLiteral("4"));
    QTest::mouseClick(boton("boton_agregar_paquete"), Qt::LeftButton);
    QTest::mouseClick(boton("boton_guardar"), Qt::LeftButton);
    QCOMPARE(mensajes.tomar().first().texto, QStringLiteral("Precio de Paquete de 4 clases: Ingresá un monto."));
    QVERIFY(obtener_precios().isEmpty());
}

void TestPrecios::la_recepcion_solo_mira() {
    // Stored before the desk signs in, because guardar_precios() refuses that role afterwards.
    QVERIFY(guardar_precios({{tipo_mensual, 0, 1250000}}).exito);
    iniciar_sesion_de_personal({QStringLiteral("juana"), Rol::recepcion});
    abrir();
    QCOMPARE(filas(), (QStringList{"Mensual|12.500,00", "3 veces/semana|"}));
    QCOMPARE(tabla()->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (const char* nombre : {"boton_guardar", "boton_agregar_paquete", "boton_quitar_paquete"}) {
        // The button's name is passed as the failure text, to tell which pass of the loop failed.
        QVERIFY2(!boton(nombre)->isEnabled(), nombre);
        QCOMPARE(boton(nombre)->toolTip(), QStringLiteral("Solo un administrador puede cambiar los precios."));
    }
    // The store refuses too.
    const Resultado negado = guardar_precios({{tipo_mensual, 0, 1}});
    QVERIFY(!negado.exito);
    QCOMPARE(negado.mensaje, QStringLiteral("Solo un administrador puede cambiar los precios."));
}

QTEST_MAIN(TestPrecios)
#include "test_precios.moc"
