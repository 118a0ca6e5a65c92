#include "usuarios_en_memoria.h"

#include "base.h"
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
    Marca cambios;
    Marca ingresos;
    std::shared_ptr<const UsuariosEnMemoria> foto;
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

// Both engines order DNIs byte by byte in UTF-8, which is the order of code
// points; QString compares UTF-16 units, which differ from it only where a
// surrogate pair meets a unit from U+E000 up.
int comparar_como_la_base(const QString& a, const QString& b) {
    const qsizetype largo = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < largo; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y) continue;
        auto peso = [](char16_t c) { return c >= 0xD800 ? static_cast<char16_t>(c < 0xE000 ? c + 0x2000 : c - 0x800) : c; };
        return peso(x) < peso(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

qsizetype posicion_de(const QList<Usuario>& usuarios, const QString& dni) {
    const auto it = std::lower_bound(usuarios.cbegin(), usuarios.cend(), dni, [](const Usuario& u, const QString& d) {
        return comparar_como_la_base(u.dni, d) < 0;
    });
    return it - usuarios.cbegin();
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
    return usuario;
}

// `parte` in lower case at the end of `texto`: ASCII lowered in place, any
// other text through QString::toLower.
void agregar_en_minusculas(QString& texto, const QString& parte) {
    const bool ascii = std::all_of(parte.cbegin(), parte.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        texto += parte.toLower();
        return;
    }
    const qsizetype desde = texto.size();
    texto += parte;
    QChar* letra = texto.data() + desde;
    for (QChar* fin = texto.data() + texto.size(); letra != fin; ++letra) {
        if (letra->unicode() >= u'A' && letra->unicode() <= u'Z') *letra = QChar(letra->unicode() + (u'a' - u'A'));
    }
}

// The member's part of the search text, at its end.
void agregar_segmento(QString& texto, const Usuario& u) {
    const QChar separador(separador_de_busqueda);
    texto += u.dni;
    texto += separador;
    agregar_en_minusculas(texto, u.nombre);
    texto += QLatin1Char(' ');
    agregar_en_minusculas(texto, u.apellido);
    texto += separador;
    agregar_en_minusculas(texto, u.apellido);
    texto += QLatin1Char(' ');
    agregar_en_minusculas(texto, u.nombre);
    texto += separador;
}

std::atomic<qsizetype> socios_por_bloque{0};
constexpr qsizetype socios_por_bloque_de_siempre = 512;

qsizetype tamano_de_bloque() {
    const qsizetype fijado = socios_por_bloque.load();
    return fijado > 0 ? fijado : socios_por_bloque_de_siempre;
}

std::shared_ptr<BloqueDeUsuarios> armar_bloque(QList<Usuario> usuarios) {
    auto bloque = std::make_shared<BloqueDeUsuarios>();
    bloque->inicios.reserve(usuarios.size());
    qsizetype largo = 0;
    for (const Usuario& usuario : std::as_const(usuarios)) {
        largo += usuario.dni.size() + 2 * (usuario.nombre.size() + usuario.apellido.size()) + 5;
    }
    bloque->texto_de_busqueda.reserve(largo);
    for (qsizetype i = 0; i < usuarios.size(); ++i) {
        const Usuario& usuario = usuarios.at(i);
        bloque->inicios.append(bloque->texto_de_busqueda.size());
        agregar_segmento(bloque->texto_de_busqueda, usuario);
        if (!usuario.vencimiento.isValid()) bloque->vencimientos_ilegibles.append(i);
    }
    bloque->texto_de_busqueda.squeeze();
    bloque->usuarios = std::move(usuarios);
    return bloque;
}

// The index of every member and of each block's first one.
void indexar(UsuariosEnMemoria& foto) {
    qsizetype cantidad = 0;
    for (const auto& bloque : std::as_const(foto.bloques)) cantidad += bloque->usuarios.size();
    foto.en_orden.clear();
    foto.en_orden.reserve(cantidad);
    foto.primeras_filas.clear();
    foto.primeras_filas.reserve(foto.bloques.size());
    for (const auto& bloque : std::as_const(foto.bloques)) {
        foto.primeras_filas.append(foto.en_orden.size());
        for (const Usuario& usuario : bloque->usuarios) foto.en_orden.append(&usuario);
    }
}

// Members read one after the other, in order, cut into blocks as they come.
class Armado {
public:
    explicit Armado(UsuariosEnMemoria& foto) : foto_(foto), tamano_(tamano_de_bloque()) { actual_.reserve(tamano_); }
    void agregar(Usuario usuario) {
        actual_.append(std::move(usuario));
        if (actual_.size() >= tamano_) cerrar_bloque();
    }
    void terminar() {
        if (!actual_.isEmpty()) cerrar_bloque();
        indexar(foto_);
    }

private:
    void cerrar_bloque() {
        foto_.bloques.append(armar_bloque(std::move(actual_)));
        actual_ = {};
        actual_.reserve(tamano_);
    }
    UsuariosEnMemoria& foto_;
    qsizetype tamano_;
    QList<Usuario> actual_;
};

// A picture being changed member by member: the blocks a change touches are
// copied, the others stay shared with the last picture.
class Arreglo {
public:
    explicit Arreglo(const UsuariosEnMemoria& anterior)
        : bloques_(anterior.bloques), propios_(static_cast<std::size_t>(anterior.bloques.size())) {}

    // Puts the member in its place: over the one of its DNI, or between its neighbours.
    void poner(Usuario usuario) {
        const Lugar lugar = buscar(usuario.dni);
        QList<Usuario>& usuarios = propio(lugar.bloque).usuarios;
        if (lugar.esta) usuarios[lugar.fila] = std::move(usuario);
        else usuarios.insert(lugar.fila, std::move(usuario));
    }
    void quitar(const QString& dni) {
        const Lugar lugar = buscar(dni);
        if (lugar.esta) propio(lugar.bloque).usuarios.remove(lugar.fila);
    }
    // The member of that DNI, as it is now; nullptr when there is none.
    const Usuario* ver(const QString& dni) {
        const Lugar lugar = buscar(dni);
        return lugar.esta ? &bloques_.at(lugar.bloque)->usuarios.at(lugar.fila) : nullptr;
    }
    Usuario& editar(const QString& dni) {
        const Lugar lugar = buscar(dni);
        return propio(lugar.bloque).usuarios[lugar.fila];
    }
    bool cambiado() const {
        return std::any_of(propios_.cbegin(), propios_.cend(), [](const auto& bloque) { return bloque != nullptr; });
    }
    // The new picture: the touched blocks made again (split when grown too
    // large, gone when emptied).
    std::shared_ptr<UsuariosEnMemoria> terminar() {
        auto foto = std::make_shared<UsuariosEnMemoria>();
        const qsizetype tamano = tamano_de_bloque();
        for (std::size_t b = 0; b < propios_.size(); ++b) {
            if (!propios_[b]) {
                foto->bloques.append(bloques_.at(static_cast<qsizetype>(b)));
                continue;
            }
            const QList<Usuario>& usuarios = propios_[b]->usuarios;
            const qsizetype partes = usuarios.size() > 2 * tamano ? (usuarios.size() + tamano - 1) / tamano : 1;
            const qsizetype por_parte = (usuarios.size() + partes - 1) / std::max<qsizetype>(partes, 1);
            for (qsizetype desde = 0; desde < usuarios.size(); desde += por_parte) {
                foto->bloques.append(armar_bloque(usuarios.mid(desde, por_parte)));
            }
        }
        indexar(*foto);
        return foto;
    }

private:
    struct Lugar {
        qsizetype bloque = 0;
        qsizetype fila = 0;
        bool esta = false;
    };
    // The first block whose last DNI is not below `dni` (the last one that
    // holds members when all are), and the place in it.
    Lugar buscar(const QString& dni) {
        if (bloques_.isEmpty()) {
            bloques_.append(std::make_shared<const BloqueDeUsuarios>());
            propios_.emplace_back();
        }
        qsizetype elegido = -1;
        qsizetype ultimo_con_socios = 0;
        for (qsizetype b = 0; b < bloques_.size() && elegido < 0; ++b) {
            const QList<Usuario>& usuarios = bloques_.at(b)->usuarios;
            if (usuarios.isEmpty()) continue;
            ultimo_con_socios = b;
            if (comparar_como_la_base(dni, usuarios.constLast().dni) <= 0) elegido = b;
        }
        Lugar lugar;
        lugar.bloque = elegido >= 0 ? elegido : ultimo_con_socios;
        const QList<Usuario>& usuarios = bloques_.at(lugar.bloque)->usuarios;
        lugar.fila = posicion_de(usuarios, dni);
        lugar.esta = lugar.fila < usuarios.size() && usuarios.at(lugar.fila).dni == dni;
        return lugar;
    }
    BloqueDeUsuarios& propio(qsizetype b) {
        auto& copia = propios_[static_cast<std::size_t>(b)];
        if (!copia) {
            copia = std::make_shared<BloqueDeUsuarios>(*bloques_.at(b));
            bloques_[b] = copia;
        }
        return *copia;
    }

    QList<std::shared_ptr<const BloqueDeUsuarios>> bloques_;
    std::vector<std::shared_ptr<BloqueDeUsuarios>> propios_;  // the copies made, by block
};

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
    Consulta cuenta = conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE id > ?"));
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
std::shared_ptr<UsuariosEnMemoria> leer_de_una_vez(Conexion& conexion, bool con_indice) {
    auto foto = std::make_shared<UsuariosEnMemoria>();
    const QString sql = con_indice
                            ? QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", ") +
                                  ultimo_ingreso_de_cada_uno + QStringLiteral(" FROM usuarios u ORDER BY u.dni")
                            : QStringLiteral("SELECT ") + columnas_de_usuario +
                                  QStringLiteral(", MAX(a.fecha_acceso) FROM usuarios u LEFT JOIN accesos a ON "
                                                 "u.dni = a.dni GROUP BY u.dni ORDER BY u.dni");
    Consulta consulta = conexion.lectura(sql);
    TextosRepetidos tipos;
    Armado armado(*foto);
    while (consulta.siguiente()) armado.agregar(leer_fila(consulta, tipos));
    armado.terminar();
    return foto;
}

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
QString primera_lectura(const Conexion& conexion, bool con_ultimos, bool con_lista, const Tramo& tramo) {
    if (con_ultimos && conexion.motor_de_datos().une_ultimos_accesos()) {
        return QStringLiteral("SELECT ") + columnas_de_usuario +
               QStringLiteral(", t.fecha_acceso FROM usuarios u LEFT JOIN ultimos_accesos t ON t.dni = u.dni") +
               donde(tramo) + QStringLiteral(" ORDER BY u.dni");
    }
    const QString fila = con_lista ? QStringLiteral("u") : QStringLiteral("s");
    const QString ultimo =
        con_ultimos ? QStringLiteral("(SELECT t.fecha_acceso FROM ultimos_accesos t WHERE t.dni = %1.dni)").arg(fila)
                    : QStringLiteral("(SELECT MAX(a.fecha_acceso) FROM accesos a WHERE a.dni = %1.dni)").arg(fila);
    // In one statement: a subquery here would cost a third more, handing each row on.
    if (con_lista) {
        return QStringLiteral("SELECT ") + columnas_de_usuario + QStringLiteral(", ") + ultimo +
               QStringLiteral(" FROM usuarios u") + donde(tramo) + QStringLiteral(" ORDER BY u.dni");
    }
    return QStringLiteral("SELECT s.*, ") + ultimo + QStringLiteral(" FROM (SELECT ") + columnas_de_usuario +
           QStringLiteral(" FROM usuarios u") + donde(tramo) + QStringLiteral(" ORDER BY coalesce(u.dni, NULL)) s");
}

