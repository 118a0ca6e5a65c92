#pragma once
// "🕵️ Auditoría" (administrators): who changed what at the desk, filtered by
// dates, account, action and DNI, and taken out as CSV (or PDF).
#include <QWidget>

class EsperaDeVentana;
class ModeloAuditoria;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

class VentanaAuditoria : public QWidget {
    Q_OBJECT
public:
    explicit VentanaAuditoria(QWidget* ventana_principal);

    // "🔍 Filtrar" (and Return in the DNI): the rows read again away from the window's thread.
    void filtrar();
    bool leyendo() const;
    // "Exportar…": the rows shown, to the file chosen.
    void exportar();

private:
    QWidget* crear_filtros();
    void crear_tabla();
    void cargar_cuentas();

    QDateEdit* desde_ = nullptr;
    QDateEdit* hasta_ = nullptr;
    QComboBox* cuentas_ = nullptr;
    QComboBox* acciones_ = nullptr;
    QLineEdit* campo_dni_ = nullptr;
    QLabel* linea_estado_ = nullptr;
    QLabel* cantidad_ = nullptr;
    QTableView* tabla_ = nullptr;
    ModeloAuditoria* modelo_ = nullptr;
    EsperaDeVentana* lectura_ = nullptr;
    EsperaDeVentana* exportacion_ = nullptr;
};

// Opens the window over the main window, with the last 30 days, and returns it.
VentanaAuditoria* abrir_auditoria(QWidget* ventana_principal);
