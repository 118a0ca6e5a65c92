#include "ventana_kiosco.h"

#include "acceso.h"
#include "base.h"
#include "colores.h"
#include "copia_de_la_puerta.h"
#include "dni.h"
#include "esperas.h"
#include "estilo.h"
#include "fotos.h"
#include "imagenes.h"
#include "intentos.h"
#include "lector_de_puerta.h"
#include "linea_ajustada.h"
#include "puerta_en_segundo_plano.h"
#include "salida_protegida.h"
#include "tarjeta_dni.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString titulo_ventana = QStringLiteral("Control de Acceso - Gimnasio");
const QSize tamano_foto(300, 300);
constexpr int borde_marcador = 5;
// Room kept for the message (a name, then a refusal's reason) and the notice:
// two lines each, so that no decision changes the window's height.
constexpr int lineas_del_mensaje = 2;
constexpr int lineas_del_aviso = 2;
constexpr int lineas_de_la_deuda = 1;
constexpr int lineas_sin_conexion = 1;
// The lines' text keeps off the window's edges.
constexpr int margen_de_las_lineas = 20;
const QString texto_verificando = QStringLiteral("Verificando…");
const QString texto_sin_conexion = QStringLiteral("Sin conexión con el servidor");

bool guarda_copia() {
    try {
        return la_puerta_guarda_copia();
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray jpeg_de(const QImage& imagen) {
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "JPG", 85);
    return bytes;
}
constexpr int espera_antes_del_aviso_ms = 150;

using namespace colores;

void poner_color_texto(QLabel* etiqueta, const QColor& color) {
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
}

// The widget inside a cell of its own with blank space above and below.
QWidget* con_margen_vertical(QWidget* widget, int margen, Qt::Alignment alineacion) {
    auto* celda = new QWidget;
    auto* caja = new QVBoxLayout(celda);
    caja->setContentsMargins(0, margen, 0, margen);
    caja->addWidget(widget, 0, alineacion);
    return celda;
}

// The DNI a submitted text (blanks around it gone) asks the door to check:
// the text itself when it is digits (typed, or a member card's code), the
// number of a scanned DNI card; none for anything else.
std::optional<QString> dni_a_verificar(const QString& texto) {
    if (es_dni(texto)) return texto;
    if (const std::optional<DatosTarjetaDni> tarjeta = leer_tarjeta_dni(texto)) return tarjeta->dni;
    return std::nullopt;
}

// Red for an expiry that has come, amber for one that is near.
QColor color_de_aviso(const QString& aviso) {
    const QString minusculas = aviso.toLower();
    for (const char* palabra : {"vencida", "expirado", "venció"}) {
        if (minusculas.contains(QString::fromUtf8(palabra))) return kiosco_vencido;
    }
    for (const char* palabra : {"quedan", "venza"}) {
        if (minusculas.contains(QString::fromUtf8(palabra))) return kiosco_por_vencer;
    }
    return blanco;
}
}  // namespace