Consulta ejecutar_primera_lectura(Conexion& conexion, const QString& sql, const Tramo& tramo) {
    if (tramo.entero()) return conexion.lectura(sql);
    Consulta consulta = conexion.consulta(sql);
    tramo.vincular(consulta);
    consulta.ejecutar();
    return consulta;
}

std::shared_ptr<UsuariosEnMemoria> leer_ordenados_primero(Conexion& conexion, bool con_ultimos, bool con_lista,
                                                          const Tramo& tramo = {}) {
    Consulta consulta = ejecutar_primera_lectura(conexion, primera_lectura(conexion, con_ultimos, con_lista, tramo), tramo);
    auto foto = std::make_shared<UsuariosEnMemoria>();
    Armado armado(*foto);
    TextosRepetidos tipos;
    std::optional<QString> anterior;
    while (consulta.siguiente()) {
        Usuario usuario = leer_fila(consulta, tipos);
        if (anterior && comparar_como_la_base(*anterior, usuario.dni) >= 0) return nullptr;
        anterior = usuario.dni;
        armado.agregar(std::move(usuario));
    }
    armado.terminar();
    return foto;
}

// The first read in two halves (dos_mitades.h). Null when the members are
// too few, or when the halves do not add up to the members counted or do not
// follow each other (a member added or removed between the reads): the
// caller then reads them in one go. What another program changes meanwhile
// is in the change log above the marks taken before this read, and is read
// again at the next look.
std::shared_ptr<UsuariosEnMemoria> leer_en_dos_mitades(Conexion& conexion, bool con_ultimos, bool con_lista) {
    qint64 socios = 0;
    const std::optional<QString> medio = dni_del_medio(conexion, socios);
    if (!medio) return nullptr;
    const Tramo de_abajo{std::nullopt, medio};
    const Tramo de_arriba{medio, std::nullopt};
    std::shared_ptr<UsuariosEnMemoria> abajo;
    std::shared_ptr<UsuariosEnMemoria> arriba;
    const std::exception_ptr fallo_de_arriba = leer_a_la_par(
        [&] { abajo = leer_ordenados_primero(conexion, con_ultimos, con_lista, de_abajo); },
        [&](Conexion& suya) { arriba = leer_ordenados_primero(suya, con_ultimos, con_lista, de_arriba); });
    if (!abajo) return nullptr;
    // Its connection failed: read on this one.
    if (fallo_de_arriba) arriba = leer_ordenados_primero(conexion, con_ultimos, con_lista, de_arriba);
    if (!arriba || abajo->size() + arriba->size() != socios) return nullptr;
    if (abajo->size() > 0 && arriba->size() > 0 &&
        comparar_como_la_base(abajo->en_orden.constLast()->dni, arriba->en_orden.constFirst()->dni) >= 0) {
        return nullptr;
    }
    auto foto = std::make_shared<UsuariosEnMemoria>();
    foto->bloques = abajo->bloques + arriba->bloques;
    indexar(*foto);
    return foto;
}

