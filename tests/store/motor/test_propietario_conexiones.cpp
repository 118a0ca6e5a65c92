// The owner of a program's connections: once it is closed, no connection of
// the program is left open (the thread pool's closed by their own threads
// while the pool was waited for, the main thread's by the owner), so that
// nothing is left for the process's exit to close after Qt SQL is gone; and a
// program's owner lets no connection open after it.
#include "base_prueba.h"
#include "entorno_prueba.h"
#include "propietario_conexiones.h"

#include <QSqlDatabase>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <latch>

class TestPropietarioConexiones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        crear_tablas();
    }
    void cleanup() { entorno_.reset(); }

    void al_cerrar_no_queda_ninguna_conexion_abierta();
    void despues_de_cerrar_no_se_abre_otra();

private:
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestPropietarioConexiones::al_cerrar_no_queda_ninguna_conexion_abierta() {
    base_prueba::sembrar_usuario({QStringLiteral("1")});
    PropietarioDeConexiones propietario;
    QCOMPARE(base_prueba::contar_filas("usuarios"), 1);  // the main thread's connection
    // Jobs on as many pool threads at once, each keeping its thread's connection.
    constexpr int hilos = 4;
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(hilos, QThreadPool::globalInstance()->maxThreadCount()));
    std::latch todos(hilos);
    QList<QFuture<int>> trabajos;
    for (int i = 0; i < hilos; ++i) {
        trabajos.append(QtConcurrent::run([&todos] {
            const int filas = base_prueba::contar_filas("usuarios");
            todos.arrive_and_wait();
            return filas;
        }));
    }
    for (QFuture<int>& trabajo : trabajos) QCOMPARE(trabajo.result(), 1);
    QVERIFY(!QSqlDatabase::connectionNames().isEmpty());

    propietario.cerrar();
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    PropietarioDeConexiones de_la_prueba{PropietarioDeConexiones::Despues::admitir};  // for the fixture's end
}

void TestPropietarioConexiones::despues_de_cerrar_no_se_abre_otra() {
    { PropietarioDeConexiones propietario; }
    try {
        Conexion conexion;
        QFAIL("a connection opened after the program's owner was closed");
    } catch (const ErrorBase& e) {
        QVERIFY(e.clase() == ErrorBase::Clase::sin_conexion);
    }
    PropietarioDeConexiones siguiente{PropietarioDeConexiones::Despues::admitir};  // a new owner lets them open again
    QCOMPARE(base_prueba::contar_filas("usuarios"), 0);
}

QTEST_GUILESS_MAIN(TestPropietarioConexiones)
#include "test_propietario_conexiones.moc"
