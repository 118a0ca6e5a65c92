/*
 * Shows the price of each plan in an editable table and saves the table as a whole. cargar reads
 * the prices and mostrar rebuilds the rows; adding or removing a pack and typing a price change
 * only the table, until guardar collects the rows with precios_de_la_tabla and passes them to
 * guardar_precios. A successful save reads the prices again, while a failed one leaves the table
 * as typed. Each row's first cell carries the plan's type and number of classes as data, so no
 * method has to parse the name displayed.
 */
#include "ventana_precios.h"

#include "colores.h"
#include "dinero.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "permisos.h"
#include "validadores.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
// Given to lectura_ as its retardo; guardado_ is built without one.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};
constexpr int columna_plan = 0;
constexpr int columna_precio = 1;
// The row's plan, kept in its first cell.
constexpr int rol_tipo = Qt::UserRole;
// Roles from Qt::UserRole upwards are left to the application and are not drawn by the views, so
// this data stays out of sight.
constexpr int rol_clases = Qt::UserRole + 1;

QPushButton* boton(const QString& nombre, const QString& texto, const QColor& color) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setFont(fuente(QStringLiteral("Arial"), 11, true));
    estilo_boton(b, color, colores::blanco, 12, 6, colores::boton_pulsado);
    return b;
}
}  // namespace

// Shown first and filled when the read answers. The window deletes itself on closing, which ends
// the life of the pointer returned.
VentanaPrecios* abrir_precios(QWidget* ventana_principal) {
    auto* ventana = new VentanaPrecios(ventana_principal);
    mostrar_al_frente(ventana);
    ventana->cargar();
    return ventana;
}

VentanaPrecios::VentanaPrecios(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_precios"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Precios"));
    resize(560, 520);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("💲 Precios"));
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    disposicion->addWidget(titulo);
    auto* pista = new QLabel(QStringLiteral("Un precio nuevo vale desde ahora; los cobros hechos conservan su monto."));
    pista->setWordWrap(true);
    pintar(pista, fondo_ventana, colores::admin_pista);
    disposicion->addWidget(pista);
    linea_aviso_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_aviso_);

    tabla_ = new QTableWidget(0, 2, this);
    tabla_->setObjectName(QStringLiteral("tabla_precios"));
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Plan"), QStringLiteral("Precio")});
    tabla_->verticalHeader()->hide();
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setFont(fuente(QStringLiteral("Arial"), 12));
    tabla_->horizontalHeader()->setSectionResizeMode(columna_plan, QHeaderView::Stretch);
    tabla_->setColumnWidth(columna_precio, 180);
    disposicion->addWidget(tabla_, 1);

    auto* fila_paquete = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Clases del paquete:"));
    pintar(etiqueta, fondo_ventana, colores::blanco);
    campo_clases_ = new QLineEdit;
    campo_clases_->setObjectName(QStringLiteral("campo_clases_paquete"));
    campo_clases_->setFixedWidth(60);
    campo_clases_->setAlignment(Qt::AlignCenter);
    // setValidator does not take ownership, so the field is made the validator's parent and
    // deletes it along with itself.
    campo_clases_->setValidator(new ValidadorTexto(solo_limite_clases, campo_clases_));
    boton_agregar_ =
        boton(QStringLiteral("boton_agregar_paquete"), QStringLiteral("➕ Agregar paquete"), colores::boton_exportar);
    boton_quitar_ =
        boton(QStringLiteral("boton_quitar_paquete"), QStringLiteral("Quitar paquete"), colores::boton_inactivos);
    fila_paquete->addWidget(etiqueta);
    fila_paquete->addWidget(campo_clases_);
    fila_paquete->addWidget(boton_agregar_);
    fila_paquete->addStretch(1);
    fila_paquete->addWidget(boton_quitar_);
    disposicion->addLayout(fila_paquete);

    auto* fila_botones = new QHBoxLayout;
    boton_guardar_ = boton(QStringLiteral("boton_guardar"), QStringLiteral("💾 Guardar"), colores::boton_registrar);
    auto* cerrar = boton(QStringLiteral("boton_cerrar"), QStringLiteral("Cerrar"), colores::boton_cerrar_reporte);
    fila_botones->addStretch(1);
    fila_botones->addWidget(boton_guardar_);
    fila_botones->addWidget(cerrar);
    disposicion->addLayout(fila_botones);

    connect(boton_agregar_, &QPushButton::clicked, this, &VentanaPrecios::agregar_paquete);
    // Return in the field does the same as the button, which is why the field is disabled too for
    // those who may not set prices.
    connect(campo_clases_, &QLineEdit::returnPressed, this, &VentanaPrecios::agregar_paquete);
    connect(boton_quitar_, &QPushButton::clicked, this, &VentanaPrecios::quitar_paquete);
    connect(boton_guardar_, &QPushButton::clicked, this, &VentanaPrecios::guardar);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    lectura_ = new EsperaDeVentana(
        this,
        {.linea = linea_aviso_, .texto = QStringLiteral("⏳ Leyendo los precios…"), .retardo = retardo_de_las_marcas});
    guardado_ = new EsperaDeVentana(this, {.boton = boton_guardar_, .texto = QStringLiteral("Guardando…")});

    // Everyone sees the prices; only an administrator changes them.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::fijar_precios)) {
        tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The list type is spelled out because the elements are pointers to different classes,
        // from which no common type would be deduced.
        for (QWidget* w :
             std::initializer_list<QWidget*>{boton_agregar_, boton_quitar_, boton_guardar_, campo_clases_}) {
            w->setEnabled(false);
            w->setToolTip(*motivo);
        }
    }
}