std::shared_ptr<UsuariosEnMemoria> leer_todo(Conexion& conexion, bool con_indice) {
    if (con_indice) {
        const bool con_ultimos = existe_tabla(conexion, QString::fromLatin1(tabla_ultimos_accesos));
        const bool con_lista = existe_indice(conexion, QStringLiteral("idx_usuarios_lista"));
        std::shared_ptr<UsuariosEnMemoria> foto = leer_en_dos_mitades(conexion, con_ultimos, con_lista);
        if (!foto) foto = leer_ordenados_primero(conexion, con_ultimos, con_lista);
        if (foto) return foto;
    }
    return leer_de_una_vez(conexion, con_indice);
}

// Reads every member again, and where the next look starts.
void releer(Conexion& conexion, Memoria& m) {
    m.con_indice = existe_indice(conexion, QStringLiteral("idx_accesos_dni_fecha"));
    m.con_registro = m.con_indice && existe_tabla(conexion, QStringLiteral("cambios_usuarios"));
    if (m.con_registro) {
        m.cambios = marca_de(conexion, QStringLiteral("cambios_usuarios"), QStringLiteral("dni"));
        m.ingresos = marca_de(conexion, QStringLiteral("accesos"), QStringLiteral("dni, fecha_acceso"));
    }
    std::shared_ptr<UsuariosEnMemoria> foto = leer_todo(conexion, m.con_indice);
    foto->version = ++m.ultima_version;
    m.foto = std::move(foto);
}

