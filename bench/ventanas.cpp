#include "ventanas.h"

#include "base.h"
#include "busqueda.h"
#include "conexion.h"
#include "fechas.h"
#include "literal.h"
#include "usuarios.h"
#include "usuarios_en_memoria.h"
#include "ventana_buscador.h"
#include "ventana_listado.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <optional>
#include <thread>

namespace {
constexpr int espera_maxima_ms = 10000;

// The typed texts: the step timed goes from the rows of `antes` to those of `despues`.
const QString antes = QStringLiteral("go");
const QString despues = QStringLiteral("gonz");

QAbstractItemModel* modelo_de(QWidget* tabla) {
    auto* vista = qobject_cast<QTableView*>(tabla);
    return vista ? vista->model() : nullptr;
}

// A change as the other program makes it: on a connection of another thread
// (on the file every operation has its own; on a server each thread keeps one).
void en_otra_conexion(const std::function<void(Conexion&)>& cambio) {
    std::exception_ptr error;
    std::thread hilo([&] {
        try {
            Conexion conexion;
            Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
            cambio(conexion);
            transaccion.confirmar();
        } catch (...) {
            error = std::current_exception();
        }
    });
    hilo.join();
    if (error) std::rethrow_exception(error);
}

// What the database holds now, read with the store's own list (the tests
// check it equals the literal query): the members that match each text.
struct Esperado {
    int todos = 0;
    int antes = 0;
    int despues = 0;
    QString primero_despues;  // the first member that matches `despues` (first row)
    QString renombrable;      // a member that matches neither text
    QString apellido_renombrable;
};

std::optional<Esperado> leer_esperado() {
    const QList<Usuario> usuarios = obtener_usuarios();
    if (usuarios.isEmpty()) return std::nullopt;
    const QString texto_antes = preparar_busqueda(antes);
    const QString texto_despues = preparar_busqueda(despues);
    Esperado esperado;
    esperado.todos = static_cast<int>(usuarios.size());
    for (const Usuario& u : usuarios) {
        const bool con_antes = coincide_busqueda(u, texto_antes);
        const bool con_despues = coincide_busqueda(u, texto_despues);
        esperado.antes += con_antes ? 1 : 0;
        esperado.despues += con_despues ? 1 : 0;
        if (con_despues && esperado.primero_despues.isEmpty()) esperado.primero_despues = u.dni;
        if (!con_antes && esperado.renombrable.isEmpty()) {
            esperado.renombrable = u.dni;
            esperado.apellido_renombrable = u.apellido;
        }
    }
    return esperado;
}

using Medicion = std::function<void(benchmark::State&, ListaAbierta&, const Esperado&)>;

// Opens the window on the current database and hands it to `medicion`.
std::function<void(benchmark::State&)> con_la_lista(CualLista cual, Medicion medicion) {
    return [cual, medicion](benchmark::State& estado) {
        const std::optional<Esperado> esperado = leer_esperado();
        if (!esperado || esperado->primero_despues.isEmpty() || esperado->renombrable.isEmpty()) {
            estado.SkipWithError("la lista de socios no se pudo leer");
            return;
        }
        ListaAbierta lista(cual, esperado->todos);
        if (!lista.abierta()) {
            estado.SkipWithError("la ventana no mostró la lista");
            return;
        }
        medicion(estado, lista, *esperado);
    };
}

void fallo_de_espera(benchmark::State& estado) { estado.SkipWithError("la tabla no mostró lo esperado en 10 s"); }

// "go" shown, then "gonz" typed: the key release that narrows the table.
void tecla(benchmark::State& estado, ListaAbierta& lista, const Esperado& e) {
    for (auto _ : estado) {
        estado.PauseTiming();
        lista.soltar_tecla(antes);
        const bool listo = lista.esperar(e.antes);
        estado.ResumeTiming();
        lista.soltar_tecla(despues);
        if (!listo || !lista.esperar(e.despues)) return fallo_de_espera(estado);
    }
}

// "gonz" shown, then the field emptied: every member back in the table.
void tecla_sin_filtro(benchmark::State& estado, ListaAbierta& lista, const Esperado& e) {
    for (auto _ : estado) {
        estado.PauseTiming();
        lista.soltar_tecla(despues);
        const bool listo = lista.esperar(e.despues);
        estado.ResumeTiming();
        lista.soltar_tecla(QString());
        if (!listo || !lista.esperar(e.todos)) return fallo_de_espera(estado);
    }
}

// Between two key releases another connection renames a member so that it
// matches "gonz" (and back on the next iteration): one row more or less.
void tecla_tras_renombrar(benchmark::State& estado, ListaAbierta& lista, const Esperado& e) {
    const QString renombrado = QStringLiteral("Gonzalvo");
    bool cambiado = false;
    auto renombrar = [&](const QString& apellido) {
        en_otra_conexion([&](Conexion& conexion) {
            conexion.consulta(QStringLiteral("UPDATE usuarios SET apellido = ? WHERE dni = ?"))
                .vincular(apellido)
                .vincular(e.renombrable)
                .ejecutar();
        });
    };
    lista.soltar_tecla(despues);
    if (!lista.esperar(e.despues)) return fallo_de_espera(estado);
    for (auto _ : estado) {
        estado.PauseTiming();
        cambiado = !cambiado;
        renombrar(cambiado ? renombrado : e.apellido_renombrable);
        estado.ResumeTiming();
        lista.soltar_tecla(despues);
        if (!lista.esperar(e.despues + (cambiado ? 1 : 0))) {
            fallo_de_espera(estado);
            break;
        }
    }
    if (cambiado) renombrar(e.apellido_renombrable);
}

// Between two key releases another connection adds an entry for the first
// member that matches "gonz"; the member list must show it as the last entry.
void tecla_tras_ingreso(benchmark::State& estado, ListaAbierta& lista, const Esperado& e, bool con_ultimo_acceso) {
    constexpr int columna_ultimo_acceso = 6;
    static int segundos = 0;  // each entry later than the last, through every repetition
    for (auto _ : estado) {
        estado.PauseTiming();
        lista.soltar_tecla(antes);
        const bool listo = lista.esperar(e.antes);
        const QString texto = texto_fecha_hora(ahora().addSecs(++segundos));
        en_otra_conexion([&](Conexion& conexion) {
            conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"))
                .vincular(e.primero_despues)
                .vincular(texto)
                .ejecutar();
        });
        estado.ResumeTiming();
        lista.soltar_tecla(despues);
        const bool mostrado = lista.esperar(e.despues, [&](const QAbstractItemModel& modelo) {
            return !con_ultimo_acceso || modelo.index(0, columna_ultimo_acceso).data().toString() == texto;
        });
        if (!listo || !mostrado) return fallo_de_espera(estado);
    }
}

// The list opened from nothing to every member shown; `primera_vez`: the
// first opening of the program, before any read of the last entries.
void abrir(benchmark::State& estado, bool primera_vez) {
    const std::optional<Esperado> e = leer_esperado();
    if (!e) return estado.SkipWithError("la lista de socios no se pudo leer");
    for (auto _ : estado) {
        estado.PauseTiming();
        if (primera_vez) olvidar_usuarios_leidos();
        estado.ResumeTiming();
        auto lista = std::make_unique<ListaAbierta>(CualLista::listado, e->todos);
        estado.PauseTiming();
        const bool abierta = lista->abierta();
        lista.reset();
        estado.ResumeTiming();
        if (!abierta) return fallo_de_espera(estado);
    }
}
}  // namespace

