#pragma once
// ADMIN's main window: the member registration form, the buttons that open
// the other windows, and the live count of today's entries.
#include "registros.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class CopiasAutomaticas;
class EsperaDeVentana;
class QGridLayout;
class QProgressBar;
class QVBoxLayout;

class PanelPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit PanelPrincipal(QWidget* padre = nullptr);

    // "📷 Seleccionar Foto": the chosen file becomes the pending photo.
    void seleccionar_foto();
    // "✅ Registrar Usuario": checks the form, then registers and writes a class
    // pack's count away from the window's thread (the button waits disabled);
    // the boxes follow when the registration answers.
    void registrar_usuario_gui();
    // Row "Clases disponibles:" shown only while "clases mensuales" is selected.
    void actualizar_visibilidad_clases_disponibles();
    // Sets "Ingresos hoy: {total}" and runs again 5000 ms later.
    void actualizar_ingresos();
    // The copies' line near the counter: "Última copia: hoy 09:12", red with the reason.
    void actualizar_estado_copias();
    // After a restore: the counter read again, the other windows closed (they show the old data).
    void recargar_tras_restaurar();
    CopiasAutomaticas* copias() const { return copias_; }
    // "🚪 Puerta en vivo".
    void abrir_puerta();
    void salir();                       // Escape
    void alternar_pantalla_completa();  // F11

    // The photo the next registration stores; empty when none was chosen.
    const QString& ruta_foto_seleccionada() const { return ruta_foto_seleccionada_; }
    QString tipo_membresia_seleccionado() const;

private:
    QWidget* crear_contenido();
    QWidget* crear_formulario();
    QWidget* agregar_fila(QGridLayout* grilla, int fila, QLabel* etiqueta, QWidget* campo);
    QWidget* crear_tipos_membresia();
    QWidget* crear_botones();
    QWidget* crear_franja_contador();
    void crear_estado_copias(QVBoxLayout* columna);
    void estilo_boton_columnas(QPushButton* boton, const QColor& color, int fila, int columna);
    QPushButton* agregar_boton(const QString& nombre, const QString& texto, const QColor& color, int fila,
                               int columna);
    void instalar_atajos();
    void ordenar_tabulacion();
    void mostrar_registro(const Resultado& alta, const std::optional<Resultado>& clases);
    void vaciar_formulario();
    bool clases_validas(const QString& texto) const;

    QLineEdit* campo_dni_ = nullptr;
    QLineEdit* campo_nombre_ = nullptr;
    QLineEdit* campo_apellido_ = nullptr;
    QLineEdit* campo_emergencia_ = nullptr;
    QLineEdit* campo_clases_ = nullptr;
    QLabel* etiqueta_clases_ = nullptr;
    QWidget* celda_clases_ = nullptr;  // holds the class-count entry
    QButtonGroup* tipos_ = nullptr;
    QGridLayout* grilla_botones_ = nullptr;
    EsperaDeVentana* registro_ = nullptr;
    QLabel* etiqueta_ingresos_ = nullptr;
    QTimer temporizador_ingresos_;
    CopiasAutomaticas* copias_ = nullptr;
    QLabel* etiqueta_copias_ = nullptr;
    QProgressBar* barra_copias_ = nullptr;
    QString ruta_foto_seleccionada_;
};
