#pragma once
// "📈 Asistencia": entries and refusals per day over the last 30 or 90 days,
// and entries per hour of the day averaged over the chosen weekdays.
#include "calculo_asistencia.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QChart;
class QLabel;
class QRadioButton;

class VentanaAsistencia : public QWidget {
    Q_OBJECT
public:
    explicit VentanaAsistencia(QWidget* ventana_principal);

    // Reads the period again and redraws both charts.
    void cargar_datos();
    int dias_del_periodo() const;
    DiasDeLaSemana dias_elegidos() const;

Q_SIGNALS:
    // Each read that reached the window, and each that failed.
    void lectura_terminada();

private:
    QWidget* crear_controles();
    QWidget* crear_grafico(const QString& nombre, QChart* grafico);
    void dibujar_por_dia(const QDate& desde, const QDate& hasta);
    void dibujar_por_hora(const QDate& desde, const QDate& hasta);

    QButtonGroup* periodos_ = nullptr;
    QList<QCheckBox*> casillas_dias_;
    QLabel* linea_estado_ = nullptr;
    QChart* grafico_dia_ = nullptr;
    QChart* grafico_hora_ = nullptr;
    std::optional<LecturaDeAsistencia> lectura_;
    QDate leido_desde_;  // the period read, first and last day
    QDate leido_hasta_;
    quint64 turno_ = 0;  // the read whose answer is awaited
};

// Opens the window over the main window; returns it.
VentanaAsistencia* abrir_asistencia(QWidget* ventana_principal);
