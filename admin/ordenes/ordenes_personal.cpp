/*
 * Creates and lists staff accounts and grants rights to server roles, writing to the streams the
 * caller passes; only the echo switch acts on the process's own standard input. Creating an
 * account checks the arguments, then the name, then reads the password twice, and opens the
 * database last. The other verbs open it first through preparar(). Both permission verbs share
 * dar_permisos and differ in the function they hand it.
 */
#include "ordenes_personal.h"

#include "cuentas.h"
#include "db.h"
#include "indices.h"
#include "intentos.h"
#include "motor.h"
#include "permisos_de_servidor.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {
constexpr int salida_fallo = 1;
constexpr int salida_uso_incorrecto = 2;

void decir(std::ostream& salida, const QString& texto) { salida << texto.toStdString() << std::endl; }

// The database as a start-up finds it, with ADMIN's tables where missing; the reason when it cannot be used.
QString preparar() {
    if (const QString motivo = preparar_arranque(); !motivo.isEmpty()) return motivo;
    const EstadoDeLaBase base = comprobar_db();
    if (base.estado == EstadoDeLaBase::Inutilizable) {
        return QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(nombre_de_la_base(), base.error);
    }
    // Comes after the check above, so tables are not created in a database that cannot be used.
    crear_tablas();
    return {};
}

// While it lives, a terminal on standard input does not show what is typed.
class SinEco {
public:
    SinEco() {
        // With a pipe or a file on standard input, or settings that cannot be read, nothing is
        // changed: `activo_` stays false and the destructor leaves the terminal alone.
        if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &antes_) != 0) return;
        // Works on a copy, so `antes_` keeps the settings to put back; only the echo bit is
        // cleared.
        termios sin_eco = antes_;
        sin_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also throws away what was typed but not yet read, so keys pressed before the
        // prompt do not end up in the password.
        activo_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sin_eco) == 0;
    }
    ~SinEco() {
        if (activo_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes_);
    }
    // A copy would restore the terminal a second time, perhaps while the first object still needs
    // the echo off.
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;
    bool activo() const { return activo_; }

private:
    termios antes_{};
    bool activo_ = false;
};

// One line of `entrada` (its final carriage return removed), the prompt on `errores`; none at its end.
std::optional<QString> leer_contrasena(std::istream& entrada, std::ostream& errores, const QString& pregunta) {
    // The prompt has no line end, so it is flushed by hand to be on screen before the read waits.
    errores << pregunta.toStdString() << std::flush;
    std::string linea;
    bool leida = false;
    {
        // Lives only for this block, so the echo is back on before the line is handled, on every
        // way out.
        const SinEco sin_eco;
        // An empty line counts as read and gives an empty password, and so does a last line
        // without a line end give its text; false means that there was nothing left to read.
        leida = static_cast<bool>(std::getline(entrada, linea));
        errores << std::endl;  // the line the terminal did not show, or the prompt's end in a script's log
    }
    if (!leida) return std::nullopt;
    // For input with Windows line ends: "clave\r" becomes "clave".
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    QString contrasena = QString::fromStdString(linea);
    // Zeroes the local buffer, after the conversion because the QString is built from it.
    std::fill(linea.begin(), linea.end(), '\0');
    return contrasena;
}
}  // namespace

