// The server failing as networks and machines fail, while both programs' windows
// are open: stopped (SIGSTOP), its packets dropped, restarted. The windows stay
// drawn and take keys, the door answers every check within its bound with the
// generic error, nothing is written twice, and the first check after the
// server's return is decided as usual. Runs alone against the test command's
// server (ctest robustez_red_postgresql).
#include "acceso.h"
#include "base_prueba.h"
#include "cola_de_la_puerta.h"
#include "copia_de_la_puerta.h"
#include "db.h"
#include "entorno_prueba.h"
#include "esperas.h"
#include "estilo.h"
#include "intentos.h"
#include "kiosco_prueba.h"
#include "mensajes.h"
#include "panel_principal.h"
#include "puerta_en_segundo_plano.h"
#include "servidor_averiado.h"
#include "ventana_kiosco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {
const QString error_generico =
    QStringLiteral("Ocurrió un error al verificar el acceso. Por favor, intente nuevamente.");
// A window's thread may be busy this long with one event, never longer.
constexpr qint64 hueco_maximo_ms = 500;
// The door's bound (3 s) and what an offscreen test adds to it at most.
constexpr qint64 respuesta_maxima_ms = 3000 + 700;

QString texto(QWidget* ventana, const char* nombre) {
    return ventana->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
}

struct Respuesta {
    QString mensaje;
    qint64 milisegundos = 0;
    qint64 hueco = 0;  // the window's longest wait for its own thread meanwhile
};

// What a member does at the door: types the DNI and presses Return; meanwhile
// the window is asked for keys, as the next member in the queue would.
Respuesta ingresar(VentanaKiosco& kiosco, const QString& dni) {
    auto* campo = kiosco.findChild<QLineEdit*>(QStringLiteral("campo_dni"));
    campo->clear();
    QTest::keyClicks(campo, dni);
    PulsoDeVentana pulso;
    QElapsedTimer reloj;
    reloj.start();
    QTest::keyClick(campo, Qt::Key_Return);
    QTest::keyClicks(campo, QStringLiteral("12"));  // the next one starts typing
    const bool decidido = esperar_decision(kiosco, 20000);
    Respuesta resultado{decidido ? texto(&kiosco, "mensaje") : QStringLiteral("(sin decisión)"), reloj.elapsed(),
                        pulso.mayor_hueco()};
    if (campo->text() != QLatin1String("12")) resultado.mensaje += QStringLiteral(" (el campo no tomó las teclas)");
    campo->clear();
    return resultado;
}

void alta_de_socios() {
    crear_tablas();
    crear_tabla_intentos();
    base_prueba::sembrar_usuarios({{QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Paz"), tipo_mensual,
                                    QStringLiteral("2026-07-01")},
                                   {QStringLiteral("8"), QStringLiteral("Eva"), QStringLiteral("Sol"), tipo_clases,
                                    QStringLiteral("2026-07-01"), std::nullopt, QVariant(3)}});
}
}  // namespace

class TestRed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void puerta_con_el_servidor_detenido();
    void puerta_sin_paquetes();
    void reinicio_del_servidor_con_el_kiosco_quieto();
    void panel_con_el_servidor_detenido();
    void puerta_decide_con_su_copia();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<MensajesDePrueba> mensajes_;
    std::unique_ptr<VentanaKiosco> kiosco_;
    void abrir_kiosco() {
        kiosco_ = std::make_unique<VentanaKiosco>();
        kiosco_->show();
        QVERIFY(QTest::qWaitForWindowExposed(kiosco_.get()));
    }
    // A kiosk whose copy of the server's data is gone (its first background
    // round made it; the next is an hour away): without the server it has
    // nothing to decide from.
    void abrir_kiosco_sin_copia() {
        Esperas ajustadas = esperas();
        ajustadas.ronda_de_la_puerta = std::chrono::hours(1);
        fijar_esperas(ajustadas);
        const int rondas = PuertaEnSegundoPlano::rondas();
        abrir_kiosco();
        QTRY_VERIFY_WITH_TIMEOUT(PuertaEnSegundoPlano::rondas() > rondas, 10000);
        for (const char* sufijo : {"", "-wal", "-shm"})
            QFile::remove(ruta_de_la_copia_de_la_puerta() + QLatin1String(sufijo));
    }
    void compara(const Respuesta& r, const QString& mensaje) {
        qInfo("%s: %lld ms (hueco mayor de la ventana %lld ms)", qPrintable(mensaje.left(24)), r.milisegundos, r.hueco);
        QCOMPARE(r.mensaje, mensaje);
        QVERIFY2(r.hueco < hueco_maximo_ms, qPrintable(QString::number(r.hueco)));
        QVERIFY2(r.milisegundos < respuesta_maxima_ms, qPrintable(QString::number(r.milisegundos)));
    }
};

void TestRed::initTestCase() {
    instalar_fuentes();
    if (!servidor_de_prueba::activo()) QSKIP("solo contra el servidor de prueba (robustez_red_postgresql)");
}

void TestRed::init() {
    entorno_ = std::make_unique<EntornoPrueba>();
    mensajes_ = std::make_unique<MensajesDePrueba>();
    alta_de_socios();
}

void TestRed::cleanup() {
    kiosco_.reset();
    restablecer_esperas();
    if (mensajes_) QCOMPARE(mensajes_->mostrados().size(), 0);
    mensajes_.reset();
    entorno_.reset();
}

