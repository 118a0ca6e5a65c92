/*
 * Reads gimnasio.ini into a Configuracion, checks it, and gives names for the database with the
 * password masked. The outcome of the last reading, settings or error text, is kept in one
 * mutex-guarded object. configuracion() answers from it while the base folder stays the same, and
 * problema_de_configuracion() rereads the file at each call. preparar_arranque() does that reread
 * first, so what it asks afterwards rests on fresh settings.
 */
#include "motor.h"

#include "base.h"
#include "ini.h"

#include <libpq-fe.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace {
const QString seccion = QStringLiteral("base_de_datos");
const QString clave_motor = QStringLiteral("motor");
const QString clave_conexion = QStringLiteral("conexion");
const QString oculta = QStringLiteral("****");

QString en_el_archivo(const QString& ruta, const QString& clave) {
    return QStringLiteral("En %1, la clave «%2» de [%3]").arg(ruta, clave, seccion);
}

// The value of `clave` in [base_de_datos] exactly as written (see ini.h).
std::optional<QString> valor_tal_cual(const QByteArray& contenido, const QString& clave) {
    const QHash<QString, QString> valores = leer_seccion(contenido, seccion);
    const auto valor = valores.constFind(clave);
    // An absent key stays distinct from one written with nothing after it: leer_archivo accepts a
    // file that lacks both database keys, but refuses an empty connection.
    if (valor == valores.constEnd()) return std::nullopt;
    return *valor;
}