int crear_personal_desde_linea(const QStringList& valores, std::istream& entrada, std::ostream& salida,
                               std::ostream& errores) {
    // The size is tested first, so at() stays in range: {"ana", "--rol", "recepcion"} reaches
    // rol_de_nombre, while two values or another word in the middle give no role and so the usage
    // line.
    const std::optional<Rol> rol =
        valores.size() == 3 && valores.at(1) == QLatin1String("--rol") ? rol_de_nombre(valores.at(2)) : std::nullopt;
    if (!rol) {
        decir(errores, QStringLiteral("Uso: --crear-personal NOMBRE --rol administrador|recepcion"));
        return salida_uso_incorrecto;
    }
    const QString cuenta = normalizar_cuenta(valores.at(0));
    // A name that normalises to nothing is refused before any password is asked for. crear_cuenta
    // is called with the raw name only to get its message; the status is 1 whatever it answers.
    if (cuenta.isEmpty()) {
        decir(errores, crear_cuenta(valores.at(0), *rol, {}).mensaje);
        return salida_fallo;
    }
    const std::optional<QString> primera =
        leer_contrasena(entrada, errores, QStringLiteral("Contraseña para «%1»: ").arg(cuenta));
    // Read even if the first one failed; both are checked together below. Each read switches the
    // echo off and on again by itself.
    const std::optional<QString> segunda = leer_contrasena(entrada, errores, QStringLiteral("Repetí la contraseña: "));
    if (!primera || !segunda) {
        decir(errores, QStringLiteral("Faltó la contraseña: se lee dos veces de la entrada estándar."));
        return salida_fallo;
    }
    if (*primera != *segunda) {
        decir(errores, QStringLiteral("Las contraseñas no coinciden: no se creó la cuenta."));
        return salida_fallo;
    }
    // The database is opened only once the two passwords match, so a typing mistake leaves it
    // untouched.
    if (const QString motivo = preparar(); !motivo.isEmpty()) {
        decir(errores, motivo);
        return salida_fallo;
    }
    const Resultado resultado = crear_cuenta(cuenta, *rol, *primera);
    decir(resultado.exito ? salida : errores, resultado.mensaje);
    return resultado.exito ? 0 : salida_fallo;
}

int listar_personal_desde_linea(std::ostream& salida, std::ostream& errores) {
    if (const QString motivo = preparar(); !motivo.isEmpty()) {
        decir(errores, motivo);
        return salida_fallo;
    }
    try {
        const QList<CuentaDePersonal> cuentas = obtener_cuentas();
        // Having no accounts is a valid answer: it is said on `salida` and the status stays 0.
        if (cuentas.isEmpty()) decir(salida, QStringLiteral("No hay cuentas del personal: nadie inicia sesión."));
        for (const CuentaDePersonal& cuenta : cuentas) {
            // The five values go in with one arg() call, which replaces all the markers at once,
            // so a "%2" inside an account's name would stay as text. Tabs separate the fields for
            // a script to split.
            decir(salida, QStringLiteral("%1\t%2\t%3\tcreada %4\t%5")
                              .arg(cuenta.cuenta, rol_para_mostrar(cuenta.rol),
                                   cuenta.activa ? QStringLiteral("habilitada") : QStringLiteral("deshabilitada"),
                                   cuenta.creada,
                                   cuenta.ultimo_ingreso.isEmpty()
                                       ? QStringLiteral("nunca inició sesión")
                                       : QStringLiteral("último ingreso %1").arg(cuenta.ultimo_ingreso)));
        }
    } catch (const std::exception& e) {
        decir(errores, QStringLiteral("No se pudieron leer las cuentas: ") + QString::fromUtf8(e.what()));
        return salida_fallo;
    }
    return 0;
}

namespace {
// `dar` is the step that grants the rights. The tables and indices come before it, since a server
// cannot grant rights on a table that does not exist.
int dar_permisos(const QString& rol, Resultado (*dar)(const QString&), std::ostream& salida, std::ostream& errores) {
    if (const QString motivo = preparar(); !motivo.isEmpty()) {
        decir(errores, motivo);
        return salida_fallo;
    }
    try {
        crear_tabla_intentos();
    } catch (const std::exception& e) {
        // Reported, but the work goes on: the exit status depends on `dar` alone.
        decir(errores, QStringLiteral("Error al crear tablas: ") + QString::fromUtf8(e.what()));
    }
    crear_indices();  // the table of last entries, which the door's trigger writes
    const Resultado resultado = dar(rol);
    decir(resultado.exito ? salida : errores, resultado.mensaje);
    return resultado.exito ? 0 : salida_fallo;
}
}  // namespace

int permisos_de_puerta_desde_linea(const QString& rol, std::ostream& salida, std::ostream& errores) {
    return dar_permisos(rol, dar_permisos_de_puerta, salida, errores);
}

int permisos_de_recepcion_desde_linea(const QString& rol, std::ostream& salida, std::ostream& errores) {
    return dar_permisos(rol, dar_permisos_de_recepcion, salida, errores);
}
