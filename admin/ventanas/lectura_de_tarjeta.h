#pragma once
// A DNI card scanned into a form's field. The USB scanner types the card's
// whole text, each key within a few milliseconds of the last, then Enter. The
// DNI field's per-key validator refuses the card's letters and "@" as they
// come, as it refuses a person's; this filter lets every key reach its field
// as usual and watches the burst: when a burst ends in Enter and its text is a
// DNI card, the field is put back as it was before the burst and the form is
// filled from the card (completar_con_tarjeta): the DNI, and "Nombre" and
// "Apellido" where the staff have typed nothing. A person types too slowly to
// make a burst, and a burst that is not a card changes nothing.
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

class LecturaDeTarjeta : public QObject {
    Q_OBJECT
public:
    // Watches `dni` and, when given, `nombre` and `apellido` (a scan may land
    // in any of them); fills those it was given. The filter is `dni`'s child.
    LecturaDeTarjeta(QLineEdit* dni, QLineEdit* nombre = nullptr, QLineEdit* apellido = nullptr);

    // Keys at most this far apart, by the window system's clock, make one burst.
    static constexpr unsigned long milisegundos_entre_teclas = 40;

Q_SIGNALS:
    // The fields were filled from a card.
    void tarjeta_leida();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool tecla(QLineEdit* campo, const QKeyEvent& evento);
    bool completar(QLineEdit* campo);

    QLineEdit* dni_;
    QLineEdit* nombre_;
    QLineEdit* apellido_;
    // The burst typed so far: the field it goes to, its text before it, its keys.
    QLineEdit* campo_ = nullptr;
    QString antes_;
    QString teclas_;
    unsigned long ultima_tecla_ = 0;
};
