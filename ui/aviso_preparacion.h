#pragma once
// "Preparando la base de datos...": a small window with a progress bar, shown
// while a start-up does a long piece of work once (the indexes of a large
// file), so that the program does not look frozen; and, in the other program
// started meanwhile, the same window saying that it waits for that work.
#include "indices.h"

#include <functional>

// Both programs' start-up: creates the missing indexes. On a long access log
// behind the window, its bar following the build; while the other program is
// building them, behind the window saying so, until it has finished. On a new
// or small file, without a window.
void preparar_indices_al_arrancar();

// Shows the window at `etapa`, runs `trabajo` on a thread of its own while the
// window follows what it reports, then shows the bar full and closes the
// window. The window is not modal, asks nothing and cannot be closed before
// the end; it paints and moves all the while.
void mostrar_avance_mientras(AvanceDeIndices::Etapa etapa, const std::function<void(const AvisoDeIndices&)>& trabajo);
