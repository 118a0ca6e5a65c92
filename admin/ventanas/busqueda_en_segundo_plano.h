#pragma once
// The members' search of the member list and of the renewal's finder, away
// from the window's thread.
#include "lectura_en_segundo_plano.h"
#include "usuarios.h"

#include <QString>
#include <memory>
#include <utility>

// `texto` searched through `espera`, which drops an older text's late answer;
// the found members reach `mostrar`, a failure as nothing read with its reason
// in `error`.
template <typename Mostrar>
void buscar_usuarios_en_segundo_plano(EsperaDeVentana& espera, const QString& texto,
                                      const std::shared_ptr<LineasEscritas>& lineas, Mostrar mostrar) {
    espera.leer_la_ultima<UsuariosEncontrados>([texto, lineas] { return buscar_usuarios(texto, lineas.get()); },
                                               [mostrar = std::move(mostrar)](const Leido<UsuariosEncontrados>& leido) {
                                                   UsuariosEncontrados encontrados =
                                                       leido.valor.value_or(UsuariosEncontrados{});
                                                   if (!leido.valor) encontrados.error = leido.error;
                                                   mostrar(encontrados);
                                               });
}
