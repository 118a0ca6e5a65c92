#pragma once
// The members, as the member list and the renewal finder show them, held in
// memory and brought up to date with what changed in the database since the
// last look, so that a key release in those windows never reads every member
// again.
//
// What changed is told by the database itself: triggers on `usuarios` write
// the DNI of every member inserted, changed (in a column the lists show) or
// deleted into `cambios_usuarios`, whoever makes the change (either program,
// a tool, a hand); entries are only ever appended to `accesos`. A look costs
// one statement over the newest ids of both tables; only the members named
// since are read again.
#include "registros.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// A run of members next to each other in DNI order, with what the member
// search looks in: each member's DNI, then "{nombre} {apellido}" and
// "{apellido} {nombre}" in lower case, each followed by the separator; and
// where each member's part begins. One scan of one text finds every match.
// Never changed once made: a change makes a new block, and the pictures
// share every block it did not touch.
struct BloqueDeUsuarios {
    QList<Usuario> usuarios;
    QString texto_de_busqueda;
    QList<qsizetype> inicios;
    // Members whose expiry does not read as "%Y-%m-%d", by their place here.
    QList<qsizetype> vencimientos_ilegibles;
};

// One picture of the members, never changed once made: it may be kept and
// read on any thread.
struct UsuariosEnMemoria {
    // In ascending DNI text order (the engine's byte order), with the last entry.
    QList<std::shared_ptr<const BloqueDeUsuarios>> bloques;
    // Every member in that order, pointing into the blocks; and the row of
    // each block's first member.
    QList<const Usuario*> en_orden;
    QList<qsizetype> primeras_filas;
    // Grows whenever the picture changes (within this program's run).
    quint64 version = 0;

    qsizetype size() const { return en_orden.size(); }
    const Usuario& at(qsizetype fila) const { return *en_orden.at(fila); }
    // The members as one list, made at the first call and shared after it.
    QList<Usuario> lista() const;
    // Rows whose expiry does not read as "%Y-%m-%d".
    QList<qsizetype> vencimientos_ilegibles() const;

private:
    mutable std::once_flag lista_hecha_;
    mutable QList<Usuario> lista_;
};

// A picture of `usuarios` (already in DNI order): the model of a table
// filled from a list.
std::shared_ptr<const UsuariosEnMemoria> armar_usuarios_en_memoria(QList<Usuario> usuarios);

// Never typed: a search text holding it is matched member by member.
inline constexpr char16_t separador_de_busqueda = u'\x1f';

// The rows whose DNI contains `buscado` (already in lower case, as
// preparar_busqueda leaves it), or whose names do, in the list's order.
QList<qsizetype> filas_que_coinciden(const UsuariosEnMemoria& leidos, const QString& buscado);

// The members as they are now in the database. Throws ErrorBase. Safe to
// call from several threads: one brings the picture up to date, the others
// wait for it.
std::shared_ptr<const UsuariosEnMemoria> usuarios_al_dia();

// Forgets what was read: the next call reads every member again (a restored
// copy, the benchmarks of a first read).
void olvidar_usuarios_leidos();

// How many members a block holds when the picture is made (test seam: a
// handful makes every change cross blocks). 0 goes back to the default.
void fijar_usuarios_por_bloque(qsizetype cantidad);
