#pragma once
// "Preparando la base de datos...": a small window shown while a start-up does
// a long piece of work once (the indexes of a large file), so that the program
// does not look frozen.
#include <functional>

// Shows the notice, lets it paint, runs `trabajo`, closes the notice. Blocks
// nothing else: the notice is not modal and asks nothing.
void mostrar_aviso_mientras(const std::function<void()>& trabajo);
