#pragma once
// Where the programs keep their files, and the one clock both programs read.
#include <QDate>
#include <QDateTime>
#include <QString>

// The base folder: where the database, the photo folder and everything else
// the programs keep lives. The folder that holds the running executable while
// it can be written; for an installed system (programs under /usr, or a folder
// this user cannot write) the data folder shared by the accounts of this
// computer. Never the working directory. Chosen once per run.
QString obtener_ruta_base();
// Points the store at another folder (tests and tools only; the programs never
// call it). `compartida`: treat it as the shared data folder.
void fijar_ruta_base(const QString& carpeta, bool compartida = false);

QString ruta_db();     // {base}/gimnasio.db
QString ruta_fotos();  // {base}/fotos

// The shared data folder of an installed system ("/var/lib/gimnasio"), and the
// group whose members may write it ("gimnasio").
QString carpeta_datos_compartida();
QString grupo_datos_compartidos();

struct CarpetaDatos {
    QString ruta;
    bool compartida = false;
};

// The data folder for programs kept in `carpeta_programas`: that folder itself
// when this user can write it and it lies outside /usr (which the system keeps
// read-only, whoever may write it); else `compartida`.
CarpetaDatos elegir_carpeta_datos(const QString& carpeta_programas, const QString& compartida);

// Whether the base folder is the shared one.
bool usa_carpeta_compartida();

// Once, at start-up, before the database is opened. In the shared folder,
// everything the program creates from then on is group-writable (umask 002),
// the folder exists, and `gimnasio.db` exists group-writable (SQLite gives its
// journal the database's mode). Returns the Spanish reason when the shared
// folder cannot be used, else nothing. In the program's own folder it does
// nothing at all. `con_archivo_de_base` false: the database is on a server,
// no gimnasio.db is made.
QString preparar_carpeta_datos(bool con_archivo_de_base = true);

// "Carpeta de datos: {ruta}", with a note when it is the shared one.
QString linea_carpeta_datos();

// Local time. A test may pin it; an unpinned clock reads the system's.
QDateTime ahora();
QDate hoy();
void fijar_reloj(const QDateTime& momento);
void liberar_reloj();
