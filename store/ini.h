#pragma once
// The programs' own INI files (gimnasio.ini, a copy's copia.ini, a restore's
// pendiente.ini), read as plain text on every call. Not through QSettings: it
// keeps a file's values in a cache that it trusts while the file's size and
// modification time look the same, so a file rewritten with a text of the same
// length within one tick of the file system's clock reads back the old values;
// it also makes a list of a value with commas, ends it at a ';' and drops its
// backslashes.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// The keys of [seccion] in `contenido` and their values exactly as written,
// blanks around them and a pair of double quotes around a value removed. Lines
// starting with ';' or '#' are comments; a key given twice keeps the last value.
QHash<QString, QString> leer_seccion(const QByteArray& contenido, const QString& seccion);

// The same from the file at `ruta`; no value when it is missing, is not a
// regular file (never opened then: a named pipe would block) or cannot be read.
std::optional<QHash<QString, QString>> leer_seccion_de_archivo(const QString& ruta, const QString& seccion);
