/*
 * Shows the staff accounts in a table and lets one be added, disabled, enabled or given a new
 * password. cargar reads the accounts through lectura_ and hands them to modelo_, which the table
 * displays; each change, made here through cambio_ or in a DialogoCuenta, ends by calling cargar
 * again, so the table follows what is stored and is not patched by hand. The selected row decides
 * which account an action is for and what the enable button says.
 */
#include "ventana_personal.h"

#include "colores.h"
#include "cuentas.h"
#include "dialogo_cuenta.h"
#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "modelo_personal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QColor& color) {
    auto* nuevo = new QPushButton(texto, padre);
    nuevo->setObjectName(nombre);
    estilo_boton(nuevo, color, colores::blanco, 15, 8, colores::boton_pulsado);
    return nuevo;
}
}  // namespace

// The window is shown before the read starts, so it opens at once and fills when the accounts
// arrive. It deletes itself on closing, so the pointer returned must not be used after that.
VentanaPersonal* abrir_personal(QWidget* ventana_principal) {
    auto* ventana = new VentanaPersonal(ventana_principal);
    mostrar_al_frente(ventana);
    ventana->cargar();
    return ventana;
}

// The order of construction matters: lectura_ is given linea_estado_ and cambio_ is given
// boton_habilitar_, so both widgets must exist first. actualizar_botones comes last because it
// uses the table, the model and the button.
VentanaPersonal::VentanaPersonal(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window) {
    setObjectName(QStringLiteral("ventana_personal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("👥 Personal"));
    resize(820, 460);
    pintar_fondo(this, fondo_ventana);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("Cuentas del personal"), this);
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    columna->addWidget(titulo);
    auto* explicacion = new QLabel(
        QStringLiteral("Una cuenta por persona. Las cuentas no se borran (la auditoría las nombra): se deshabilitan."),
        this);
    pintar(explicacion, fondo_ventana, colores::admin_pista);
    columna->addWidget(explicacion);
    linea_estado_ = crear_linea_de_aviso(this, fondo_ventana);
    columna->addWidget(linea_estado_);
    crear_tabla();
    columna->addWidget(tabla_, 1);
    columna->addWidget(crear_botones());
    lectura_ = new EsperaDeVentana(this, {.linea = linea_estado_, .texto = QStringLiteral("⏳ Leyendo las cuentas…")});
    cambio_ = new EsperaDeVentana(this, {.boton = boton_habilitar_, .texto = QStringLiteral("Guardando…")});
    actualizar_botones();
}

void VentanaPersonal::crear_tabla() {
    modelo_ = new ModeloPersonal(this);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("tabla_personal"));
    // A child widget inherits its parent's palette; the application's own Window colour is put
    // back so the table does not take the one of this window.
    QPalette claro = tabla_->palette();
    claro.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    tabla_->setPalette(claro);
    tabla_->setModel(modelo_);
    tabla_->verticalHeader()->hide();
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->horizontalHeader()->setStretchLastSection(true);
    // Only the first element names std::pair, which is enough for the list's type to be deduced.
    // The four widths add up to 630 of the 780 pixels between the side margins; the last section
    // stretches over the rest.
    for (const auto& [columna, ancho] : {std::pair{0, 150}, {1, 130}, {2, 190}, {3, 160}}) {
        tabla_->setColumnWidth(columna, ancho);
    }
    // setModel gives the view a new selection model, so this connection has to come after it; one
    // made earlier would listen to an object no longer in use.
    connect(tabla_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VentanaPersonal::actualizar_botones);
}

QWidget* VentanaPersonal::crear_botones() {
    auto* franja = new QWidget(this);
    auto* fila = new QHBoxLayout(franja);
    fila->setContentsMargins(0, 0, 0, 0);
    QPushButton* agregar =
        boton(franja, QStringLiteral("boton_agregar"), QStringLiteral("➕ Agregar cuenta…"), colores::boton_registrar);
    // This text is provisional: actualizar_botones sets it again whenever the selection changes or
    // a read ends.
    boton_habilitar_ =
        boton(franja, QStringLiteral("boton_habilitar"), QStringLiteral("Deshabilitar"), colores::boton_inactivos);
    boton_restablecer_ = boton(franja, QStringLiteral("boton_restablecer"), QStringLiteral("🔑 Restablecer contraseña…"),
                               colores::boton_personal);
    QPushButton* cerrar =
        boton(franja, QStringLiteral("boton_cerrar"), QStringLiteral("Cerrar"), colores::boton_sesion);
    fila->addWidget(agregar);
    fila->addWidget(boton_habilitar_);
    fila->addWidget(boton_restablecer_);
    fila->addStretch(1);
    fila->addWidget(cerrar);
    connect(agregar, &QPushButton::clicked, this, &VentanaPersonal::agregar);
    connect(boton_habilitar_, &QPushButton::clicked, this, &VentanaPersonal::alternar_habilitada);
    connect(boton_restablecer_, &QPushButton::clicked, this, &VentanaPersonal::restablecer);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    return franja;
}

