#include "lectura_de_tarjeta.h"

#include "tarjeta_dni.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Keys that only change what the next one types: a scanner presses Shift
// around every capital and "@", as a keyboard does.
bool es_modificador(int tecla) {
    switch (tecla) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Mode_switch: return true;
        default: return false;
    }
}
}  // namespace

LecturaDeTarjeta::LecturaDeTarjeta(QLineEdit* dni, QLineEdit* nombre, QLineEdit* apellido)
    : QObject(dni), dni_(dni), nombre_(nombre), apellido_(apellido) {
    for (QLineEdit* campo : {dni_, nombre_, apellido_}) {
        if (campo != nullptr) campo->installEventFilter(this);
    }
}

bool LecturaDeTarjeta::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    return tecla(static_cast<QLineEdit*>(objeto), *static_cast<QKeyEvent*>(evento));
}

// True when the key is taken: the Enter that ends a card's burst.
bool LecturaDeTarjeta::tecla(QLineEdit* campo, const QKeyEvent& evento) {
    if (es_modificador(evento.key())) return false;
    const bool seguida =
        campo == campo_ && !teclas_.isEmpty() && evento.timestamp() - ultima_tecla_ <= milisegundos_entre_teclas;
    ultima_tecla_ = evento.timestamp();
    if (evento.key() == Qt::Key_Return || evento.key() == Qt::Key_Enter) {
        const bool leida = seguida && completar(campo);
        teclas_.clear();
        return leida;
    }
    const QString texto = evento.text();
    if (texto.isEmpty() || !texto.front().isPrint() ||
        (evento.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        teclas_.clear();  // an edit, a move or a shortcut: no scanner types those
        return false;
    }
    if (!seguida) {
        campo_ = campo;
        antes_ = campo->text();
        teclas_.clear();
    }
    teclas_ += texto;
    return false;
}

bool LecturaDeTarjeta::completar(QLineEdit* campo) {
    auto texto_de = [campo, this](QLineEdit* otro) {
        if (otro == nullptr) return QString();
        return otro == campo ? antes_ : otro->text();
    };
    const std::optional<CamposPersona> campos =
        completar_con_tarjeta({teclas_, texto_de(nombre_), texto_de(apellido_)});
    if (!campos) return false;
    campo->setText(antes_);
    // A field keeps what the staff typed (and its cursor) when the card leaves it so.
    auto poner = [](QLineEdit* destino, const QString& texto) {
        if (destino != nullptr && destino->text() != texto) destino->setText(texto);
    };
    poner(dni_, campos->dni);
    poner(nombre_, campos->nombre);
    poner(apellido_, campos->apellido);
    Q_EMIT tarjeta_leida();
    return true;
}