VentanaKiosco::VentanaKiosco(QWidget* padre)
    : QWidget(padre), marcador_(crear_marcador()), puerta_(new PuertaEnSegundoPlano(this)) {
    setObjectName(QStringLiteral("ventana_kiosco"));
    setWindowTitle(titulo_ventana);
    pintar_fondo(this, kiosco_fondo);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // The window never gets smaller than its contents; no message changes its
    // size, full screen or not: a long one wraps, and shrinks if it must.
    raiz->setSizeConstraint(QLayout::SetMinimumSize);
    raiz->addWidget(crear_encabezado());
    raiz->addSpacing(50);
    raiz->addWidget(crear_marco(), 0, Qt::AlignHCenter);
    raiz->addSpacing(50 + 10);
    mensaje_ = crear_linea(QStringLiteral("mensaje"), QStringLiteral("Esperando DNI..."), 30, kiosco_espera,
                           lineas_del_mensaje);
    raiz->addWidget(mensaje_);
    raiz->addSpacing(10);
    aviso_ = crear_linea(QStringLiteral("aviso"), QString(), 28, blanco, lineas_del_aviso);
    raiz->addWidget(aviso_);
    // The balance a member owes has a line of its own, below the expiry
    // notice, whose colours keep to the expiry's words.
    raiz->addSpacing(10);
    deuda_ = crear_linea(QStringLiteral("deuda"), QString(), 24, kiosco_por_vencer, lineas_de_la_deuda);
    raiz->addWidget(deuda_);
    raiz->addSpacing(10);
    sin_conexion_ = crear_linea(QStringLiteral("sin_conexion"), QString(), 14, kiosco_espera, lineas_sin_conexion);
    raiz->addWidget(sin_conexion_);
    raiz->addStretch(1);

    instalar_teclas();
    campo_dni_->setFocus();
    // Its contents' size, within a screen lower than that (1366 × 768 with a task bar).
    resize(sizeHint().boundedTo(screen()->availableGeometry().size()));

    connect(puerta_, &PuertaEnSegundoPlano::decidido, this, &VentanaKiosco::decidido);
    aviso_de_espera_.setSingleShot(true);
    aviso_de_espera_.setInterval(espera_antes_del_aviso_ms);
    connect(&aviso_de_espera_, &QTimer::timeout, this, [this] {
        if (verificando()) mostrar_mensaje(texto_verificando, kiosco_espera);
    });
    vuelta_a_la_espera_.setSingleShot(true);
    connect(&vuelta_a_la_espera_, &QTimer::timeout, this, &VentanaKiosco::volver_a_la_espera);
}

QWidget* VentanaKiosco::crear_encabezado() {
    auto* encabezado = new QLabel(titulo_ventana);
    encabezado->setObjectName(QStringLiteral("encabezado"));
    encabezado->setFont(fuente(QStringLiteral("Segoe UI"), 24, true));
    encabezado->setAlignment(Qt::AlignCenter);
    encabezado->setContentsMargins(20, 20, 20, 20);
    pintar(encabezado, kiosco_encabezado, blanco);
    return encabezado;
}

QWidget* VentanaKiosco::crear_marco() {
    auto* marco = new QFrame;
    marco->setObjectName(QStringLiteral("marco"));
    marco->setFrameStyle(QFrame::Panel | QFrame::Raised);
    marco->setLineWidth(1);
    pintar_fondo(marco, kiosco_marco);
    QPalette paleta = marco->palette();
    paleta.setColor(QPalette::Light, kiosco_marco.lighter(160));
    paleta.setColor(QPalette::Dark, kiosco_marco.darker(170));
    marco->setPalette(paleta);

    auto* rejilla = new QGridLayout(marco);
    rejilla->setContentsMargins(40, 40, 40, 40);
    rejilla->setSpacing(0);

    auto* indicacion = new QLabel(QStringLiteral("Ingrese su DNI:"));
    indicacion->setObjectName(QStringLiteral("indicacion"));
    indicacion->setFont(fuente(QStringLiteral("Segoe UI"), 18));
    pintar(indicacion, kiosco_marco, blanco);
    rejilla->addWidget(con_margen_vertical(indicacion, 10, Qt::AlignLeft), 0, 0);

    campo_dni_ = new QLineEdit;
    campo_dni_->setObjectName(QStringLiteral("campo_dni"));
    campo_dni_->setFont(fuente(QStringLiteral("Segoe UI"), 16));
    pintar(campo_dni_, kiosco_campo, blanco);  // the text cursor takes the text colour
    const int ancho_cifra = campo_dni_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    campo_dni_->setFixedWidth(20 * ancho_cifra + 12);
    rejilla->addWidget(con_margen_vertical(campo_dni_, 10, Qt::AlignHCenter), 1, 0);
    connect(campo_dni_, &QLineEdit::returnPressed, this, &VentanaKiosco::ingresar_dni);

    boton_ingresar_ = new QPushButton(QStringLiteral("Ingresar"));
    boton_ingresar_->setObjectName(QStringLiteral("boton_ingresar"));
    boton_ingresar_->setFont(fuente(QStringLiteral("Segoe UI"), 16));
    estilo_boton(boton_ingresar_, kiosco_boton, blanco, 20, 10, kiosco_boton_pulsado);
    // A click leaves the keyboard focus in the DNI field, where a barcode reader types.
    boton_ingresar_->setFocusPolicy(Qt::TabFocus);
    rejilla->addWidget(con_margen_vertical(boton_ingresar_, 20, Qt::AlignHCenter), 2, 0);
    connect(boton_ingresar_, &QPushButton::clicked, this, &VentanaKiosco::ingresar_dni);

    rejilla->addWidget(crear_area_foto(), 0, 1, 3, 1, Qt::AlignCenter);
    return marco;
}

