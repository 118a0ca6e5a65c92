/*
 * Builds an invented gym history and writes it to a new database. Members are created first, then
 * their movements are derived from them, and last the entries are drawn from whoever is active on
 * each day. One Azar passes through these stages, so the order of the draws is part of the result:
 * adding, removing or moving one changes what is generated after it. Movements and active members
 * refer to a member by index in the vector from crear_socios, whose order by registration date
 * SociosActivos depends on.
 */
#include "generador.h"

#include "base.h"
#include "conexion.h"
#include "db.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
constexpr int segundos_apertura = 7 * 3600;           // the gym opens at 07:00
constexpr int segundos_cierre = 22 * 3600 + 30 * 60;  // and closes at 22:30

// Plain modulo on a fixed engine: the same numbers on every platform.
class Azar {
public:
    explicit Azar(std::uint64_t semilla) : motor_(semilla) {}
    // Needs hasta >= desde: the width of the range is the modulus, and an empty range such as (0,
    // -1) would make it zero. For (30, 120) the remainder by 91 is 0 to 90, giving 30 to 120. The
    // standard fixes what mt19937_64 yields but not what uniform_int_distribution makes of it,
    // hence the modulo.
    std::int64_t entre(std::int64_t desde, std::int64_t hasta) {  // both included
        return desde + static_cast<std::int64_t>(motor_() % static_cast<std::uint64_t>(hasta - desde + 1));
    }
    // Out of a thousand: 5 is one case in 200. It uses up one draw whatever the answer.
    bool probabilidad(int por_mil) { return entre(0, 999) < por_mil; }
    template <typename T, std::size_t N>
    const T& uno_de(const std::array<T, N>& lista) {
        return lista[static_cast<std::size_t>(entre(0, N - 1))];
    }

private:
    std::mt19937_64 motor_;
};

const std::array<const char*, 24> nombres = {"Juan",    "María",     "José",    "Lucía",  "Martín",   "Sofía",
                                             "Agustín", "Valentina", "Tomás",   "Camila", "Nicolás",  "Julieta",
                                             "Matías",  "Florencia", "Joaquín", "Ana",    "Santiago", "Micaela",
                                             "Ramón",   "Belén",     "Iñaki",   "Rocío",  "Germán",   "Ángeles"};
const std::array<const char*, 24> apellidos = {"González", "Rodríguez", "Gómez",  "Fernández", "López",  "Díaz",
                                               "Martínez", "Pérez",     "García", "Sánchez",   "Romero", "Sosa",
                                               "Álvarez",  "Torres",    "Ruiz",   "Ramírez",   "Flores", "Benítez",
                                               "Acosta",   "Medina",    "Muñoz",  "Peña",      "Ibáñez", "Núñez"};
const std::array<const char*, 3> tipos = {"mensual", "3 veces por semana", "clases mensuales"};

// `cambio` is set only together with a `tipo_anterior` of 0 or more. `fin` is never later than the
// reference day, and `segundo_alta` counts from midnight.
struct Socio {
    std::string dni;
    std::string nombre;
    std::string apellido;
    int tipo = 0;            // index in `tipos`
    int tipo_anterior = -1;  // the type before a change, -1 when it never changed
    QDate alta;
    QDate fin;     // last day of activity
    QDate cambio;  // day of the type change
    int segundo_alta = 0;
};

// `socio` is an index into the vector the movements were made from, so it is valid only with that
// vector in the same order. `tipo_movimiento` points at a string literal and owns nothing.
struct Movimiento {
    QDate dia;
    int segundo = 0;
    int socio = 0;
    const char* tipo_movimiento = "";
    std::string detalle;
};

std::string texto_dia(const QDate& dia) {
    char texto[16];
    // The remainders bound the digits of each part, so the text fits the buffer. Year first and
    // zero padding make the text sort as the dates do.
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", dia.year() % 10000, dia.month() % 100, dia.day() % 100);
    return texto;
}

std::string texto_momento(const std::string& dia, int segundo) {
    char texto[32];
    // Seconds since midnight: 30600 becomes 08:30:00.
    std::snprintf(texto, sizeof texto, "%s %02d:%02d:%02d", dia.c_str(), (segundo / 3600) % 100, (segundo / 60) % 60,
                  segundo % 60);
    return texto;
}

