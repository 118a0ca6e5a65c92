/*
 * Renews a membership from a form with the DNI, the plan, the new expiry and the payment. A change
 * in the DNI field runs leer_ficha, which reads the member in the background; mostrar_ficha then
 * shows who it is and fills in plan, classes and date. A change of plan or classes goes through
 * plan_cambiado, which proposes the price. The confirm button runs ejecutar_confirmacion, which
 * checks the fields one by one, asks, and passes a complete Renovacion to renovar. ficha_ and
 * dni_leido_ are kept together, so the record on hand is known to be that of the DNI in the field.
 */
#include "ventana_renovacion.h"

#include "base.h"
#include "calendario.h"
#include "campos_de_cobro.h"
#include "colores.h"
#include "dinero.h"
#include "estilo.h"
#include "fechas.h"
#include "lectura_de_tarjeta.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "turnos_caja.h"
#include "validadores.h"
#include "ventana_buscador.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
// Delay handed to the waiting mark of the member's read, which is started again at each change of
// the DNI.
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

// Width of `caracteres` digits in the widget's font, plus its frame.
int ancho_en_caracteres(const QWidget* widget, int caracteres) {
    // Measured with the font the widget has at the moment of the call, so setFont has to come
    // first. With digits 9 pixels wide, 18 characters give 18 * 9 + 12 = 174.
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12;
}

QLabel* etiqueta(const QString& texto, const QFont& letra, const QColor& color) {
    return crear_etiqueta(texto, letra, fondo_ventana, color);
}

// The plans a renewal offers, as the registration form names them.
const std::pair<const char*, const QString*> planes[] = {
    {"Mensual", &tipo_mensual}, {"3 veces/semana", &tipo_tres_veces}, {"Clases Mensuales", &tipo_clases}};

// Who the DNI is, in lines: name, plan and expiry, classes left, balance, freeze.
QString texto_de_ficha(const FichaDeSocio& ficha) {
    const Usuario& u = ficha.usuario;
    QStringList lineas{u.nombre_completo()};
    QString plan = QStringLiteral("%1 · vence el %2").arg(u.tipo_membresia, u.fecha_vencimiento);
    // The classes left are added only for the class plan, and only when the member has a count.
    if (u.tipo_membresia == tipo_clases && u.clases_disponibles)
        plan += QStringLiteral(" · %1 clases disponibles").arg(*u.clases_disponibles);
    lineas << plan;
    QString cuenta = QStringLiteral("Saldo: %1").arg(texto_pesos(ficha.cuenta.saldo));
    // The last day of a freeze still counts: one that ends today is shown and one that ended
    // yesterday is not. A freeze that has yet to begin is shown too, since only its end is
    // compared.
    if (ficha.cuenta.congelada_hasta.isValid() && ficha.cuenta.congelada_hasta >= hoy()) {
        cuenta += QStringLiteral(" · congelada del %1 al %2")
                      .arg(texto_fecha(ficha.cuenta.congelada_desde), texto_fecha(ficha.cuenta.congelada_hasta));
    }
    lineas << cuenta;
    return lineas.join(QLatin1Char('\n'));
}
}  // namespace

// The DNI is set after the window is built, when its field is already connected, so a DNI that is
// not empty starts the member's read by itself. The window deletes itself on closing; the returned
// pointer is good until then.
QWidget* renovar_membresia_gui(QWidget* ventana_principal, const QString& dni) {
    auto* ventana = new VentanaRenovacion(ventana_principal);
    ventana->fijar_dni(dni);
    mostrar_al_frente(ventana);
    return ventana;
}