// A URI's user and password end at its first '@' before any '/' (libpq's
// rule), its address at the '/' or '?' after: a password that holds '@', '/',
// '?' or '#' as written makes libpq read another user, server or database,
// and a '%' not followed by two hexadecimal digits is no character at all.
bool clave_sin_codificar(const QString& conexion) {
    const QString texto = conexion.trimmed();
    qsizetype inicio = -1;
    for (const QLatin1String esquema : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (texto.startsWith(esquema, Qt::CaseInsensitive)) inicio = esquema.size();
    }
    // Without a URI scheme the text is in key=value form, where these characters need no
    // percent-encoding.
    if (inicio < 0) return false;
    const QString resto = texto.mid(inicio);
    const qsizetype arroba = resto.lastIndexOf(QLatin1Char('@'));
    if (arroba < 0) return false;
    const QString usuario_y_clave = resto.left(arroba);
    if (usuario_y_clave.contains(QLatin1Char('@')) || usuario_y_clave.contains(QLatin1Char('/')) ||
        usuario_y_clave.contains(QLatin1Char('?')) || usuario_y_clave.contains(QLatin1Char('#'))) {
        // An '@' after a '?' may be a parameter's value (a path): only when no '=' comes before it.
        const qsizetype pregunta = resto.indexOf(QLatin1Char('?'));
        // In host/db?sslkey=/a@b the '@' follows a '?' and an '=', so it belongs to a parameter
        // and the text passes. With no '?' before the last '@', the character found stands in the
        // user or password.
        return pregunta < 0 || pregunta > arroba || !resto.mid(pregunta, arroba - pregunta).contains(u'=');
    }
    // The lookahead also fails at the end of the text, so both "100%" and "%4x" match, while "%40"
    // does not.
    static const QRegularExpression por_ciento_suelto(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    return usuario_y_clave.contains(por_ciento_suelto);
}

// libpq's own reading of the text; its complaint, with the password hidden.
void comprobar_conexion(const QString& ruta, const QString& conexion) {
    if (clave_sin_codificar(conexion)) {
        throw ErrorDeConfiguracion(
            (en_el_archivo(ruta, clave_conexion) +
             QStringLiteral(" tiene un usuario o una contraseña con caracteres que en una dirección postgresql:// "
                            "hay que escribir codificados: @ como %40, / como %2F, ? como %3F, # como %23 y % como "
                            "%25. Codifíquelos, o escriba la conexión en la forma clave=valor (host=servidor "
                            "dbname=gimnasio user=usuario password='…'), o deje la contraseña en el archivo de "
                            "contraseñas de PostgreSQL (~/.pgpass) y quítela de aquí."))
                .toStdString());
    }
    char* error = nullptr;
    // This only parses and contacts no server. On success libpq hands over an array that must be
    // released with PQconninfoFree; on failure it returns null and may set an error text, released
    // with PQfreemem.
    PQconninfoOption* opciones = PQconninfoParse(conexion.toUtf8().constData(), &error);
    if (opciones != nullptr) {
        PQconninfoFree(opciones);
        return;
    }
    // The text is copied into a QString before its buffer is freed; error can still be null if
    // libpq had no memory for a message.
    QString motivo = error != nullptr ? QString::fromUtf8(error).trimmed() : QStringLiteral("no se entiende");
    PQfreemem(error);
    throw ErrorDeConfiguracion(
        (en_el_archivo(ruta, clave_conexion) + QStringLiteral(" no es una conexión de PostgreSQL válida: %1."))
            .arg(ocultar_clave_en(motivo, conexion))
            .toStdString());
}

// [puerta] dias_de_deuda_para_rechazar: whole days from 0 (never) to a year;
// a value that is not one says so, as the database's keys do.
int leer_dias_de_deuda(const QString& ruta, const QHash<QString, QString>& puerta) {
    constexpr int dias_maximos = 365;
    const QString clave = QStringLiteral("dias_de_deuda_para_rechazar");
    const auto valor = puerta.constFind(clave);
    if (valor == puerta.constEnd() || valor->trimmed().isEmpty()) return 0;
    bool es_numero = false;
    const int dias = valor->trimmed().toInt(&es_numero);
    static const QRegularExpression solo_digitos(QStringLiteral("^[0-9]+$"));
    // toInt alone would accept a sign, as in "+5", so the digits are checked too. A number too
    // large for int leaves es_numero false; 365 passes and 366 is refused.
    if (!es_numero || !solo_digitos.match(valor->trimmed()).hasMatch() || dias > dias_maximos) {
        throw ErrorDeConfiguracion(
            QStringLiteral("En %1, la clave «%2» de [puerta] dice «%3»: tiene que ser un número de días de 0 a %4 "
                           "(0: una deuda nunca impide entrar).")
                .arg(ruta, clave, *valor)
                .arg(dias_maximos)
                .toStdString());
    }
    return dias;
}

// [puerta]: the camera, and the bounds of a decision without the server.
void leer_puerta(const QString& ruta, const QHash<QString, QString>& puerta, Configuracion& leida) {
    leida.camara_puerta = puerta.value(QStringLiteral("camara")).trimmed();
    const QString seccion_puerta = QStringLiteral("puerta");
    const auto en_puerta = [&](const char* clave) {
        return QStringLiteral("En %1, la clave «%2» de [%3]").arg(ruta, QLatin1String(clave), seccion_puerta);
    };
    const QString horas = puerta.value(QStringLiteral("horas_de_la_copia")).trimmed();
    // A missing or blank key leaves the value that Configuracion starts with; the same holds for
    // clases_sin_conexion below.
    if (!horas.isEmpty()) {
        bool numero = false;
        const int valor = horas.toInt(&numero);
        // Zero is refused here, unlike in dias_de_deuda_para_rechazar, where it is a legal value.
        if (!numero || valor <= 0) {
            throw ErrorDeConfiguracion(
                (en_puerta("horas_de_la_copia") +
                 QStringLiteral(" dice «%1»: tiene que ser un número de horas mayor que 0.").arg(horas))
                    .toStdString());
        }
        leida.horas_de_la_copia = valor;
    }
    const QString clases = puerta.value(QStringLiteral("clases_sin_conexion")).trimmed().toLower();
    if (!clases.isEmpty()) {
        static const QStringList si{QStringLiteral("si"), QStringLiteral("sí"), QStringLiteral("1"),
                                    QStringLiteral("true")};
        static const QStringList no{QStringLiteral("no"), QStringLiteral("0"), QStringLiteral("false")};
        if (!si.contains(clases) && !no.contains(clases)) {
            throw ErrorDeConfiguracion((en_puerta("clases_sin_conexion") +
                                        QStringLiteral(" dice «%1»: tiene que ser «si» o «no».").arg(clases))
                                           .toStdString());
        }
        // The check above let through only words from the two lists, so one that is not in si is a
        // no.
        leida.clases_sin_conexion = si.contains(clases);
    }
    leida.dias_de_deuda_para_rechazar = leer_dias_de_deuda(ruta, puerta);
}

// A missing file, or one with neither database key, gives the default engine, which is SQLite. A
// half-stated or malformed database section throws, so that a mistake in the file never ends in
// silently using the local database.
Configuracion leer_archivo(const QString& ruta) {
    Configuracion leida;
    if (!QFileInfo::exists(ruta)) return leida;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        throw ErrorDeConfiguracion(
            QStringLiteral("No se pudo leer %1: %2.").arg(ruta, archivo.errorString()).toStdString());
    }
    const QByteArray contenido = archivo.readAll();
    // QSettings serves only to check the format. The values come from the raw bytes, because its
    // INI reader gives backslashes, commas and quotes a meaning of their own and could alter a
    // password.
    QSettings ajustes(ruta, QSettings::IniFormat);
    if (ajustes.status() != QSettings::NoError) {
        throw ErrorDeConfiguracion(
            QStringLiteral("%1 no tiene el formato de un archivo de configuración (INI).").arg(ruta).toStdString());
    }
    // These sections are read before the engine because the returns for SQLite below must already
    // carry them.
    leer_puerta(ruta, leer_seccion(contenido, QStringLiteral("puerta")), leida);
    leida.nombre_caja = leer_seccion(contenido, QStringLiteral("caja")).value(QStringLiteral("nombre")).trimmed();
    leida.aviso_privacidad =
        leer_seccion(contenido, QStringLiteral("privacidad")).value(QStringLiteral("aviso")).trimmed();
    const std::optional<QString> motor = valor_tal_cual(contenido, clave_motor);
    const std::optional<QString> conexion = valor_tal_cual(contenido, clave_conexion);
    if (!motor) {
        if (!conexion) return leida;  // nothing said about the database: the file
        throw ErrorDeConfiguracion(
            (QStringLiteral("En %1 falta la clave «%2» de [%3]: tiene que decir «sqlite» o «postgresql».")
                 .arg(ruta, clave_motor, seccion))
                .toStdString());
    }
    const QString nombre = motor->toLower();
    // A connection key left beside motor=sqlite is neither checked nor copied into the result.
    if (nombre == QLatin1String("sqlite")) return leida;
    if (nombre != QLatin1String("postgresql")) {
        throw ErrorDeConfiguracion((en_el_archivo(ruta, clave_motor) +
                                    QStringLiteral(" dice «%1»: tiene que ser «sqlite» o «postgresql».").arg(*motor))
                                       .toStdString());
    }
    if (!conexion || conexion->isEmpty()) {
        throw ErrorDeConfiguracion(
            (QStringLiteral("En %1 falta la clave «%2» de [%3]: con motor=postgresql tiene que decir cómo "
                            "conectarse al servidor, por ejemplo postgresql://usuario@servidor/gimnasio.")
                 .arg(ruta, clave_conexion, seccion))
                .toStdString());
    }
    // The check throws on a bad text, so the engine and connection are set only once libpq has
    // been able to parse it.
    comprobar_conexion(ruta, *conexion);
    leida.motor = Motor::postgresql;
    leida.conexion = *conexion;
    return leida;
}