ListaAbierta::ListaAbierta(CualLista cual, int filas) {
    const bool es_listado = cual == CualLista::listado;
    ventana_ = es_listado ? mostrar_usuarios(&principal_) : abrir_buscador(&principal_, &campo_dni_);
    if (!ventana_) return;
    campo_ =
        ventana_->findChild<QLineEdit*>(es_listado ? QStringLiteral("campo_busqueda") : QStringLiteral("campo_filtro"));
    tabla_ = ventana_->findChild<QTableView*>(es_listado ? QStringLiteral("tabla_usuarios")
                                                         : QStringLiteral("tabla_clientes"));
    abierta_ = campo_ && tabla_ && esperar(filas);
}

ListaAbierta::~ListaAbierta() { delete ventana_.data(); }

void ListaAbierta::soltar_tecla(const QString& texto) {
    if (!campo_) return;
    campo_->setText(texto);
    QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, texto.right(1));
    QCoreApplication::sendEvent(campo_, &soltada);
}

bool ListaAbierta::esperar(int filas, const std::function<bool(const QAbstractItemModel&)>& listo) {
    QElapsedTimer reloj;
    reloj.start();
    // Between looks the window's thread sleeps until something arrives (a
    // read's answer, this beat), as in the program's own event loop: a loop
    // that spun would take a core from the reads running beside it.
    QTimer latido;
    latido.start(10);
    for (;;) {
        QCoreApplication::processEvents();
        const QAbstractItemModel* modelo = tabla_ ? modelo_de(tabla_) : nullptr;
        if (modelo && modelo->rowCount() == filas && (!listo || listo(*modelo))) break;
        if (reloj.elapsed() > espera_maxima_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ventana_->repaint();
    return true;
}

std::vector<OperacionDeLista> operaciones_de_las_listas() {
    std::vector<OperacionDeLista> lista = {
        {"listado/abrir", [](benchmark::State& e) { abrir(e, false); }},
        {"listado/abrir_primera_vez", [](benchmark::State& e) { abrir(e, true); }},
    };
    for (const auto& [cual, nombre] : {std::pair{CualLista::listado, std::string("listado")},
                                       std::pair{CualLista::buscador, std::string("buscador")}}) {
        const bool con_ultimo_acceso = cual == CualLista::listado;
        lista.push_back({nombre + "/tecla_gonz", con_la_lista(cual, tecla)});
        lista.push_back({nombre + "/tecla_sin_filtro", con_la_lista(cual, tecla_sin_filtro)});
        lista.push_back({nombre + "/tecla_tras_renombrar", con_la_lista(cual, tecla_tras_renombrar)});
        lista.push_back(
            {nombre + "/tecla_tras_ingreso",
             con_la_lista(cual, [con_ultimo_acceso](benchmark::State& e, ListaAbierta& l, const Esperado& x) {
                 tecla_tras_ingreso(e, l, x, con_ultimo_acceso);
             })});
    }
    // The first design on each key release: every member read again with the
    // JOIN and matched; and the JOIN alone (what obtener_usuarios replaced).
    lista.push_back({"literal/tecla_gonz",
                     [](benchmark::State& e) {
                         for (auto _ : e) benchmark::DoNotOptimize(literal::filtrar(despues));
                     },
                     true});
    lista.push_back({"literal/obtener_usuarios",
                     [](benchmark::State& e) {
                         for (auto _ : e) benchmark::DoNotOptimize(literal::usuarios());
                     },
                     true});
    return lista;
}
