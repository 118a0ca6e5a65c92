#pragma once
// The computer's camera (Qt Multimedia): the desk takes a member's photo with
// it, and the door may read a card or a phone's QR held up to it. Every frame
// goes into one QVideoSink, whoever feeds it: the camera, or a test with
// frames made from pictures; what happens after the sink is the same.
#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QMediaCaptureSession>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>
#include <optional>

class QCamera;

// The cameras connected now, the system's default first.
QList<QCameraDevice> camaras_conectadas();

// What `[puerta] camara=` names (motor.h): "predeterminada" for the system's
// default camera, else a camera's name as the system lists it ("Integrated
// Camera") or its device ("/dev/video0"), in any case. None when empty or
// when no connected camera has that name.
std::optional<QCameraDevice> buscar_camara(const QString& nombre);

// "No se encontró ninguna cámara conectada..." when there is none; empty when there is.
QString motivo_sin_camara();

// While one lives, motivo_sin_camara() answers as if a camera were connected
// (`conectada`) or none were, whatever this computer has: a test drives the
// windows that offer the camera, feeding frames to the camera window's sink.
class CamarasDePrueba {
public:
    explicit CamarasDePrueba(bool conectada);
    ~CamarasDePrueba();
    CamarasDePrueba(const CamarasDePrueba&) = delete;
    CamarasDePrueba& operator=(const CamarasDePrueba&) = delete;
};

// Photos are 3:4 portrait, like a passport or ID photo: a head and shoulders,
// the shape the kiosk's box and the card's photo show best.
inline constexpr int ancho_foto_proporcion = 3;
inline constexpr int alto_foto_proporcion = 4;
// A taken photo is at most this size: more than the card's 300 dpi needs.
inline const QSize tamano_maximo_foto(600, 800);

// The part of a frame of `tamano` that the photo keeps: the largest 3:4
// rectangle in its centre.
QRect recorte_de_foto(const QSize& tamano);
// The frame cut to that part and, when larger, shrunk to tamano_maximo_foto.
QImage recortar_para_foto(const QImage& cuadro);

// A photo as the JPEG file a registration or "Agregar/Cambiar Foto" stores as
// it stores a chosen file, in a temporary folder of this user's alone that
// goes (with the file) when this object does.
class FotoTomada {
public:
    explicit FotoTomada(const QImage& foto);
    bool guardada() const { return !ruta_.isEmpty(); }
    QString ruta() const { return ruta_; }      // "…/foto.jpg"; empty when it could not be written
    QString motivo() const { return motivo_; }  // why not, in Spanish

private:
    QTemporaryDir carpeta_;
    QString ruta_;
    QString motivo_;
};

// A camera's frames: the session that feeds `sumidero()` from a camera, and
// each frame as a picture. Says in Spanish when the camera cannot be used (in
// use by another program, unplugged) or sends nothing.
class Camara : public QObject {
    Q_OBJECT
public:
    explicit Camara(QObject* padre = nullptr);
    ~Camara() override;

    // Where the frames arrive.
    QVideoSink* sumidero() { return &sumidero_; }
    // Starts `dispositivo` (a previous camera is stopped), its format chosen
    // for a sharp, smooth preview. Its frames, or `fallo`, follow.
    void encender(const QCameraDevice& dispositivo);
    void apagar();
    // From now on, `fallo` when no frame arrives within the wait of
    // esperas().primer_cuadro_de_camara (encender calls it).
    void vigilar_cuadros();
    // The latest frame as a picture; null before the first and once stopped.
    // Frames are made pictures (on this thread) only while something is
    // connected to `cuadro`: the door's reader makes its own, off this thread.
    QImage ultimo_cuadro() const { return ultimo_; }

Q_SIGNALS:
    void cuadro(const QImage& imagen);
    void fallo(const QString& motivo);

private:
    void recibir(const QVideoFrame& cuadro_de_video);
    void decir_fallo(const QString& motivo);

    QVideoSink sumidero_;
    QMediaCaptureSession sesion_;
    std::unique_ptr<QCamera> camara_;
    QString nombre_;
    QTimer espera_;
    QImage ultimo_;
};
