#pragma once
// The member list ("📋 Mostrar Usuarios") and the renewal finder driven as
// the staff drive them, through their public openers and object names: opened,
// a search text typed with its key release, and the table awaited until it
// shows what the database holds, so that a window that updates later (from
// another thread, on a timer) is timed until it really did, and a figure is
// never taken on a stale table.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemModel;

enum class CualLista { listado, buscador };

class ListaAbierta {
public:
    // Opens the window on the database the store points at, and waits until
    // it shows `filas` rows (every member). Check abierta().
    ListaAbierta(CualLista cual, int filas);
    ~ListaAbierta();
    ListaAbierta(const ListaAbierta&) = delete;
    ListaAbierta& operator=(const ListaAbierta&) = delete;

    bool abierta() const { return abierta_; }
    // The text put in the search field, then its key release.
    void soltar_tecla(const QString& texto);
    // Events processed until the table holds `filas` rows and `listo` (when
    // given) says yes on its model, then the window painted. False after 10 s.
    bool esperar(int filas, const std::function<bool(const QAbstractItemModel&)>& listo = {});

private:
    QWidget principal_;  // the main panel, or the renewal window the finder hangs from
    QLineEdit campo_dni_;
    QPointer<QWidget> ventana_;
    QPointer<QLineEdit> campo_;
    QWidget* tabla_ = nullptr;
    bool abierta_ = false;
};

// The list's and the finder's benchmarks, each on the database the store
// points at when it runs (its clock set to that database's "now").
struct OperacionDeLista {
    std::string nombre;  // "listado/tecla_gonz", "literal/obtener_usuarios"...
    std::function<void(benchmark::State&)> medir;
    bool literal = false;  // the first design's read: seconds to minutes on a large file
};
std::vector<OperacionDeLista> operaciones_de_las_listas();
