// The member search: a typed search text against a member's DNI and names.
// Input: search text, DNI, first name and last name separated by '\n'.
#include "busqueda.h"
#include "entrada.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    QStringList partes = texto_de(datos, tamano).split(QLatin1Char('\n'));
    while (partes.size() < 4) partes.append(QString());
    const QString &busqueda = partes[0], &dni = partes[1], &nombre = partes[2], &apellido = partes[3];
    const QString preparada = preparar_busqueda(busqueda);
    const bool coincide = coincide_busqueda(dni, nombre, apellido, preparada);
    Usuario usuario;
    usuario.dni = dni;
    usuario.nombre = nombre;
    usuario.apellido = apellido;
    EXIGIR(coincide == coincide_busqueda(usuario, preparada));
    EXIGIR(coincide_busqueda(dni, nombre, apellido, QString()));
    if (dni.contains(preparada)) EXIGIR(coincide);
    // A member is found by the full name as stored, in either order.
    const QString completo = nombre + QLatin1Char(' ') + apellido;
    EXIGIR(coincide_busqueda(dni, nombre, apellido, preparar_busqueda(completo)));
    EXIGIR(coincide_busqueda(dni, nombre, apellido, preparar_busqueda(apellido + QLatin1Char(' ') + nombre)));
    return 0;
}