// On failure the model is left alone, so the accounts read before stay in the table under the
// warning. On success the line is hidden, which also removes the warning of an earlier failed
// read.
void VentanaPersonal::cargar() {
    lectura_->leer_la_ultima<QList<CuentaDePersonal>>(
        &obtener_cuentas, [this](const Leido<QList<CuentaDePersonal>>& leido) {
            if (leido.valor) {
                linea_estado_->hide();
                modelo_->mostrar(*leido.valor);
            } else {
                linea_estado_->setText(QStringLiteral("⚠️ No se pudieron leer las cuentas: ") + leido.error);
                linea_estado_->show();
            }
            // Called directly because a model reset drops the selection without emitting
            // selectionChanged, and the button would keep the text of the account selected before.
            actualizar_botones();
        });
}

// True while a change is being saved too, not just during a read.
bool VentanaPersonal::leyendo() const { return lectura_->en_curso() || cambio_->en_curso(); }

// The table selects single whole rows, so the list holds one index at most and the first is the
// answer; with nothing selected there is no value.
std::optional<int> VentanaPersonal::fila_elegida() const {
    const QModelIndexList filas = tabla_->selectionModel()->selectedRows();
    if (filas.isEmpty()) return std::nullopt;
    return filas.first().row();
}

// "Deshabilitar" or "Habilitar", as the selected account stands.
void VentanaPersonal::actualizar_botones() {
    const std::optional<int> fila = fila_elegida();
    // Null when no row is selected, and the button then reads "Deshabilitar", as it does for an
    // active account.
    const CuentaDePersonal* cuenta = fila ? modelo_->cuenta(*fila) : nullptr;
    boton_habilitar_->setText(cuenta != nullptr && !cuenta->activa ? QStringLiteral("Habilitar")
                                                                   : QStringLiteral("Deshabilitar"));
}

// show() returns at once, so the list is read again from the dialog's signal and not after this
// call. A dialog dismissed without emitting it causes no read.
void VentanaPersonal::agregar() {
    auto* dialogo = new DialogoCuenta(this, DialogoCuenta::Forma::alta);
    connect(dialogo, &DialogoCuenta::cuenta_guardada, this, &VentanaPersonal::cargar);
    dialogo->show();
}

void VentanaPersonal::restablecer() {
    const std::optional<int> fila = fila_elegida();
    if (!fila) {
        mensajes::advertencia(this, QStringLiteral("Personal"), QStringLiteral("Seleccioná una cuenta."));
        return;
    }
    // The dialog is opened for the account name in the selected row; its signal leads back to
    // cargar, as in agregar.
    auto* dialogo = new DialogoCuenta(this, DialogoCuenta::Forma::restablecer, modelo_->cuenta(*fila)->cuenta);
    connect(dialogo, &DialogoCuenta::cuenta_guardada, this, &VentanaPersonal::cargar);
    dialogo->show();
}

void VentanaPersonal::alternar_habilitada() {
    const std::optional<int> fila = fila_elegida();
    if (!fila) {
        mensajes::advertencia(this, QStringLiteral("Personal"), QStringLiteral("Seleccioná una cuenta."));
        return;
    }
    // Copied before the question is asked: the name and state used below stay those of the row
    // chosen, even if the model gets new contents meanwhile.
    const CuentaDePersonal cuenta = *modelo_->cuenta(*fila);
    // Only disabling asks first, since it shuts someone out; with activa false the condition stops
    // at its first half and enabling goes straight on.
    if (cuenta.activa && !mensajes::pregunta(this, QStringLiteral("Personal"),
                                             QStringLiteral("¿Deshabilitar la cuenta «%1»? No podrá iniciar sesión "
                                                            "hasta que un administrador la habilite.")
                                                 .arg(cuenta.cuenta)))
        return;
    // The new state is the opposite of the one displayed, worked out here and sent as a fixed
    // value: an account shown as active is sent false. The task carries its own copies and touches
    // neither table nor model.
    cambio_->hacer([nombre = cuenta.cuenta, activa = !cuenta.activa] { return habilitar_cuenta(nombre, activa); },
                   [this](const Resultado& resultado) {
                       if (!resultado.exito) mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                       // Read again after a failure as well, since the state shown may be the very
                       // thing that was out of date.
                       cargar();
                   });
}