QWidget* VentanaKiosco::crear_area_foto() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("area_foto"));
    pintar_fondo(area, kiosco_marco);
    auto* caja = new QVBoxLayout(area);
    caja->setContentsMargins(30, 0, 0, 0);
    caja->setSpacing(0);
    // The placeholder's size whatever it shows: a photo, narrower or lower, is
    // centred in it, and the window does not move.
    foto_ = new QLabel;
    foto_->setObjectName(QStringLiteral("foto"));
    foto_->setPixmap(marcador_);
    foto_->setAlignment(Qt::AlignCenter);
    foto_->setFixedSize(marcador_.size());
    caja->addWidget(foto_, 0, Qt::AlignHCenter);
    leyenda_foto_ = new QLabel(QStringLiteral("(Sin foto)"));
    leyenda_foto_->setObjectName(QStringLiteral("leyenda_foto"));
    leyenda_foto_->setAlignment(Qt::AlignCenter);
    poner_color_texto(leyenda_foto_, kiosco_leyenda);
    QSizePolicy reserva = leyenda_foto_->sizePolicy();
    reserva.setRetainSizeWhenHidden(true);  // its line is kept while hidden
    leyenda_foto_->setSizePolicy(reserva);
    leyenda_foto_->hide();
    caja->addWidget(leyenda_foto_, 0, Qt::AlignHCenter);
    return area;
}

LineaAjustada* VentanaKiosco::crear_linea(const QString& nombre, const QString& texto, int puntos, const QColor& color,
                                          int lineas) {
    auto* linea = new LineaAjustada(fuente(QStringLiteral("Segoe UI"), puntos), lineas);
    linea->setObjectName(nombre);
    linea->setContentsMargins(margen_de_las_lineas, 0, margen_de_las_lineas, 0);
    linea->poner_texto(texto);
    pintar(linea, kiosco_fondo, color);
    return linea;
}

void VentanaKiosco::instalar_teclas() {
    auto* cerrar = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cerrar, &QShortcut::activated, this, &QWidget::close);
    auto* pantalla_completa = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(pantalla_completa, &QShortcut::activated, this, &VentanaKiosco::alternar_pantalla_completa);
}

void VentanaKiosco::alternar_pantalla_completa() {
    if (!isFullScreen()) {
        showFullScreen();
    } else if (salida_ != nullptr) {
        salida_->pedir(QStringLiteral("salir de la pantalla completa"), [this] { showNormal(); });
    } else {
        showNormal();
    }
}

void VentanaKiosco::proteger_salida(std::optional<bool> con_cuentas) {
    if (salida_ == nullptr) salida_ = new SalidaProtegida(this, con_cuentas);
}

// Escape, the window manager, a key combination: a protected door asks first.
void VentanaKiosco::closeEvent(QCloseEvent* evento) {
    if (salida_ == nullptr || salida_autorizada_ || !salida_->pide_contrasena()) {
        QWidget::closeEvent(evento);
        return;
    }
    evento->ignore();
    salida_->pedir(QStringLiteral("cerrar el kiosco"), [this] {
        salida_autorizada_ = true;
        QTimer::singleShot(0, this, &QWidget::close);  // this close is over by then
    });
}

