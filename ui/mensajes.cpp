#include "mensajes.h"

#include <QMessageBox>

namespace {
struct Captura {
    QList<bool> respuestas;
    QList<MensajeMostrado> mostrados;
    int sin_respuesta = 0;
};
Captura* captura = nullptr;

bool capturar(TipoMensaje tipo, QWidget* dueno, const QString& titulo, const QString& texto) {
    if (captura == nullptr) return false;
    captura->mostrados.append({tipo, titulo, texto, dueno});
    return true;
}
}  // namespace

namespace mensajes {
void informacion(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Informacion, dueno, titulo, texto)) QMessageBox::information(dueno, titulo, texto);
}

void advertencia(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Advertencia, dueno, titulo, texto)) QMessageBox::warning(dueno, titulo, texto);
}

void error(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (!capturar(TipoMensaje::Error, dueno, titulo, texto)) QMessageBox::critical(dueno, titulo, texto);
}

bool pregunta(QWidget* dueno, const QString& titulo, const QString& texto) {
    if (capturar(TipoMensaje::Pregunta, dueno, titulo, texto)) {
        if (captura->respuestas.isEmpty()) {
            ++captura->sin_respuesta;
            return false;
        }
        return captura->respuestas.takeFirst();
    }
    return QMessageBox::question(dueno, titulo, texto, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
}  // namespace mensajes

MensajesDePrueba::MensajesDePrueba(QList<bool> respuestas) {
    delete captura;
    captura = new Captura{std::move(respuestas), {}, 0};
}

MensajesDePrueba::~MensajesDePrueba() {
    delete captura;
    captura = nullptr;
}

void MensajesDePrueba::responder(bool respuesta) { captura->respuestas.append(respuesta); }
bool MensajesDePrueba::quedan_respuestas() const { return !captura->respuestas.isEmpty(); }
int MensajesDePrueba::preguntas_sin_respuesta() const { return captura->sin_respuesta; }
const QList<MensajeMostrado>& MensajesDePrueba::mostrados() const { return captura->mostrados; }

QList<MensajeMostrado> MensajesDePrueba::tomar() {
    QList<MensajeMostrado> hasta_ahora;
    hasta_ahora.swap(captura->mostrados);
    return hasta_ahora;
}

MensajeMostrado MensajesDePrueba::ultimo() const {
    return captura->mostrados.isEmpty() ? MensajeMostrado{TipoMensaje::Informacion, {}, {}, nullptr}
                                        : captura->mostrados.last();
}
