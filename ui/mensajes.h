#pragma once
// Every message box of both programs goes through here, so that a test can
// answer questions in advance and read what was shown instead of blocking.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

enum class TipoMensaje { Informacion, Advertencia, Error, Pregunta, Opciones };

struct MensajeMostrado {
    TipoMensaje tipo;
    QString titulo;
    QString texto;
    QPointer<QWidget> dueno;
    QStringList opciones = {};  // the buttons of a question with options
};

namespace mensajes {
void informacion(QWidget* dueno, const QString& titulo, const QString& texto);
void advertencia(QWidget* dueno, const QString& titulo, const QString& texto);
void error(QWidget* dueno, const QString& titulo, const QString& texto);
// Yes/no question; true for yes.
bool pregunta(QWidget* dueno, const QString& titulo, const QString& texto);
// A question answered by one of `opciones` (a button each, in order, then
// "Cancelar"): the index of the one chosen; none on "Cancelar" or Escape.
std::optional<int> elegir(QWidget* dueno, const QString& titulo, const QString& texto, const QStringList& opciones);
}  // namespace mensajes

// While one lives, boxes are recorded instead of shown, and questions take the
// preset answers in order (yes/no ones and those with options each their own
// list: an option's index, or -1 for "Cancelar"). A question with no answer
// left is recorded in `preguntas_sin_respuesta` and answered no, or cancelled.
class MensajesDePrueba {
public:
    explicit MensajesDePrueba(QList<bool> respuestas = {});
    ~MensajesDePrueba();
    MensajesDePrueba(const MensajesDePrueba&) = delete;
    MensajesDePrueba& operator=(const MensajesDePrueba&) = delete;

    void responder(bool respuesta);
    void elegir(int opcion);
    bool quedan_respuestas() const;
    int preguntas_sin_respuesta() const;
    const QList<MensajeMostrado>& mostrados() const;
    QList<MensajeMostrado> tomar();  // what was shown so far, then forgets it
    MensajeMostrado ultimo() const;
};
