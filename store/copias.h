#pragma once
// Copies of the database and the photos, each a folder {base}/copias/AAAA-MM-DD_HHMMSS
// (the local time of the copy) holding gimnasio.db, fotos/ and copia.ini, what
// the copy holds and how it came to be (by hand, before a restore, or
// automatic), which the rotation weighs (rotacion.h). A copy is made in a hidden folder beside the others and gets
// its name only once its database passed the engine's integrity check and holds
// the row counts of the snapshot it was taken from: a copy that failed or was
// interrupted is never listed, and the next copy removes what it left.
// A second folder may be named in {base}/gimnasio.ini:
//
//   [copias]
//   carpeta=/media/usb/gimnasio-copias
//
// and each copy then goes there too. Photos that did not change since the
// previous copy of a folder are hard links to it where the file system allows.
// One copy at a time among the programs of one base folder (copias/.bloqueo).
#include "copia_base.h"
#include "rotacion.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct CopiaListada {
    QString carpeta;  // its folder, absolute
    QDateTime momento;
    FilasDeLaBase filas;
    qint64 fotos = 0;
    qint64 bytes = 0;  // the database and the photos, as if none were shared
    OrigenDeCopia origen = OrigenDeCopia::automatica;
};

struct ResultadoCopia {
    bool exito = false;
    QString carpeta;  // the new copy's folder
    QString motivo;   // why it failed, Spanish
    QString aviso;    // the copy was made, but not in the second folder: why
};

// Percentage of the whole and what is being done ("Copiando la base de datos…"),
// called from the thread that makes the copy.
using AvanceDeCopia = std::function<void(int porcentaje, const QString& paso)>;

QString carpeta_copias();  // {base}/copias
// The second folder named in gimnasio.ini (relative to the base folder), or empty.
QString carpeta_copias_adicional();
QString nombre_de_copia(const QDateTime& momento);  // "2026-06-10_091200"

// On a database server the copies are the server's (pg_dump): the Spanish
// text that says so, for the window, the panel and the verbs; empty for the
// SQLite file, which the copies below take.
QString copias_a_cargo_del_servidor();

// The verified copies of a folder, newest first.
QList<CopiaListada> listar_copias(const QString& carpeta = carpeta_copias());
std::optional<CopiaListada> copia_mas_reciente();

// Why the rotation keeps each of `copias` (in their order; see rotacion.h), now.
QList<QList<MotivoDeConservar>> motivos_para_conservar(const QList<CopiaListada>& copias, const QDateTime& ahora);

// A verified copy of the database and the photos, then the rotation of both
// folders' copies. `origen` is written in its copia.ini. Never throws.
ResultadoCopia hacer_copia(const AvanceDeCopia& avance = {}, OrigenDeCopia origen = OrigenDeCopia::automatica);
