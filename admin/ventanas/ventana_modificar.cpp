/*
 * Builds a form from one member's data and, when its button is clicked, passes what the form then
 * holds to actualizar_usuario. The DNI is kept from the constructor and has no field, so the save
 * goes to the member the window was opened for. The save goes through guardado_, whose second
 * callable gets the answer, shows its message, closes the window and then emits
 * modificacion_guardada, so listeners hear of it after the user has dismissed the box.
 */
#include "ventana_modificar.h"

#include "estilo.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "usuarios.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QFont fuente_modificar() { return fuente(QStringLiteral("Arial"), 14); }

QLabel* etiqueta(const QString& texto) {
    auto* label = new QLabel(texto);
    label->setFont(fuente_modificar());
    return label;
}

QRadioButton* opcion(const QString& nombre_objeto, const QString& texto, bool marcada) {
    auto* radio = new QRadioButton(texto);
    radio->setObjectName(nombre_objeto);
    radio->setFont(fuente_modificar());
    radio->setChecked(marcada);
    return radio;
}
}  // namespace

// The window deletes itself on closing (WA_DeleteOnClose), so the pointer returned is good only
// until then.
VentanaModificar* modificar_usuario(QWidget* ventana_principal, const Usuario& usuario) {
    auto* ventana = new VentanaModificar(ventana_principal, usuario);
    mostrar_al_frente(ventana);
    return ventana;
}

// Qt::Window makes this a window of its own even with a parent, which still deletes it if the
// parent goes first. dni_ and tipo_actual_ are copies, so the caller's usuario need not outlive
// the call.
VentanaModificar::VentanaModificar(QWidget* ventana_principal, const Usuario& usuario)
    : QWidget(ventana_principal, Qt::Window), dni_(usuario.dni), tipo_actual_(usuario.tipo_membresia) {
    setObjectName(QStringLiteral("ventana_modificar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Modificar Usuario"));

    campo_nombre_ = campo(QStringLiteral("campo_nombre"), usuario.nombre);
    campo_apellido_ = campo(QStringLiteral("campo_apellido"), usuario.apellido);
    campo_emergencia_ = campo(QStringLiteral("campo_emergencia"), usuario.numero_emergencia.value_or(QString()));
    // No radio for a class pack: such a member starts with neither on and keeps the type.
    radio_mensual_ = opcion(QStringLiteral("radio_mensual"), QStringLiteral("Mensual"), tipo_actual_ == tipo_mensual);
    radio_tres_veces_ = opcion(QStringLiteral("radio_tres_veces"), QStringLiteral("3 veces por semana"),
                               tipo_actual_ == tipo_tres_veces);
    // The group keeps the radios exclusive yet lets both start off. Once one is clicked, a click
    // can only move the mark to the other, so a class pack can no longer be kept except by opening
    // the window again.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(radio_mensual_);
    grupo->addButton(radio_tres_veces_);

    auto* guardar = new QPushButton(QStringLiteral("Guardar Cambios"));
    guardar->setObjectName(QStringLiteral("boton_guardar"));
    guardar->setFont(fuente_modificar());
    connect(guardar, &QPushButton::clicked, this, &VentanaModificar::guardar_modificaciones);
    guardado_ = new EsperaDeVentana(this, {.boton = guardar, .texto = QStringLiteral("Guardando…")});

    auto* grilla = new QGridLayout(this);
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(5);
    grilla->addWidget(etiqueta(QStringLiteral("Nombre:")), 0, 0);
    grilla->addWidget(campo_nombre_, 0, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Apellido:")), 1, 0);
    grilla->addWidget(campo_apellido_, 1, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Tipo de Membresía:")), 2, 0);
    grilla->addWidget(radio_mensual_, 2, 1);
    grilla->addWidget(radio_tres_veces_, 2, 2);
    grilla->addWidget(etiqueta(QStringLiteral("Número de Emergencia:")), 3, 0);
    grilla->addWidget(campo_emergencia_, 3, 1);
    // Rows 4 and 6 hold no widget: their minimum height of 20 leaves a gap above and below the
    // button in row 5.
    grilla->setRowMinimumHeight(4, 20);
    grilla->addWidget(guardar, 5, 0, 1, 2);
    grilla->setRowMinimumHeight(6, 20);
}

QLineEdit* VentanaModificar::campo(const QString& nombre_objeto, const QString& texto) {
    auto* campo = new QLineEdit(texto);
    campo->setObjectName(nombre_objeto);
    campo->setFont(fuente_modificar());
    campo->setCursorPosition(0);  // the start of a long value in sight, not its end
    return campo;
}

// A member whose type is neither mensual nor tres veces opens with both radios off; if none is
// clicked, the last line gives back the type the member came with.
QString VentanaModificar::tipo_elegido() const {
    if (radio_mensual_->isChecked()) return tipo_mensual;
    if (radio_tres_veces_->isChecked()) return tipo_tres_veces;
    return tipo_actual_;
}

void VentanaModificar::guardar_modificaciones() {
    // The fields are read here, in the window's thread, and travel as copies, so the task touches
    // no widget while it runs.
    guardado_->hacer(
        [dni = dni_, nombre = campo_nombre_->text(), apellido = campo_apellido_->text(), tipo = tipo_elegido(),
         emergencia = campo_emergencia_->text()] {
            return actualizar_usuario(dni, nombre, apellido, tipo, emergencia);
        },
        [this](const Resultado& resultado) {
            mensajes::informacion(this, QStringLiteral("Resultado"), resultado.mensaje);
            close();
            // close() only schedules the deletion that WA_DeleteOnClose asks for, so this object
            // and dni_ still exist for the signal.
            Q_EMIT modificacion_guardada(dni_);
        });
}
