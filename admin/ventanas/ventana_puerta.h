#pragma once
// "🚪 Puerta en vivo": today's attempts at the door as they happen, newest
// first, with the member's photo and the result in the kiosk's colours.
#include "intentos.h"

#include <QDate>
#include <QTimer>
#include <QWidget>

class QLabel;
class QTableView;
class ModeloIntentos;

class VentanaPuerta : public QWidget {
    Q_OBJECT
public:
    explicit VentanaPuerta(QWidget* ventana_principal);

    // Asks the database for what is new now (it also asks every second by itself).
    void actualizar();
    // True while a read is on its way.
    bool leyendo() const { return leyendo_; }

Q_SIGNALS:
    // A double click on a refused member: the staff want to renew that membership.
    void renovacion_pedida(const QString& dni);
    // Each read that reached the window, and each that failed.
    void lectura_terminada();

private:
    QWidget* crear_encabezado();
    void crear_tabla();
    void recibir(const QList<IntentoDeAcceso>& intentos, const QDate& dia);
    void avisar_problema(const QString& texto);
    void pedir_miniatura(const QString& dni);
    void doble_click(const QModelIndex& indice);
    void actualizar_contadores();

    ModeloIntentos* modelo_ = nullptr;
    QTableView* tabla_ = nullptr;
    QLabel* contadores_ = nullptr;
    QLabel* linea_estado_ = nullptr;  // says when the database cannot be read
    QTimer temporizador_;             // the next read, a second after the last one answered
    QTimer espera_larga_;             // a read that takes too long is said on the status line
    QDate dia_;                       // the day shown
    bool leyendo_ = false;
};

// Opens the window over the main window; returns it.
VentanaPuerta* abrir_puerta_en_vivo(QWidget* ventana_principal);
