#pragma once
// Where the programs keep their files, and the one clock both programs read.
#include <QDate>
#include <QDateTime>
#include <QString>

// The folder that holds the running executable; the database and the photo
// folder live there. Never the working directory.
QString obtener_ruta_base();
// Points the store at another folder (tests and tools only; the programs never call it).
void fijar_ruta_base(const QString& carpeta);

QString ruta_db();      // {base}/gimnasio.db
QString ruta_fotos();   // {base}/fotos

// Local time. A test may pin it; an unpinned clock reads the system's.
QDateTime ahora();
QDate hoy();
void fijar_reloj(const QDateTime& momento);
void liberar_reloj();
