#pragma once
// The database's part of a copy: the write-ahead log both programs run with,
// the snapshot, its check, and the restore's step into the live file. The
// folders and the photos are copias.*'s.
//
// Why the log: a copy reads the whole file inside one read transaction (that is
// what makes it a snapshot). With a rollback journal, a commit has to wait for
// every reader to finish, so the door would wait for the whole copy; with the
// write-ahead log readers never hold a commit back, and the door's entries go
// on beside the copy. The copies themselves are plain single files in
// rollback-journal mode.
#include <QString>
#include <functional>
#include <stdexcept>

// Rows of the snapshot, counted inside the read transaction it was taken in.
struct FilasDeLaBase {
    qint64 usuarios = 0;
    qint64 accesos = 0;
    qint64 movimientos = 0;  // historial_pagos; 0 where the kiosk made the file and ADMIN never ran
    bool operator==(const FilasDeLaBase&) const = default;
};

// Pages done of pages in all, called between steps (from the working thread).
using AvanceDePaginas = std::function<void(qint64 hechas, qint64 total)>;

// Both programs' start-up: the file in write-ahead-log mode (kept in the file
// itself). Empty when it is, else the engine's reason (the file is locked by
// another program that has it open in the old mode, or cannot be written):
// the programs work all the same, and the next start tries again.
QString activar_registro_anticipado();

// A consistent snapshot of the live database into `destino` (a file that does
// not exist yet), in steps, with the counts of that same snapshot. The copy is
// left in rollback-journal mode: one file that stands alone. Throws
// std::runtime_error with the engine's text.
FilasDeLaBase copiar_base(const QString& destino, const AvanceDePaginas& avance);

// A copied file checked: the engine's integrity check says "ok" and it holds
// the gym's tables. Returns its counts. Throws std::runtime_error with the
// reason in Spanish.
FilasDeLaBase comprobar_base_copiada(const QString& ruta);

// The restore's mark: a number written in the header of the file about to be
// restored (PRAGMA user_version, which no program reads), so that after an
// interruption the live file tells whether it is the restored one already.
qint64 marca_de_la_base(const QString& ruta);  // of any file; the live one is ruta_db()
void fijar_marca_de_la_base(const QString& ruta, qint64 marca);

// The live database replaced by the file at `origen` in one transaction, through
// the engine (the kiosk may hold the file open: its readers go on with the old
// data until the commit, its writers wait for it). Then the log is folded back
// into the file. Throws std::runtime_error with the engine's text.
void restaurar_base(const QString& origen, const AvanceDePaginas& avance);