// cobro_ is created before the body runs because crear_filas_cobro places its widgets and
// plan_cambiado proposes the price in it.
VentanaRenovacion::VentanaRenovacion(QWidget* ventana_principal)
    : QWidget(ventana_principal, Qt::Window), cobro_(new CamposDeCobro(this, 13)) {
    setObjectName(QStringLiteral("ventana_renovacion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Gestión de Renovaciones"));
    resize(640, 740);
    pintar_fondo(this, fondo_ventana);

    auto* columna = new QVBoxLayout;
    columna->setSpacing(0);
    agregar_titulo(columna, QStringLiteral("DNI del Usuario"));
    columna->addWidget(crear_fila_dni(), 0, Qt::AlignHCenter);
    columna->addSpacing(10);
    ficha_socio_ = etiqueta(QStringLiteral("Escribí o buscá el DNI del socio."), fuente(QStringLiteral("Arial"), 12),
                            colores::blanco);
    ficha_socio_->setObjectName(QStringLiteral("ficha_socio"));
    ficha_socio_->setAlignment(Qt::AlignCenter);
    // Room for the three lines of texto_de_ficha from the start, so the form below does not move
    // when a member replaces the one-line prompt.
    ficha_socio_->setMinimumHeight(ficha_socio_->fontMetrics().lineSpacing() * 3 + 4);
    columna->addWidget(ficha_socio_, 0, Qt::AlignHCenter);
    columna->addSpacing(10);
    agregar_titulo(columna, QStringLiteral("Plan"));
    columna->addWidget(crear_fila_plan(), 0, Qt::AlignHCenter);
    columna->addSpacing(10);
    agregar_titulo(columna, QStringLiteral("Nueva Fecha de Vencimiento"));
    columna->addSpacing(10);
    columna->addWidget(crear_selector_fecha(), 0, Qt::AlignHCenter);
    columna->addSpacing(10);
    const QFont letra_pista = fuente(QStringLiteral("Arial"), 11, false, true);
    columna->addWidget(etiqueta(QStringLiteral("Formato: año - mes - día"), letra_pista, colores::admin_acento), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(20);
    columna->addWidget(crear_filas_cobro(), 0, Qt::AlignHCenter);
    columna->addSpacing(20);
    columna->addWidget(crear_boton_confirmar());
    columna->addSpacing(20);

    // The column sits in the middle of the window, as wide as its widest element.
    auto* centrado = new QHBoxLayout;
    centrado->addStretch();
    centrado->addLayout(columna);
    centrado->addStretch();
    auto* exterior = new QVBoxLayout(this);
    exterior->addStretch();
    exterior->addLayout(centrado);
    exterior->addStretch();

    // Built after ficha_socio_, the label that carries its mark, and before the DNI field is
    // connected, since leer_ficha uses lectura_ at once.
    lectura_ = new EsperaDeVentana(
        this,
        {.linea = ficha_socio_, .texto = QStringLiteral("⏳ Buscando al socio…"), .retardo = retardo_de_las_marcas});
    connect(campo_dni_, &QLineEdit::textChanged, this, &VentanaRenovacion::leer_ficha);
    // The prices of the plans, read once: a price changed meanwhile is typed.
    leer_en_segundo_plano<QList<Precio>>(this, &obtener_precios, [this](const Leido<QList<Precio>>& leido) {
        // When the read fails precios_ stays as it was, and the form goes on working with an
        // amount typed by hand.
        if (leido.valor) precios_ = *leido.valor;
        plan_cambiado();
    });
    // Called without waiting for the prices, so that the classes field is shown or hidden to suit
    // the first plan from the beginning.
    plan_cambiado();
    campo_dni_->setFocus();
}

void VentanaRenovacion::agregar_titulo(QVBoxLayout* columna, const QString& texto) {
    columna->addSpacing(10);
    columna->addWidget(etiqueta(texto, fuente(QStringLiteral("Arial"), 14, true), colores::blanco), 0,
                       Qt::AlignHCenter);
    columna->addSpacing(5);
}

QWidget* VentanaRenovacion::crear_fila_dni() {
    auto* fila = new QWidget;
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);

    campo_dni_ = new QLineEdit;
    campo_dni_->setObjectName(QStringLiteral("campo_dni"));
    campo_dni_->setFont(fuente(QStringLiteral("Arial"), 16));
    campo_dni_->setAlignment(Qt::AlignCenter);
    campo_dni_->setFixedWidth(ancho_en_caracteres(campo_dni_, 18));
    campo_dni_->setValidator(new ValidadorTexto(solo_numeros, campo_dni_));
    new LecturaDeTarjeta(campo_dni_);  // a DNI card scanned into it gives its number

    auto* buscar = new QPushButton(QStringLiteral("🔍 Buscar"));
    buscar->setObjectName(QStringLiteral("boton_buscar"));
    buscar->setFont(fuente(QStringLiteral("Arial"), 11));
    estilo_boton(buscar, colores::boton_pulsado, colores::blanco, 10, 4, colores::boton_buscar_pulsado);
    connect(buscar, &QPushButton::clicked, this, &VentanaRenovacion::abrir_buscador);

    disposicion->addSpacing(10);
    disposicion->addWidget(campo_dni_);
    disposicion->addSpacing(10);
    disposicion->addWidget(buscar);
    return fila;
}