// Mostly eight digits; some older seven-digit ones, a few with a leading zero or shorter.
std::string nuevo_dni(Azar& azar, std::unordered_set<std::string>& usados) {
    // Tries again until the number is new. A repeated one costs two further draws, or more, and so
    // shifts the sequence for the members that follow.
    for (;;) {
        const std::int64_t dado = azar.entre(0, 999);
        std::string dni;
        // Of a thousand, 900 have eight digits, 80 have seven, 10 have seven behind a zero and 10
        // have six. They are compared as text, so a number with its leading zero differs from the
        // same digits without it.
        if (dado < 900)
            dni = std::to_string(azar.entre(20000000, 47999999));
        else if (dado < 980)
            dni = std::to_string(azar.entre(1000000, 9999999));
        else if (dado < 990)
            dni = std::string(1, '0').append(std::to_string(azar.entre(1000000, 9999999)));
        else
            dni = std::to_string(azar.entre(100000, 999999));
        if (usados.insert(dni).second) return dni;
    }
}

int duracion_en_dias(Azar& azar) {
    // Four in ten stay 30 to 120 days, four in ten up to 720, and the remaining two up to 3000.
    const std::int64_t dado = azar.entre(0, 99);
    if (dado < 40) return static_cast<int>(azar.entre(30, 120));
    if (dado < 80) return static_cast<int>(azar.entre(121, 720));
    return static_cast<int>(azar.entre(721, 3000));
}

std::vector<Socio> crear_socios(Azar& azar, const ParametrosGenerador& p, const QDate& primer_alta) {
    std::unordered_set<std::string> usados;
    std::vector<Socio> socios(static_cast<std::size_t>(p.socios));
    const qint64 dias = primer_alta.daysTo(p.dia_referencia);
    for (int i = 0; i < p.socios; ++i) {
        Socio& socio = socios[static_cast<std::size_t>(i)];
        socio.dni = nuevo_dni(azar, usados);
        socio.nombre = azar.uno_de(nombres);
        socio.apellido = azar.uno_de(apellidos);
        const std::int64_t dado = azar.entre(0, 99);
        socio.tipo = dado < 60 ? 0 : (dado < 85 ? 1 : 2);
        // Spreads the registrations evenly and in ascending order, which SociosActivos needs. With
        // 4018 days and 20000 members, number 10000 registers on day 2009 and the last one on day
        // 4017, one short of the reference day.
        socio.alta = primer_alta.addDays(dias * i / std::max(1, p.socios));
        socio.segundo_alta = static_cast<int>(azar.entre(8 * 3600, 21 * 3600));
        // Capped at the reference day, so a `fin` equal to that day marks a member who is still
        // coming; vencimiento() tests for it.
        socio.fin = std::min(socio.alta.addDays(duracion_en_dias(azar)), p.dia_referencia);
        // One in ten changes type. At least one day between `alta` and `fin` is required, or the
        // range for the day of the change would be empty.
        if (azar.probabilidad(100) && socio.alta < socio.fin) {
            // Adding 1 or 2 modulo 3 cannot land on the same type: from 2 it gives 0 or 1.
            socio.tipo_anterior = static_cast<int>((socio.tipo + azar.entre(1, 2)) % 3);
            socio.cambio = socio.alta.addDays(azar.entre(1, socio.alta.daysTo(socio.fin)));
        }
    }
    return socios;
}

// Members still coming expire a little before or after today; the others some
// days after they stopped coming.
QDate vencimiento(Azar& azar, const Socio& socio, const QDate& referencia) {
    // For a reference day of 2026-06-12 this runs from 2026-06-07 to 2026-07-27, so some of those
    // still coming have already expired.
    if (socio.fin >= referencia) return referencia.addDays(azar.entre(-5, 45));
    return socio.fin.addDays(azar.entre(0, 30));
}

std::string texto_vencimiento(Azar& azar, const QDate& fecha, int& dia_mes_anio) {
    // About one date in 200 is written day first, to put both formats in the file; the counter
    // tells the caller how many there are.
    if (!azar.probabilidad(5)) return texto_dia(fecha);
    ++dia_mes_anio;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", fecha.day() % 100, fecha.month() % 100, fecha.year() % 10000);
    return texto;
}

QString texto(const std::string& valor) { return QString::fromStdString(valor); }

