#include "ventana_foto.h"

#include "dialogos.h"
#include "colores.h"
#include "estilo.h"
#include "fotos.h"
#include "imagenes.h"
#include "mensajes.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
const QSize caja_visor(400, 400);
constexpr int margen_visor = 10;

const QString no_se_pudo_leer = QStringLiteral("No se pudo leer la foto: ");

// The photo within the viewer's box, or why it shows none. The store opens
// only a regular file, and never in a way that can block.
std::optional<QImage> leer_foto(const QString& ruta_foto, QString& motivo) {
    const FotoAbierta abierta = abrir_foto(ruta_foto);
    if (!abierta.datos) {
        motivo = no_se_pudo_leer + abierta.motivo + QStringLiteral(".");
        return std::nullopt;
    }
    std::optional<QImage> foto = leer_imagen_dentro_de(*abierta.datos, caja_visor);
    if (!foto) motivo = no_se_pudo_leer + QStringLiteral("el archivo no es una imagen válida.");
    return foto;
}
}  // namespace

void cambiar_foto_usuario(QWidget* ventana_principal, const QString& dni) {
    const QString ruta = dialogos::abrir_archivo(ventana_principal, QStringLiteral("Seleccionar foto"),
                                                 QStringLiteral("Archivos de imagen (*.jpg *.jpeg *.png)"));
    if (ruta.isEmpty()) return;
    try {
        guardar_foto_cambiada(dni, ruta);
    } catch (const std::exception& e) {
        mensajes::error(ventana_principal, QStringLiteral("Error"),
                        QStringLiteral("No se pudo guardar la foto: ") + QString::fromStdString(e.what()));
        return;
    }
    mensajes::informacion(ventana_principal, QStringLiteral("Foto guardada"),
                          QStringLiteral("La foto del usuario %1 se ha actualizado correctamente.").arg(dni));
}

QWidget* ver_foto_usuario(QWidget* ventana_principal, const std::optional<QString>& dni) {
    if (!dni) {
        mensajes::advertencia(ventana_principal, QStringLiteral("Advertencia"), QStringLiteral("Seleccioná un usuario."));
        return nullptr;
    }
    const std::optional<QString> ruta = buscar_foto_para_visor(*dni);
    if (!ruta) {
        mensajes::informacion(ventana_principal, QStringLiteral("Foto no encontrada"),
                              QStringLiteral("No se encontró una foto para el DNI %1.").arg(*dni));
        return nullptr;
    }
    return mostrar_imagen_en_ventana(ventana_principal, *ruta, *dni);
}

QWidget* mostrar_imagen_en_ventana(QWidget* ventana_principal, const QString& ruta_foto, const QString& dni) {
    auto* visor = new QWidget(ventana_principal, Qt::Window);
    visor->setObjectName(QStringLiteral("visor_foto"));
    visor->setAttribute(Qt::WA_DeleteOnClose);
    visor->setWindowTitle(QStringLiteral("Foto de %1").arg(dni));
    pintar_fondo(visor, colores::admin_fondo_lista);
    auto* imagen = new QLabel;
    imagen->setObjectName(QStringLiteral("imagen_foto"));
    imagen->setAlignment(Qt::AlignCenter);
    auto* disposicion = new QVBoxLayout(visor);
    disposicion->setContentsMargins(margen_visor, margen_visor, margen_visor, margen_visor);
    disposicion->addWidget(imagen);
    visor->show();

    QString motivo;
    const std::optional<QImage> foto = leer_foto(ruta_foto, motivo);
    if (foto) {
        imagen->setPixmap(QPixmap::fromImage(*foto));
    } else {
        imagen->setFont(fuente(QStringLiteral("Arial"), 12));
        imagen->setContentsMargins(20, 20, 20, 20);
        pintar(imagen, colores::admin_fondo_lista, colores::blanco);
        imagen->setText(motivo);
    }
    // Not resizable: the window keeps the size of its content.
    visor->setFixedSize(visor->sizeHint());
    visor->raise();
    visor->activateWindow();
    return visor;
}
