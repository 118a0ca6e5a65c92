/*
 * Holds the member list in memory as blocks sorted by DNI, each with a lower-case search text and
 * the offset where each member starts in it. Armado cuts an ordered stream of members into blocks.
 * Arreglo derives a new snapshot from an earlier one, copying just the blocks it touches and
 * sharing the rest. Both finish with indexar, which rebuilds the row index that searches and lists
 * depend on.
 */
#include "bloques_de_usuarios.h"

#include "busqueda.h"

#include <QStringMatcher>
#include <algorithm>
#include <atomic>
#include <numeric>

// Both engines order DNIs byte by byte in UTF-8, which is the order of code
// points; QString compares UTF-16 units, which differ from it only where a
// surrogate pair meets a unit from U+E000 up.
int comparar_como_la_base(const QString& a, const QString& b) {
    const qsizetype largo = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < largo; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y) continue;
        // Moves surrogates above the units from U+E000 up. U+FF5E against U+1F600 compares FF5E
        // with D83D; the weights are F75E and F83D, so U+FF5E comes first, as its code point does.
        auto peso = [](char16_t c) {
            return c >= 0xD800 ? static_cast<char16_t>(c < 0xE000 ? c + 0x2000 : c - 0x800) : c;
        };
        return peso(x) < peso(y) ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter comes first: "12" before "123".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
// Binary search, so the list must be sorted by comparar_como_la_base. For an absent DNI it gives
// the row where it would be inserted, which is size() when all are below.
qsizetype posicion_de(const QList<Usuario>& usuarios, const QString& dni) {
    const auto it = std::lower_bound(usuarios.cbegin(), usuarios.cend(), dni, [](const Usuario& u, const QString& d) {
        return comparar_como_la_base(u.dni, d) < 0;
    });
    return it - usuarios.cbegin();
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
    // Taken after the append, which may have moved the text to a new buffer.
    QChar* letra = texto.data() + desde;
    for (QChar* fin = texto.data() + texto.size(); letra != fin; ++letra) {
        if (letra->unicode() >= u'A' && letra->unicode() <= u'Z') *letra = QChar(letra->unicode() + (u'a' - u'A'));
    }
}

// The member's part of the search text, at its end.
void agregar_segmento(QString& texto, const Usuario& u) {
    // DNI 123, Ana Paz becomes "123", "ana paz" and "paz ana", each followed by the separator. The
    // separators keep a match from running across two parts or two members. The DNI keeps its
    // case, as in coincide_busqueda.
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

// Zero or less stands for the default below.
std::atomic<qsizetype> usuarios_por_bloque{0};
constexpr qsizetype usuarios_por_bloque_de_siempre = 512;

}  // namespace

// The index of every member and of each block's first one.
void indexar(UsuariosEnMemoria& instantanea) {
    // en_orden points straight into the blocks' lists, so this must run after the last block is
    // added, and those lists must not change afterwards.
    qsizetype cantidad = 0;
    for (const auto& bloque : std::as_const(instantanea.bloques)) cantidad += bloque->usuarios.size();
    instantanea.en_orden.clear();
    instantanea.en_orden.reserve(cantidad);
    instantanea.primeras_filas.clear();
    instantanea.primeras_filas.reserve(instantanea.bloques.size());
    for (const auto& bloque : std::as_const(instantanea.bloques)) {
        // Blocks of 512, 512 and 76 members start at rows 0, 512 and 1024.
        instantanea.primeras_filas.append(instantanea.en_orden.size());
        for (const Usuario& usuario : bloque->usuarios) instantanea.en_orden.append(&usuario);
    }
}

qsizetype tamano_de_bloque() {
    const qsizetype fijado = usuarios_por_bloque.load();
    return fijado > 0 ? fijado : usuarios_por_bloque_de_siempre;
}

