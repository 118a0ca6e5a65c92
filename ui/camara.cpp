/*
 * Finds cameras, turns their frames into pictures, and cuts and stores the photo taken from one. A
 * frame enters through the sink, passes through recibir, is kept as the latest picture and leaves
 * by the signal cuadro. A timer started by vigilar_cuadros runs until a valid frame stops it; if
 * it runs out, the camera is turned off and fallo gives the reason.
 */
#include "camara.h"

#include "esperas.h"

#include <QCamera>
#include <QCameraFormat>
#include <QDir>
#include <QMediaDevices>
#include <QMetaMethod>
#include <algorithm>

QList<QCameraDevice> camaras_conectadas() {
    QList<QCameraDevice> camaras = QMediaDevices::videoInputs();
    // Stable, so the cameras after the default keep the system's order.
    std::stable_partition(camaras.begin(), camaras.end(), [](const QCameraDevice& c) { return c.isDefault(); });
    return camaras;
}

std::optional<QCameraDevice> buscar_camara(const QString& nombre) {
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty()) return std::nullopt;
    const QList<QCameraDevice> camaras = camaras_conectadas();
    // Tested before the names, so this word always means the first of the list, even if a camera
    // were called that.
    if (buscado.compare(QLatin1String("predeterminada"), Qt::CaseInsensitive) == 0) {
        if (camaras.isEmpty()) return std::nullopt;
        return camaras.front();
    }
    // The first match wins; of two cameras with the same name, the default one is found first. The
    // device id tells them apart.
    for (const QCameraDevice& camara : camaras) {
        if (camara.description().compare(buscado, Qt::CaseInsensitive) == 0 ||
            QString::fromUtf8(camara.id()).compare(buscado, Qt::CaseInsensitive) == 0)
            return camara;
    }
    return std::nullopt;
}

namespace {
std::optional<bool> camara_de_prueba;  // CamarasDePrueba's answer, while one lives
}  // namespace

QString motivo_sin_camara() {
    // The first test asks whether an answer is set, not what it is: a set `false` still counts and
    // gives the reason without asking the system.
    if (camara_de_prueba ? *camara_de_prueba : !camaras_conectadas().isEmpty()) return {};
    return QStringLiteral(
        "No se encontró ninguna cámara conectada a esta computadora. Conecte una, o elija un archivo "
        "con «📷 Seleccionar Foto».");
}

// There is a single slot for the answer. With two objects alive, the second replaces the first's
// answer and the end of either clears it, so use one at a time.
CamarasDePrueba::CamarasDePrueba(bool conectada) { camara_de_prueba = conectada; }
CamarasDePrueba::~CamarasDePrueba() { camara_de_prueba.reset(); }

QRect recorte_de_foto(const QSize& tamano) {
    if (tamano.isEmpty()) return {};
    // The widest 3:4 that fits: the full height, or the full width on a tall frame.
    int alto = tamano.height();
    // Multiplied before dividing, to lose less in whole numbers: 480 * 3 / 4 = 360.
    int ancho = alto * ancho_foto_proporcion / alto_foto_proporcion;
    if (ancho > tamano.width()) {
        ancho = tamano.width();
        alto = ancho * alto_foto_proporcion / ancho_foto_proporcion;
    }
    // An odd pixel stays on the right or at the bottom: 641 - 360 = 281 leaves 140 on the left.
    return {(tamano.width() - ancho) / 2, (tamano.height() - alto) / 2, ancho, alto};
}