QWidget* VentanaRenovacion::crear_fila_plan() {
    auto* fila = new QWidget;
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(10);
    plan_ = new QComboBox;
    plan_->setObjectName(QStringLiteral("combo_plan"));
    plan_->setFont(fuente(QStringLiteral("Arial"), 13));
    // The visible text is for the staff; the item's data holds the membership type, which
    // tipo_elegido returns and mostrar_ficha searches for. The texts can change without touching
    // what is saved.
    for (const auto& [texto, tipo] : planes) plan_->addItem(QString::fromUtf8(texto), *tipo);
    etiqueta_clases_ = etiqueta(QStringLiteral("Clases:"), fuente(QStringLiteral("Arial"), 13), colores::blanco);
    campo_clases_ = new QLineEdit;
    campo_clases_->setObjectName(QStringLiteral("campo_clases"));
    campo_clases_->setFont(fuente(QStringLiteral("Arial"), 13));
    campo_clases_->setAlignment(Qt::AlignCenter);
    campo_clases_->setFixedWidth(ancho_en_caracteres(campo_clases_, 4));
    campo_clases_->setValidator(new ValidadorTexto(solo_limite_clases, campo_clases_));
    disposicion->addWidget(plan_);
    disposicion->addWidget(etiqueta_clases_);
    disposicion->addWidget(campo_clases_);
    // Connected after the combo is filled and the classes widgets exist: adding the first item
    // already changes the current index, and plan_cambiado would then use an etiqueta_clases_ that
    // is not there yet.
    connect(plan_, &QComboBox::currentIndexChanged, this, &VentanaRenovacion::plan_cambiado);
    // The count takes part in the price of a class pack, so each change in it proposes the price
    // again.
    connect(campo_clases_, &QLineEdit::textChanged, this, &VentanaRenovacion::plan_cambiado);
    return fila;
}

