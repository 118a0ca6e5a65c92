/*
 * Shows messages and questions in modal boxes or, while captura is set, records them and opens no
 * box. Each function in mensajes first offers its message to capturar and shows the box only if
 * that declines. MensajesDePrueba creates the capture and deletes it at the end of its life; in
 * between, yes/no questions and option choices are answered from two separate queues, each in the
 * order given.
 */
#include "mensajes.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
struct Captura {
    QList<bool> respuestas;
    QList<int> opciones;
    QList<MensajeMostrado> mostrados;
    // Counts both kinds of question, yes/no and options, that found their queue empty.
    int sin_respuesta = 0;
};
Captura* captura = nullptr;

// A box with its buttons in Spanish, whatever translations are installed.
QMessageBox::StandardButton mostrar(QMessageBox::Icon icono, QWidget* dueno, const QString& titulo,
                                    const QString& texto, bool con_pregunta) {
    QMessageBox caja(icono, titulo, texto, QMessageBox::NoButton, dueno);
    if (con_pregunta) {
        // Only the text of the standard button changes, so exec() still reports Yes or No whatever
        // the label says.
        caja.addButton(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
        caja.addButton(QMessageBox::No)->setText(QStringLiteral("No"));
        caja.setDefaultButton(QMessageBox::Yes);
    } else {
        caja.addButton(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    }
    return static_cast<QMessageBox::StandardButton>(caja.exec());
}

// True means the message was recorded and the caller must not open a box; false means no capture
// is active.
bool capturar(TipoMensaje tipo, QWidget* dueno, const QString& titulo, const QString& texto,
              const QStringList& opciones = {}) {
    if (captura == nullptr) return false;
    captura->mostrados.append({tipo, titulo, texto, dueno, opciones});
    return true;
}

std::optional<int> mostrar_opciones(QWidget* dueno, const QString& titulo, const QString& texto,
                                    const QStringList& opciones) {
    QMessageBox caja(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, dueno);
    QList<QPushButton*> botones;
    // These buttons are not standard ones, so exec()'s result cannot tell which was pressed; they
    // are kept in option order and the clicked one is looked up afterwards.
    for (const QString& opcion : opciones) botones.append(caja.addButton(opcion, QMessageBox::AcceptRole));
    caja.addButton(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    if (!botones.isEmpty()) caja.setDefaultButton(botones.front());
    caja.exec();
    // Cancelar is not in the list, so indexOf gives -1 and the result is none. Pressing the third
    // option gives 2.
    const qsizetype elegido = botones.indexOf(qobject_cast<QPushButton*>(caja.clickedButton()));
    if (elegido < 0) return std::nullopt;
    return static_cast<int>(elegido);
}
}  // namespace

namespace mensajes {
void informacion(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Informacion, dueno, titulo, texto))
        mostrar(QMessageBox::Information, dueno, titulo, texto, false);
}

void advertencia(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Advertencia, dueno, titulo, texto))
        mostrar(QMessageBox::Warning, dueno, titulo, texto, false);
}

void error(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Error, dueno, titulo, texto))
        mostrar(QMessageBox::Critical, dueno, titulo, texto, false);
}

bool pregunta(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (capturar(TipoMensaje::Pregunta, dueno, titulo, texto)) {
        // With no preset left the answer is no, and the question is counted so that a test can
        // notice it.
        if (captura->respuestas.isEmpty()) {
            ++captura->sin_respuesta;
            return false;
        }
        return captura->respuestas.takeFirst();
    }
    // Any result other than Yes counts as no.
    return mostrar(QMessageBox::Question, dueno, titulo, texto, true) == QMessageBox::Yes;
}

std::optional<int> elegir(QWidget* dueno, const QString& titulo, const QString& texto, const QStringList& opciones) {
    if (!capturar(TipoMensaje::Opciones, dueno, titulo, texto, opciones))
        return mostrar_opciones(dueno, titulo, texto, opciones);
    if (captura->opciones.isEmpty()) {
        ++captura->sin_respuesta;
        return std::nullopt;
    }
    const int opcion = captura->opciones.takeFirst();
    // The preset has already been consumed when its range is checked: with three options, 0 to 2
    // are choices, while -1 or 3 acts as a cancel.
    if (opcion < 0 || opcion >= opciones.size()) return std::nullopt;
    return opcion;
}
}  // namespace mensajes

MensajesDePrueba::MensajesDePrueba(QList<bool> respuestas) {
    delete captura;
    captura = new Captura{std::move(respuestas), {}, {}, 0};
}

MensajesDePrueba::~MensajesDePrueba() {
    delete captura;
    captura = nullptr;
}

void MensajesDePrueba::responder(bool respuesta) { captura->respuestas.append(respuesta); }
void MensajesDePrueba::elegir(int opcion) { captura->opciones.append(opcion); }
bool MensajesDePrueba::quedan_respuestas() const {
    // True while either queue still holds an answer that no question has used.
    return !captura->respuestas.isEmpty() || !captura->opciones.isEmpty();
}
int MensajesDePrueba::preguntas_sin_respuesta() const { return captura->sin_respuesta; }
// The reference leads into the capture, so it must not outlive this object, and tomar() empties
// the list behind it.
const QList<MensajeMostrado>& MensajesDePrueba::mostrados() const { return captura->mostrados; }

// Swapping with an empty list hands over the messages and clears the record, so the next call
// returns only later ones. Pending answers and the count of unanswered questions stay.
QList<MensajeMostrado> MensajesDePrueba::tomar() {
    QList<MensajeMostrado> hasta_ahora;
    hasta_ahora.swap(captura->mostrados);
    return hasta_ahora;
}

// With nothing recorded, a blank information message is returned, because last() requires a
// non-empty list.
MensajeMostrado MensajesDePrueba::ultimo() const {
    return captura->mostrados.isEmpty() ? MensajeMostrado{TipoMensaje::Informacion, {}, {}, nullptr}
                                        : captura->mostrados.last();
}
