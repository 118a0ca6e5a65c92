/*
 * Lists the members with a search, a counter, an export and a menu of actions on each row. Every
 * reading goes through pedir_busqueda() and comes back to mostrar_encontrados(), which fills the
 * model, the counter and the status line. buscar_usuario() asks for the selection to be dropped,
 * while refrescar(), used by the watcher and by the payment and freeze windows, keeps it.
 * Searching, deleting and preparing cards share one status line; the export waits on its own
 * button. The slow work gets copies of its data, so the table can change meanwhile.
 */
#include "ventana_listado.h"

#include "archivos.h"
#include "base.h"
#include "busqueda_en_segundo_plano.h"
#include "camara.h"
#include "carnets_del_listado.h"
#include "colores.h"
#include "datos_del_socio_gui.h"
#include "dialogos.h"
#include "dinero.h"
#include "estilo.h"
#include "exportar_movimientos.h"
#include "fechas.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_usuarios.h"
#include "permisos_en_ventanas.h"
#include "tablas.h"
#include "usuarios.h"
#include "ventana_cobro_saldo.h"
#include "ventana_congelar.h"
#include "ventana_foto.h"
#include "ventana_modificar.h"
#include "vigia_usuarios.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using Columna = ModeloUsuarios::Columna;

// The Part's columns, then what the member owes.
const QList<Columna> columnas_listado = {Columna::Dni,
                                         Columna::Nombre,
                                         Columna::Apellido,
                                         Columna::TipoMembresia,
                                         Columna::FechaVencimiento,
                                         Columna::NumeroEmergencia,
                                         Columna::UltimoIngreso,
                                         Columna::Saldo};

QFont fuente_listado() { return fuente(QStringLiteral("Arial"), 14); }

// A search that answers within this shows no waiting marks: typing does not flicker.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

// Takes the right button's clicks so that the view does not select with them.
bool tomar_clic_derecho(QMouseEvent* evento) {
    if (evento->button() != Qt::RightButton) return false;
    // Accepted, the click does not travel on to the parent widget. The context menu still opens,
    // because Qt sends its request as a separate event.
    evento->accept();
    return true;
}
}  // namespace

// Each call opens a new list, which deletes itself when closed, so the returned pointer must not
// be kept beyond that.
QWidget* mostrar_usuarios(QWidget* ventana_principal) {
    auto* ventana = new VentanaListado(ventana_principal);
    // Its natural size (every column in sight) as far as the screen allows.
    ventana->resize(ventana->sizeHint().boundedTo(ventana->screen()->availableGeometry().size()));
    mostrar_al_frente(ventana);
    return ventana;
}

// The width is that of all columns plus the scroll bar and the frame; the height is the header
// plus 15 rows and the frame. With columns of 900 pixels in all, a bar of 16 and a frame of 1, the
// width is 918; a header of 28 and rows of 24 give a height of 390.
QSize TablaUsuarios::sizeHint() const {
    constexpr int filas_preferidas = 15;
    const int marco = 2 * frameWidth();
    const int ancho = horizontalHeader()->length() + verticalScrollBar()->sizeHint().width() + marco;
    const int alto =
        horizontalHeader()->sizeHint().height() + verticalHeader()->defaultSectionSize() * filas_preferidas + marco;
    return {ancho, alto};
}

// Left to the view, a right press on an unselected row would select it, and "Ver foto", which
// follows the selection, would change its member. The release and the double click are filtered
// too, since Qt delivers each as an event of its own.
void TablaUsuarios::mousePressEvent(QMouseEvent* evento) {
    if (!tomar_clic_derecho(evento)) QTableView::mousePressEvent(evento);
}

void TablaUsuarios::mouseReleaseEvent(QMouseEvent* evento) {
    if (!tomar_clic_derecho(evento)) QTableView::mouseReleaseEvent(evento);
}

void TablaUsuarios::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (!tomar_clic_derecho(evento)) QTableView::mouseDoubleClickEvent(evento);
}

