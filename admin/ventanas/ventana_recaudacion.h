#pragma once
// "💵 Recaudación", beside "📈 Asistencia": the money paid per day over the
// last 30 or 90 days, with the day's entries next to it, and per month over
// the last twelve months.
#include "asistencia.h"
#include "recaudacion.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QChart;
class QLabel;

class VentanaRecaudacion : public QWidget {
    Q_OBJECT
public:
    explicit VentanaRecaudacion(QWidget* ventana_principal);

    // Reads the period again and redraws both charts.
    void cargar_datos();
    int dias_del_periodo() const;
    QString total_mostrado() const;

Q_SIGNALS:
    void lectura_terminada();

private:
    struct Lectura {
        LecturaDeRecaudacion dinero;
        LecturaDeAsistencia asistencia;
    };
    void dibujar_por_dia(const QDate& desde, const QDate& hasta, const Lectura& lectura);
    void dibujar_por_mes(const QDate& desde, const QDate& hasta, const Lectura& lectura);

    QButtonGroup* periodos_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    QLabel* total_ = nullptr;
    QChart* grafico_dia_ = nullptr;
    QChart* grafico_mes_ = nullptr;
    quint64 turno_ = 0;
};

// Opens the window over the main window; returns it.
VentanaRecaudacion* abrir_recaudacion(QWidget* ventana_principal);
