// ADMIN's windows while the server stops answering (its processes stopped, as
// a hung server or a cable pulled between two switches): the member list opens
// at once and says why it shows nothing, the registration waits with its
// button disabled; both windows stay drawn and take keys throughout, the time
// out is said in the window, nothing is written twice, and once the server is
// back the next search and the next registration work. Runs alone against the
// test command's server (ctest robustez_ventanas_sin_servidor_postgresql).
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "hijo.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "servidor_averiado.h"
#include "usuarios.h"
#include "ventana_listado.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {
// A window's thread may be busy this long with one event, never longer.
constexpr qint64 hueco_maximo_ms = 500;

// The time a key's handling takes in the window, typed as the staff type.
qint64 tecla(QWidget* campo, char letra) {
    QElapsedTimer reloj;
    reloj.start();
    QTest::keyClick(campo, letra);
    return reloj.elapsed();
}
}  // namespace

class TestVentanasSinServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listado_con_el_servidor_detenido();
    void registro_con_el_servidor_detenido();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
};

void TestVentanasSinServidor::initTestCase() {
    instalar_fuentes();
    if (!servidor_de_prueba::activo())
        QSKIP("solo contra el servidor de prueba (robustez_ventanas_sin_servidor_postgresql)");
}

void TestVentanasSinServidor::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    crear_tablas();
    base_prueba::sembrar_usuarios({{QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Paz")},
                                   {QStringLiteral("8"), QStringLiteral("Eva"), QStringLiteral("Sol")}});
    Esperas cortas;
    cortas.respuesta_del_servidor = std::chrono::milliseconds(1500);
    fijar_esperas(cortas);
}

void TestVentanasSinServidor::cleanup() {
    QThreadPool::globalInstance()->waitForDone();
    restablecer_esperas();
    mensajes_.reset();
    entorno_.reset();
}

