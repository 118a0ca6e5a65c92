#pragma once
// The change log of the members: `cambios_usuarios`, one row with the DNI of
// each member inserted, changed in a column the lists show, or deleted, written
// by triggers on `usuarios` whoever makes the change (the other computer, a
// tool, a hand). The members held in memory (usuarios_en_memoria.h) read it to
// catch up with what changed since their last look.

// Creates `cambios_usuarios` and its triggers where missing, all or nothing
// (ADMIN's start, with its tables). Without them the lists read every member
// on each look, as before. Throws ErrorBase.
void crear_registro_de_cambios();