// The last reading, shared by all callers. Before the first one both leida and error are empty;
// afterwards a good file fills leida and a refused one fills error. The other fields are touched
// only while candado is held.
struct Memoria {
    QMutex candado;
    QString base;  // the base folder it was read for
    std::optional<Configuracion> leida;
    QString error;
};

Memoria& memoria() {
    // Built on the first call, which C++ makes safe between threads, and the same object from then
    // on.
    static Memoria datos;
    return datos;
}

// Reads the file into the memory (the caller holds the lock).
void leer_en(Memoria& m, const QString& base) {
    // The folder is noted even if the reading fails, so that the failure is remembered for it too.
    // Both results are cleared first: an old configuration must not survive beside a new error.
    m.base = base;
    m.leida.reset();
    m.error.clear();
    try {
        m.leida = leer_archivo(QDir(base).filePath(QStringLiteral("gimnasio.ini")));
    } catch (const ErrorDeConfiguracion& e) {
        m.error = QString::fromUtf8(e.what());
    }
}

// Where the password stands in the text, whether a URI or key=value; empty
// when there is none. Tolerant: it also finds it in a text libpq refuses.
struct Tramo {
    // Position and length count QChars of the text as passed, untrimmed, so they can go straight
    // to mid() or replace().
    qsizetype inicio = 0;
    qsizetype largo = 0;
};

Tramo tramo_de_la_clave(const QString& texto) {
    for (const QLatin1String esquema : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        const qsizetype inicio = texto.indexOf(esquema, 0, Qt::CaseInsensitive);
        // Only blanks may stand before the scheme; otherwise it is part of some value in a
        // key=value text.
        if (inicio < 0 || !texto.left(inicio).trimmed().isEmpty()) continue;
        // libpq's own rule: the user's part ends at the first '@' before any '/'.
        const qsizetype usuario = inicio + esquema.size();
        qsizetype fin = usuario;
        while (fin < texto.size() && texto[fin] != QLatin1Char('@') && texto[fin] != QLatin1Char('/')) ++fin;
        if (fin >= texto.size() || texto[fin] != QLatin1Char('@')) return {};
        const qsizetype dos_puntos = texto.indexOf(QLatin1Char(':'), usuario);
        if (dos_puntos < 0 || dos_puntos > fin) return {};
        return {dos_puntos + 1, fin - dos_puntos - 1};
    }
    // The blank or start required before the word keeps sslpassword from matching. The closing
    // quote is optional, so an unfinished value is still found, and the span includes the quotes.
    static const QRegularExpression clave(QStringLiteral(R"((?:^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'?|\S*))"));
    const QRegularExpressionMatch hallada = clave.match(texto);
    if (!hallada.hasMatch()) return {};
    return {hallada.capturedStart(1), hallada.capturedLength(1)};
}