// The amount, payment method and owing box belong to cobro_, which also reads them on confirming;
// here they are only sized, coloured and placed.
QWidget* VentanaRenovacion::crear_filas_cobro() {
    auto* filas = new QWidget;
    auto* grilla = new QGridLayout(filas);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(10);
    grilla->setVerticalSpacing(6);
    const QFont letra = fuente(QStringLiteral("Arial"), 13);
    cobro_->monto()->setFixedWidth(ancho_en_caracteres(cobro_->monto(), 12));
    grilla->addWidget(etiqueta(QStringLiteral("Monto:"), letra, colores::blanco), 0, 0);
    grilla->addWidget(cobro_->monto(), 0, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Medio de pago:"), letra, colores::blanco), 1, 0);
    grilla->addWidget(cobro_->medio(), 1, 1);
    pintar(cobro_->debiendo(), fondo_ventana, colores::blanco);
    estilo_casilla_oscura(cobro_->debiendo(), fondo_ventana);
    grilla->addWidget(cobro_->debiendo(), 2, 1);
    return filas;
}

QPushButton* VentanaRenovacion::crear_boton_confirmar() {
    auto* confirmar = new QPushButton(QStringLiteral("💾 CONFIRMAR RENOVACIÓN"));
    confirmar->setObjectName(QStringLiteral("boton_confirmar"));
    confirmar->setFont(fuente(QStringLiteral("Arial"), 13, true));
    estilo_boton(confirmar, colores::boton_registrar, colores::blanco, 10, 0, colores::boton_confirmar_pulsado);
    confirmar->setFixedHeight(confirmar->fontMetrics().lineSpacing() * 2 + 8);  // two text lines tall
    connect(confirmar, &QPushButton::clicked, this, &VentanaRenovacion::ejecutar_confirmacion);
    // Made together with the button because it works on it; ejecutar_confirmacion asks it whether
    // a renewal is already under way.
    renovacion_ = new EsperaDeVentana(this, {.boton = confirmar, .texto = QStringLiteral("Renovando…")});
    return confirmar;
}

QDateEdit* VentanaRenovacion::crear_selector_fecha() {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    // With no member read yet there is no expiry to start from, so the proposal is made from a
    // null date and today.
    selector_fecha_ = new QDateEdit(proponer_vencimiento(QDate(), hoy()));
    selector_fecha_->setObjectName(QStringLiteral("selector_fecha"));
    selector_fecha_->setFont(fuente(QStringLiteral("Arial"), 16));
    selector_fecha_->setLocale(espanol);
    // ejecutar_confirmacion reads the field's text back as year, month and day, so this format and
    // that pattern have to change together.
    selector_fecha_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Has to come before calendarWidget() below, which returns null while the popup is off.
    selector_fecha_->setCalendarPopup(true);
    selector_fecha_->setFixedWidth(ancho_en_caracteres(selector_fecha_, 18));
    // The field is dark blue with white text.
    const QPalette usual = selector_fecha_->palette();
    // The dark colours go on a copy; the palette from before is kept for preparar_calendario, as
    // the calendar would otherwise be given the field's white text.
    QPalette paleta = usual;
    paleta.setColor(QPalette::Base, colores::admin_calendario);
    paleta.setColor(QPalette::Text, colores::blanco);
    selector_fecha_->setPalette(paleta);
    preparar_calendario(selector_fecha_->calendarWidget(), usual, espanol);
    return selector_fecha_;
}

void VentanaRenovacion::fijar_dni(const QString& dni) { campo_dni_->setText(dni); }

// The leading :: picks the free function; the plain name would find this method, which takes no
// arguments. A DNI written into the field from there is read like a typed one.
void VentanaRenovacion::abrir_buscador() { ::abrir_buscador(this, campo_dni_); }

bool VentanaRenovacion::leyendo() const { return lectura_->en_curso(); }

QString VentanaRenovacion::tipo_elegido() const { return plan_->currentData().toString(); }

void VentanaRenovacion::leer_ficha() {
    const QString dni = campo_dni_->text();
    // An empty field needs no read: the prompt comes back and the record is dropped, without
    // emitting ficha_leida.
    if (dni.isEmpty()) {
        mostrar_ficha(dni, std::nullopt);
        return;
    }
    // The DNI is copied into both functions, so the answer is kept under the DNI that was asked
    // for, whatever the field holds by then.
    lectura_->leer_la_ultima<std::optional<FichaDeSocio>>(
        [dni] { return obtener_ficha_de_socio(dni); },
        [this, dni](const Leido<std::optional<FichaDeSocio>>& leido) {
            // Two kinds of nothing arrive here: no outer value means that the read failed, while
            // an empty inner one means that no member has that DNI. On a failure the record is
            // dropped too, so a new date is not compared with the expiry of the member before.
            if (!leido.valor) {
                dni_leido_.clear();
                ficha_.reset();
                ficha_socio_->setText(QStringLiteral("⚠️ No se pudo leer al socio: ") + leido.error);
                ficha_socio_->show();
            } else {
                mostrar_ficha(dni, *leido.valor);
            }
            Q_EMIT ficha_leida();
        });
}

// The member's plan, classes and a proposed expiry; a DNI with no member
// leaves the choices as they are.
void VentanaRenovacion::mostrar_ficha(const QString& dni, const std::optional<FichaDeSocio>& ficha) {
    dni_leido_ = dni;
    ficha_ = ficha;
    ficha_socio_->show();  // the waiting mark hid it
    if (!ficha) {
        ficha_socio_->setText(dni.isEmpty() ? QStringLiteral("Escribí o buscá el DNI del socio.")
                                            : QStringLiteral("No hay un socio con el DNI %1.").arg(dni));
        pintar(ficha_socio_, fondo_ventana, colores::blanco);
        return;
    }
    ficha_socio_->setText(texto_de_ficha(*ficha));
    // A balance above zero is money the member owes, hence its own colour.
    pintar(ficha_socio_, fondo_ventana, ficha->cuenta.saldo > 0 ? colores::monto_adeudado : colores::blanco);
    // findData gives -1 for a type that the combo does not offer; the plan chosen so far then
    // stays.
    const int indice = plan_->findData(ficha->usuario.tipo_membresia);
    if (indice >= 0) plan_->setCurrentIndex(indice);
    campo_clases_->setText(ficha->cuenta.clases_del_plan > 0 ? QString::number(ficha->cuenta.clases_del_plan)
                                                             : QString());
    selector_fecha_->setDate(proponer_vencimiento(ficha->usuario.vencimiento, hoy()));
    // The setters above fire their signals only when something changes. For a member with the same
    // plan and classes as the one before, this call is what proposes the price.
    plan_cambiado();
}

void VentanaRenovacion::plan_cambiado() {
    const bool paquete = tipo_elegido() == tipo_clases;
    etiqueta_clases_->setVisible(paquete);
    campo_clases_->setVisible(paquete);
    // An empty classes field reads as 0. The field keeps its text while hidden, so going back to
    // the class plan finds the count again.
    cobro_->proponer(precio_del_plan(precios_, tipo_elegido(), campo_clases_->text().toInt()));
}

// The checks run from the DNI to the payment and the first that fails ends the method with its
// message; nothing is saved before renovar.
void VentanaRenovacion::ejecutar_confirmacion() {
    if (renovacion_->en_curso()) return;
    const QString dni = campo_dni_->text();
    if (dni.isEmpty()) {
        mensajes::advertencia(this, QStringLiteral("Faltan datos"), QStringLiteral("Seleccioná un usuario primero."));
        return;
    }
    // The text is taken rather than date(), which keeps the last valid date while a new one is
    // half typed. A half-typed date is refused here instead of being replaced by the earlier one.
    const QString texto_fecha_elegida = selector_fecha_->text();
    const std::optional<QDate> nueva = leer_fecha(texto_fecha_elegida, PatronFecha::AnioMesDia);
    if (!selector_fecha_->hasAcceptableInput() || !nueva) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("La fecha «%1» no es válida: escribila como AAAA-MM-DD, por ejemplo 2026-07-10.")
                            .arg(texto_fecha_elegida));
        return;
    }
    const QString tipo = tipo_elegido();
    // Empty text gives 0, which the next check refuses for the class plan; for the other plans the
    // number is ignored.
    const int clases = campo_clases_->text().toInt();
    if (tipo == tipo_clases && clases <= 0) {
        mensajes::error(this, QStringLiteral("Error"),
                        QStringLiteral("Debe ingresar un número válido de clases disponibles."));
        return;
    }
    QString problema;
    // leer returns nothing when the payment cannot be accepted and leaves the reason in problema,
    // which is shown as it is.
    const std::optional<Cobro> cobro = cobro_->leer(nombre_de_caja(), problema);
    if (!cobro) {
        mensajes::error(this, QStringLiteral("Error"), problema);
        return;
    }
    const QString fecha = texto_fecha(*nueva);
    // A date before the current expiry takes days away: said, and asked.
    if (ficha_ && dni_leido_ == dni && ficha_->usuario.vencimiento.isValid() && *nueva < ficha_->usuario.vencimiento) {
        // Counted from the new date to the current one, so it is positive: 2026-07-10 against
        // 2026-07-20 gives 10, and the question says "10 días".
        const qint64 dias = nueva->daysTo(ficha_->usuario.vencimiento);
        const QString aviso =
            QStringLiteral(
                "La fecha elegida (%1) es anterior al vencimiento actual (%2): la membresía se acorta "
                "%3 %4.\n¿Acortarla?")
                .arg(fecha, ficha_->usuario.fecha_vencimiento)
                .arg(dias)
                .arg(dias == 1 ? QStringLiteral("día") : QStringLiteral("días"));
        if (!mensajes::pregunta(this, QStringLiteral("Acortar la membresía"), aviso)) return;
    }
    // Asked for every renewal, also after a yes to shortening, so that case has two questions.
    if (!mensajes::pregunta(this, QStringLiteral("Confirmar Renovación"),
                            QStringLiteral("¿Renovar DNI %1 hasta %2?").arg(dni, fecha))) {
        return;
    }
    // The count of classes goes along only with the class plan; for the others it is nullopt, even
    // if the hidden field still has a number.
    renovar({dni, fecha, tipo, tipo == tipo_clases ? std::optional<int>(clases) : std::nullopt, *cobro});
}

void VentanaRenovacion::renovar(const Renovacion& renovacion) {
    // The work gets its own copy of the data and does not read the form's fields while it runs.
    renovacion_->hacer([renovacion] { return renovar_membresia(renovacion); },
                       [this](const Resultado& resultado) {
                           if (resultado.exito) {
                               mensajes::informacion(this, QStringLiteral("Éxito"), resultado.mensaje);
                               // Closing also deletes the window, so nothing after this should use
                               // its members. On a failure it stays open with all that was typed,
                               // ready for another try.
                               close();
                           } else {
                               mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
                           }
                       });
}
