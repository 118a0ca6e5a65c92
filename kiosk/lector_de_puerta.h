#pragma once
// The door's optional camera (`[puerta] camara=` in gimnasio.ini): a member
// card's code, a phone's QR or the DNI card's PDF417 held up to it is read
// from its frames and handed on as the text the member would have typed, to be
// checked as a typed DNI is. The frames are read off the window's thread; a
// frame that arrives while one is being read is skipped.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <optional>

class QVideoFrame;
class QVideoSink;

class LectorDePuerta : public QObject {
    Q_OBJECT
public:
    // Reads the frames that reach `sumidero` (a Camara's, or a test's).
    explicit LectorDePuerta(QVideoSink* sumidero, QObject* padre = nullptr);
    ~LectorDePuerta() override;

    // A frame is being read now.
    bool leyendo() const { return leyendo_; }

    // Reads without a code in between after which the same code counts again:
    // a card held still is checked once, taken away and shown again, twice.
    static constexpr int lecturas_para_olvidar = 10;

Q_SIGNALS:
    // Once for each code shown.
    void codigo_leido(const QString& texto);

private:
    void recibir(const QVideoFrame& cuadro);
    void terminar_lectura();

    QFutureWatcher<std::optional<QString>> lectura_;
    bool leyendo_ = false;
    QString ultimo_;
    int lecturas_sin_codigo_ = 0;
};