QPixmap VentanaKiosco::crear_marcador() {
    const int lado = tamano_foto.width() + 2 * borde_marcador;
    QImage imagen(lado, lado, QImage::Format_RGB888);
    imagen.fill(kiosco_admitido);
    QPainter pintor(&imagen);
    pintor.fillRect(QRect(QPoint(borde_marcador, borde_marcador), tamano_foto), kiosco_sin_foto);
    pintor.end();
    return QPixmap::fromImage(imagen);
}

// Proportions kept: the staff who glance at the door must recognise the face.
// On a server the photos shown are kept in the door's copy, as shown, for
// when the server is out of reach.
std::optional<QImage> VentanaKiosco::leer_foto_usuario(const QString& dni) {
    const bool con_copia = guarda_copia();
    if (const std::unique_ptr<QIODevice> foto = abrir_foto_kiosco(dni)) {
        const std::optional<QImage> imagen = leer_imagen_ajustada_a(*foto, tamano_foto);
        if (imagen && con_copia) guardar_foto_en_la_copia(dni, jpeg_de(*imagen));
        return imagen;
    }
    if (!con_copia || !puerta_sin_servidor()) return std::nullopt;
    const std::optional<QByteArray> guardada = foto_de_la_copia(dni);
    if (!guardada) return std::nullopt;
    QBuffer datos;
    datos.setData(*guardada);
    if (!datos.open(QIODevice::ReadOnly)) return std::nullopt;
    return leer_imagen_ajustada_a(datos, tamano_foto);
}

std::optional<QPixmap> VentanaKiosco::mostrar_foto_usuario(const QString& dni) {
    const std::optional<QImage> imagen = leer_foto_usuario(dni);
    if (!imagen) return std::nullopt;
    return QPixmap::fromImage(*imagen);
}

void VentanaKiosco::ingresar_dni() {
    // An empty submission leaves the field as it was; anything else empties it.
    preparar_siguiente(verificar_texto(campo_dni_->text()) != Entrada::vacia);
}

void VentanaKiosco::ingresar_codigo(const QString& texto) {
    if (!texto.trimmed().isEmpty()) verificar_texto(texto);
}

void VentanaKiosco::leer_codigos_de(QVideoSink* sumidero) {
    auto* lector = new LectorDePuerta(sumidero, this);
    connect(lector, &LectorDePuerta::codigo_leido, this, &VentanaKiosco::ingresar_codigo);
}

VentanaKiosco::Entrada VentanaKiosco::verificar_texto(const QString& texto) {
    const QString recortado = texto.trimmed();
    if (recortado.isEmpty()) {
        mostrar_mensaje(QStringLiteral("Por favor, ingrese un DNI."), kiosco_por_vencer);
        contar_hasta_la_espera();
        return Entrada::vacia;
    }
    const std::optional<QString> dni = dni_a_verificar(recortado);
    if (!dni) {
        mostrar_mensaje(QStringLiteral("El DNI debe contener solo números."), kiosco_rechazado);
        contar_hasta_la_espera();
        return Entrada::no_es_dni;
    }
    ++pendientes_;
    puerta_->verificar(++turno_control_, *dni, nueva_clave_de_control(), ahora());
    aviso_de_espera_.start();
    return Entrada::enviada;
}

// Checks answer in the order they were asked for; each one's decision shows
// as it comes, so the last one stays on screen.
void VentanaKiosco::decidido(quint64 turno, const QString& dni, const QString& clave, const QDateTime& momento,
                             const Decision& decision) {
    Q_UNUSED(turno);
    --pendientes_;
    if (!verificando()) aviso_de_espera_.stop();
    mostrar_control(dni, clave, momento, decision);
}

