#include "ventana_puerta.h"

#include "base.h"
#include "colores.h"
#include "estilo.h"
#include "fechas.h"
#include "fotos.h"
#include "imagenes.h"
#include "lectura_en_segundo_plano.h"
#include "modelo_intentos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int intervalo_ms = 1000;     // a check at the door shows within two seconds
constexpr int espera_larga_ms = 2000;  // a read that takes longer is said on screen
constexpr qint64 ids_de_margen = 200;
const QSize tamano_miniatura(48, 48);
const QColor& fondo_ventana = colores::admin_fondo;

// The member's photo in the kiosk's order, shrunk into the thumbnail's box;
// none when there is no readable photo. Safe away from the window's thread.
std::optional<QImage> leer_miniatura(const QString& dni) {
    const std::unique_ptr<QIODevice> foto = abrir_foto_kiosco(dni);  // the folder's file or the server's row
    if (!foto) return std::nullopt;
    return leer_imagen_dentro_de(*foto, tamano_miniatura);
}

}  // namespace

VentanaPuerta* abrir_puerta_en_vivo(QWidget* ventana_principal) {
    auto* ventana = new VentanaPuerta(ventana_principal);
    mostrar_al_frente(ventana);
    return ventana;
}

VentanaPuerta::VentanaPuerta(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_puerta"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("🚪 Puerta en vivo"));
    resize(1000, 640);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    disposicion->addWidget(crear_encabezado());

    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_estado_);

    crear_tabla();
    disposicion->addWidget(tabla_, 1);

    auto* pista = new QLabel(QStringLiteral("💡 Doble click en un socio rechazado para renovar su membresía"), this);
    pista->setFont(fuente(QStringLiteral("Arial"), 10, false, true));
    pintar(pista, fondo_ventana, colores::admin_pista);
    disposicion->addWidget(pista, 0, Qt::AlignHCenter);

    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &VentanaPuerta::actualizar);
    espera_larga_.setSingleShot(true);
    connect(&espera_larga_, &QTimer::timeout, this, [this] {
        if (linea_estado_->isVisible()) return;  // the last failure stays said until a read succeeds
        avisar_problema(
            QStringLiteral("⏳ La base de datos no responde todavía (otro programa la está usando o no se "
                           "llega al servidor); esta ventana sigue esperando."));
    });
    actualizar();
}

QWidget* VentanaPuerta::crear_encabezado() {
    auto* encabezado = new QWidget(this);
    auto* fila = new QHBoxLayout(encabezado);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Intentos de hoy en la puerta"), encabezado);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    fila->addWidget(titulo);
    fila->addStretch(1);
    contadores_ = new QLabel(encabezado);
    contadores_->setObjectName(QStringLiteral("contadores"));
    contadores_->setFont(fuente(QStringLiteral("Arial"), 12));
    pintar(contadores_, fondo_ventana, colores::blanco);
    fila->addWidget(contadores_);
    return encabezado;
}

void VentanaPuerta::crear_tabla() {
    modelo_ = new ModeloIntentos(this);
    connect(modelo_, &ModeloIntentos::miniatura_pedida, this, &VentanaPuerta::pedir_miniatura);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_intentos"));
    tabla_->setModel(modelo_);
    // The door's own dark look: the result reads in the kiosk's colours.
    pintar(tabla_, colores::kiosco_fondo, colores::blanco);
    QPalette paleta = tabla_->palette();
    paleta.setColor(QPalette::AlternateBase, colores::kiosco_marco);
    paleta.setColor(QPalette::Highlight, colores::kiosco_campo);
    paleta.setColor(QPalette::HighlightedText, colores::blanco);
    tabla_->setPalette(paleta);
    tabla_->setAlternatingRowColors(true);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setWordWrap(false);
    tabla_->setIconSize(tamano_miniatura);
    tabla_->verticalHeader()->hide();
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(tamano_miniatura.height() + 6);
    QHeaderView* cabecera = tabla_->horizontalHeader();
    cabecera->setStretchLastSection(true);
    const int anchos[] = {90, 130, 220, tamano_miniatura.width() + 40, 110};
    for (int columna = 0; columna < static_cast<int>(std::size(anchos)); ++columna)
        tabla_->setColumnWidth(columna, anchos[columna]);
    connect(tabla_, &QTableView::doubleClicked, this, &VentanaPuerta::doble_click);
    actualizar_contadores();
}

void VentanaPuerta::actualizar() {
    if (leyendo_) return;
    const QDate dia = hoy();
    if (dia != dia_) {  // a new day: the window shows today's attempts only
        modelo_->vaciar();
        dia_ = dia;
        actualizar_contadores();
    }
    // Some ids back from the last one shown: an attempt whose transaction took
    // its id before another's and committed after it is not missed (the model
    // keeps each id once).
    const qint64 despues_de = std::max<qint64>(0, modelo_->ultimo_id() - ids_de_margen);
    leyendo_ = true;
    espera_larga_.start(espera_larga_ms);
    leer_en_segundo_plano<QList<IntentoDeAcceso>>(
        this, [dia, despues_de] { return obtener_intentos_nuevos(dia, despues_de); },
        [this, dia](const Leido<QList<IntentoDeAcceso>>& leido) {
            leyendo_ = false;
            espera_larga_.stop();
            if (leido.valor)
                recibir(*leido.valor, dia);
            else
                avisar_problema(
                    QStringLiteral("⚠️ No se pudo leer la base de datos: %1. Se vuelve a intentar sola cada "
                                   "segundo.")
                        .arg(leido.error));
            temporizador_.start(intervalo_ms);
            Q_EMIT lectura_terminada();
        });
}

void VentanaPuerta::recibir(const QList<IntentoDeAcceso>& intentos, const QDate& dia) {
    linea_estado_->hide();
    if (dia != dia_) return;  // read for a day that has ended meanwhile
    // A member back at the door may have a new photo since: it is read again.
    QSet<QString> de_nuevo;
    for (const IntentoDeAcceso& intento : intentos) {
        if (!modelo_->muestra(intento.id)) de_nuevo.insert(intento.dni);
    }
    if (modelo_->agregar(intentos) == 0) return;
    for (const QString& dni : de_nuevo) modelo_->olvidar_miniatura(dni);
    actualizar_contadores();
}

void VentanaPuerta::avisar_problema(const QString& texto) {
    linea_estado_->setText(texto);
    linea_estado_->show();
}

void VentanaPuerta::pedir_miniatura(const QString& dni) {
    leer_en_segundo_plano<std::optional<QImage>>(
        this, [dni] { return leer_miniatura(dni); },
        [this, dni](const Leido<std::optional<QImage>>& leido) {
            const bool hay_foto = leido.valor && *leido.valor;
            modelo_->fijar_miniatura(dni, hay_foto ? QPixmap::fromImage(**leido.valor) : QPixmap());
        });
}

void VentanaPuerta::doble_click(const QModelIndex& indice) {
    if (!indice.isValid()) return;
    const IntentoDeAcceso& intento = modelo_->intento(indice.row());
    // Only a registered member has a membership to renew.
    if (!intento.admitido && intento.nombre_completo) Q_EMIT renovacion_pedida(intento.dni);
}

void VentanaPuerta::actualizar_contadores() {
    contadores_->setText(
        QStringLiteral("Admitidos: %1   ·   Rechazados: %2").arg(modelo_->admitidos()).arg(modelo_->rechazados()));
}
