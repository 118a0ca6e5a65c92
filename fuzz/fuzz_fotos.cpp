// Outside text that names photo files: a DNI (typed, or stored by another
// writer) and the path of a chosen photo. No input may name a file outside the
// photo folder.
#include "base.h"
#include "entrada.h"
#include "fotos.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
bool dentro_de_fotos(const QString& ruta) {
    const QString carpeta = QDir::cleanPath(ruta_fotos()) + QLatin1Char('/');
    const QString limpia = QDir::cleanPath(ruta);
    return limpia.startsWith(carpeta) && !limpia.mid(carpeta.size()).contains(QLatin1Char('/'));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    static const bool preparado = [] {
        fijar_ruta_base(QStringLiteral("/nonexistent-gym-base"));  // lookups find nothing and create nothing
        return true;
    }();
    (void)preparado;
    const QStringList partes = texto_de(datos, tamano).split(QLatin1Char('\n'));
    const QString dni = partes.value(0);
    const QString origen = partes.value(1);

    const QString extension = extension_de_foto(origen);
    EXIGIR(extension.isEmpty() || (extension.startsWith(QLatin1Char('.')) && extension.size() >= 1));
    EXIGIR(!extension.contains(QLatin1Char('/')));
    EXIGIR(QFileInfo(origen).fileName().endsWith(extension));

    if (dni_apto_para_foto(dni)) {
        EXIGIR(!dni.isEmpty());
        EXIGIR(dentro_de_fotos(ruta_fotos() + QLatin1Char('/') + dni + extension));
    }
    EXIGIR(!buscar_foto_kiosco(dni).has_value());
    EXIGIR(!buscar_foto_visor(dni).has_value());
    return 0;
}