QImage recortar_para_foto(const QImage& cuadro) {
    const QRect parte = recorte_de_foto(cuadro.size());
    if (parte.isEmpty()) return {};
    QImage foto = cuadro.copy(parte);
    // The cut is already 3:4, so the width alone tells whether it is too large: 810 x 1080 becomes
    // 600 x 800, and 540 x 720 stays as it is.
    if (foto.width() > tamano_maximo_foto.width()) {
        foto = foto.scaled(tamano_maximo_foto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return foto.convertToFormat(QImage::Format_RGB32);
}

FotoTomada::FotoTomada(const QImage& foto) {
    if (!carpeta_.isValid()) {
        motivo_ = QStringLiteral("No se pudo crear una carpeta temporal para la foto: %1.").arg(carpeta_.errorString());
        return;
    }
    const QString ruta = QDir(carpeta_.path()).filePath(QStringLiteral("foto.jpg"));
    constexpr int calidad_jpeg = 90;
    if (foto.isNull() || !foto.save(ruta, "JPEG", calidad_jpeg)) {
        motivo_ = QStringLiteral("No se pudo guardar la foto tomada en %1.").arg(ruta);
        return;
    }
    // Set last, once the file is written, because guardada() goes by this path being filled. The
    // path is good only while this object lives.
    ruta_ = ruta;
}

namespace {
// Enough pixels for a sharp photo and a readable code, at a smooth rate: the
// largest format up to 1280 × 720 with at least 15 frames a second, else the
// camera's own choice.
std::optional<QCameraFormat> formato_preferido(const QCameraDevice& dispositivo) {
    constexpr int pixeles_maximos = 1280 * 720;
    constexpr float cuadros_minimos = 15.0f;
    std::optional<QCameraFormat> elegido;
    for (const QCameraFormat& formato : dispositivo.videoFormats()) {
        const QSize r = formato.resolution();
        // The limit counts pixels, not sides: 1920 x 1080 is passed over, 960 x 960 just fits.
        if (r.width() * r.height() > pixeles_maximos || formato.maxFrameRate() < cuadros_minimos) continue;
        // Strictly larger, so of several formats of the same size the first listed stays.
        if (!elegido || r.width() * r.height() > elegido->resolution().width() * elegido->resolution().height())
            elegido = formato;
    }
    return elegido;
}
}  // namespace

Camara::Camara(QObject* padre) : QObject(padre) {
    // One failure for each start of the wait, not one every time the interval passes.
    espera_.setSingleShot(true);
    connect(&espera_, &QTimer::timeout, this, [this] {
        decir_fallo(QStringLiteral("La cámara «%1» no envía imágenes: puede estar en uso por otro programa. Ciérrelo y "
                                   "vuelva a intentarlo, o elija un archivo con «📷 Seleccionar Foto».")
                        .arg(nombre_));
    });
    connect(&sumidero_, &QVideoSink::videoFrameChanged, this, &Camara::recibir);
    sesion_.setVideoSink(&sumidero_);
}

Camara::~Camara() { apagar(); }

void Camara::encender(const QCameraDevice& dispositivo) {
    // Also drops the previous camera's last picture, so that it cannot pass for one of the new
    // camera's.
    apagar();
    nombre_ = dispositivo.description();
    camara_ = std::make_unique<QCamera>(dispositivo);
    if (const std::optional<QCameraFormat> formato = formato_preferido(dispositivo)) camara_->setCameraFormat(*formato);
    connect(camara_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& texto) {
        if (error == QCamera::NoError) return;
        decir_fallo(QStringLiteral("No se pudo usar la cámara «%1»: puede estar en uso por otro programa o "
                                   "desconectada (%2). Elija un archivo con «📷 Seleccionar Foto».")
                        .arg(nombre_, texto));
    });
    sesion_.setCamera(camara_.get());
    // The wait starts before the camera does, so one that starts and stays silent is noticed too.
    vigilar_cuadros();
    camara_->start();
}

void Camara::apagar() {
    // The wait and the last picture are cleared even with no camera on, since frames may have been
    // set on the sink directly. Calling it twice does no harm. nombre_ stays, for the failure
    // messages.
    espera_.stop();
    ultimo_ = QImage();
    if (!camara_) return;
    camara_->stop();
    // The session lets go of the camera before it is destroyed.
    sesion_.setCamera(nullptr);
    camara_.reset();
}

void Camara::vigilar_cuadros() { espera_.start(esperas().primer_cuadro_de_camara); }

void Camara::recibir(const QVideoFrame& cuadro_de_video) {
    if (!cuadro_de_video.isValid()) return;
    // Before the check for listeners: a frame that nobody wants as a picture still proves that the
    // camera sends. The wait is not started again here, so a later silence is not reported.
    espera_.stop();
    if (!isSignalConnected(QMetaMethod::fromSignal(&Camara::cuadro))) return;
    QImage imagen = cuadro_de_video.toImage();
    if (imagen.isNull()) return;
    ultimo_ = std::move(imagen);
    Q_EMIT cuadro(ultimo_);
}

void Camara::decir_fallo(const QString& motivo) {
    // Turned off before telling, so a receiver of fallo can call encender at once without the new
    // camera being stopped on return.
    apagar();
    Q_EMIT fallo(motivo);
}
