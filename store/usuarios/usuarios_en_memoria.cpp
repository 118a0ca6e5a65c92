#include "usuarios_en_memoria.h"

#include "base.h"
#include "bloques_de_usuarios.h"
#include "busqueda.h"
#include "conexion.h"
#include "dos_mitades.h"
#include "fechas.h"
#include "textos_repetidos.h"
#include "ultimos_accesos.h"

#include <QSet>
#include <QStringList>
#include <QStringMatcher>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

namespace {
// Ids this close below the largest one seen are looked at again on the next
// look: on a server an id is taken at the insert and seen at the commit, so
// another program's later id may be committed first. A gym's programs never
// have this many inserts between one's insert and its commit.
constexpr qint64 ventana_de_ids = 1000;
// More members changed than this since the last look (a purge, a restore):
// all are read again at once.
constexpr qsizetype cambios_para_leer_todo = 2000;

const QString columnas_de_usuario = QStringLiteral(
    "u.dni, u.nombre, u.apellido, u.tipo_membresia, u.fecha_vencimiento, u.accesos, u.numero_emergencia");
const QString ultimo_ingreso_de_cada_uno =
    QStringLiteral("(SELECT MAX(a.fecha_acceso) FROM accesos a WHERE a.dni = u.dni)");

// Each member's balance, the last column of every read: a key lookup in the
// members' accounts (no row: nothing owed), or 0 where the database has none.
QString saldo_de(const QString& fila, bool con_cuentas) {
    return con_cuentas ? QStringLiteral("(SELECT c.saldo FROM cuentas_socios c WHERE c.dni = %1.dni)").arg(fila)
                       : QStringLiteral("0");
}

// Where a look stopped in one append-only table: its largest id, how many rows
// lay above `desde`, and what the row of the largest id held (compared for the
// entries only: an entry removed and another written in its place).
struct Marca {
    qint64 desde = 0;
    qint64 cuenta = 0;
    qint64 mayor = 0;
    QString huella;
};

struct Memoria {
    QString base;
    QString conexion;
    bool con_registro = false;  // cambios_usuarios was there at the last full read
    bool con_indice = false;    // and the index of the entries
    bool con_cuentas = false;   // and the members' accounts
    Marca cambios;
    Marca ingresos;
    std::shared_ptr<const UsuariosEnMemoria> instantanea;
    quint64 ultima_version = 0;
};

std::mutex& cerrojo() {
    static std::mutex m;
    return m;
}

Memoria& memoria() {
    static Memoria datos;
    return datos;
}

// `tipos` keeps the membership type, which every member shares with many
// others, once. Each expiry is read as a date where it is read: parsing ten
// digits costs less than looking the text up among the others (at 100,000
// members the lookup was 2-6 % of the first read), and keeping each text
// costs some 5 MB at that size.
Usuario leer_fila(const Consulta& consulta, TextosRepetidos& tipos) {
    Usuario usuario;
    usuario.dni = consulta.texto(0);
    usuario.nombre = consulta.texto(1);
    usuario.apellido = consulta.texto(2);
    usuario.tipo_membresia = tipos.comun(consulta.texto(3));
    usuario.fecha_vencimiento = consulta.texto(4);
    usuario.vencimiento = leer_fecha(usuario.fecha_vencimiento, PatronFecha::AnioMesDia).value_or(QDate());
    usuario.accesos = static_cast<int>(consulta.entero(5));
    usuario.numero_emergencia = consulta.texto_opcional(6);
    usuario.ultimo_ingreso = consulta.texto_opcional(7);
    usuario.saldo = consulta.entero(8);
    return usuario;
}

// The marks of both tables in one statement (one moment, one round trip).
struct Marcas {
    Marca cambios;
    Marca ingresos;
    QString huella_ingresos_anterior;  // what the row of the last look's largest id holds now
};

Marcas leer_marcas(Conexion& conexion, const Memoria& m) {
    Consulta consulta = conexion.consulta(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM cambios_usuarios WHERE id > ?), (SELECT MAX(id) FROM cambios_usuarios), "
        "(SELECT COUNT(*) FROM accesos WHERE id > ?), (SELECT MAX(id) FROM accesos), "
        "(SELECT dni FROM accesos WHERE id = ?), (SELECT fecha_acceso FROM accesos WHERE id = ?)"));
    consulta.vincular(m.cambios.desde).vincular(m.ingresos.desde).vincular(m.ingresos.mayor).vincular(m.ingresos.mayor);
    consulta.ejecutar().siguiente();
    Marcas marcas;
    marcas.cambios = {m.cambios.desde, consulta.entero(0), consulta.entero(1), {}};
    marcas.ingresos = {m.ingresos.desde, consulta.entero(2), consulta.entero(3), {}};
    marcas.huella_ingresos_anterior = QStringList{consulta.texto_opcional(4).value_or(QStringLiteral("\x01")),
                                                  consulta.texto_opcional(5).value_or(QStringLiteral("\x01"))}
                                          .join(QLatin1Char('\0'));
    return marcas;
}