void insertar_socios(Conexion& conexion, Azar& azar, const std::vector<Socio>& socios, const ParametrosGenerador& p,
                     ResumenGenerado& resumen) {
    // One statement serves all the rows. The binds carry no position, so their order must follow
    // the column list: eight of them, then ejecutar().
    Consulta insercion =
        conexion.consulta(QStringLiteral("INSERT INTO usuarios (dni, nombre, apellido, tipo_membresia, fecha_registro, "
                                         "fecha_vencimiento, numero_emergencia, clases_disponibles) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Socio& socio : socios) {
        insercion.vincular(texto(socio.dni));
        insercion.vincular(texto(socio.nombre));
        insercion.vincular(texto(socio.apellido));
        insercion.vincular(tipos[static_cast<std::size_t>(socio.tipo)]);
        insercion.vincular(texto(texto_momento(texto_dia(socio.alta), socio.segundo_alta)));
        insercion.vincular(texto(
            texto_vencimiento(azar, vencimiento(azar, socio, p.dia_referencia), resumen.vencimientos_dia_mes_anio)));
        // Three in a hundred get NULL, twelve an empty text and the other 85 a number, so the
        // column holds its three possible states.
        const std::int64_t dado = azar.entre(0, 99);
        if (dado < 3)
            insercion.vincular_nulo();  // rows older than the emergency column
        else if (dado < 15)
            insercion.vincular(QString());
        else
            insercion.vincular(QStringLiteral("11-") + QString::number(azar.entre(40000000, 69999999)));
        // Only type 2, the one with classes, gets a balance. The other types store 0 without
        // drawing, so changing a member's type also shifts the later draws.
        insercion.vincular(socio.tipo == 2 ? static_cast<int>(azar.entre(0, 12)) : 0);
        insercion.ejecutar();
    }
    resumen.socios = static_cast<int>(socios.size());
}

std::vector<Movimiento> crear_movimientos(Azar& azar, const std::vector<Socio>& socios, const QDate& referencia,
                                          const QTime& hora_referencia) {
    std::vector<Movimiento> movimientos;
    for (int i = 0; i < static_cast<int>(socios.size()); ++i) {
        const Socio& socio = socios[static_cast<std::size_t>(i)];
        const bool cambio = socio.tipo_anterior >= 0;
        // The type in force on a day: the earlier one up to the eve of `cambio`, the new one from
        // that day on.
        auto tipo_al = [&](const QDate& dia) {
            return tipos[static_cast<std::size_t>(cambio && dia < socio.cambio ? socio.tipo_anterior : socio.tipo)];
        };
        movimientos.push_back({socio.alta, socio.segundo_alta, i, "REGISTRO", tipo_al(socio.alta)});
        // One renewal each 30 days while the member is active: a stay of 95 days gives them on
        // days 30, 60 and 90.
        for (QDate dia = socio.alta.addDays(30); dia <= socio.fin; dia = dia.addDays(30)) {
            movimientos.push_back(
                {dia, static_cast<int>(azar.entre(8 * 3600, 21 * 3600)), i, "RENOVACION", tipo_al(dia)});
        }
        if (cambio) {
            movimientos.push_back({socio.cambio, static_cast<int>(azar.entre(8 * 3600, 21 * 3600)), i,
                                   "MEMBRESIA CAMBIADA",
                                   std::string(tipos[static_cast<std::size_t>(socio.tipo_anterior)]) + " → " +
                                       tipos[static_cast<std::size_t>(socio.tipo)]});
        }
    }
    const int segundo_referencia = hora_referencia.msecsSinceStartOfDay() / 1000;
    // Hours are drawn up to 21:00 without looking at the reference hour, so movements of the
    // reference day can fall after "now". Those at that very second or later are dropped here.
    std::erase_if(movimientos, [&](const Movimiento& m) {
        return m.dia > referencia || (m.dia == referencia && m.segundo >= segundo_referencia);
    });
    // They were produced member by member; sorting makes the rows go in by time, as a real history
    // grows.
    std::sort(movimientos.begin(), movimientos.end(), [](const Movimiento& a, const Movimiento& b) {
        return a.dia != b.dia ? a.dia < b.dia : a.segundo < b.segundo;
    });
    return movimientos;
}

void insertar_movimientos(Conexion& conexion, const std::vector<Movimiento>& movimientos,
                          const std::vector<Socio>& socios, ResumenGenerado& resumen) {
    Consulta insercion =
        conexion.consulta(QStringLiteral("INSERT INTO historial_pagos (dni, nombre_completo, tipo_movimiento, "
                                         "detalle_membresia, fecha_pago) VALUES (?, ?, ?, ?, ?)"));
    for (const Movimiento& m : movimientos) {
        const Socio& socio = socios[static_cast<std::size_t>(m.socio)];
        insercion.vincular(texto(socio.dni));
        insercion.vincular(texto(socio.nombre + " " + socio.apellido));
        insercion.vincular(m.tipo_movimiento);
        insercion.vincular(texto(m.detalle));
        insercion.vincular(texto(texto_momento(texto_dia(m.dia), m.segundo)));
        insercion.ejecutar();
    }
    resumen.movimientos = static_cast<std::int64_t>(movimientos.size());
}

// Who is coming on a given day: members from their registration to their last day.
class SociosActivos {
public:
    // Keeps a reference to `socios`, which must outlive this object and stay unchanged.
    SociosActivos(const std::vector<Socio>& socios, const QDate& primer_dia)
        : socios_(socios), posicion_(socios.size(), -1) {
        for (std::size_t i = 0; i < socios.size(); ++i) {
            // Filed under the day after the last one, because `fin` is still a day of activity:
            // with `fin` on day 10, the member leaves on day 11.
            bajas_[primer_dia.daysTo(socios[i].fin) + 1].push_back(static_cast<int>(i));
        }
        primer_dia_ = primer_dia;
    }
    // Must be called for each day in turn, starting at `primer_dia`. Registrations catch up after
    // a gap, but departures are looked up for exactly this day, and a skipped day would leave its
    // members active for good.
    void avanzar_a(const QDate& dia) {
        while (siguiente_alta_ < socios_.size() && socios_[siguiente_alta_].alta <= dia) {
            if (socios_[siguiente_alta_].fin >= dia) agregar(static_cast<int>(siguiente_alta_));
            ++siguiente_alta_;
        }
        const auto bajas = bajas_.find(primer_dia_.daysTo(dia));
        if (bajas == bajas_.end()) return;
        for (int i : bajas->second) quitar(i);
    }
    bool vacio() const { return activos_.empty(); }
    // Needs somebody active, so ask vacio() first: an empty list would give entre() an empty
    // range.
    int elegir(Azar& azar) const {
        return activos_[static_cast<std::size_t>(azar.entre(0, static_cast<std::int64_t>(activos_.size()) - 1))];
    }

private:
    void agregar(int i) {
        posicion_[static_cast<std::size_t>(i)] = static_cast<int>(activos_.size());
        activos_.push_back(i);
    }
    // Removes in constant time by moving the last element into the gap: taking 4 out of {4, 7, 9}
    // leaves {9, 7}. The order of the list is lost, which a random pick does not mind.
    void quitar(int i) {
        const int lugar = posicion_[static_cast<std::size_t>(i)];
        if (lugar < 0) return;
        activos_[static_cast<std::size_t>(lugar)] = activos_.back();
        posicion_[static_cast<std::size_t>(activos_.back())] = lugar;
        activos_.pop_back();
        // Must come last: when `i` is itself the last element, the line that updates the moved
        // member has just written its old place here.
        posicion_[static_cast<std::size_t>(i)] = -1;
    }
    const std::vector<Socio>& socios_;
    std::vector<int> activos_;
    // The place of each member in `activos_`, or -1 while not there.
    std::vector<int> posicion_;
    std::map<qint64, std::vector<int>> bajas_;
    std::size_t siguiente_alta_ = 0;
    QDate primer_dia_;
};

// Weekdays are busier than Saturdays, Saturdays than Sundays; the reference
// day counts only up to its hour.
double peso_del_dia(const QDate& dia, const ParametrosGenerador& p) {
    const double peso = dia.dayOfWeek() <= 5 ? 1.1 : (dia.dayOfWeek() == 6 ? 0.8 : 0.5);
    if (dia != p.dia_referencia) return peso;
    // A Friday cut at 18:00 keeps 39600 of its 55800 open seconds, a weight of about 0.78 instead
    // of 1.1. The clamp gives 0 before opening and the full weight after closing.
    const int hasta = std::clamp(p.hora_referencia.msecsSinceStartOfDay() / 1000, segundos_apertura, segundos_cierre);
    return peso * (hasta - segundos_apertura) / double(segundos_cierre - segundos_apertura);
}

int ultimo_segundo(const QDate& dia, const ParametrosGenerador& p) {
    if (dia != p.dia_referencia) return segundos_cierre - 1;
    // With 18:00 the last entry can be at 17:59:59. The maximum keeps the range from opening time
    // valid when the reference hour is at or before 07:00.
    return std::max(segundos_apertura, p.hora_referencia.msecsSinceStartOfDay() / 1000 - 1);
}

void insertar_ingresos(Conexion& conexion, Azar& azar, const std::vector<Socio>& socios, const ParametrosGenerador& p,
                       const QDate& primer_alta, ResumenGenerado& resumen) {
    const QDate inicio = p.dia_referencia.addYears(-p.anios);
    double peso_total = 0;
    for (QDate dia = inicio; dia <= p.dia_referencia; dia = dia.addDays(1)) peso_total += peso_del_dia(dia, p);
    SociosActivos activos(socios, primer_alta);
    // Goes through the days before the first entry without writing, so that the members registered
    // by then are already active on it.
    for (QDate dia = primer_alta; dia < inicio; dia = dia.addDays(1)) activos.avanzar_a(dia);
    Consulta insercion = conexion.consulta(QStringLiteral("INSERT INTO accesos (dni, fecha_acceso) VALUES (?, ?)"));
    double peso_acumulado = 0;
    std::int64_t escritos = 0;
    std::vector<int> segundos;
    for (QDate dia = inicio; dia <= p.dia_referencia; dia = dia.addDays(1)) {
        activos.avanzar_a(dia);
        peso_acumulado += peso_del_dia(dia, p);
        // The target is cumulative, so rounding errors do not pile up. With 1000 entries and a
        // total weight of 50, a first weekday reaches 22 and a second 44; on the last day the
        // quotient is 1 and the target is `p.ingresos`.
        const auto meta = static_cast<std::int64_t>(p.ingresos * (peso_acumulado / peso_total) + 0.5);
        if (activos.vacio()) continue;  // that day's share goes to the next day
        segundos.clear();
        for (std::int64_t n = escritos; n < meta; ++n) {
            segundos.push_back(static_cast<int>(azar.entre(segundos_apertura, ultimo_segundo(dia, p))));
        }
        // Sorted before the members are picked, so the entries are inserted in time order.
        std::sort(segundos.begin(), segundos.end());
        const std::string dia_en_texto = texto_dia(dia);
        for (int segundo : segundos) {
            // Each entry picks on its own, so a member can enter more than once on one day.
            insercion.vincular(texto(socios[static_cast<std::size_t>(activos.elegir(azar))].dni));
            insercion.vincular(texto(texto_momento(dia_en_texto, segundo)));
            insercion.ejecutar();
        }
        escritos = meta;
    }
    // What was really written: if nobody is active on the final days, their share has no later day
    // to go to.
    resumen.ingresos = escritos;
}
}  // namespace

