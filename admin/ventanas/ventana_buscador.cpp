/*
 * Offers a modal list of users to pick from and writes the DNI of the row double-clicked into the
 * caller's field. Searches all go through pedir_busqueda(): a key release reaches it by filtrar(),
 * which also asks for the selection to be dropped, while a change reported by `vigia_` calls it
 * directly and keeps the selection. The answer arrives in mostrar_encontrados(), which fills the
 * model and tells `vigia_` which version is on screen. A failed search empties the table and shows
 * why.
 */
#include "ventana_buscador.h"

#include "busqueda_en_segundo_plano.h"
#include "colores.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "modelo_usuarios.h"
#include "tablas.h"
#include "usuarios.h"
#include "vigia_usuarios.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor& fondo_buscador = colores::admin_fondo_lista;
constexpr int filas_visibles = 10;
constexpr int ancho_columna = 160;
// A search that answers within this shows no waiting marks: typing does not flicker.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

QLabel* etiqueta(const QString& texto, const QFont& letra, const QColor& color) {
    return crear_etiqueta(texto, letra, fondo_buscador, color);
}
}  // namespace

QWidget* abrir_buscador(QWidget* ventana_renovacion, QLineEdit* campo_dni) {
    auto* buscador = new BuscadorUsuarios(ventana_renovacion, campo_dni);
    mostrar_al_frente(buscador);
    return buscador;
}

BuscadorUsuarios::BuscadorUsuarios(QWidget* ventana_renovacion, QLineEdit* campo_dni)
    : QWidget(ventana_renovacion, Qt::Window), campo_dni_(campo_dni) {
    setObjectName(QStringLiteral("buscador_clientes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Seleccionar Cliente"));
    resize(550, 420);
    pintar_fondo(this, fondo_buscador);

    campo_filtro_ = new QLineEdit;
    campo_filtro_->setObjectName(QStringLiteral("campo_filtro"));
    campo_filtro_->setFont(fuente(QStringLiteral("Arial"), 13));
    // Keys go to the field that has the focus, not to the window, so the window watches the
    // field's events; eventFilter() picks out the releases.
    campo_filtro_->installEventFilter(this);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 0, 20, 0);
    disposicion->setSpacing(0);
    disposicion->addSpacing(10);
    disposicion->addWidget(etiqueta(QStringLiteral("Buscar por DNI, Nombre o Apellido"),
                                    fuente(QStringLiteral("Arial"), 13, true), colores::blanco),
                           0, Qt::AlignHCenter);
    disposicion->addSpacing(10);
    disposicion->addWidget(campo_filtro_);
    disposicion->addSpacing(15);
    disposicion->addWidget(crear_tabla(), 1);
    linea_estado_ = crear_linea_de_aviso(this, fondo_buscador);
    disposicion->addWidget(linea_estado_);
    disposicion->addSpacing(15);
    disposicion->addSpacing(5);
    disposicion->addWidget(etiqueta(QStringLiteral("💡 Doble click para seleccionar"),
                                    fuente(QStringLiteral("Arial"), 10, false, true), colores::admin_pista),
                           0, Qt::AlignHCenter);
    disposicion->addSpacing(5);

    busqueda_ = new EsperaDeVentana(
        this,
        {.linea = linea_estado_, .texto = QStringLiteral("⏳ Leyendo los usuarios…"), .retardo = retardo_de_las_marcas});
    vigia_ = new VigiaUsuarios(this);
    connect(vigia_, &VigiaUsuarios::cambiaron, this, &BuscadorUsuarios::pedir_busqueda);
    // Follows everything the search touches: it starts on `busqueda_`, and its answer uses the
    // model, the table, the status line and `vigia_`.
    filtrar();
    campo_filtro_->setFocus();
}

