#include "ventana_foto.h"

#include "camara.h"
#include "colores.h"
#include "dialogos.h"
#include "estilo.h"
#include "fotos.h"
#include "imagenes.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "ventana_camara.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <memory>

namespace {
const QSize caja_visor(400, 400);
constexpr int margen_visor = 10;

const QString no_se_pudo_leer = QStringLiteral("No se pudo leer la foto: ");

// The photo within the viewer's box, or why it shows none. The store opens
// only a regular file, and never in a way that can block.
struct FotoLeida {
    std::optional<QImage> foto;
    QString motivo;
};

FotoLeida leer_foto(const QString& ruta_foto) {
    const FotoAbierta abierta = abrir_foto(ruta_foto);
    if (!abierta.datos) return {std::nullopt, no_se_pudo_leer + abierta.motivo + QStringLiteral(".")};
    std::optional<QImage> foto = leer_imagen_dentro_de(*abierta.datos, caja_visor);
    if (!foto) return {std::nullopt, no_se_pudo_leer + QStringLiteral("el archivo no es una imagen válida.")};
    return {std::move(foto), {}};
}

// The waiting of one kind of photo work for one DNI, a child of the main
// window while the work runs: found by its name, so that the same work asked
// for again meanwhile starts nothing.
EsperaDeVentana* espera_de_foto(QWidget* ventana_principal, const QString& clase, const QString& dni) {
    const QString nombre = clase + dni;
    auto* espera = ventana_principal->findChild<EsperaDeVentana*>(nombre, Qt::FindDirectChildrenOnly);
    if (espera == nullptr) {
        espera = new EsperaDeVentana(ventana_principal);
        espera->setObjectName(nombre);
    }
    return espera;
}

// Once its work answered: nameless, so that nothing finds it again, then gone.
void soltar(EsperaDeVentana* espera) {
    espera->setObjectName(QString());
    espera->deleteLater();
}

// A line of text in the viewer: while the photo is read, or why it shows none.
void decir_en_el_visor(QLabel* imagen, const QString& texto) {
    imagen->setFont(fuente(QStringLiteral("Arial"), 12));
    imagen->setContentsMargins(20, 20, 20, 20);
    pintar(imagen, colores::admin_fondo_lista, colores::blanco);
    imagen->setText(texto);
}

void mostrar_foto_leida(QWidget* visor, QLabel* imagen, const FotoLeida& leida) {
    if (leida.foto) {
        imagen->setContentsMargins(0, 0, 0, 0);
        imagen->setPixmap(QPixmap::fromImage(*leida.foto));
    } else {
        decir_en_el_visor(imagen, leida.motivo);
    }
    // Not resizable: the window keeps the size of its content.
    visor->setFixedSize(visor->sizeHint());
}

// The file at `ruta` stored as the member's photo, away from the window's
// thread; `tomada` (when given) keeps the file until it has been read.
void guardar_foto_elegida(QWidget* ventana_principal, EsperaDeVentana* espera, const QString& dni, const QString& ruta,
                          std::shared_ptr<const FotoTomada> tomada = nullptr) {
    QPointer<QWidget> principal(ventana_principal);
    espera->leer<bool>(
        [dni, ruta, tomada] {
            Q_UNUSED(tomada);
            guardar_foto_cambiada(dni, ruta);
            return true;
        },
        [principal, dni, espera](const Leido<bool>& guardada) {
            soltar(espera);
            if (!guardada.valor) {
                mensajes::error(principal, QStringLiteral("Error"),
                                QStringLiteral("No se pudo guardar la foto: ") + guardada.error);
                return;
            }
            mensajes::informacion(principal, QStringLiteral("Foto guardada"),
                                  QStringLiteral("La foto del usuario %1 se ha actualizado correctamente.").arg(dni));
        });
}
}  // namespace

void cambiar_foto_usuario(QWidget* ventana_principal, const QString& dni) {
    EsperaDeVentana* espera = espera_de_foto(ventana_principal, QStringLiteral("guardado_de_foto_"), dni);
    if (espera->en_curso()) return;
    const QString ruta = dialogos::abrir_archivo(ventana_principal, QStringLiteral("Seleccionar foto"),
                                                 QStringLiteral("Archivos de imagen (*.jpg *.jpeg *.png)"));
    if (ruta.isEmpty()) return soltar(espera);
    guardar_foto_elegida(ventana_principal, espera, dni, ruta);
}

void tomar_foto_usuario(QWidget* ventana_principal, const QString& dni) {
    EsperaDeVentana* espera = espera_de_foto(ventana_principal, QStringLiteral("guardado_de_foto_"), dni);
    if (espera->en_curso()) return;
    QImage foto;
    {
        VentanaCamara camara(ventana_principal);
        if (camara.exec() == QDialog::Accepted) foto = camara.foto();
    }
    if (foto.isNull()) return soltar(espera);
    auto tomada = std::make_shared<FotoTomada>(foto);
    if (!tomada->guardada()) {
        soltar(espera);
        mensajes::error(ventana_principal, QStringLiteral("Error"),
                        QStringLiteral("No se pudo guardar la foto: ") + tomada->motivo());
        return;
    }
    guardar_foto_elegida(ventana_principal, espera, dni, tomada->ruta(), tomada);
}

void ver_foto_usuario(QWidget* ventana_principal, const std::optional<QString>& dni) {
    if (!dni) {
        mensajes::advertencia(ventana_principal, QStringLiteral("Advertencia"),
                              QStringLiteral("Seleccioná un usuario."));
        return;
    }
    EsperaDeVentana* espera = espera_de_foto(ventana_principal, QStringLiteral("busqueda_de_foto_"), *dni);
    if (espera->en_curso()) return;
    QPointer<QWidget> principal(ventana_principal);
    espera->leer<std::optional<QString>>(
        [dni = *dni] { return buscar_foto_para_visor(dni); },
        [principal, dni = *dni, espera](const Leido<std::optional<QString>>& ruta) {
            soltar(espera);
            if (!ruta.valor || !*ruta.valor) {
                mensajes::informacion(principal, QStringLiteral("Foto no encontrada"),
                                      QStringLiteral("No se encontró una foto para el DNI %1.").arg(dni));
                return;
            }
            mostrar_imagen_en_ventana(principal, **ruta.valor, dni);
        });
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
    decir_en_el_visor(imagen, QStringLiteral("⏳ Leyendo la foto…"));
    mostrar_al_frente(visor);

    auto* lectura = new EsperaDeVentana(visor);
    lectura->hacer([ruta_foto] { return leer_foto(ruta_foto); },
                   [visor, imagen](const FotoLeida& leida) { mostrar_foto_leida(visor, imagen, leida); });
    return visor;
}
