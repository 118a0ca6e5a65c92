/*
 * Shows the list of copies and drives two operations, copying and restoring, that run in a
 * CopiasAutomaticas object received from outside. A button asks that object to start, and its
 * signals bring back the progress and the end, also for copies that were not asked for here.
 * habilitar switches the window between idle and busy. Both end handlers release the window and
 * read the list again before they show a box.
 */
#include "ventana_copias.h"

#include "base.h"
#include "colores.h"
#include "copias_automaticas.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_copias.h"
#include "permisos_en_ventanas.h"
#include "tablas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
const QString titulo_ventana = QStringLiteral("Copias de seguridad");
// A read that answers within this shows no waiting marks.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};
}  // namespace

VentanaCopias::VentanaCopias(QWidget* ventana_principal, CopiasAutomaticas* copias)
    : QWidget(ventana_principal, Qt::Window), copias_(copias) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo_ventana);
    resize(1000, 460);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("💾 Copias de seguridad"), this);
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    disposicion->addWidget(titulo);

    modelo_ = new ModeloCopias(this);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_copias"));
    tabla_->setModel(modelo_);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->verticalHeader()->hide();
    tabla_->horizontalHeader()->setStretchLastSection(true);
    disposicion->addWidget(tabla_, 1);

    paso_ = new QLabel(this);
    paso_->setObjectName(QStringLiteral("paso_copia"));
    pintar(paso_, fondo_ventana, colores::blanco);
    disposicion->addWidget(paso_);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("barra_copia"));
    barra_->setRange(0, 100);
    barra_->hide();
    disposicion->addWidget(barra_);
    disposicion->addWidget(crear_botones());

    // Needed before llenar, which reads through it. The signals are connected whether or not
    // something is running, so a window opened during a copy follows it to the end.
    lectura_ = new EsperaDeVentana(this, {.retardo = retardo_de_las_marcas});
    connect(copias_, &CopiasAutomaticas::avance, this, &VentanaCopias::mostrar_avance);
    connect(copias_, &CopiasAutomaticas::copia_terminada, this, &VentanaCopias::copia_terminada);
    connect(copias_, &CopiasAutomaticas::restauracion_terminada, this, &VentanaCopias::restauracion_terminada);
    llenar();
    // If an operation is already running, the window opens with its buttons disabled and the bar
    // in sight.
    habilitar(!copias_->ocupada());
    // Comes after habilitar, which when idle clears paso_ and enables "Copiar ahora"; in the
    // opposite order it would wipe this text and undo the disabling.
    if (const QString servidor = copias_a_cargo_del_servidor(); !servidor.isEmpty()) {
        paso_->setText(servidor);
        paso_->setWordWrap(true);
        boton_copiar_->setEnabled(false);
        boton_restaurar_->setEnabled(false);
    }
}

// Sets boton_copiar_ and boton_restaurar_, which habilitar uses without a check, so the
// constructor calls this first.
QWidget* VentanaCopias::crear_botones() {
    auto* botones = new QWidget(this);
    auto* fila = new QHBoxLayout(botones);
    fila->setContentsMargins(0, 0, 0, 0);
    boton_copiar_ = new QPushButton(QStringLiteral("Copiar ahora"), botones);
    boton_copiar_->setObjectName(QStringLiteral("boton_copiar_ahora"));
    estilo_boton(boton_copiar_, colores::boton_registrar, colores::blanco, 15, 10, colores::boton_pulsado);
    boton_restaurar_ = new QPushButton(QStringLiteral("Restaurar…"), botones);
    boton_restaurar_->setObjectName(QStringLiteral("boton_restaurar"));
    estilo_boton(boton_restaurar_, colores::boton_copias, colores::blanco, 15, 10, colores::boton_pulsado);
    fila->addWidget(boton_copiar_);
    fila->addStretch(1);
    fila->addWidget(boton_restaurar_);
    connect(boton_copiar_, &QPushButton::clicked, this, &VentanaCopias::copiar_ahora);
    connect(boton_restaurar_, &QPushButton::clicked, this, &VentanaCopias::restaurar_elegida);
    return botones;
}

void VentanaCopias::llenar() {
    lectura_->leer_la_ultima<QList<CopiaListada>>(
        [] { return listar_copias(); },
        [this](const Leido<QList<CopiaListada>>& leido) {
            if (leido.valor) {
                mostrar_lista(*leido.valor);
            } else {
                // The model is not touched on a failure, so the rows from the last good read stay
                // in the table.
                paso_->setText(QStringLiteral("⚠️ No se pudo leer la lista de copias: ") + leido.error);
            }
        });
}

bool VentanaCopias::leyendo() const { return lectura_->en_curso(); }

