#pragma once
// The members held in memory as blocks, apart from how they are read: the
// block structure that usuarios_en_memoria.cpp fills from the database. For
// the members' library and its tests.
#include "usuarios_en_memoria.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// Both engines order DNIs byte by byte in UTF-8: <0, 0 or >0 as `a` comes
// before, with or after `b` in that order.
int comparar_como_la_base(const QString& a, const QString& b);

// The members in the blocks' size, at least one (fijar_usuarios_por_bloque).
qsizetype tamano_de_bloque();

// The picture's index of every member and of each block's first one, made
// again from its blocks.
void indexar(UsuariosEnMemoria& instantanea);

// A block of `usuarios` (in DNI order) with its search text.
std::shared_ptr<BloqueDeUsuarios> armar_bloque(QList<Usuario> usuarios);

// Members read one after the other, in order, cut into blocks as they come.
class Armado {
public:
    explicit Armado(UsuariosEnMemoria& instantanea);
    void agregar(Usuario usuario);
    void terminar();  // the last block closed and the picture indexed

private:
    void cerrar_bloque();
    UsuariosEnMemoria& instantanea_;
    qsizetype tamano_;
    QList<Usuario> actual_;
};

// A picture being changed member by member: the blocks a change touches are
// copied, the others stay shared with the last picture.
class Arreglo {
public:
    explicit Arreglo(const UsuariosEnMemoria& anterior);

    // Puts the member in its place: over the one of its DNI, or between its neighbours.
    void poner(Usuario usuario);
    void quitar(const QString& dni);
    // The member of that DNI, as it is now; nullptr when there is none.
    const Usuario* ver(const QString& dni);
    Usuario& editar(const QString& dni);
    bool cambiado() const;
    // The new picture: the touched blocks made again (split when grown too
    // large, gone when emptied).
    std::shared_ptr<UsuariosEnMemoria> terminar();

private:
    struct Lugar {
        qsizetype bloque = 0;
        qsizetype fila = 0;
        bool esta = false;
    };
    Lugar buscar(const QString& dni);
    BloqueDeUsuarios& propio(qsizetype b);

    QList<std::shared_ptr<const BloqueDeUsuarios>> bloques_;
    std::vector<std::shared_ptr<BloqueDeUsuarios>> propios_;  // the copies made, by block
};
