/*
 * Runs the photo dialog as a small state machine whose state is captura_: while it is null, camera
 * frames flow from camara_ through recibir_cuadro to the view, and once it holds a still they are
 * dropped. The view keeps the last image it was given and scales it when painting. Buttons are
 * enabled to match the state, so capturing leads either to usar, which fills foto_ and accepts, or
 * to tomar_otra, which returns to live frames.
 */
#include "ventana_camara.h"

#include "colores.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Halved for the view's minimum (320x240) and enlarged for the dialog's first size (680x600).
const QSize tamano_vista(640, 480);
constexpr int opacidad_fuera_del_marco = 140;  // of 255: the dimming outside the photo's part

const QString texto_listo = QStringLiteral("Ubique la cara dentro del recuadro y pulse «📸 Capturar».");
const QString texto_esperando = QStringLiteral("Encendiendo la cámara…");
const QString texto_captura = QStringLiteral("¿Usar esta foto?");
}  // namespace

VistaCamara::VistaCamara(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("vista_camara"));
    setMinimumSize(tamano_vista / 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Only stores the image and schedules a repaint, so several calls before the event loop runs cost
// one paint.
void VistaCamara::mostrar(const QImage& imagen, bool con_marco) {
    imagen_ = imagen;
    con_marco_ = con_marco;
    update();
}

void VistaCamara::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.fillRect(rect(), colores::negro);
    if (imagen_.isNull()) return;
    // A 1280x720 frame in a 640x480 view becomes 640x360, placed at y = 60 with black bands above
    // and below.
    const QSize tamano = imagen_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect destino(QPoint((width() - tamano.width()) / 2, (height() - tamano.height()) / 2), tamano);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawImage(destino, imagen_);
    if (!con_marco_) return;
    const QRect parte = recorte_de_foto(imagen_.size());
    // One factor serves both axes because the aspect ratio was kept; in that example it is 0.5. It
    // turns the crop, computed in image pixels, into view coordinates.
    const qreal escala = static_cast<qreal>(tamano.width()) / imagen_.width();
    const QRectF marco(destino.x() + parte.x() * escala, destino.y() + parte.y() * escala, parte.width() * escala,
                       parte.height() * escala);
    QColor sombra = colores::negro;
    sombra.setAlpha(opacidad_fuera_del_marco);
    pintor.fillRect(QRectF(destino.left(), destino.top(), marco.left() - destino.left(), destino.height()), sombra);
    // QRect::right() is the last pixel inside, one less than the edge, hence the + 1;
    // QRectF::right() is the edge itself.
    pintor.fillRect(QRectF(marco.right(), destino.top(), destino.right() + 1 - marco.right(), destino.height()),
                    sombra);
    pintor.setPen(QPen(colores::blanco, 2));
    pintor.drawRect(marco);
}