// The members named in cambios_usuarios above `desde`, read again as they are
// now; a name no longer there has left. Returns false when they are too many
// (or one has no DNI) and everything should be read again.
bool releer_cambiados(Conexion& conexion, qint64 desde, Arreglo& arreglo) {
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
                                          ultimo_ingreso_de_cada_uno +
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
    const bool ingresos_iguales = marcas.ingresos.mayor == m.ingresos.mayor && marcas.ingresos.cuenta == m.ingresos.cuenta;
    if (cambios_iguales && ingresos_iguales && marcas.huella_ingresos_anterior == m.ingresos.huella) return;
    // A table that went back (another file, a restored copy, entries removed by
    // hand): everything again.
    if (marcas.cambios.mayor < m.cambios.mayor || marcas.ingresos.mayor < m.ingresos.mayor ||
        marcas.huella_ingresos_anterior != m.ingresos.huella) {
        releer(conexion, m);
        return;
    }
    Arreglo arreglo(*m.foto);
    if (!cambios_iguales && !releer_cambiados(conexion, desde_lo_nuevo(conexion, m.cambios, cambios_usuarios), arreglo)) {
        releer(conexion, m);
        return;
    }
    if (!ingresos_iguales) agregar_ingresos(conexion, desde_lo_nuevo(conexion, m.ingresos, accesos), arreglo);
    // Entries of no member shown (a deleted one's, one earlier than the last)
    // and rows written again unchanged still make a new picture only when a
    // block was touched; an untouched picture keeps its version, so that no
    // window refills for nothing.
    if (arreglo.cambiado()) {
        std::shared_ptr<UsuariosEnMemoria> foto = arreglo.terminar();
        foto->version = ++m.ultima_version;
        m.foto = std::move(foto);
    }
    m.cambios = marca_de(conexion, QStringLiteral("cambios_usuarios"), QStringLiteral("dni"));
    m.ingresos = marca_de(conexion, QStringLiteral("accesos"), QStringLiteral("dni, fecha_acceso"));
}
}  // namespace

