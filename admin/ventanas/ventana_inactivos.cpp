/*
 * Shows the inactive members in a list and deletes them once the staff confirm. The path starts at
 * the free function at the end: it reads the candidates through an EsperaDeVentana kept as a child
 * of the main window, and opens the preview when there are some. The preview keeps its own copy of
 * the candidates, draws its lines from it and later gives that same copy to the purge. The purge's
 * waiting object hangs from the main window when there is one, so closing the preview does not
 * lose the answer.
 */
#include "ventana_inactivos.h"

#include "colores.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo_lista;
// Both numbers only feed the preferred size: layouts may still give the list more or less room.
constexpr int caracteres_de_ancho = 60;
constexpr int lineas_de_alto = 10;

QStringList lineas_de(const QList<Usuario>& candidatos) {
    QStringList lineas;
    lineas.reserve(candidatos.size());
    for (const Usuario& c : candidatos) {
        // One arg() call with the four values replaces the marks in a single pass, so a name that
        // itself contains "%1" is shown as written. With chained calls it would be replaced again.
        lineas.append(QStringLiteral("%1 - %2 %3 (Venció: %4)").arg(c.dni, c.nombre, c.apellido, c.fecha_vencimiento));
    }
    return lineas;
}

// A list sized by characters and lines of its own font, as a plain list box is.
class ListaPorCaracteres : public QListView {
public:
    using QListView::QListView;
    // The width is 60 times that of a "0" and the height ten lines, plus the frame on both sides.
    // With a digit of 8 pixels, a line of 20 and a frame of 1, that gives 482 × 202.
    QSize sizeHint() const override {
        const QFontMetrics medidas(font());
        const int marco = 2 * frameWidth();
        int alto_linea = medidas.lineSpacing();
        // A row may be taller than the font's line, so the taller of the two counts. Without rows
        // there is nothing to measure and the font's line stands.
        if (model() != nullptr && model()->rowCount() > 0) alto_linea = qMax(alto_linea, sizeHintForRow(0));
        return {caracteres_de_ancho * medidas.horizontalAdvance(QLatin1Char('0')) + marco,
                lineas_de_alto * alto_linea + marco};
    }
};
}  // namespace

// The order matters: crear_lista() sets lista_, which acoplar_barra() reads, and crear_botones()
// sets boton_eliminar_, which the purge's waiting object takes at the end.
VentanaInactivos::VentanaInactivos(QWidget* ventana_principal, QList<Usuario> candidatos)
    : QWidget(ventana_principal, Qt::Window),
      ventana_principal_(ventana_principal),
      candidatos_(std::move(candidatos)) {
    setObjectName(QStringLiteral("ventana_inactivos"));
    // Closing destroys the preview, so whatever may run later has to reach it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Usuarios a eliminar"));
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    // No margin at the sides: the bar, last in the row below, has to touch the window's right
    // edge.
    disposicion->setContentsMargins(0, 10, 0, 0);
    disposicion->setSpacing(10);
    auto* etiqueta = new QLabel(QStringLiteral("Estos usuarios serán eliminados:"), this);
    etiqueta->setFont(fuente(QStringLiteral("Arial"), 14));
    pintar(etiqueta, fondo_ventana, colores::blanco);
    etiqueta->setAlignment(Qt::AlignHCenter);
    disposicion->addWidget(etiqueta);

    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(20, 0, 0, 0);
    fila->setSpacing(0);
    auto* con_margen = new QVBoxLayout;
    con_margen->setContentsMargins(0, 0, 0, 10);
    con_margen->addWidget(crear_lista());
    fila->addLayout(con_margen, 1);
    fila->addWidget(crear_botones(), 0, Qt::AlignTop);
    auto* barra = new QScrollBar(Qt::Vertical, this);
    barra->setObjectName(QStringLiteral("barra_candidatos"));
    acoplar_barra(barra);
    fila->addWidget(barra);
    disposicion->addLayout(fila, 1);
    // With a main window the waiting object belongs to it and survives the preview; without one it
    // belongs to the preview and goes with it.
    purga_ = new EsperaDeVentana(this, {.boton = boton_eliminar_, .texto = QStringLiteral("Eliminando…")},
                                 ventana_principal_ ? ventana_principal_.data() : static_cast<QObject*>(this));
}

// A waiting object whose parent is the preview is deleted by Qt with the other children. One under
// the main window is released here when idle, or one would remain there for each preview closed.
VentanaInactivos::~VentanaInactivos() {
    // A purge still running keeps its waiting, so that its boxes are shown; it goes after them.
    if (purga_->parent() != this && !purga_->en_curso()) purga_->deleteLater();
}

QListView* VentanaInactivos::crear_lista() {
    lista_ = new ListaPorCaracteres(this);
    lista_->setObjectName(QStringLiteral("lista_candidatos"));
    lista_->setFont(fuente(QStringLiteral("Arial"), 12));
    lista_->setUniformItemSizes(true);  // thousands of lines without measuring each
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden, the bar still keeps its range and value, which is what acoplar_barra() mirrors.
    lista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setModel(new QStringListModel(lineas_de(candidatos_), lista_));
    return lista_;
}