// The mark a look leaves in `tabla`; `columnas` make the largest id's row's huella.
Marca marca_de(Conexion& conexion, const QString& tabla, const QString& columnas) {
    Consulta mayor = conexion.consulta(QStringLiteral("SELECT MAX(id) FROM ") + tabla);
    mayor.ejecutar().siguiente();
    Marca marca;
    marca.mayor = mayor.entero(0);
    marca.desde = std::max<qint64>(0, marca.mayor - ventana_de_ids);
    Consulta cuenta =
        conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE id > ?"));
    cuenta.vincular(marca.desde).ejecutar().siguiente();
    marca.cuenta = cuenta.entero(0);
    Consulta fila = conexion.consulta(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + tabla +
                                      QStringLiteral(" WHERE id = ?"));
    const bool hay = fila.vincular(marca.mayor).ejecutar().siguiente();
    const int cantidad = static_cast<int>(columnas.count(QLatin1Char(','))) + 1;
    QStringList partes;
    for (int c = 0; c < cantidad; ++c) {
        partes.append(hay ? fila.texto_opcional(c).value_or(QStringLiteral("\x01")) : QStringLiteral("\x01"));
    }
    marca.huella = partes.join(QLatin1Char('\0'));
    return marca;
}

// One statement: without the index of the entries the join lets the engine
// build its own lookup once for all members; with it, one lookup per member.
std::shared_ptr<UsuariosEnMemoria> leer_de_una_vez(Conexion& conexion, bool con_indice, bool con_cuentas) {
    auto instantanea = std::make_shared<UsuariosEnMemoria>();
    const QString saldo = QStringLiteral(", ") + saldo_de(QStringLiteral("u"), con_cuentas);
    const QString sql =
        con_indice ? QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", ") +
                         ultimo_ingreso_de_cada_uno + saldo + QStringLiteral(" FROM usuarios u ORDER BY u.dni")
                   : QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", MAX(a.fecha_acceso)") + saldo +
                         QStringLiteral(
                             " FROM usuarios u LEFT JOIN accesos a ON "
                             "u.dni = a.dni GROUP BY u.dni ORDER BY u.dni");
    Consulta consulta = conexion.lectura(sql);
    TextosRepetidos tipos;
    Armado armado(*instantanea);
    while (consulta.siguiente()) armado.agregar(leer_fila(consulta, tipos));
    armado.terminar();
    return instantanea;
}

// What the first read may count on: the table of last entries, the members'
// index of the list's columns, the members' accounts.
struct Lectura {
    bool con_ultimos = false;
    bool con_lista = false;
    bool con_cuentas = false;
};

// " WHERE" and the range of `tramo` over the members' DNIs, or nothing.
QString donde(const Tramo& tramo) {
    return tramo.entero() ? QString() : QStringLiteral(" WHERE ") + tramo.condicion(QStringLiteral("u.dni"));
}