// A stopped server: each check gives up at its bound, the window meanwhile
// takes keys; no class is spent twice, and back again the next check is
// decided at once.
void TestRed::puerta_con_el_servidor_detenido() {
    abrir_kiosco_sin_copia();
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    {
        ServidorDetenido detenido;
        QVERIFY(detenido.detenido());
        compara(ingresar(*kiosco_, QStringLiteral("8")), error_generico);
        compara(ingresar(*kiosco_, QStringLiteral("7")), error_generico);
    }
    compara(ingresar(*kiosco_, QStringLiteral("8")), QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7")), 2);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("8")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("8"), "clases_disponibles"), QStringLiteral("2"));
}

// A link that drops every packet, once connected and then for a new
// connection: the same bounds; the link back, the next check works.
void TestRed::puerta_sin_paquetes() {
    if (!PaquetesPerdidos::puede()) QSKIP("hace falta ser root para descartar paquetes (iptables)");
    QVERIFY(servidor_de_prueba::usar_tcp(*entorno_));
    abrir_kiosco_sin_copia();
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    {
        PaquetesPerdidos perdidos;
        QVERIFY(perdidos.activo());
        compara(ingresar(*kiosco_, QStringLiteral("8")), error_generico);  // the kept connection
        compara(ingresar(*kiosco_, QStringLiteral("8")), error_generico);  // a new one
    }
    compara(ingresar(*kiosco_, QStringLiteral("8")), QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("8")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("8"), "clases_disponibles"), QStringLiteral("2"));
}

// Restarted while the kiosk waited for its next member: its kept connection is
// found closed before the check, not in its middle, and the check is decided.
void TestRed::reinicio_del_servidor_con_el_kiosco_quieto() {
    abrir_kiosco();
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    QVERIFY(servidor_de_prueba::orden("PG_PARAR"));
    QVERIFY(servidor_de_prueba::orden("PG_ARRANCAR"));
    compara(ingresar(*kiosco_, QStringLiteral("8")), QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
    QCOMPARE(obtener_intentos_del_dia(hoy()).size(), 2);
}

// The panel's count while the server is stopped: the window takes keys, the
// counter marks that it waits and then says it could not count; back again,
// the count.
void TestRed::panel_con_el_servidor_detenido() {
    Esperas cortas;
    cortas.respuesta_del_servidor = std::chrono::milliseconds(1500);
    cortas.refresco_de_ingresos = std::chrono::milliseconds(100);
    fijar_esperas(cortas);
    base_prueba::sembrar_ingreso(QStringLiteral("7"), QStringLiteral("2026-06-10 08:00:00"));
    PanelPrincipal panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* contador = panel.findChild<QLabel*>(QStringLiteral("etiqueta_ingresos"));
    panel.actualizar_ingresos();
    QTRY_COMPARE(contador->text(), QStringLiteral("Ingresos hoy: 1"));
    {
        ServidorDetenido detenido;
        PulsoDeVentana pulso;
        QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: 1 …"), 5000);
        auto* nombre = panel.findChild<QLineEdit*>(QStringLiteral("campo_nombre"));
        QTest::keyClicks(nombre, QStringLiteral("Ana"));
        QCOMPARE(nombre->text(), QStringLiteral("Ana"));
        QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: no se pudo leer"), 10000);
        QVERIFY2(pulso.mayor_hueco() < hueco_maximo_ms, qPrintable(QString::number(pulso.mayor_hueco())));
    }
    base_prueba::sembrar_ingreso(QStringLiteral("8"), QStringLiteral("2026-06-10 09:00:00"));
    QTRY_COMPARE_WITH_TIMEOUT(contador->text(), QStringLiteral("Ingresos hoy: 2"), 10000);
}

// A copy of the server's data at the door: with the server stopped the check
// is decided from it within its bound, said quietly, and the next at once;
// back again, the queue is written once and the door asks the server again.
void TestRed::puerta_decide_con_su_copia() {
    Esperas cortas;
    cortas.ronda_de_la_puerta = std::chrono::milliseconds(100);
    fijar_esperas(cortas);
    abrir_kiosco();
    QTRY_VERIFY_WITH_TIMEOUT(estado_de_la_copia().al_dia.has_value(), 10000);  // the first background round
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    auto* sin_conexion = kiosco_->findChild<QLabel*>(QStringLiteral("sin_conexion"));
    QCOMPARE(sin_conexion->text(), QString());
    {
        ServidorDetenido detenido;
        compara(ingresar(*kiosco_, QStringLiteral("8")), QStringLiteral("¡Bienvenido/a! Te quedan 2 clases."));
        QCOMPARE(sin_conexion->text(), QStringLiteral("Sin conexión con el servidor"));
        const Respuesta siguiente = ingresar(*kiosco_, QStringLiteral("7"));
        compara(siguiente, QStringLiteral("¡Bienvenido/a, Ana Paz!"));
        QVERIFY2(siguiente.milisegundos < hueco_maximo_ms, qPrintable(QString::number(siguiente.milisegundos)));
        QCOMPARE(cantidad_en_cola(), 2);
    }
    QTRY_COMPARE_WITH_TIMEOUT(cantidad_en_cola(), 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!puerta_sin_servidor(), 20000);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("7")), 2);
    QCOMPARE(base_prueba::contar_ingresos(QStringLiteral("8")), 1);
    QCOMPARE(base_prueba::dato_de_usuario(QStringLiteral("8"), "clases_disponibles"), QStringLiteral("2"));
    compara(ingresar(*kiosco_, QStringLiteral("7")), QStringLiteral("¡Bienvenido/a, Ana Paz!"));
    QCOMPARE(sin_conexion->text(), QString());
}

QTEST_MAIN(TestRed)
#include "test_red.moc"
