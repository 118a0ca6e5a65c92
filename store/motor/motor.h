#pragma once
// Which database the programs use. Without a configuration file, the SQLite
// file gimnasio.db in the base folder (nothing to set up). A gym whose desk and
// door stand on different computers names a PostgreSQL server in
// {base}/gimnasio.ini (Qt's INI format):
//
//   [base_de_datos]
//   motor=postgresql
//   conexion=postgresql://usuario:clave@servidor:5432/gimnasio
//
// `conexion` is a libpq connection URI or key=value string. It is taken as
// written on its line (only the blanks around it, and a pair of double quotes
// around the whole value, are dropped), so that any URI survives: QSettings
// alone would split it at commas, cut it at a ';' and eat its backslashes.
//
// A password is never shown: every text that may carry one goes through
// ocultar_clave_en() first.
//
// The kiosk may also read codes from a camera at the door, when the same file
// names one:
//
//   [puerta]
//   camara=predeterminada        (the system's default camera)
//   camara=HD Pro Webcam C920    (a camera's name as the system lists it, or /dev/video2)
//
// and, on a server, how far the door may decide from its own copy of the
// server's data when the server cannot be reached:
//
//   [puerta]
//   horas_de_la_copia=24         (a copy older than this many hours is not used)
//   clases_sin_conexion=si       (whether a class pack may be admitted meanwhile)
//
// A member who owes is admitted as always, with the balance on screen; the door
// may refuse one who has owed for a number of days (0, the default: never):
//
//   [puerta]
//   dias_de_deuda_para_rechazar=30
//
// Each computer at the desk has its own cash drawer (turnos_caja.h), named
// here (by default the computer's host name):
//
//   [caja]
//   nombre=Recepción 1
//
// and the registration form's notice of who keeps the members' data, what
// for, and their right to see, correct and delete it, in the gym's own words:
//
//   [privacidad]
//   aviso=Los datos los guarda Gimnasio Ejemplo SRL (Av. Siempreviva 742) para ...
#include <QString>
#include <stdexcept>

enum class Motor { sqlite, postgresql };

struct Configuracion {
    Motor motor = Motor::sqlite;
    QString conexion;                     // as written in the file; empty for the SQLite file
    QString camara_puerta;                // [puerta] camara, blanks around it removed; empty: no camera at the door
    int horas_de_la_copia = 24;           // [puerta] horas_de_la_copia
    bool clases_sin_conexion = true;      // [puerta] clases_sin_conexion
    int dias_de_deuda_para_rechazar = 0;  // [puerta]; 0: a debt never refuses entry
    QString nombre_caja;                  // [caja] nombre, blanks around it removed; empty: the host name
    QString aviso_privacidad;  // [privacidad] aviso, blanks around it removed; empty: the default (permisos.h)
};

// A configuration file that cannot be used: the Spanish reason, naming the
// file and the key, never the password.
struct ErrorDeConfiguracion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString ruta_configuracion();  // {base}/gimnasio.ini

// The base folder's configuration, read from its file the first time it is
// asked for (and again when the base folder changes). Throws
// ErrorDeConfiguracion. Safe from any thread.
Configuracion configuracion();

// Both programs' start-up, before anything is created: reads the file afresh.
// Empty when it can be used; else the reason (ErrorDeConfiguracion's text).
QString problema_de_configuracion();

// Both programs' first step, before the database is opened: the configuration
// read and, in the shared data folder, the folder prepared (preparar_carpeta_datos,
// with no gimnasio.db when the database is on a server). Empty when all is
// well; else the Spanish reason, and nothing was created.
QString preparar_arranque();

// `conexion` with its password (the URI's "usuario:clave@" or a
// "password=..." key) written "****".
QString ocultar_clave(const QString& conexion);
// `texto` with the whole `conexion`, and its password, hidden wherever they
// appear: for the texts of libpq and of the server, which may echo them.
QString ocultar_clave_en(const QString& texto, const QString& conexion);

// What the messages call the database: the file's path, or the server's
// connection with its password hidden.
QString nombre_de_la_base();
// The same for the kiosk's messages: the file by its name alone
// ("gimnasio.db"), as always; a server by its connection, password hidden;
// the file's name too when the configuration cannot be read.
QString nombre_breve_de_la_base();