QWidget* VentanaInactivos::crear_botones() {
    auto* columna = new QWidget(this);
    auto* pila = new QVBoxLayout(columna);
    pila->setContentsMargins(10, 10, 10, 0);
    pila->setSpacing(15);

    auto* eliminar = new QPushButton(QStringLiteral("Eliminar Usuarios"), columna);
    eliminar->setObjectName(QStringLiteral("boton_eliminar"));
    eliminar->setFont(fuente(QStringLiteral("Arial"), 12));
    estilo_boton(eliminar, colores::boton_eliminar_usuarios, colores::blanco, 10, 5);
    pila->addWidget(eliminar, 0, Qt::AlignHCenter);
    connect(eliminar, &QPushButton::clicked, this, &VentanaInactivos::confirmar_eliminacion);
    boton_eliminar_ = eliminar;

    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), columna);
    cancelar->setObjectName(QStringLiteral("boton_cancelar"));
    cancelar->setFont(fuente(QStringLiteral("Arial"), 12));
    pila->addWidget(cancelar, 0, Qt::AlignHCenter);
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    return columna;
}

// The list's own bar stays hidden; this one, at the window's right edge, mirrors it.
void VentanaInactivos::acoplar_barra(QScrollBar* barra) {
    QScrollBar* propia = lista_->verticalScrollBar();
    // The steps are copied along with the range because rangeChanged does not carry them, and the
    // page step decides the length of the handle.
    auto copiar_rango = [barra, propia](int minimo, int maximo) {
        barra->setPageStep(propia->pageStep());
        barra->setSingleStep(propia->singleStep());
        barra->setRange(minimo, maximo);
    };
    connect(propia, &QScrollBar::rangeChanged, barra, copiar_rango);
    // The two bars drive each other without looping: setValue emits valueChanged only when the
    // value really changes, so the echo stops at the second bar.
    connect(propia, &QScrollBar::valueChanged, barra, &QScrollBar::setValue);
    connect(barra, &QScrollBar::valueChanged, propia, &QScrollBar::setValue);
    // The signal tells only of later changes, so the present range is copied once by hand.
    copiar_rango(propia->minimum(), propia->maximum());
}

void VentanaInactivos::confirmar_eliminacion() {
    // A second request during a purge is dropped before the question is asked.
    if (purga_->en_curso()) return;
    const bool confirmado = mensajes::pregunta(
        ventana_principal_, QStringLiteral("Confirmar eliminación"),
        QStringLiteral("¿Estás seguro que deseas eliminar a todos los usuarios inactivos desde hace más de 3 "
                       "meses?\nEsta acción no se puede deshacer."));
    if (!confirmado) return;
    // The answer may come after the preview is gone, so the lambda captures these locals and not
    // `this`, through which the members would be read from a destroyed object.
    QPointer<VentanaInactivos> previa(this);
    QPointer<QWidget> principal = ventana_principal_;
    EsperaDeVentana* purga = purga_;
    purga_->hacer([candidatos = candidatos_] { return eliminar_inactivos(candidatos); },
                  [previa, principal, purga](const ResultadoPurga& resultado) {
                      // The destructor left the running object alone, so its release falls to this
                      // answer. deleteLater() is used because the object is still delivering the
                      // answer at this point.
                      if (!previa) purga->deleteLater();  // its preview is gone: nothing else waits here
                      if (!resultado.exito) {
                          mensajes::error(
                              principal, QStringLiteral("Error"),
                              QStringLiteral("No se pudieron eliminar los usuarios inactivos: ") + resultado.mensaje);
                          return;
                      }
                      mensajes::informacion(principal, QStringLiteral("Eliminación completada"), resultado.mensaje);
                      // After a failure the preview stays open, as the branch above returns first;
                      // only a finished purge closes it.
                      if (previa) previa->close();
                  });
}

// `ventana_principal` must not be null: it is searched for the reader and owns it. The reader is
// found again by its object name among the direct children, so later calls reuse the one made by
// the first.
void previsualizar_y_eliminar_inactivos(QWidget* ventana_principal, QAbstractButton* boton) {
    const QString nombre = QStringLiteral("lectura_de_inactivos");
    auto* lectura = ventana_principal->findChild<EsperaDeVentana*>(nombre, Qt::FindDirectChildrenOnly);
    if (lectura == nullptr) {
        lectura =
            new EsperaDeVentana(ventana_principal, {.boton = boton, .texto = QStringLiteral("Buscando inactivos…")});
        lectura->setObjectName(nombre);
    }
    lectura->leer<QList<Usuario>>(
        [] { return buscar_inactivos(); },
        [ventana_principal](const Leido<QList<Usuario>>& leido) {
            // No value means the reading failed and `error` says why; an empty list is a good
            // reading with nobody to delete. The two get different boxes.
            if (!leido.valor) {
                mensajes::error(ventana_principal, QStringLiteral("Error"),
                                QStringLiteral("No se pudieron leer los usuarios: ") + leido.error);
                return;
            }
            if (leido.valor->isEmpty()) {
                mensajes::informacion(ventana_principal, QStringLiteral("Sin inactivos"),
                                      QStringLiteral("No hay usuarios inactivos con más de 3 meses sin renovar."));
                return;
            }
            auto* ventana = new VentanaInactivos(ventana_principal, *leido.valor);
            ventana->show();
        });
}
