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

// One picture of the members, never changed once made: it may be kept and
// read on any thread.
struct UsuariosEnMemoria {
    // In ascending DNI text order (the engine's byte order), with the last entry.
    QList<Usuario> usuarios;
    // What the member search looks in, member after member: its DNI, then
    // "{nombre} {apellido}" and "{apellido} {nombre}" in lower case, each
    // followed by the separator; and where each member's part begins. One
    // scan of one text finds every match.
    QString texto_de_busqueda;
    QList<qsizetype> inicios;
    // Rows whose expiry does not read as "%Y-%m-%d".
    QList<qsizetype> vencimientos_ilegibles;
    // Grows whenever the picture changes (within this program's run).
    quint64 version = 0;
};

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

// Creates `cambios_usuarios` and its triggers where missing, all or nothing
// (ADMIN's start, with its tables). Without them the lists read every member
// on each look, as before. Throws ErrorBase.
void crear_registro_de_cambios();