VentanaCamara::VentanaCamara(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("ventana_camara"));
    setWindowTitle(QStringLiteral("📷 Tomar Foto"));
    auto* disposicion = new QVBoxLayout(this);
    lista_camaras_ = new QComboBox(this);
    lista_camaras_->setObjectName(QStringLiteral("lista_camaras"));
    disposicion->addWidget(lista_camaras_);
    vista_ = new VistaCamara(this);
    disposicion->addWidget(vista_, 1);
    estado_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("estado_camara"));
    estado_->setWordWrap(true);
    disposicion->addWidget(estado_);
    auto* botones = new QHBoxLayout;
    capturar_ = new QPushButton(QStringLiteral("📸 Capturar"), this);
    capturar_->setObjectName(QStringLiteral("boton_capturar"));
    otra_ = new QPushButton(QStringLiteral("↺ Tomar otra"), this);
    otra_->setObjectName(QStringLiteral("boton_tomar_otra"));
    usar_ = new QPushButton(QStringLiteral("✔ Usar esta foto"), this);
    usar_->setObjectName(QStringLiteral("boton_usar_foto"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("boton_cancelar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then click one.
    for (QPushButton* boton : {capturar_, otra_, usar_, cancelar}) {
        boton->setAutoDefault(false);
        botones->addWidget(boton);
    }
    disposicion->addLayout(botones);
    resize(tamano_vista + QSize(40, 120));

    connect(capturar_, &QPushButton::clicked, this, &VentanaCamara::capturar);
    connect(otra_, &QPushButton::clicked, this, &VentanaCamara::tomar_otra);
    connect(usar_, &QPushButton::clicked, this, &VentanaCamara::usar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(&camara_, &Camara::cuadro, this, &VentanaCamara::recibir_cuadro);
    connect(&camara_, &Camara::fallo, this, &VentanaCamara::fallar);

    capturar_->setEnabled(false);
    otra_->setEnabled(false);
    usar_->setEnabled(false);
    camaras_ = camaras_conectadas();
    for (const QCameraDevice& camara : camaras_) lista_camaras_->addItem(camara.description());
    lista_camaras_->setVisible(camaras_.size() > 1);
    // Connected after filling the list: the first addItem makes index 0 current and would already
    // start the camera. The explicit call below does that once.
    connect(lista_camaras_, &QComboBox::currentIndexChanged, this, &VentanaCamara::elegir_camara);
    if (camaras_.isEmpty()) {
        motivo_fallo_ = motivo_sin_camara();
        estado_->setText(motivo_fallo_);
        return;
    }
    elegir_camara(0);
}

// Switches off while the other members and the child widgets still exist, since the camera's
// signals lead to slots that use them.
VentanaCamara::~VentanaCamara() { camara_.apagar(); }

// Positions in the list match those in camaras_; a combo box reports -1 when nothing is selected.
void VentanaCamara::elegir_camara(int indice) {
    if (indice < 0 || indice >= camaras_.size()) return;
    estado_->setText(texto_esperando);
    camara_.encender(camaras_.at(indice));
}

// Frames enable the capture; while a still is shown they are not drawn.
void VentanaCamara::recibir_cuadro(const QImage& cuadro) {
    if (!captura_.isNull()) return;
    vista_->mostrar(cuadro, true);
    motivo_fallo_.clear();
    // The disabled button marks the first frame after a start, a failure or a retake, so the label
    // is set once and not on every frame.
    if (!capturar_->isEnabled()) {
        capturar_->setEnabled(true);
        estado_->setText(texto_listo);
    }
}

void VentanaCamara::fallar(const QString& motivo) {
    motivo_fallo_ = motivo;
    estado_->setText(motivo);
    capturar_->setEnabled(false);
}

// Takes the latest frame the camera holds, and does nothing if there is none. The still is already
// cropped, so it is shown without the frame.
void VentanaCamara::capturar() {
    const QImage cuadro = camara_.ultimo_cuadro();
    if (cuadro.isNull()) return;
    captura_ = recortar_para_foto(cuadro);
    vista_->mostrar(captura_, false);
    estado_->setText(texto_captura);
    capturar_->setEnabled(false);
    otra_->setEnabled(true);
    usar_->setEnabled(true);
    // Must follow setEnabled, as a disabled widget refuses focus.
    usar_->setFocus();
}

void VentanaCamara::tomar_otra() {
    // Cleared first, or recibir_cuadro would discard the frame passed to it below.
    captura_ = QImage();
    otra_->setEnabled(false);
    usar_->setEnabled(false);
    capturar_->setEnabled(false);
    const QImage cuadro = camara_.ultimo_cuadro();
    if (!cuadro.isNull()) recibir_cuadro(cuadro);
}

// The one place foto_ is set, before accept() closes the dialog, so it stays null after a cancel.
void VentanaCamara::usar() {
    if (captura_.isNull()) return;
    foto_ = captura_;
    camara_.apagar();
    accept();
}
