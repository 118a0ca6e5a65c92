#pragma once
// Date texts as the database holds them: dates "%Y-%m-%d", date-times
// "%Y-%m-%d %H:%M:%S"; the purge also reads expiry dates written "%d/%m/%Y".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

enum class PatronFecha { AnioMesDia, DiaMesAnio };  // "%Y-%m-%d", "%d/%m/%Y"

// Reads the whole text by the pattern: four-digit year, one- or two-digit month
// and day, nothing before or after. No value when the text does not follow it
// or names no real day.
std::optional<QDate> leer_fecha(const QString& texto, PatronFecha patron);

struct ErrorFecha : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "%Y-%m-%d" text to a date; throws ErrorFecha on anything else, a date
// followed by a time included.
QDate convertir_a_fecha(const QString& fecha_str);

QString texto_fecha(const QDate& fecha);             // "%Y-%m-%d"
QString texto_fecha_hora(const QDateTime& momento);  // "%Y-%m-%d %H:%M:%S"
// "%Y-%m-%d %H:%M:%S" text, exactly, to a local moment; none otherwise.
std::optional<QDateTime> leer_fecha_hora(const QString& texto);
