#pragma once
// The door's window: a member types (or scans) a DNI, scans the DNI card or a
// member card, or shows one to the door's camera, and sees the decision, the
// expiry notice and the member's photo.
#include "registros.h"

#include <QDateTime>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <optional>

class LineaAjustada;
class PuertaEnSegundoPlano;
class SalidaProtegida;

class QLabel;
class QLineEdit;
class QPushButton;
class QVideoSink;

class VentanaKiosco : public QWidget {
    Q_OBJECT
public:
    explicit VentanaKiosco(QWidget* padre = nullptr);

    // Submits the DNI field: Return in the field and the "Ingresar" button.
    // The field may hold the DNI's digits (typed, or a member card's code as
    // its scanner types it) or a DNI card's whole scanned text, which is
    // checked as its DNI. The check runs away from the window's thread; the
    // field is ready for the next member at once, and the decision shows when
    // it comes.
    void ingresar_dni();
    // A code read by the door's camera, checked as the same text submitted in
    // the field would be; the field and what is being typed in it stay.
    void ingresar_codigo(const QString& texto);
    // From now on the frames that reach `sumidero` (the door's camera) are
    // read for a code, and each code shown is checked.
    void leer_codigos_de(QVideoSink* sumidero);

    // True from a submission until its decision is on screen.
    bool verificando() const { return pendientes_ > 0; }

    // Shows a check's decision as the door's thread answers it: the message,
    // the notice, the photo, and the attempt kept when the check did not keep it.
    void mostrar_control(const QString& dni, const QString& clave, const QDateTime& momento, const Decision& decision);

    // The member's photo as large as fits in 300 × 300, its proportions kept,
    // or none when the photo folder has no readable photo for the DNI.
    static std::optional<QPixmap> mostrar_foto_usuario(const QString& dni);
    // The same as an image, safe to call away from the window's thread.
    static std::optional<QImage> leer_foto_usuario(const QString& dni);

    // 300 × 300 of kiosco_sin_foto inside a 5-pixel border of kiosco_admitido.
    static QPixmap crear_marcador();

    // True from a check until its photo (or the placeholder) is on screen.
    bool esperando_foto() const { return esperando_foto_; }

Q_SIGNALS:
    // A check's decision is on screen.
    void decision_mostrada();
    void foto_mostrada();
    // An attempt the window kept itself (a refusal's, or an admission's whose
    // entry could not be written) was written, or its failure said.
    void intento_anotado();

public:
    // Started full screen at the door: closing the window (Escape too) and
    // leaving full screen (F11) ask a staff password once the gym has
    // accounts (salida_protegida.h). `con_cuentas` as asked at start-up.
    void proteger_salida(std::optional<bool> con_cuentas);
    SalidaProtegida* salida_protegida() const { return salida_; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QWidget* crear_encabezado();
    QWidget* crear_marco();
    QWidget* crear_area_foto();
    LineaAjustada* crear_linea(const QString& nombre, const QString& texto, int puntos, const QColor& color,
                               int lineas);
    void instalar_teclas();
    void alternar_pantalla_completa();

    enum class Entrada { vacia, no_es_dni, enviada };
    Entrada verificar_texto(const QString& texto);
    void mostrar_mensaje(const QString& texto, const QColor& color);
    void decidido(quint64 turno, const QString& dni, const QString& clave, const QDateTime& momento,
                  const Decision& decision);
    void mostrar_decision(const Decision& decision);
    void mostrar_aviso(const std::optional<QString>& aviso);
    void cargar_foto(const QString& dni);
    void anotar_intento(const QString& dni, const QString& clave, const Decision& decision, const QDateTime& momento);
    void mostrar_foto(const std::optional<QImage>& foto);
    void preparar_siguiente(bool limpiar);
    void contar_hasta_la_espera();
    void volver_a_la_espera();

    QLineEdit* campo_dni_ = nullptr;
    QPushButton* boton_ingresar_ = nullptr;
    LineaAjustada* mensaje_ = nullptr;
    LineaAjustada* aviso_ = nullptr;
    LineaAjustada* deuda_ = nullptr;         // a member's balance owed, in amber, on a line of its own
    LineaAjustada* sin_conexion_ = nullptr;  // "Sin conexión con el servidor", under a decision taken without it
    QLabel* foto_ = nullptr;
    QLabel* leyenda_foto_ = nullptr;
    QPixmap marcador_;
    quint64 turno_foto_ = 0;  // the check whose photo the area is waiting for
    bool esperando_foto_ = false;
    PuertaEnSegundoPlano* puerta_ = nullptr;
    quint64 turno_control_ = 0;  // the last check asked for
    int pendientes_ = 0;         // checks asked for and not yet answered
    // "Verificando…" shows only when an answer is slow to come: a check that
    // answers at once does not flash it.
    QTimer aviso_de_espera_;
    // What a check showed goes away esperas().vuelta_a_la_espera after the
    // last thing the door said: the next person in the queue does not see it.
    QTimer vuelta_a_la_espera_;
    SalidaProtegida* salida_ = nullptr;
    bool salida_autorizada_ = false;
};