// A successful read replaces every row, so prices typed and not yet saved are lost; a failed one
// leaves the table as it was. precios_leidos is emitted in both cases, and tells that the read has
// ended, not that it went well.
void VentanaPrecios::cargar() {
    lectura_->leer_la_ultima<QList<Precio>>(&obtener_precios, [this](const Leido<QList<Precio>>& leido) {
        if (leido.valor) {
            linea_aviso_->hide();
            mostrar(*leido.valor);
        } else {
            linea_aviso_->setText(QStringLiteral("⚠️ No se pudieron leer los precios: ") + leido.error);
            linea_aviso_->show();
        }
        Q_EMIT precios_leidos();
    });
}

// Covers both kinds of work: a read of the prices and a save.
bool VentanaPrecios::ocupada() const { return lectura_->en_curso() || guardado_->en_curso(); }

// The monthly and the three times a week always, priced or not; then each pack.
void VentanaPrecios::mostrar(const QList<Precio>& precios) {
    // Emptying the table also deletes the items of the old rows, so no pointer to an item may be
    // kept across a call to mostrar.
    tabla_->setRowCount(0);
    for (const QString& tipo : {tipo_mensual, tipo_tres_veces}) {
        // No value means no price set, which is not the same as a price of 0: the first gives an
        // empty cell, the second an amount. The 0 put in its place below is never displayed,
        // because con_precio is then false.
        const std::optional<qint64> monto = precio_del_plan(precios, tipo);
        agregar_fila({tipo, 0, monto.value_or(0)}, monto.has_value());
    }
    for (const Precio& precio : precios) {
        // The two fixed plans were added above and are skipped here; packs keep the order of the
        // list.
        if (precio.tipo_membresia == tipo_clases) agregar_fila(precio, true);
    }
}

// Fills both cells of the new row. insertRow alone leaves them without items, and the other
// methods use what item() returns without checking for null, so rows should be added only through
// here.
void VentanaPrecios::agregar_fila(const Precio& precio, bool con_precio) {
    const int fila = tabla_->rowCount();
    tabla_->insertRow(fila);
    auto* plan = new QTableWidgetItem(nombre_del_plan(precio.tipo_membresia, precio.clases));
    // Only the plan's name is locked; the price cell keeps the default flags and can be edited
    // where the table's edit triggers allow it.
    plan->setFlags(plan->flags() & ~Qt::ItemIsEditable);
    plan->setData(rol_tipo, precio.tipo_membresia);
    plan->setData(rol_clases, precio.clases);
    tabla_->setItem(fila, columna_plan, plan);
    auto* monto = new QTableWidgetItem(con_precio ? texto_monto(precio.monto) : QString());
    monto->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    monto->setToolTip(QStringLiteral("Doble clic para escribir el precio, por ejemplo 12.500,00"));
    tabla_->setItem(fila, columna_precio, monto);
}