// With the index of the entries: the engine reads the members in the table's
// own order and sorts them (by an expression that sorts as u.dni does, so
// that it does not walk the DNI index instead, which jumps to each member's
// row, several times slower), and only then looks up each one's last entry,
// each lookup in the index next to the previous one. Both engines hand the
// sorted rows on in their order; null when a DNI does not come after the one
// before it, as memory compares them (two that read alike, a blob after the
// texts): the caller then reads with the plain statement. Where the database
// keeps each DNI's last entry in a table of its own, it is read from there:
// one small table instead of a leaf page of the index per member.
//
// Whether that table is joined to the members or looked up once per member is
// the engine's choice (MotorDeDatos::une_ultimos_accesos): each is the faster
// on its engine (docs/rendimiento.md).
//
// Where the members' index of the list's columns is there, both engines read
// the members from it, already in order, without the table (the server's
// join walks it instead of the key), which is faster than reading the table
// and sorting.
QString primera_lectura(const Conexion& conexion, const Lectura& como, const Tramo& tramo) {
    const bool con_ultimos = como.con_ultimos;
    const bool con_lista = como.con_lista;
    if (con_ultimos && conexion.motor_de_datos().une_ultimos_accesos()) {
        // The accounts joined as the last entries are: the server's plan walks both beside the members.
        const QString saldo = como.con_cuentas ? QStringLiteral(", c.saldo") : QStringLiteral(", 0");
        const QString cuentas =
            como.con_cuentas ? QStringLiteral(" LEFT JOIN cuentas_socios c ON c.dni = u.dni") : QString();
        return QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", t.fecha_acceso") + saldo +
               QStringLiteral(" FROM usuarios u LEFT JOIN ultimos_accesos t ON t.dni = u.dni") + cuentas +
               donde(tramo) + QStringLiteral(" ORDER BY u.dni");
    }
    const QString fila = con_lista ? QStringLiteral("u") : QStringLiteral("s");
    const QString ultimo =
        con_ultimos ? QStringLiteral("(SELECT t.fecha_acceso FROM ultimos_accesos t WHERE t.dni = %1.dni)").arg(fila)
                    : QStringLiteral("(SELECT MAX(a.fecha_acceso) FROM accesos a WHERE a.dni = %1.dni)").arg(fila);
    // In one statement: a subquery here would cost a third more, handing each row on.
    const QString saldo = QStringLiteral(", ") + saldo_de(fila, como.con_cuentas);
    if (con_lista) {
        return QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", ") + ultimo + saldo +
               QStringLiteral(" FROM usuarios u") + donde(tramo) + QStringLiteral(" ORDER BY u.dni");
    }
    return QStringLiteral("SELECT s.*, ") + ultimo + saldo + QStringLiteral(" FROM (SELECT ") + columnas_de_usuario +
           QStringLiteral(" FROM usuarios u") + donde(tramo) + QStringLiteral(" ORDER BY coalesce(u.dni, NULL)) s");
}

Consulta ejecutar_primera_lectura(Conexion& conexion, const QString& sql, const Tramo& tramo) {
    if (tramo.entero()) return conexion.lectura(sql);
    Consulta consulta = conexion.consulta(sql);
    tramo.vincular(consulta);
    consulta.ejecutar();
    return consulta;
}

std::shared_ptr<UsuariosEnMemoria> leer_ordenados_primero(Conexion& conexion, const Lectura& como,
                                                          const Tramo& tramo = {}) {
    Consulta consulta = ejecutar_primera_lectura(conexion, primera_lectura(conexion, como, tramo), tramo);
    auto instantanea = std::make_shared<UsuariosEnMemoria>();
    Armado armado(*instantanea);
    TextosRepetidos tipos;
    std::optional<QString> anterior;
    while (consulta.siguiente()) {
        Usuario usuario = leer_fila(consulta, tipos);
        if (anterior && comparar_como_la_base(*anterior, usuario.dni) >= 0) return nullptr;
        anterior = usuario.dni;
        armado.agregar(std::move(usuario));
    }
    armado.terminar();
    return instantanea;
}

// The first read in two halves (dos_mitades.h). Null when the members are
// too few, or when the halves do not add up to the members counted or do not
// follow each other (a member added or removed between the reads): the
// caller then reads them in one go. What another program changes meanwhile
// is in the change log above the marks taken before this read, and is read
// again at the next look.
std::shared_ptr<UsuariosEnMemoria> leer_en_dos_mitades(Conexion& conexion, const Lectura& como) {
    qint64 cantidad_de_usuarios = 0;
    const std::optional<QString> medio = dni_del_medio(conexion, cantidad_de_usuarios);
    if (!medio) return nullptr;
    const Tramo de_abajo{std::nullopt, medio};
    const Tramo de_arriba{medio, std::nullopt};
    std::shared_ptr<UsuariosEnMemoria> abajo;
    std::shared_ptr<UsuariosEnMemoria> arriba;
    const std::exception_ptr fallo_de_arriba =
        leer_a_la_par([&] { abajo = leer_ordenados_primero(conexion, como, de_abajo); },
                      [&](Conexion& suya) { arriba = leer_ordenados_primero(suya, como, de_arriba); });
    if (!abajo) return nullptr;
    // Its connection failed: read on this one.
    if (fallo_de_arriba) arriba = leer_ordenados_primero(conexion, como, de_arriba);
    if (!arriba || abajo->size() + arriba->size() != cantidad_de_usuarios) return nullptr;
    if (abajo->size() > 0 && arriba->size() > 0 &&
        comparar_como_la_base(abajo->en_orden.constLast()->dni, arriba->en_orden.constFirst()->dni) >= 0) {
        return nullptr;
    }
    auto instantanea = std::make_shared<UsuariosEnMemoria>();
    instantanea->bloques = abajo->bloques + arriba->bloques;
    indexar(*instantanea);
    return instantanea;
}

