#pragma once
// ADMIN's main window: the member registration form, the buttons that open
// the other windows, and the live count of today's entries.
#include "precios.h"
#include "registros.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class CamposDeCobro;
class CopiasAutomaticas;
class FotoTomada;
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
    // "📷 Tomar Foto": the camera window; the photo kept there becomes the
    // pending photo, stored at registration as a chosen file is.
    void tomar_foto();
    // "📷 Tomar Foto" enabled while a camera is connected; else disabled, its
    // tooltip saying why (the file choice stays).
    void actualizar_boton_camara();
    // "✅ Registrar Usuario": checks the form and the charge, then registers
    // the member with a class pack's count and the charge, in one operation
    // away from the window's thread (the button waits disabled); the box
    // follows when the registration answers.
    void registrar_usuario_gui();
    // The prices read again (away from the window's thread): at the start,
    // when the panel becomes the active window, after each registration.
    void leer_precios();
    // "Monto:" from the chosen plan's price (a class pack's by its count).
    void proponer_monto();
    // Row "Clases disponibles:" shown only while "clases mensuales" is selected.
    void actualizar_visibilidad_clases_disponibles();
    // Counts today's entries away from the window's thread and sets
    // "Ingresos hoy: {total}" (or says the count could not be read); the next
    // count starts esperas().refresco_de_ingresos after this one ends.
    void actualizar_ingresos();
    // True while a count is under way.
    bool contando_ingresos() const { return contando_; }
    // The copies' line near the counter: "Última copia: hoy 09:12", red with the reason.
    void actualizar_estado_copias();
    // After a restore: the counter read again, the other windows closed (they show the old data).
    void recargar_tras_restaurar();
    CopiasAutomaticas* copias() const { return copias_; }
    // "🚪 Puerta en vivo".
    void abrir_puerta();
    void salir();                       // Escape
    void alternar_pantalla_completa();  // F11
    // The account signed in on the counter's strip, "Cerrar sesión" beside it
    // (neither without accounts), and each button the role may not use
    // disabled with the reason: after each sign-in.
    void aplicar_sesion();
    // "Cerrar sesión": writes its row and ends the session away from the
    // window's thread, then says so (sesion_cerrada).
    void cerrar_sesion_gui();

    // The photo the next registration stores; empty when none was chosen.
    const QString& ruta_foto_seleccionada() const { return ruta_foto_seleccionada_; }
    QString tipo_membresia_seleccionado() const;

Q_SIGNALS:
    // The session ended: whoever comes next signs in.
    void sesion_cerrada();

private:
    QWidget* crear_contenido();
    QWidget* crear_formulario();
    QWidget* agregar_fila(QGridLayout* grilla, int fila, QLabel* etiqueta, QWidget* campo);
    QWidget* crear_tipos_membresia();
    QWidget* crear_botones();
    QWidget* crear_franja_contador();
    void crear_estado_copias(QVBoxLayout* columna);
    void crear_franja_sesion(QVBoxLayout* columna);
    void agregar_botones_de_personal();
    QPushButton* agregar_boton_al_final(const QString& nombre, const QString& texto, const QColor& color);
    QWidget* crear_aviso_de_privacidad();
    void mostrar_ingresos(const std::optional<int>& total, const QString& error);
    void estilo_boton_columnas(QPushButton* boton, const QColor& color, int fila, int columna);
    QPushButton* agregar_boton(const QString& nombre, const QString& texto, const QColor& color, int fila, int columna);
    void agregar_boton_camara(QPushButton* junto_a);
    void igualar_columnas();
    void instalar_atajos();
    void ordenar_tabulacion();
    void mostrar_registro(const Resultado& alta);
    void vaciar_formulario();
    bool clases_validas(const QString& texto) const;
    bool event(QEvent* evento) override;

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
    QTimer aviso_conteo_lento_;  // the counter's quiet mark, when a count is slow to come
    bool contando_ = false;
    int ingresos_mostrados_ = -1;  // the last count shown; -1 when none could be read
    QString ultimo_fallo_;         // the last failure's text, written once on standard output
    CopiasAutomaticas* copias_ = nullptr;
    QLabel* etiqueta_copias_ = nullptr;
    QProgressBar* barra_copias_ = nullptr;
    QString ruta_foto_seleccionada_;
    CamposDeCobro* cobro_ = nullptr;
    QList<Precio> precios_;
    EsperaDeVentana* lectura_precios_ = nullptr;
    // A photo taken with the camera: its file, while it is the pending photo
    // or a registration is storing it.
    std::shared_ptr<const FotoTomada> foto_tomada_;
    QPushButton* boton_camara_ = nullptr;
    QLabel* etiqueta_sesion_ = nullptr;
    QPushButton* boton_cerrar_sesion_ = nullptr;
};
