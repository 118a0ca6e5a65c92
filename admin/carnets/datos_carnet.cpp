/*
 * Builds a card's record from a member and the stored photo, either for a member already at hand
 * or for a DNI looked up first. A missing or unreadable photo yields a null image, while a failed
 * member search throws.
 */
#include "datos_carnet.h"

#include "fotos.h"
#include "imagenes.h"
#include "usuarios.h"

namespace {
// Enough for the card's 21 × 28 mm at 300 dpi, and a bounded read of a large photo.
const QSize caja_foto_leida(600, 800);

QImage foto_de(const QString& dni) {
    const std::optional<QString> nombre = buscar_foto_para_visor(dni);
    if (!nombre) return {};
    const FotoAbierta abierta = abrir_foto(*nombre);
    if (!abierta.datos) return {};
    return leer_imagen_dentro_de(*abierta.datos, caja_foto_leida).value_or(QImage());
}
}  // namespace

DatosCarnet datos_de_carnet(const Usuario& usuario) {
    return {usuario.nombre_completo(), usuario.dni, usuario.tipo_membresia, foto_de(usuario.dni)};
}

std::optional<DatosCarnet> leer_carnet(const QString& dni) {
    const UsuariosEncontrados encontrados = buscar_usuarios(dni);
    if (!encontrados.leidos || !encontrados.todos) throw ErrorLecturaCarnet("no se pudieron leer los socios");
    for (const qsizetype fila : encontrados.filas) {
        const Usuario& usuario = encontrados.todos->at(fila);
        // The search's rows are filtered by exact equality, so a looser match cannot give another
        // member's card.
        if (usuario.dni == dni) return datos_de_carnet(usuario);
    }
    return std::nullopt;
}