QTableView* BuscadorUsuarios::crear_tabla() {
    using Columna = ModeloUsuarios::Columna;
    modelo_ = new ModeloUsuarios({Columna::Dni, Columna::Nombre, Columna::Apellido}, true, this);
    tabla_ = new QTableView;
    tabla_->setObjectName(QStringLiteral("tabla_clientes"));
    // The table keeps the usual light colours inside the dark window.
    QPalette paleta = tabla_->palette();
    paleta.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    tabla_->setPalette(paleta);
    tabla_->setModel(modelo_);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the bar is hidden; the wheel and the arrow keys still reach the rows below.
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long surname widens its column past the table: then, and only then, a bar below.
    tabla_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabla_->verticalHeader()->hide();
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->horizontalHeader()->setDefaultSectionSize(ancho_columna);
    tabla_->horizontalHeader()->setStretchLastSection(false);
    const int alto_fila = tabla_->fontMetrics().height() + 6;
    tabla_->verticalHeader()->setDefaultSectionSize(alto_fila);
    // Room for the header, ten rows and the frame above and below. With a font 16 pixels high a
    // row takes 22, so the rows alone need 220.
    tabla_->setMinimumHeight(tabla_->horizontalHeader()->sizeHint().height() + alto_fila * filas_visibles +
                             2 * tabla_->frameWidth());
    connect(tabla_, &QTableView::doubleClicked, this, &BuscadorUsuarios::doble_click);
    return tabla_;
}

void BuscadorUsuarios::filtrar() {
    // Stays set until an answer takes it. If `vigia_` asks for a search before the typed one
    // answers, the next answer shown still drops the selection.
    limpiar_seleccion_ = true;
    pedir_busqueda();
}

bool BuscadorUsuarios::buscando() const { return busqueda_->en_curso(); }

void BuscadorUsuarios::pedir_busqueda() {
    buscar_usuarios_en_segundo_plano(
        *busqueda_, campo_filtro_->text(), lineas_escritas_,
        [this](const UsuariosEncontrados& encontrados) { mostrar_encontrados(encontrados); });
}

void BuscadorUsuarios::mostrar_encontrados(const UsuariosEncontrados& encontrados) {
    // Read and reset in one step, before the failure check, so a failed search uses the request up
    // too.
    const bool limpiar = std::exchange(limpiar_seleccion_, false);
    if (!encontrados.leidos) {
        modelo_->mostrar({}, {});
        linea_estado_->setText(
            QStringLiteral("⚠️ No se pudieron leer los usuarios: %1. Escribí en la búsqueda para reintentar.")
                .arg(encontrados.error));
        linea_estado_->show();
        return;
    }
    linea_estado_->hide();
    vigia_->mostrando(encontrados.version);
    // Holds `encontrados` by reference, so it must run before this method returns and may not be
    // kept for later. The columns are fitted after the model is filled, since their width depends
    // on its longest texts.
    auto llenar = [this, &encontrados] {
        modelo_->mostrar(encontrados.todos, encontrados.filas);
        ajustar_columnas(
            tabla_, [this](int columna) { return modelo_->texto_mas_largo(columna); }, ancho_columna);
    };
    if (limpiar) {
        llenar();
    } else {
        // The refill was not typed by the staff, so the row they had selected is kept.
        rellenar_conservando_seleccion(tabla_, *modelo_, llenar);
    }
}

void BuscadorUsuarios::doble_click(const QModelIndex& indice) {
    if (!indice.isValid()) return;
    // The field is held by a QPointer, which becomes null if the field is destroyed; the window
    // then closes without handing anything over. The view shows the model directly, with no
    // sorting layer between, so the index's row is the model's row.
    if (campo_dni_) campo_dni_->setText(modelo_->usuario(indice.row()).dni);
    close();
}

bool BuscadorUsuarios::eventFilter(QObject* objeto, QEvent* evento) {
    // The release comes after the field has handled the press, so its text is already the new one.
    // The event is passed on, not consumed.
    if (objeto == campo_filtro_ && evento->type() == QEvent::KeyRelease) filtrar();
    return QWidget::eventFilter(objeto, evento);
}