// The forms the password may take in a text: as written, without its quotes
// and escapes, and percent-decoded.
QStringList formas_de_la_clave(const QString& conexion) {
    const Tramo tramo = tramo_de_la_clave(conexion);
    if (tramo.largo == 0) return {};
    const QString escrita = conexion.mid(tramo.inicio, tramo.largo);
    QString sin_comillas = escrita;
    if (sin_comillas.startsWith(QLatin1Char('\''))) {
        sin_comillas = sin_comillas.mid(1);
        if (sin_comillas.endsWith(QLatin1Char('\''))) sin_comillas.chop(1);
        sin_comillas.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
            .replace(QStringLiteral("\\'"), QStringLiteral("'"));
    }
    // For example, p%40ss also yields p@ss, the form in which a message might show it.
    QStringList formas{escrita, sin_comillas, QUrl::fromPercentEncoding(escrita.toUtf8())};
    // A password written as '' leaves an empty form, and replacing an empty string would insert
    // the mask between all the characters of the message.
    formas.removeAll(QString());
    formas.removeDuplicates();
    return formas;
}
}  // namespace

QString ruta_configuracion() { return QDir(obtener_ruta_base()).filePath(QStringLiteral("gimnasio.ini")); }

Configuracion configuracion() {
    Memoria& m = memoria();
    const QString base = obtener_ruta_base();
    // The mutex is not recursive: nothing called while it is held may call configuracion() or
    // problema_de_configuracion().
    QMutexLocker cerrado(&m.candado);
    // A kept error counts as an answer, so it is thrown again without reopening the file. Edits to
    // the file go unseen until problema_de_configuracion() runs or the base folder changes.
    if (m.base != base || (!m.leida && m.error.isEmpty())) leer_en(m, base);
    if (!m.leida) throw ErrorDeConfiguracion(m.error.toStdString());
    // The copy is made before the lock is released, so a later reread cannot change it under the
    // caller.
    return *m.leida;
}

// Returns the error text, empty when the file is accepted. The new reading replaces the kept one
// for later callers of configuracion() as well.
QString problema_de_configuracion() {
    Memoria& m = memoria();
    QMutexLocker cerrado(&m.candado);
    leer_en(m, obtener_ruta_base());
    return m.error;
}

QString preparar_arranque() {
    const QString problema = problema_de_configuracion();
    if (!problema.isEmpty()) return problema;
    // configuracion() would throw on a refused file, hence the return above. The folder is
    // prepared with true for SQLite and false for a server.
    return preparar_carpeta_datos(configuracion().motor == Motor::sqlite);
}

QString ocultar_clave(const QString& conexion) {
    const Tramo tramo = tramo_de_la_clave(conexion);
    if (tramo.largo == 0) return conexion;
    // The mask has a fixed length, so it does not reveal the password's: password=abc becomes
    // password=****.
    return QString(conexion).replace(tramo.inicio, tramo.largo, oculta);
}

QString ocultar_clave_en(const QString& texto, const QString& conexion) {
    if (conexion.isEmpty()) return texto;
    QString oculto = texto;
    for (const QString& forma : {conexion, conexion.trimmed()}) oculto.replace(forma, ocultar_clave(forma));
    // The password may also appear alone, outside the full connection text. A short one can match
    // unrelated words, which hides too much rather than too little.
    for (const QString& forma : formas_de_la_clave(conexion)) oculto.replace(forma, oculta);
    return oculto;
}

QString nombre_de_la_base() {
    try {
        const Configuracion actual = configuracion();
        if (actual.motor == Motor::postgresql) return ocultar_clave(actual.conexion);
    } catch (const ErrorDeConfiguracion&) {
        // With no usable configuration there is no database to name, so the file that has to be
        // corrected is named instead.
        return ruta_configuracion();
    }
    return ruta_db();
}

QString nombre_breve_de_la_base() {
    try {
        // A server has no shorter name, so its masked connection text is used. After a
        // configuration error the fixed file name below is returned, not the path of the INI file.
        if (configuracion().motor == Motor::postgresql) return nombre_de_la_base();
    } catch (const ErrorDeConfiguracion&) {
    }
    return QStringLiteral("gimnasio.db");
}