ResumenGenerado generar_gimnasio(const QString& carpeta, const ParametrosGenerador& parametros) {
    // Must precede ruta_db() and crear_tablas(), which work on the base folder set here.
    fijar_ruta_base(carpeta);
    if (QFileInfo::exists(ruta_db())) throw std::runtime_error("ya existe " + ruta_db().toStdString());
    crear_tablas();
    // A scratch file being written once: no journal, no waiting for the disk,
    // on a connection of its own that takes those settings with it.
    Conexion conexion(ruta_db(), AperturaDeArchivo::escritura);
    // These settings go before the transaction, since SQLite does not change the journal mode or
    // the synchronous level inside one.
    conexion.ejecutar(QStringLiteral("PRAGMA journal_mode = OFF"));
    conexion.ejecutar(QStringLiteral("PRAGMA synchronous = OFF"));
    // A negative size is in KiB: 256 MiB of cache.
    conexion.ejecutar(QStringLiteral("PRAGMA cache_size = -262144"));
    Azar azar(parametros.semilla);
    ResumenGenerado resumen;
    // One year earlier than the first entry, so that the first days already have members to choose
    // from.
    const QDate primer_alta = parametros.dia_referencia.addYears(-parametros.anios - 1);
    const std::vector<Socio> socios = crear_socios(azar, parametros, primer_alta);
    // A single transaction for all the rows, as a commit for each of them would dominate the time.
    Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
    insertar_socios(conexion, azar, socios, parametros, resumen);
    insertar_movimientos(conexion,
                         crear_movimientos(azar, socios, parametros.dia_referencia, parametros.hora_referencia), socios,
                         resumen);
    insertar_ingresos(conexion, azar, socios, parametros, primer_alta, resumen);
    transaccion.confirmar();
    return resumen;
}
