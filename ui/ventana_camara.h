#pragma once
// "📷 Tomar Foto": the camera's live picture with the photo's 3:4 frame over
// it, "📸 Capturar", then the still to keep ("✔ Usar esta foto") or take again
// ("↺ Tomar otra"). With no camera, or one that cannot be used, it says so
// and the staff choose a file instead. The caller stores the photo as it
// stores a chosen file (FotoTomada gives it as one).
#include "camara.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The picture, shrunk to fit, with the part outside the photo's frame dimmed.
class VistaCamara : public QWidget {
    Q_OBJECT
public:
    explicit VistaCamara(QWidget* padre = nullptr);
    void mostrar(const QImage& imagen, bool con_marco);
    QImage imagen() const { return imagen_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QImage imagen_;
    bool con_marco_ = true;
};

class VentanaCamara : public QDialog {
    Q_OBJECT
public:
    // Opens the system's default camera, if any.
    explicit VentanaCamara(QWidget* padre = nullptr);
    ~VentanaCamara() override;

    // After "✔ Usar esta foto": the photo, 3:4; null otherwise.
    QImage foto() const { return foto_; }
    // The frames' source (a test feeds its sink).
    Camara& camara() { return camara_; }
    // Why the camera could not be used ("…puede estar en uso por otro
    // programa…", none connected); empty once frames arrive.
    QString motivo_fallo() const { return motivo_fallo_; }

private:
    void elegir_camara(int indice);
    void recibir_cuadro(const QImage& cuadro);
    void fallar(const QString& motivo);
    void capturar();
    void tomar_otra();
    void usar();

    Camara camara_;
    QList<QCameraDevice> camaras_;
    QComboBox* lista_camaras_ = nullptr;
    VistaCamara* vista_ = nullptr;
    QLabel* estado_ = nullptr;
    QPushButton* capturar_ = nullptr;
    QPushButton* otra_ = nullptr;
    QPushButton* usar_ = nullptr;
    QImage captura_;  // the still shown, while one is
    QImage foto_;
    QString motivo_fallo_;
};