std::shared_ptr<BloqueDeUsuarios> armar_bloque(QList<Usuario> usuarios) {
    auto bloque = std::make_shared<BloqueDeUsuarios>();
    bloque->inicios.reserve(usuarios.size());
    qsizetype largo = 0;
    for (const Usuario& usuario : std::as_const(usuarios)) {
        // Both names appear twice, and the 5 covers three separators and two spaces: DNI 123, Ana
        // Paz takes 3 + 2 * 6 + 5 = 20. It is only an estimate, as toLower can change a text's
        // length.
        largo += usuario.dni.size() + 2 * (usuario.nombre.size() + usuario.apellido.size()) + 5;
    }
    bloque->texto_de_busqueda.reserve(largo);
    for (qsizetype i = 0; i < usuarios.size(); ++i) {
        const Usuario& usuario = usuarios.at(i);
        // Taken from the text as built, not from the estimate, so the offsets stay exact and
        // ascending, as the search's upper_bound requires.
        bloque->inicios.append(bloque->texto_de_busqueda.size());
        agregar_segmento(bloque->texto_de_busqueda, usuario);
        if (!usuario.vencimiento.isValid()) bloque->vencimientos_ilegibles.append(i);
    }
    bloque->texto_de_busqueda.squeeze();
    // Moved in last, because the loops above still read the list.
    bloque->usuarios = std::move(usuarios);
    return bloque;
}

Armado::Armado(UsuariosEnMemoria& instantanea) : instantanea_(instantanea), tamano_(tamano_de_bloque()) {
    actual_.reserve(tamano_);
}

// Members must arrive in DNI order: nothing here sorts them, and Arreglo::buscar relies on it.
void Armado::agregar(Usuario usuario) {
    actual_.append(std::move(usuario));
    if (actual_.size() >= tamano_) cerrar_bloque();
}

// Has to be called once after the last member; without it an unfilled last block is lost and the
// snapshot has no row index.
void Armado::terminar() {
    if (!actual_.isEmpty()) cerrar_bloque();
    indexar(instantanea_);
}

void Armado::cerrar_bloque() {
    instantanea_.bloques.append(armar_bloque(std::move(actual_)));
    actual_ = {};
    actual_.reserve(tamano_);
}

// Shares every block of `anterior`, which stays unchanged. A null entry in propios_ marks a block
// not yet copied.
Arreglo::Arreglo(const UsuariosEnMemoria& anterior)
    : bloques_(anterior.bloques), propios_(static_cast<std::size_t>(anterior.bloques.size())) {}

// Replaces the member with the same DNI or inserts it in order. The copied block's search text and
// offsets are out of date from here until terminar() rebuilds them.
void Arreglo::poner(Usuario usuario) {
    const Lugar lugar = buscar(usuario.dni);
    QList<Usuario>& usuarios = propio(lugar.bloque).usuarios;
    if (lugar.esta)
        usuarios[lugar.fila] = std::move(usuario);
    else
        usuarios.insert(lugar.fila, std::move(usuario));
}

// An absent DNI copies no block. Removing the last member leaves an empty block, which buscar
// skips and terminar drops.
void Arreglo::quitar(const QString& dni) {
    const Lugar lugar = buscar(dni);
    if (lugar.esta) propio(lugar.bloque).usuarios.remove(lugar.fila);
}

// The pointer leads into the block itself, so a later poner, quitar or editar can invalidate it.
const Usuario* Arreglo::ver(const QString& dni) {
    const Lugar lugar = buscar(dni);
    return lugar.esta ? &bloques_.at(lugar.bloque)->usuarios.at(lugar.fila) : nullptr;
}

// Requires a DNI that is present, since lugar.esta is not checked. The DNI itself must not be
// changed through the reference, or the block would lose its order.
Usuario& Arreglo::editar(const QString& dni) {
    const Lugar lugar = buscar(dni);
    return propio(lugar.bloque).usuarios[lugar.fila];
}

// A copied block counts as changed even if its members end up equal to the old ones.
bool Arreglo::cambiado() const {
    return std::any_of(propios_.cbegin(), propios_.cend(), [](const auto& bloque) { return bloque != nullptr; });
}