std::shared_ptr<UsuariosEnMemoria> leer_todo(Conexion& conexion, bool con_indice, bool con_cuentas) {
    if (con_indice) {
        const Lectura como{existe_tabla(conexion, QString::fromLatin1(tabla_ultimos_accesos)),
                           existe_indice(conexion, QStringLiteral("idx_usuarios_lista")), con_cuentas};
        std::shared_ptr<UsuariosEnMemoria> instantanea = leer_en_dos_mitades(conexion, como);
        if (!instantanea) instantanea = leer_ordenados_primero(conexion, como);
        if (instantanea) return instantanea;
    }
    return leer_de_una_vez(conexion, con_indice, con_cuentas);
}

// Reads every member again, and where the next look starts.
void releer(Conexion& conexion, Memoria& m) {
    m.con_indice = existe_indice(conexion, QStringLiteral("idx_accesos_dni_fecha"));
    m.con_registro = m.con_indice && existe_tabla(conexion, QStringLiteral("cambios_usuarios"));
    m.con_cuentas = existe_tabla(conexion, QStringLiteral("cuentas_socios"));
    if (m.con_registro) {
        m.cambios = marca_de(conexion, QStringLiteral("cambios_usuarios"), QStringLiteral("dni"));
        m.ingresos = marca_de(conexion, QStringLiteral("accesos"), QStringLiteral("dni, fecha_acceso"));
    }
    std::shared_ptr<UsuariosEnMemoria> instantanea = leer_todo(conexion, m.con_indice, m.con_cuentas);
    instantanea->version = ++m.ultima_version;
    m.instantanea = std::move(instantanea);
}

// The members named in cambios_usuarios above `desde`, read again as they are
// now; a name no longer there has left. Returns false when they are too many
// (or one has no DNI) and everything should be read again.
bool releer_cambiados(Conexion& conexion, qint64 desde, bool con_cuentas, Arreglo& arreglo) {
    QSet<QString> nombrados;
    {
        Consulta consulta = conexion.consulta(QStringLiteral("SELECT dni FROM cambios_usuarios WHERE id > ?"));
        consulta.vincular(desde).ejecutar();
        while (consulta.siguiente()) {
            const std::optional<QString> dni = consulta.texto_opcional(0);
            if (!dni) return false;
            nombrados.insert(*dni);
        }
    }
    if (nombrados.size() > cambios_para_leer_todo) return false;
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", ") +
                                          ultimo_ingreso_de_cada_uno + QStringLiteral(", ") +
                                          saldo_de(QStringLiteral("u"), con_cuentas) +
                                          QStringLiteral(" FROM usuarios u WHERE u.dni IN "
                                                         "(SELECT c.dni FROM cambios_usuarios c WHERE c.id > ?)"));
    consulta.vincular(desde).ejecutar();
    TextosRepetidos tipos;
    while (consulta.siguiente()) {
        Usuario usuario = leer_fila(consulta, tipos);
        nombrados.remove(usuario.dni);
        arreglo.poner(std::move(usuario));
    }
    for (const QString& dni : std::as_const(nombrados)) arreglo.quitar(dni);
    return true;
}

// Both engines compare these texts byte by byte (UTF-8); so does this.
bool posterior(const QString& fecha, const std::optional<QString>& anterior) {
    return !anterior || fecha.toUtf8() > anterior->toUtf8();
}

