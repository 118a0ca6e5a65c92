#pragma once
// "Exportar movimientos", opened from "Control de Caja": a day or a range of
// days, then the file to write (CSV or PDF).
#include <QDate>
#include <QWidget>

class EsperaDeVentana;
class QDateEdit;

class VentanaExportarMovimientos : public QWidget {
    Q_OBJECT
public:
    // Both dates start at `dia`, the day the report shows.
    VentanaExportarMovimientos(QWidget* reporte, const QDate& dia);

    // "Exportar…": checks the dates, asks for the file and writes it, the read
    // and the write away from the window's thread (the button waits disabled).
    void exportar();

private:
    QDateEdit* crear_fecha(const QString& nombre, const QDate& dia);

    QDateEdit* desde_ = nullptr;
    QDateEdit* hasta_ = nullptr;
    EsperaDeVentana* exportacion_ = nullptr;
};

// Opens the window over the report (which it keeps from taking input); returns it.
VentanaExportarMovimientos* abrir_exportar_movimientos(QWidget* reporte, const QDate& dia);

// The file name the save dialog offers: "movimientos_2026-06-10.csv", or
// "movimientos_2026-05-01_a_2026-05-31.csv" for several days, in the user's home folder.
QString nombre_sugerido_movimientos(const QDate& desde, const QDate& hasta);