std::shared_ptr<UsuariosEnMemoria> Arreglo::terminar() {
    auto instantanea = std::make_shared<UsuariosEnMemoria>();
    const qsizetype tamano = tamano_de_bloque();
    for (std::size_t b = 0; b < propios_.size(); ++b) {
        if (!propios_[b]) {
            instantanea->bloques.append(bloques_.at(static_cast<qsizetype>(b)));
            continue;
        }
        const QList<Usuario>& usuarios = propios_[b]->usuarios;
        // A block is split only above twice the block size. With 512, 1024 members stay together;
        // 1025 give 3 parts of at most 342, that is 342, 342 and 341. For an emptied block
        // por_parte is 0, but the loop below never starts.
        const qsizetype partes = usuarios.size() > 2 * tamano ? (usuarios.size() + tamano - 1) / tamano : 1;
        const qsizetype por_parte = (usuarios.size() + partes - 1) / std::max<qsizetype>(partes, 1);
        for (qsizetype desde = 0; desde < usuarios.size(); desde += por_parte) {
            instantanea->bloques.append(armar_bloque(usuarios.mid(desde, por_parte)));
        }
    }
    indexar(*instantanea);
    return instantanea;
}

// The first block whose last DNI is not below `dni` (the last one that holds
// members when all are), and the place in it.
Arreglo::Lugar Arreglo::buscar(const QString& dni) {
    // Gives poner a block to insert into when there are none; propios_ must grow in step with
    // bloques_.
    if (bloques_.isEmpty()) {
        bloques_.append(std::make_shared<const BloqueDeUsuarios>());
        propios_.emplace_back();
    }
    qsizetype elegido = -1;
    qsizetype ultimo_con_usuarios = 0;
    for (qsizetype b = 0; b < bloques_.size() && elegido < 0; ++b) {
        const QList<Usuario>& usuarios = bloques_.at(b)->usuarios;
        if (usuarios.isEmpty()) continue;
        ultimo_con_usuarios = b;
        // With blocks ending in "200" and "400", "300" goes to the second, and "500" to the end of
        // the last one with members.
        if (comparar_como_la_base(dni, usuarios.constLast().dni) <= 0) elegido = b;
    }
    Lugar lugar;
    lugar.bloque = elegido >= 0 ? elegido : ultimo_con_usuarios;
    const QList<Usuario>& usuarios = bloques_.at(lugar.bloque)->usuarios;
    lugar.fila = posicion_de(usuarios, dni);
    lugar.esta = lugar.fila < usuarios.size() && usuarios.at(lugar.fila).dni == dni;
    return lugar;
}

BloqueDeUsuarios& Arreglo::propio(qsizetype b) {
    auto& copia = propios_[static_cast<std::size_t>(b)];
    if (!copia) {
        copia = std::make_shared<BloqueDeUsuarios>(*bloques_.at(b));
        // The copy also replaces the shared block here, so that later searches see the changes.
        bloques_[b] = copia;
    }
    return *copia;
}

// `buscado` must already be lower-cased by preparar_busqueda. Rows come out ascending and without
// repeats.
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
            // The last start not beyond the match is its member's: with starts 0, 20 and 45, a
            // match at 30 gives upper_bound index 2, so row 1.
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
    // Copies the members on the first call only, even when several threads ask at once; later
    // calls share the same QList data.
    std::call_once(lista_hecha_, [this] {
        lista_.reserve(size());
        for (const Usuario* usuario : en_orden) lista_.append(*usuario);
    });
    return lista_;
}

QList<qsizetype> UsuariosEnMemoria::vencimientos_ilegibles() const {
    QList<qsizetype> filas;
    for (qsizetype b = 0; b < bloques.size(); ++b) {
        // Blocks store rows relative to themselves: row 3 of a block starting at 512 is row 515.
        for (const qsizetype fila : bloques.at(b)->vencimientos_ilegibles) filas.append(primeras_filas.at(b) + fila);
    }
    return filas;
}

std::shared_ptr<const UsuariosEnMemoria> armar_usuarios_en_memoria(QList<Usuario> usuarios) {
    auto instantanea = std::make_shared<UsuariosEnMemoria>();
    Armado armado(*instantanea);
    for (Usuario& usuario : usuarios) armado.agregar(std::move(usuario));
    armado.terminar();
    return instantanea;
}

// Affects blocks cut from now on; an Armado already under way keeps the size it read at its start.
void fijar_usuarios_por_bloque(qsizetype cantidad) { usuarios_por_bloque = cantidad; }
