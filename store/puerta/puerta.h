#pragma once
// The door's data. One check at the kiosk is one connection and one transaction:
// it reads the member and the member's entries of the day and of the week, and an
// admission writes its entry (with a class pack's class) in that same
// transaction, so nothing can change between what was read and what is written:
// two kiosks never admit against the same last place of a limit or the same last
// class. On the file a refusal never takes the write lock, so a busy door does
// not hold the staff's program back; on a server the check locks the member's
// row alone from its first read. What the data means is the door's rules' business.
#include "esperas.h"
#include "intentos.h"
#include "registros.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// What a check reads.
struct LecturaDePuerta {
    std::optional<Usuario> usuario;  // no value: the DNI is not registered
    int ingresos_hoy = 0;            // the member's entries dated on the day of the check
    int ingresos_semana = 0;         // ... dated from the week's first day to that day
    CuentaDelSocio cuenta;           // what the member owes, and the freeze
};

// What an admission writes.
struct EscrituraDePuerta {
    bool anotar_ingreso = false;  // one entry, dated now
    bool tomar_clase = false;     // one class less; only together with its entry
};

// The check's connection was lost on the way (the server stopped, restarted
// or went out of reach, or did not answer in time): what was not committed
// is gone with it. Thrown by ControlDePuerta's reads and writes.
struct ConexionPerdida : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How an admission's write ended.
struct EscrituraHecha {
    enum class Estado {
        escrita,     // written and committed
        repetir,     // nothing written: read and decide again after tomar_bloqueo()
        ya_escrita,  // the check's key was written before: nothing new; `anterior` is what it decided
    };
    Estado estado = Estado::escrita;
    ControlYaEscrito anterior;
};

class ControlDePuerta {
public:
    // Opens the check's connection and begins its transaction. On a server
    // the whole check gives up at `limite` (esperas.h). Throws when the
    // database cannot be reached.
    explicit ControlDePuerta(Reloj::time_point limite = Reloj::now() + esperas().respuesta_de_puerta);
    ~ControlDePuerta();  // undoes what was not committed and closes
    ControlDePuerta(const ControlDePuerta&) = delete;
    ControlDePuerta& operator=(const ControlDePuerta&) = delete;

    // What an earlier pass of the check with this key wrote, if it did: a
    // check made again answers as it was. Throws on a database failure.
    std::optional<ControlYaEscrito> escrito_antes(const QString& clave);

    // The member row of `dni` and its entries between `inicio_semana` and `dia`.
    // Throws on a database failure.
    LecturaDePuerta leer(const QString& dni, const QDate& dia, const QDate& inicio_semana);

    // Writes what the admission asks for and commits, all or nothing. The
    // admission's attempt, with `decision`'s message (none when it is empty),
    // and the check's `clave` (none when empty) go in the same transaction.
    // `repetir` when nothing was written and the check is to be read and
    // decided again after tomar_bloqueo(): another program was writing at that
    // moment, or the attempt or the key could not be kept ("Error al registrar
    // intento: {e}" is written, and every later call of this check writes its
    // admission without them). Throws on a failure; nothing is written then.
    EscrituraHecha escribir(const QString& dni, const EscrituraDePuerta& escritura, const Decision& decision,
                            const QString& clave = {});

    // Starts the check again holding the write lock, waiting up to 5 s for the
    // other program's; from then on escribir() answers false only for the
    // attempt that could not be kept. When the
    // lock cannot be had (another program keeps it, a read-only file) the check
    // still reads, without waiting again, and escribir() fails with the lock's error.
    void tomar_bloqueo();

private:
    LecturaDePuerta leer_sin_vigilar(const QString& dni, const QDate& dia, const QDate& inicio_semana);
    EscrituraHecha escribir_sin_vigilar(const QString& dni, const EscrituraDePuerta& escritura,
                                        const Decision& decision, const QString& clave);
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// Tests: the next `veces` admissions lose the answer to their commit after it
// stood, as a connection cut at that moment would (ConexionPerdida).
void fijar_respuestas_perdidas_tras_confirmar(int veces);

// One entry of the DNI at the current local time, on a connection of its own,
// committed. A failure writes "Error al registrar ingreso: {e}" and is not thrown.
void registrar_acceso(const QString& dni);