void VentanaCopias::mostrar_lista(QList<CopiaListada> copias) {
    modelo_->llenar(std::move(copias), ahora());
    // Gives ajustar_columnas the longest text of a column, counted in characters. The search
    // starts from the heading, so a heading of 6 characters gives way to a cell of 16, and an
    // empty list is measured by its headings.
    ajustar_columnas(tabla_, [this](int columna) {
        QString largo = modelo_->headerData(columna, Qt::Horizontal).toString();
        for (int fila = 0; fila < modelo_->rowCount(); ++fila) {
            const QString texto = modelo_->index(fila, columna).data().toString();
            if (texto.size() > largo.size()) largo = texto;
        }
        return largo;
    });
    // Gives "Restaurar…" a copy to work on from the start. With an empty list nothing is selected
    // and restaurar_elegida asks for a choice.
    if (modelo_->rowCount() > 0) tabla_->selectRow(0);
}

// Being idle is enough for the copy button, while the restore button also depends on the user's
// permission. The step text is cleared only on becoming idle; during work it belongs to
// mostrar_avance.
void VentanaCopias::habilitar(bool libre) {
    boton_copiar_->setEnabled(libre);
    sujetar_a_permiso(boton_restaurar_, Permiso::restaurar_copia, libre);
    barra_->setVisible(!libre);
    if (libre) paso_->clear();
}

// Marks the window busy on each signal, which is how an automatic copy that starts while the
// window is open disables the buttons. An empty step moves the bar and keeps the text already
// there.
void VentanaCopias::mostrar_avance(int porcentaje, const QString& paso) {
    habilitar(false);
    barra_->setValue(porcentaje);
    if (!paso.isEmpty()) paso_->setText(paso);
}

void VentanaCopias::copiar_ahora() {
    // A refused request changes nothing. The mark is set after a true answer, so a refusal cannot
    // claim the result of somebody else's copy.
    if (!copias_->copiar_ahora()) return;
    pedida_aqui_ = true;
    habilitar(false);
}

void VentanaCopias::copia_terminada(const ResultadoCopia& resultado) {
    // Goes before llenar because it clears paso_, the label where a failed list read leaves its
    // message.
    habilitar(true);
    llenar();
    if (!std::exchange(pedida_aqui_, false)) return;  // an automatic copy: the panel's line tells
    // Three endings: a failure with its motive, a copy made with a warning, and a plain success.
    // The warning completes the sentence begun with "pero", so aviso has to read as its second
    // half.
    if (!resultado.exito) {
        mensajes::error(this, titulo_ventana, QStringLiteral("No se pudo hacer la copia: ") + resultado.motivo);
    } else if (!resultado.aviso.isEmpty()) {
        mensajes::advertencia(this, titulo_ventana, QStringLiteral("La copia se hizo, pero ") + resultado.aviso);
    } else {
        mensajes::informacion(this, titulo_ventana, QStringLiteral("Copia hecha y verificada: ") + resultado.carpeta);
    }
}

void VentanaCopias::restaurar_elegida() {
    const QModelIndexList elegidas = tabla_->selectionModel()->selectedRows();
    if (elegidas.isEmpty()) {
        mensajes::advertencia(this, titulo_ventana, QStringLiteral("Elegí en la lista la copia que querés restaurar."));
        return;
    }
    // Taken by value before the question is asked: the list may be read again while the box is
    // open, and the copy restored must be the one named in it.
    const CopiaListada copia = modelo_->copia(elegidas.first().row());
    const QString pregunta =
        QStringLiteral(
            "¿Restaurar la copia del %1 (%2 socios, %3 fotos)?\n\nLos datos y las fotos de ahora se "
            "reemplazan por los de la copia. Antes se guarda una copia del estado actual, para poder "
            "deshacerlo.")
            .arg(copia.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
            .arg(copia.filas.usuarios)
            .arg(copia.fotos);
    if (!mensajes::pregunta(this, QStringLiteral("Restaurar copia"), pregunta)) return;
    // The window turns busy only if the restore did start; restauracion_terminada releases it.
    if (copias_->restaurar(copia.carpeta)) habilitar(false);
}

void VentanaCopias::restauracion_terminada(const Resultado& resultado) {
    habilitar(true);
    llenar();
    if (resultado.exito) {
        // Sent before the box, so that views showing members can reload without waiting for the
        // user to close it. A failed restore does not send it.
        emit datos_restaurados();
        mensajes::informacion(this, titulo_ventana, resultado.mensaje);
    } else {
        mensajes::error(this, titulo_ventana, resultado.mensaje);
    }
}

VentanaCopias* abrir_copias_de_seguridad(QWidget* ventana_principal, CopiasAutomaticas* copias) {
    auto* ventana = new VentanaCopias(ventana_principal, copias);
    ventana->show();
    return ventana;
}
