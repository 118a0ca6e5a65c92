#pragma once
// Every message box of both programs goes through here, so that a test can
// answer questions in advance and read what was shown instead of blocking.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

enum class TipoMensaje { Informacion, Advertencia, Error, Pregunta };

struct MensajeMostrado {
    TipoMensaje tipo;
    QString titulo;
    QString texto;
    QPointer<QWidget> dueno;
};

namespace mensajes {
void informacion(QWidget* dueno, const QString& titulo, const QString& texto);
void advertencia(QWidget* dueno, const QString& titulo, const QString& texto);
void error(QWidget* dueno, const QString& titulo, const QString& texto);
// Yes/no question; true for yes.
bool pregunta(QWidget* dueno, const QString& titulo, const QString& texto);
}  // namespace mensajes

// While one lives, boxes are recorded instead of shown, and questions take the
// preset answers in order. A question with no answer left is recorded in
// `preguntas_sin_respuesta` and answered no.
class MensajesDePrueba {
public:
    explicit MensajesDePrueba(QList<bool> respuestas = {});
    ~MensajesDePrueba();
    MensajesDePrueba(const MensajesDePrueba&) = delete;
    MensajesDePrueba& operator=(const MensajesDePrueba&) = delete;

    void responder(bool respuesta);
    bool quedan_respuestas() const;
    int preguntas_sin_respuesta() const;
    const QList<MensajeMostrado>& mostrados() const;
    QList<MensajeMostrado> tomar();  // what was shown so far, then forgets it
    MensajeMostrado ultimo() const;
};