// The entries above `desde`: each member's last entry moves to the newest of
// them. True when one moved.
bool agregar_ingresos(Conexion& conexion, qint64 desde, Arreglo& arreglo) {
    Consulta consulta = conexion.consulta(QStringLiteral("SELECT dni, fecha_acceso FROM accesos WHERE id > ?"));
    consulta.vincular(desde).ejecutar();
    bool movido = false;
    while (consulta.siguiente()) {
        const std::optional<QString> fecha = consulta.texto_opcional(1);
        if (!fecha) continue;
        const QString dni = consulta.texto(0);
        const Usuario* usuario = arreglo.ver(dni);
        if (usuario == nullptr || !posterior(*fecha, usuario->ultimo_ingreso)) continue;
        arreglo.editar(dni).ultimo_ingreso = fecha;
        movido = true;
    }
    return movido;
}

const QString cambios_usuarios = QStringLiteral("cambios_usuarios");
const QString accesos = QStringLiteral("accesos");

// Where the rows not yet seen begin: above the last look's largest id; or, when
// a row appeared below it since (another program's transaction committed
// late, on a server), at the start of the window the last look counted.
qint64 desde_lo_nuevo(Conexion& conexion, const Marca& marca, const QString& tabla) {
    Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla +
                                        QStringLiteral(" WHERE id > ? AND id <= ?"));
    cuenta.vincular(marca.desde).vincular(marca.mayor).ejecutar().siguiente();
    return cuenta.entero(0) == marca.cuenta ? marca.mayor : marca.desde;
}

// Brings `m` up to date with as little reading as the changes allow.
void poner_al_dia(Conexion& conexion, Memoria& m) {
    const Marcas marcas = leer_marcas(conexion, m);
    const bool cambios_iguales = marcas.cambios.mayor == m.cambios.mayor && marcas.cambios.cuenta == m.cambios.cuenta;
    const bool ingresos_iguales =
        marcas.ingresos.mayor == m.ingresos.mayor && marcas.ingresos.cuenta == m.ingresos.cuenta;
    if (cambios_iguales && ingresos_iguales && marcas.huella_ingresos_anterior == m.ingresos.huella) return;
    // A table that went back (another file, a restored copy, entries removed by
    // hand): everything again.
    if (marcas.cambios.mayor < m.cambios.mayor || marcas.ingresos.mayor < m.ingresos.mayor ||
        marcas.huella_ingresos_anterior != m.ingresos.huella) {
        releer(conexion, m);
        return;
    }
    Arreglo arreglo(*m.instantanea);
    if (!cambios_iguales &&
        !releer_cambiados(conexion, desde_lo_nuevo(conexion, m.cambios, cambios_usuarios), m.con_cuentas, arreglo)) {
        releer(conexion, m);
        return;
    }
    if (!ingresos_iguales) agregar_ingresos(conexion, desde_lo_nuevo(conexion, m.ingresos, accesos), arreglo);
    // Entries of no member shown (a deleted one's, one earlier than the last)
    // and rows written again unchanged still make a new picture only when a
    // block was touched; an untouched picture keeps its version, so that no
    // window refills for nothing.
    if (arreglo.cambiado()) {
        std::shared_ptr<UsuariosEnMemoria> instantanea = arreglo.terminar();
        instantanea->version = ++m.ultima_version;
        m.instantanea = std::move(instantanea);
    }
    m.cambios = marca_de(conexion, QStringLiteral("cambios_usuarios"), QStringLiteral("dni"));
    m.ingresos = marca_de(conexion, QStringLiteral("accesos"), QStringLiteral("dni, fecha_acceso"));
}
}  // namespace

std::shared_ptr<const UsuariosEnMemoria> usuarios_al_dia() {
    std::lock_guard<std::mutex> guarda(cerrojo());
    Memoria& m = memoria();
    Conexion conexion;
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    const QString base = obtener_ruta_base();
    const QString texto_conexion = configuracion().conexion;
    if (!m.instantanea || m.base != base || m.conexion != texto_conexion || !m.con_registro) {
        m.base = base;
        m.conexion = texto_conexion;
        releer(conexion, m);
    } else {
        poner_al_dia(conexion, m);
    }
    lectura.confirmar();
    return m.instantanea;
}

void olvidar_usuarios_leidos() {
    std::lock_guard<std::mutex> guarda(cerrojo());
    memoria().instantanea.reset();
}