VentanaListado::VentanaListado(QWidget* ventana_principal)
    : QWidget(ventana_principal, Qt::Window), ventana_principal_(ventana_principal) {
    setObjectName(QStringLiteral("ventana_listado"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Listado de Usuarios"));

    contador_ = etiqueta(QStringLiteral("Total de usuarios: leyendo…"));
    contador_->setObjectName(QStringLiteral("contador_usuarios"));

    campo_busqueda_ = new QLineEdit;
    campo_busqueda_->setObjectName(QStringLiteral("campo_busqueda"));
    campo_busqueda_->setFont(fuente_listado());
    // Room for 20 digits and 12 pixels more: 212 pixels with digits of 10.
    campo_busqueda_->setFixedWidth(campo_busqueda_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20 + 12);
    campo_busqueda_->installEventFilter(this);

    auto* buscar = new QPushButton(QStringLiteral("Buscar"));
    buscar->setObjectName(QStringLiteral("boton_buscar"));
    buscar->setFont(fuente_listado());
    connect(buscar, &QPushButton::clicked, this, &VentanaListado::buscar_usuario);

    // "Exportar…" beside "Buscar": the rows the table shows.
    auto* exportar = new QPushButton(QStringLiteral("Exportar…"));
    exportar->setObjectName(QStringLiteral("boton_exportar"));
    exportar->setFont(fuente_listado());
    connect(exportar, &QPushButton::clicked, this, &VentanaListado::exportar);
    auto* fila_botones = new QWidget;
    auto* botones = new QHBoxLayout(fila_botones);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->setSpacing(10);
    botones->addWidget(buscar);
    botones->addWidget(exportar);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setSpacing(0);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addSpacing(10);
    disposicion->addWidget(contador_, 0, Qt::AlignHCenter);
    disposicion->addSpacing(20);
    disposicion->addWidget(etiqueta(QStringLiteral("Buscar por DNI o Nombre:")), 0, Qt::AlignHCenter);
    disposicion->addSpacing(15);
    disposicion->addWidget(campo_busqueda_, 0, Qt::AlignHCenter);
    disposicion->addSpacing(15);
    disposicion->addWidget(fila_botones, 0, Qt::AlignHCenter);
    linea_estado_ = crear_linea_de_aviso(this, colores::admin_fondo_lista);
    linea_estado_->setContentsMargins(4, 1, 4, 1);
    disposicion->addSpacing(10);
    disposicion->addWidget(linea_estado_);
    disposicion->addSpacing(10);
    disposicion->addWidget(crear_tabla(), 1);
    disposicion->addSpacing(10);

    // These objects come after the line and the button they write on, and before the first search
    // below, which already uses busqueda_ and, in its answer, the model and the watcher. Only the
    // search delays its marks; the deletion and the cards give no delay of their own.
    busqueda_ = new EsperaDeVentana(
        this,
        {.linea = linea_estado_, .texto = QStringLiteral("⏳ Leyendo los usuarios…"), .retardo = retardo_de_las_marcas});
    eliminacion_ =
        new EsperaDeVentana(this, {.linea = linea_estado_, .texto = QStringLiteral("⏳ Eliminando al usuario…")});
    exportacion_ = new EsperaDeVentana(this, {.boton = exportar, .texto = QStringLiteral("Exportando…")});
    carnets_ =
        new EsperaDeVentana(this, {.linea = linea_estado_, .texto = QStringLiteral("⏳ Preparando los carnets…")});
    vigia_ = new VigiaUsuarios(this);
    connect(vigia_, &VigiaUsuarios::cambiaron, this, &VentanaListado::refrescar);
    // The first reading goes through the same path as a search with an empty field, so the window
    // opens empty and fills when the answer arrives.
    buscar_usuario();
    campo_busqueda_->setFocus();
}

QLabel* VentanaListado::etiqueta(const QString& texto) {
    auto* label = new QLabel(texto);
    label->setFont(fuente_listado());
    label->setContentsMargins(4, 1, 4, 1);
    pintar(label, colores::admin_fondo_lista, colores::blanco);
    return label;
}

TablaUsuarios* VentanaListado::crear_tabla() {
    modelo_ = new ModeloUsuarios(columnas_listado, false, this);
    tabla_ = new TablaUsuarios;
    tabla_->setObjectName(QStringLiteral("tabla_usuarios"));
    tabla_->setModel(modelo_);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen, which the cards use; other actions still take a single member.
    tabla_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Always shown, so that the width sizeHint() counts for it is really taken and the columns do
    // not shift when rows fill the view.
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabla_->setWordWrap(false);
    // Every row one fixed height: nothing is measured row by row.
    tabla_->verticalHeader()->hide();
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(tabla_->fontMetrics().height() + 6);
    QHeaderView* cabecera = tabla_->horizontalHeader();
    cabecera->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes whatever width is left over, so no empty strip remains at the right.
    cabecera->setStretchLastSection(true);
    tabla_->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrollable view the position comes in the viewport's coordinates, which is what
    // indexAt() and the later conversion to the screen expect.
    connect(tabla_, &QWidget::customContextMenuRequested, this, &VentanaListado::mostrar_menu);
    return tabla_;
}

void VentanaListado::buscar_usuario() {
    // The wish stays set until an answer arrives. A refresh asked in between does not undo it, so
    // the selection is still dropped.
    limpiar_seleccion_ = true;
    pedir_busqueda();
}

void VentanaListado::refrescar() { pedir_busqueda(); }

bool VentanaListado::buscando() const { return busqueda_->en_curso(); }

void VentanaListado::pedir_busqueda() {
    // One look serves the rows and the counter of all members.
    buscar_usuarios_en_segundo_plano(
        *busqueda_, campo_busqueda_->text(), lineas_escritas_,
        [this](const UsuariosEncontrados& encontrados) { mostrar_encontrados(encontrados); });
}

void VentanaListado::mostrar_encontrados(const UsuariosEncontrados& encontrados) {
    // Read and cleared in one step, so one search clears the selection once and later refreshes
    // keep it. A failed reading uses it up too, but then the table is emptied anyway.
    const bool limpiar = std::exchange(limpiar_seleccion_, false);
    if (!encontrados.leidos) {
        // Rows from an earlier reading are removed, so that they do not pass for the answer to
        // this search.
        modelo_->mostrar({}, {});
        contador_->setText(QStringLiteral("Total de usuarios: no se pudo leer"));
        avisar_fallo(
            QStringLiteral("⚠️ No se pudieron leer los usuarios: %1. Pulsá «Buscar» o escribí en la búsqueda "
                           "para reintentar.")
                .arg(encontrados.error));
        return;
    }
    avisar_fallo(QString());
    // The watcher is told which version the rows come from only after a good reading; a failure
    // returns before this.
    vigia_->mostrando(encontrados.version);
    // It holds `encontrados` by reference, so it must run before this method ends. The widths come
    // after the rows because the longest text of each column is taken from the model.
    auto llenar = [this, &encontrados] {
        modelo_->mostrar(encontrados.todos, encontrados.filas);  // the reset clears the selection
        ajustar_columnas(tabla_, [this](int columna) { return modelo_->texto_mas_largo(columna); });
    };
    if (limpiar) {
        llenar();
    } else {
        rellenar_conservando_seleccion(tabla_, *modelo_, llenar);
    }
    actualizar_contador(encontrados.total);
    // True from the first good reading on, so the window widens only once. A failed first reading
    // returns earlier and leaves the chance to the next.
    if (!std::exchange(columnas_a_la_vista_, true)) mostrar_todas_las_columnas();
}

// The columns take their widths from the first rows read, after the window
// opened at the width of the empty ones: it widens once to show them all, as
// far as the screen allows, and is left as the staff size it afterwards.
void VentanaListado::mostrar_todas_las_columnas() {
    // The columns have just changed, so the sizes the layout remembers are dropped; otherwise
    // sizeHint() could still answer with those of the empty table.
    tabla_->updateGeometry();
    if (layout() != nullptr) layout()->invalidate();
    const QRect pantalla = screen()->availableGeometry();
    // The window never shrinks here and never passes the screen's width. At 500 pixels with a hint
    // of 900 it goes to 900, or to 800 on a screen of 800.
    const int ancho = std::min(std::max(width(), sizeHint().width()), pantalla.width());
    if (ancho <= width()) return;
    resize(ancho, height());
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1365, a window
    // at 600 that grows to 900 would end at 1500, so it moves left to 466.
    if (x() + ancho > pantalla.right() + 1) move(std::max(pantalla.left(), pantalla.right() + 1 - ancho), y());
}

// The line says the last failure until a search succeeds (empty `texto`);
// a waiting mark that replaced it is left to its operation.
void VentanaListado::avisar_fallo(const QString& texto) {
    if (texto.isEmpty()) {
        // The line is shared, so it is hidden only while it still shows the failure this method
        // wrote. That is why the text is compared before fallo_dicho_ changes at the end.
        if (!fallo_dicho_.isEmpty() && linea_estado_->text() == fallo_dicho_) linea_estado_->hide();
    } else {
        linea_estado_->setText(texto);
        linea_estado_->show();
    }
    fallo_dicho_ = texto;
}

void VentanaListado::actualizar_contador(qsizetype total) {
    contador_->setText(QStringLiteral("Total de usuarios: %1").arg(total));
}

void VentanaListado::mostrar_menu(const QPoint& posicion) {
    const QModelIndex indice = tabla_->indexAt(posicion);
    // A click below the last row has no member, so no menu opens.
    if (!indice.isValid()) return;
    const QString dni = modelo_->usuario(indice.row()).dni;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu_usuario"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    menu->setToolTipsVisible(true);  // a disabled entry says why
    // "Ver foto" acts on the selected row, the cards on the selection; the rest on the row under the pointer.
    const Usuario usuario = modelo_->usuario(indice.row());
    // The actions carry a copy of the member and not the row number: the table may be refilled
    // while the menu is open, and the same row could then be someone else.
    menu->addAction(QStringLiteral("Modificar"), this, [this, usuario] { abrir_modificar(usuario); });
    sujetar_a_permiso(menu->addAction(QStringLiteral("Eliminar"), this, [this, dni] { eliminar_usuario(dni); }),
                      Permiso::eliminar_usuario);
    agregar_acciones_de_foto(menu, dni);
    agregar_acciones_de_carnet(menu, indice.row());
    agregar_acciones_de_caja(menu, usuario);
    // What the gym keeps about the member, for the member.
    menu->addSeparator();
    menu->addAction(QStringLiteral("Datos del socio"), this, [this, dni] { entregar_datos_del_socio(this, dni); });
    // popup() returns at once, unlike exec(), so the actions run after this method has ended. They
    // capture by value for that reason, and the menu deletes itself when closed.
    menu->popup(tabla_->viewport()->mapToGlobal(posicion));
}

// The camera's entry beside the file's: without a camera it stays, disabled, saying why.
void VentanaListado::agregar_acciones_de_foto(QMenu* menu, const QString& dni) {
    menu->addAction(QStringLiteral("Agregar/Cambiar Foto"), this,
                    [this, dni] { cambiar_foto_usuario(ventana_principal_, dni); });
    QAction* camara = menu->addAction(QStringLiteral("Tomar foto con la cámara"), this,
                                      [this, dni] { tomar_foto_usuario(ventana_principal_, dni); });
    const QString sin_camara = motivo_sin_camara();
    // An empty reason means there is a camera; the same text serves as the switch and as the
    // tooltip.
    camara->setEnabled(sin_camara.isEmpty());
    camara->setToolTip(sin_camara);
    // No member is captured here: the selection is read when the entry is chosen.
    menu->addAction(QStringLiteral("Ver foto"), this, &VentanaListado::ver_foto_usuario);
}

// The desk's money and freezes, on the row under the pointer.
void VentanaListado::agregar_acciones_de_caja(QMenu* menu, const Usuario& usuario) {
    menu->addSeparator();
    sujetar_a_permiso(menu->addAction(QStringLiteral("Cobrar saldo"), this,
                                      [this, usuario] {
                                          // With the list as receiver, Qt drops the connection
                                          // when the list is destroyed, so a payment finished
                                          // later does not call into it. The refresh keeps the
                                          // selection.
                                          connect(cobrar_saldo_gui(ventana_principal_, usuario),
                                                  &VentanaCobroSaldo::cobro_hecho, this, &VentanaListado::refrescar);
                                      }),
                      Permiso::cobrar);
    sujetar_a_permiso(menu->addAction(QStringLiteral("Congelar membresía"), this,
                                      [this, usuario] {
                                          connect(congelar_membresia_gui(ventana_principal_, usuario),
                                                  &VentanaCongelar::congelamiento_hecho, this,
                                                  &VentanaListado::refrescar);
                                      }),
                      Permiso::congelar);
    sujetar_a_permiso(
        menu->addAction(QStringLiteral("Descongelar"), this,
                        [this, usuario] { descongelar_membresia_gui(this, usuario, [this] { refrescar(); }); }),
        Permiso::congelar);
}

void VentanaListado::agregar_acciones_de_carnet(QMenu* menu, int fila) {
    // Fixed when the menu opens, so both entries work on the same members even if the selection
    // changes before one is chosen.
    const QList<Usuario> usuarios = usuarios_para_carnet(fila);
    menu->addSeparator();
    QAction* imprimir = menu->addAction(QStringLiteral("Imprimir carnet"), this,
                                        [this, usuarios] { imprimir_carnets_de(this, *carnets_, usuarios); });
    QAction* pdf = menu->addAction(QStringLiteral("Guardar carnet en PDF…"), this,
                                   [this, usuarios] { guardar_carnets_en_pdf(this, *carnets_, usuarios); });
    for (QAction* accion : {imprimir, pdf}) {
        // Both entries use the one waiting object, so neither can be chosen while a batch of cards
        // is being prepared.
        accion->setEnabled(!carnets_->en_curso());
        // Only a batch needs its size said: with three rows selected the tooltip reads "3 usuarios
        // elegidos".
        if (usuarios.size() > 1) accion->setToolTip(QStringLiteral("%1 usuarios elegidos").arg(usuarios.size()));
    }
}

// The list is refilled and raised after each save of a modify window it opened,
// while the list is open (a modify window outlives a closed list).
void VentanaListado::abrir_modificar(const Usuario& usuario) {
    VentanaModificar* ventana = modificar_usuario(ventana_principal_, usuario);
    // The list is the context of this connection, so a save made after it was closed finds nothing
    // to call.
    connect(ventana, &VentanaModificar::modificacion_guardada, this, [this] {
        buscar_usuario();
        volver_al_frente();
    });
}

void VentanaListado::eliminar_usuario(const QString& dni) {
    if (eliminacion_->en_curso()) return;  // one deletion at a time
    if (!mensajes::pregunta(this, QStringLiteral("Confirmar Eliminación"),
                            QStringLiteral("¿Estás seguro de que deseas eliminar este usuario?"))) {
        return;
    }
    eliminacion_->hacer([dni] { return eliminar_usuario_desde_lista(dni); },
                        [this](const Resultado& resultado) {
                            mensajes::informacion(this, QStringLiteral("Resultado"), resultado.mensaje);
                            volver_al_frente();
                            // Only a successful deletion reads the members again, and by way of a
                            // search, so the selection is dropped. After a refusal the table stays
                            // as it was.
                            if (resultado.exito) buscar_usuario();
                        });
}

std::optional<QString> VentanaListado::dni_seleccionado() const {
    const QItemSelectionModel* seleccion = tabla_->selectionModel();
    const QModelIndexList filas = seleccion->selectedRows();
    if (filas.isEmpty()) return std::nullopt;
    const QModelIndex actual = seleccion->currentIndex();
    // The current row wins if it is also selected. It may not be: Ctrl and a click that deselects
    // row 7 leave it current, and with rows 2 and 5 still selected the first one Qt lists is used.
    const int fila = actual.isValid() && seleccion->isRowSelected(actual.row()) ? actual.row() : filas.first().row();
    return modelo_->usuario(fila).dni;
}

QList<Usuario> VentanaListado::usuarios_para_carnet(int fila) const {
    const QItemSelectionModel* seleccion = tabla_->selectionModel();
    QModelIndexList elegidas = seleccion->selectedRows();
    // The selection counts only when it has at least two rows and the pointer is on one of them.
    // With 2, 5 and 9 selected, a click on 5 gives the three, and a click on 4 gives only 4.
    if (elegidas.size() < 2 || !seleccion->isRowSelected(fila)) return {modelo_->usuario(fila)};
    // Qt promises no order for selectedRows(), so the rows are sorted to make the cards follow the
    // table.
    std::sort(elegidas.begin(), elegidas.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<Usuario> usuarios;
    usuarios.reserve(elegidas.size());
    for (const QModelIndex& elegida : elegidas) usuarios.append(modelo_->usuario(elegida.row()));
    return usuarios;
}

// The leading :: picks the free function; without it the name would be looked up as this method,
// which takes no arguments.
void VentanaListado::ver_foto_usuario() { ::ver_foto_usuario(ventana_principal_, dni_seleccionado()); }

// It copies the rows the model holds, so a search narrows what is exported. Headings and cells
// walk the same list of columns, which keeps them aligned.
TablaExportable VentanaListado::tabla_mostrada() const {
    TablaExportable tabla;
    tabla.titulo = QStringLiteral("Listado de Usuarios");
    const QString busqueda = campo_busqueda_->text();
    tabla.periodo = busqueda.isEmpty()
                        ? QStringLiteral("Todos los usuarios, al %1").arg(texto_fecha(hoy()))
                        : QStringLiteral("Usuarios que coinciden con «%1», al %2").arg(busqueda, texto_fecha(hoy()));
    tabla.sin_filas = QStringLiteral("Ningún usuario.");
    for (const Columna columna : columnas_listado) tabla.encabezados.append(ModeloUsuarios::titulo(columna));
    const int filas = modelo_->rowCount();
    tabla.filas.reserve(filas);
    for (int fila = 0; fila < filas; ++fila) {
        QStringList celdas;
        for (const Columna columna : columnas_listado) {
            // The balance as a number a spreadsheet sums; the rest as shown.
            const Usuario& usuario = modelo_->usuario(fila);
            celdas.append(columna == Columna::Saldo ? texto_para_planilla(usuario.saldo)
                                                    : ModeloUsuarios::texto(usuario, columna));
        }
        tabla.filas.append(std::move(celdas));
    }
    return tabla;
}

void VentanaListado::exportar() {
    if (exportacion_->en_curso()) return;
    const QString ruta = dialogos::guardar_archivo(
        this, QStringLiteral("Exportar usuarios"), QStringLiteral("Planilla CSV (*.csv);;Documento PDF (*.pdf)"),
        QDir(QDir::homePath()).filePath(QStringLiteral("usuarios_%1.csv").arg(texto_fecha(hoy()))));
    // An empty path means the dialog was cancelled.
    if (ruta.isEmpty()) return;
    // Copied here, in the window's thread, because the model must not be read from another one
    // while a refresh may refill it.
    const TablaExportable tabla = tabla_mostrada();
    const qsizetype filas = tabla.filas.size();
    // The file may lie on a slow disk: written away from the window's thread.
    exportacion_->leer<bool>(
        [tabla, ruta] {
            // The `true` only marks that the writing finished. A failure reaches the answer below
            // as a missing value with its error text.
            exportar_tabla(tabla, ruta);
            return true;
        },
        [this, filas, ruta](const Leido<bool>& escrito) {
            if (escrito.valor) {
                mensajes::informacion(this, QStringLiteral("Exportación completada"),
                                      texto_exportados(filas, QStringLiteral("usuario"), QStringLiteral("usuarios")) +
                                          QStringLiteral(" a %1.").arg(ruta));
            } else {
                mensajes::error(this, QStringLiteral("Error"),
                                QStringLiteral("No se pudo exportar el archivo: ") + escrito.error);
            }
        });
}

void VentanaListado::volver_al_frente() {
    raise();
    activateWindow();
}

bool VentanaListado::eventFilter(QObject* objeto, QEvent* evento) {
    // On release the field already holds the new text, which on the press it would not. Any key
    // counts, arrows included, so each one searches again and drops the selection. The event then
    // goes on to the field as usual.
    if (objeto == campo_busqueda_ && evento->type() == QEvent::KeyRelease) buscar_usuario();
    return QWidget::eventFilter(objeto, evento);
}