void VentanaPrecios::agregar_paquete() {
    // toInt gives 0 for an empty or unreadable text, so the one test below catches those along
    // with a typed 0.
    const int clases = campo_clases_->text().toInt();
    if (clases < 1) {
        mensajes::advertencia(this, QStringLiteral("Precios"),
                              QStringLiteral("Escribí la cantidad de clases del paquete (de 1 a 99)."));
        return;
    }
    for (int fila = 0; fila < tabla_->rowCount(); ++fila) {
        const QTableWidgetItem* plan = tabla_->item(fila, columna_plan);
        // Type and number of classes together identify a pack. With a pack of 8 in the table,
        // typing 8 again stops here with the warning, while 12 gets through and becomes a new row.
        if (plan->data(rol_tipo).toString() == tipo_clases && plan->data(rol_clases).toInt() == clases) {
            mensajes::advertencia(this, QStringLiteral("Precios"),
                                  QStringLiteral("Ya está el %1.").arg(nombre_del_plan(tipo_clases, clases).toLower()));
            return;
        }
    }
    // The pack starts with an empty price, not 0, and nothing is stored yet. A pack cannot be left
    // empty when saving, so the editor is opened on its price cell straight away.
    agregar_fila({tipo_clases, clases, 0}, false);
    campo_clases_->clear();
    tabla_->setCurrentCell(tabla_->rowCount() - 1, columna_precio);
    tabla_->editItem(tabla_->item(tabla_->rowCount() - 1, columna_precio));
}

// Takes the row out of the table only; the pack is then missing from the list that the next
// guardar sends, and until that save a new cargar brings it back.
void VentanaPrecios::quitar_paquete() {
    const int fila = tabla_->currentRow();
    // currentRow is -1 when there is no current cell, so that is tested before item() is used. The
    // two fixed plans are refused here, which keeps their rows in the table.
    if (fila < 0 || tabla_->item(fila, columna_plan)->data(rol_tipo).toString() != tipo_clases) {
        mensajes::advertencia(this, QStringLiteral("Precios"), QStringLiteral("Seleccioná un paquete de clases."));
        return;
    }
    tabla_->removeRow(fila);
}

// Gives the prices in row order, or no value at the first one that cannot be read; the rows after
// it are not looked at. An empty list is a valid result: with both fixed plans blank and no packs,
// it is returned and guardar goes on to save it.
std::optional<QList<Precio>> VentanaPrecios::precios_de_la_tabla() {
    QList<Precio> precios;
    for (int fila = 0; fila < tabla_->rowCount(); ++fila) {
        const QTableWidgetItem* plan = tabla_->item(fila, columna_plan);
        const QString texto = tabla_->item(fila, columna_precio)->text();
        const QString tipo = plan->data(rol_tipo).toString();
        const int clases = plan->data(rol_clases).toInt();
        // A monthly or three-times plan left empty has no price; a pack needs one.
        if (texto.trimmed().isEmpty() && tipo != tipo_clases) continue;
        // An empty pack price comes this far on purpose, so that it is reported like any other
        // unreadable amount.
        const MontoLeido leido = leer_monto(texto);
        if (!leido.centavos) {
            mensajes::error(this, QStringLiteral("Error"),
                            QStringLiteral("Precio de %1: %2").arg(plan->text(), leido.error));
            // Once the box is dismissed, the cell at fault becomes the current one, ready to be
            // corrected.
            tabla_->setCurrentCell(fila, columna_precio);
            return std::nullopt;
        }
        precios.append({tipo, clases, *leido.centavos});
    }
    return precios;
}

void VentanaPrecios::guardar() {
    // Stops a second save while one is running, before the table is read or any error box appears.
    if (guardado_->en_curso()) return;
    const std::optional<QList<Precio>> precios = precios_de_la_tabla();
    // The error was already shown by precios_de_la_tabla, so there is nothing more to say here.
    if (!precios) return;
    // The task owns a copy of the list, so it needs neither the table nor this function's local
    // variable by the time it runs.
    guardado_->hacer([precios = *precios] { return guardar_precios(precios); },
                     [this](const Resultado& resultado) {
                         if (!resultado.exito) {
                             mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                             // Leaves without reading again, so what was typed stays in the table
                             // for another try.
                             return;
                         }
                         mensajes::informacion(this, QStringLiteral("Precios"), resultado.mensaje);
                         Q_EMIT precios_guardados();
                         // Rebuilds the table from what is now stored, so amounts appear as
                         // texto_monto writes them and not as they were typed.
                         cargar();
                     });
}
