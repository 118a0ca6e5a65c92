#pragma once
// The door's own copy of what it needs from a server, so that it can decide
// while the server is out of reach: the members' door columns, every entry of
// the last eight days (the day's and the week's rules), and the photos it has
// shown. A SQLite file of the door's own, {base}/puerta/copia.db, brought up to
// date from the server's change log (cambios_usuarios) and the entries written
// since the last time, while the server answers. Its tables bear the server's
// names, so the door reads it as it reads the server. It holds the server's
// data only: what the door decided meanwhile is in its queue, which a check
// counts besides (cola_de_la_puerta.h).
#include "puerta.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

QString ruta_de_la_copia_de_la_puerta();

// Whether the door keeps such a copy: on a server; the file needs none.
// Throws ErrorDeConfiguracion.
bool la_puerta_guarda_copia();

// Brings the copy up to date: the first time every member and the last eight
// days' entries; after it, the members named in the change log and the
// entries written since, in one read of the server and one transaction of
// the copy. Throws ConexionPerdida when the server cannot be reached,
// std::runtime_error for anything else.
void actualizar_copia_de_la_puerta();

struct EstadoDeLaCopia {
    std::optional<QDateTime> al_dia;  // when it was last brought up to date; none: never
    qint64 usuarios = 0;
    qint64 ingresos = 0;
    qint64 fotos = 0;
    qint64 bytes = 0;  // the file's size
};
EstadoDeLaCopia estado_de_la_copia();

// What a check reads, from the copy: none when the copy was never made or was
// last brought up to date more than `horas` hours ago (too old to decide from).
// Throws std::runtime_error when the copy cannot be read.
std::optional<LecturaDePuerta> leer_de_la_copia(const QString& dni, const QDate& dia, const QDate& inicio_semana,
                                                int horas);

// The photo shown for `dni`, as the kiosk shows it (a JPEG of its box), kept
// for when the server is out of reach. Never throws: a failure is only said.
void guardar_foto_en_la_copia(const QString& dni, const QByteArray& jpeg);
std::optional<QByteArray> foto_de_la_copia(const QString& dni);