QList<qsizetype> filas_que_coinciden(const UsuariosEnMemoria& leidos, const QString& buscado) {
    QList<qsizetype> filas;
    if (buscado.isEmpty()) {
        filas.resize(leidos.size());
        std::iota(filas.begin(), filas.end(), qsizetype(0));
        return filas;
    }
    if (buscado.contains(QChar(separador_de_busqueda))) {
        // Could match across two parts of a segment: part by part.
        for (qsizetype i = 0; i < leidos.size(); ++i) {
            if (coincide_busqueda(leidos.at(i), buscado)) filas.append(i);
        }
        return filas;
    }
    const QStringMatcher buscador(buscado, Qt::CaseSensitive);
    for (qsizetype b = 0; b < leidos.bloques.size(); ++b) {
        const BloqueDeUsuarios& bloque = *leidos.bloques.at(b);
        const qsizetype primera = leidos.primeras_filas.at(b);
        qsizetype desde = 0;
        for (;;) {
            const qsizetype donde = buscador.indexIn(bloque.texto_de_busqueda, desde);
            if (donde < 0) break;
            const qsizetype fila =
                std::upper_bound(bloque.inicios.cbegin(), bloque.inicios.cend(), donde) - bloque.inicios.cbegin() - 1;
            filas.append(primera + fila);
            if (fila + 1 >= bloque.inicios.size()) break;
            desde = bloque.inicios.at(fila + 1);  // one match per member
        }
    }
    return filas;
}

QList<Usuario> UsuariosEnMemoria::lista() const {
    std::call_once(lista_hecha_, [this] {
        lista_.reserve(size());
        for (const Usuario* usuario : en_orden) lista_.append(*usuario);
    });
    return lista_;
}

QList<qsizetype> UsuariosEnMemoria::vencimientos_ilegibles() const {
    QList<qsizetype> filas;
    for (qsizetype b = 0; b < bloques.size(); ++b) {
        for (const qsizetype fila : bloques.at(b)->vencimientos_ilegibles) filas.append(primeras_filas.at(b) + fila);
    }
    return filas;
}

std::shared_ptr<const UsuariosEnMemoria> armar_usuarios_en_memoria(QList<Usuario> usuarios) {
    auto foto = std::make_shared<UsuariosEnMemoria>();
    Armado armado(*foto);
    for (Usuario& usuario : usuarios) armado.agregar(std::move(usuario));
    armado.terminar();
    return foto;
}

void fijar_socios_por_bloque(qsizetype cantidad) { socios_por_bloque = cantidad; }

std::shared_ptr<const UsuariosEnMemoria> usuarios_al_dia() {
    std::lock_guard<std::mutex> guarda(cerrojo());
    Memoria& m = memoria();
    Conexion conexion;
    Transaccion lectura(conexion, Transaccion::Tipo::lectura);
    const QString base = obtener_ruta_base();
    const QString texto_conexion = configuracion().conexion;
    if (!m.foto || m.base != base || m.conexion != texto_conexion || !m.con_registro) {
        m.base = base;
        m.conexion = texto_conexion;
        releer(conexion, m);
    } else {
        poner_al_dia(conexion, m);
    }
    lectura.confirmar();
    return m.foto;
}

void olvidar_usuarios_leidos() {
    std::lock_guard<std::mutex> guarda(cerrojo());
    memoria().foto.reset();
}