void VentanaKiosco::mostrar_control(const QString& dni, const QString& clave, const QDateTime& momento,
                                    const Decision& decision) {
    mostrar_decision(decision);
    cargar_foto(dni);
    contar_hasta_la_espera();
    Q_EMIT decision_mostrada();
    // An admission was kept with its entry; a refusal (or an admission whose
    // entry could not be written) is kept now that it is on screen.
    if (!decision.intento_anotado) anotar_intento(dni, clave, decision, momento);
}

// Away from the window's thread, like the photo: a write that meets the staff's
// lock waits there, never at the door. A failure is only a diagnostic line.
void VentanaKiosco::anotar_intento(const QString& dni, const QString& clave, const Decision& decision,
                                   const QDateTime& momento) {
    auto* vigia = new QFutureWatcher<void>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
        vigia->deleteLater();
        Q_EMIT intento_anotado();
    });
    vigia->setFuture(QtConcurrent::run([dni, clave, decision, momento] {
        registrar_intento(dni, decision.admitido, decision.mensaje, momento, clave);
    }));
}

void VentanaKiosco::mostrar_mensaje(const QString& texto, const QColor& color) {
    mensaje_->poner_texto(texto);
    poner_color_texto(mensaje_, color);
}

void VentanaKiosco::mostrar_decision(const Decision& decision) {
    mostrar_mensaje(decision.mensaje, decision.admitido ? kiosco_admitido : kiosco_rechazado);
    mostrar_aviso(decision.aviso);
    deuda_->poner_texto(decision.deuda);
    // Decided from the door's own copy: said, quietly, under the decision.
    sin_conexion_->poner_texto(decision.sin_conexion ? texto_sin_conexion : QString());
}

void VentanaKiosco::mostrar_aviso(const std::optional<QString>& aviso) {
    if (aviso && !aviso->isEmpty()) {
        aviso_->poner_texto(*aviso);
        poner_color_texto(aviso_, color_de_aviso(*aviso));
    } else {
        aviso_->poner_texto(QString());
    }
}

// The decision is on screen and the field ready before the photo is looked
// for: the photo is read away from the window's thread, so no file (a slow
// disk, a huge image) holds the door. Until it arrives the area shows the bare
// placeholder, never the previous member's photo; a photo that arrives after
// the next check has begun is dropped.
void VentanaKiosco::cargar_foto(const QString& dni) {
    const quint64 turno = ++turno_foto_;
    esperando_foto_ = true;
    foto_->setPixmap(marcador_);
    leyenda_foto_->hide();
    auto* vigia = new QFutureWatcher<std::optional<QImage>>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, turno] {
        if (turno == turno_foto_) mostrar_foto(vigia->result());
        vigia->deleteLater();
    });
    vigia->setFuture(QtConcurrent::run(&VentanaKiosco::leer_foto_usuario, dni));
}

void VentanaKiosco::mostrar_foto(const std::optional<QImage>& foto) {
    foto_->setPixmap(foto ? QPixmap::fromImage(*foto) : marcador_);
    leyenda_foto_->setVisible(!foto);
    esperando_foto_ = false;
    Q_EMIT foto_mostrada();
}

void VentanaKiosco::contar_hasta_la_espera() {
    vuelta_a_la_espera_.start(static_cast<int>(esperas().vuelta_a_la_espera.count()));
}

// As at start: the waiting line in grey, no notice, the bare placeholder (a
// photo still on its way is dropped). A check under way shows its own.
void VentanaKiosco::volver_a_la_espera() {
    if (verificando()) return;
    mostrar_mensaje(QStringLiteral("Esperando DNI..."), kiosco_espera);
    mostrar_aviso(std::nullopt);
    deuda_->poner_texto(QString());
    sin_conexion_->poner_texto(QString());
    ++turno_foto_;
    esperando_foto_ = false;
    foto_->setPixmap(marcador_);
    leyenda_foto_->hide();
}

// Ready for the next member, typing or scanning: the focus back in the field.
void VentanaKiosco::preparar_siguiente(bool limpiar) {
    if (limpiar) campo_dni_->clear();
    campo_dni_->setFocus();
}