// The list opened while the server is stopped: it opens at once, says that it
// reads and takes keys; the server back before the time-out, it fills with
// the text typed meanwhile. Stopped again for good: the next search says why
// it could not read and that the count is unknown; back again, "Buscar" shows
// every member.
void TestVentanasSinServidor::listado_con_el_servidor_detenido() {
    QWidget principal;
    principal.show();
    QPointer<QWidget> ventana;
    VentanaListado* lista = nullptr;
    QLabel* linea = nullptr;
    QLabel* contador = nullptr;
    QLineEdit* busqueda = nullptr;
    {
        ServidorDetenido detenido;
        QVERIFY(detenido.detenido());
        PulsoDeVentana pulso;
        ventana = mostrar_usuarios(&principal);
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        lista = qobject_cast<VentanaListado*>(ventana.data());
        linea = hijo<QLabel>(ventana, "linea_estado");
        contador = hijo<QLabel>(ventana, "contador_usuarios");
        busqueda = hijo<QLineEdit>(ventana, "campo_busqueda");
        QCOMPARE(contador->text(), QStringLiteral("Total de usuarios: leyendo…"));
        QTRY_COMPARE(linea->text(), QStringLiteral("⏳ Leyendo los usuarios…"));
        QCOMPARE(ventana->cursor().shape(), Qt::BusyCursor);
        for (const char letra : {'e', 'v'}) {
            const qint64 ms = tecla(busqueda, letra);
            QVERIFY2(ms < hueco_maximo_ms, qPrintable(QString::number(ms)));
        }
        QCOMPARE(busqueda->text(), QStringLiteral("ev"));
        QVERIFY(lista->buscando());
        detenido.reanudar();
        QTRY_VERIFY_WITH_TIMEOUT(!lista->buscando(), 20000);
        QVERIFY2(pulso.mayor_hueco() < hueco_maximo_ms, qPrintable(QString::number(pulso.mayor_hueco())));
    }
    QCOMPARE(contador->text(), QStringLiteral("Total de usuarios: 2"));
    QCOMPARE(hijo<QTableView>(ventana, "tabla_usuarios")->model()->rowCount(), 1);  // Eva Sol
    QVERIFY(!linea->isVisible());

    {
        ServidorDetenido detenido;
        PulsoDeVentana pulso;
        QTest::keyClick(busqueda, Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(!lista->buscando(), 20000);
        qInfo("%s", qPrintable(linea->text()));
        QVERIFY2(
            linea->text().startsWith(QStringLiteral("⚠️ No se pudieron leer los usuarios: ")) &&
                linea->text().endsWith(QStringLiteral(". Pulsá «Buscar» o escribí en la búsqueda para reintentar.")),
            qPrintable(linea->text()));
        QCOMPARE(contador->text(), QStringLiteral("Total de usuarios: no se pudo leer"));
        QCOMPARE(hijo<QTableView>(ventana, "tabla_usuarios")->model()->rowCount(), 0);
        qInfo("hueco mayor de la ventana: %lld ms", pulso.mayor_hueco());
        QVERIFY2(pulso.mayor_hueco() < hueco_maximo_ms, qPrintable(QString::number(pulso.mayor_hueco())));
    }
    busqueda->clear();
    QTest::mouseClick(hijo<QPushButton>(ventana, "boton_buscar"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!lista->buscando(), 10000);
    QCOMPARE(contador->text(), QStringLiteral("Total de usuarios: 2"));
    QCOMPARE(hijo<QTableView>(ventana, "tabla_usuarios")->model()->rowCount(), 2);
    QVERIFY(!linea->isVisible());
}

// A registration saved while the server is stopped: the button waits
// disabled, the panel takes keys, a second press starts nothing; the server
// back before the time-out, the member is registered once. Stopped again for
// good, the next registration's time-out comes in the panel's error box with
// nothing written, and once the server is back the same form registers once.
void TestVentanasSinServidor::registro_con_el_servidor_detenido() {
    PanelPrincipal panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto llenar = [&panel](const char* dni, const char* nombre) {
        for (const auto& [campo, texto] :
             {std::pair{"campo_dni", dni}, {"campo_nombre", nombre}, {"campo_apellido", "Mar"}, {"campo_monto", "0"}}) {
            hijo<QLineEdit>(&panel, campo)->clear();
            QTest::keyClicks(hijo<QLineEdit>(&panel, campo), QString::fromLatin1(texto));
        }
    };
    auto* boton = hijo<QPushButton>(&panel, "boton_registrar");
    auto* emergencia = hijo<QLineEdit>(&panel, "campo_emergencia");
    llenar("9", "Luz");
    {
        ServidorDetenido detenido;
        QVERIFY(detenido.detenido());
        PulsoDeVentana pulso;
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(!boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("Registrando…"));
        QCOMPARE(panel.cursor().shape(), Qt::BusyCursor);
        for (const char letra : {'1', '1'}) {
            const qint64 ms = tecla(emergencia, letra);
            QVERIFY2(ms < hueco_maximo_ms, qPrintable(QString::number(ms)));
        }
        QCOMPARE(emergencia->text(), QStringLiteral("11"));
        panel.registrar_usuario_gui();  // a second press while it waits: nothing
        detenido.reanudar();
        QTRY_VERIFY_WITH_TIMEOUT(boton->isEnabled(), 20000);
        QVERIFY2(pulso.mayor_hueco() < hueco_maximo_ms, qPrintable(QString::number(pulso.mayor_hueco())));
    }
    QCOMPARE(mensajes_->mostrados().size(), 1);
    const QString primer_registro = mensajes_->tomar().first().texto;
    QVERIFY2(primer_registro.startsWith(QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
             qPrintable(primer_registro));
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("9")), 1);

    llenar("10", "Sol");
    {
        ServidorDetenido detenido;
        PulsoDeVentana pulso;
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(!boton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(boton->isEnabled(), 20000);
        qInfo("hueco mayor de la ventana: %lld ms", pulso.mayor_hueco());
        QVERIFY2(pulso.mayor_hueco() < hueco_maximo_ms, qPrintable(QString::number(pulso.mayor_hueco())));
    }
    QCOMPARE(mensajes_->mostrados().size(), 1);
    const MensajeMostrado error = mensajes_->tomar().first();
    qInfo("%s", qPrintable(error.texto));
    QCOMPARE(error.tipo, TipoMensaje::Error);
    QVERIFY2(error.texto.startsWith(QStringLiteral("Error: ")), qPrintable(error.texto));
    QCOMPARE(error.dueno.data(), static_cast<QWidget*>(&panel));
    QCOMPARE(hijo<QLineEdit>(&panel, "campo_nombre")->text(), QStringLiteral("Sol"));  // kept for another try
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("10")), 0);
    QVERIFY(!base_prueba::dato_de_usuario(QStringLiteral("10"), "dni").has_value());

    QVERIFY(pulsar_y_esperar(boton));
    const QString ultimo_registro = mensajes_->tomar().last().texto;
    QVERIFY2(ultimo_registro.startsWith(QStringLiteral("Usuario registrado exitosamente.\nCobro: $ 0,00 en Efectivo")),
             qPrintable(ultimo_registro));
    QCOMPARE(base_prueba::dnis_de_usuarios(), (QStringList{"10", "7", "8", "9"}));
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("10")), 1);
    QCOMPARE(base_prueba::contar_movimientos({}, QStringLiteral("9")), 1);
}

QTEST_MAIN(TestVentanasSinServidor)
#include "test_ventanas_sin_servidor.moc"
